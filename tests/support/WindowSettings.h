#pragma once

#include "window/IntroText.h"

#include <QString>

namespace xjt::test {

// Addresses on the discard port, where nothing answers, for windows whose lookups never reach a
// site.
inline const QString kNoQuerySite = QStringLiteral("http://127.0.0.1:9/");
inline const QString kNoServiceSite = QStringLiteral("http://127.0.0.1:9/service/");

inline const ContactLines kContacts{.shopUrl = QStringLiteral("https://shop.test/"),
                                    .shopChat = QStringLiteral("旺旺店"),
                                    .forumUrl = QStringLiteral("https://forum.test/"),
                                    .mail = QStringLiteral("help@mail.test")};

} // namespace xjt::test
