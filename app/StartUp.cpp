#include "StartUp.h"

#include "window/MainIcon.h"
#include "window/QtTranslation.h"
#include "window/StyleManager.h"

#include "BuildSettings.h"

#include <QApplication>

namespace xjt {

namespace {

QString Setting(const char16_t* value) {
    return QString::fromUtf16(value);
}

ContactLines BuiltInContacts() {
    using namespace settings;
    return {.shopUrl = Setting(kContactShopUrl),
            .shopChat = Setting(kContactShopChat),
            .forumUrl = Setting(kContactForumUrl),
            .mail = Setting(kContactMail)};
}

} // namespace

std::unique_ptr<TForm1> StartUp(QApplication& app) {
    // Desktops match the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(XJT_APP_ID));
    InstallQtChineseTranslation(app);
    StyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"), true);
    QApplication::setWindowIcon(MainIcon());

    auto window =
        std::make_unique<TForm1>(Setting(settings::kQuerySiteBaseUrl),
                                 Setting(settings::kServiceSiteBaseUrl), BuiltInContacts());
    window->show();
    return window;
}

} // namespace xjt
