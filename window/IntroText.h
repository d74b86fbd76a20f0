#pragma once

#include <QString>
#include <QStringList>

namespace xjt {

// The maker's contact lines, as the introduction shows them.
struct ContactLines {
    QString shopUrl;
    QString shopChat;
    QString forumUrl;
    QString mail;
};

// The twenty lines Memo1 shows until the first hint or lookup replaces them.
QStringList IntroductionLines(const QString& serviceBaseUrl, const ContactLines& contacts);

} // namespace xjt
