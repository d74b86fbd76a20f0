#include "BuiltInSettings.h"

#include "BuildSettings.h"

namespace xjt {

namespace {

QString Setting(const char16_t* value) {
    return QString::fromUtf16(value);
}

} // namespace

QString BuiltInQuerySiteBaseUrl() {
    return Setting(settings::kQuerySiteBaseUrl);
}

QString BuiltInServiceSiteBaseUrl() {
    return Setting(settings::kServiceSiteBaseUrl);
}

ContactLines BuiltInContacts() {
    using namespace settings;
    return {.shopUrl = Setting(kContactShopUrl),
            .shopChat = Setting(kContactShopChat),
            .forumUrl = Setting(kContactForumUrl),
            .mail = Setting(kContactMail)};
}

} // namespace xjt
