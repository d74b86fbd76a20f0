#include "StartUp.h"

#include "BuiltInSettings.h"
#include "window/MainIcon.h"
#include "window/QtTranslation.h"
#include "window/StyleManager.h"

#include <QApplication>

namespace xjt {

std::unique_ptr<TForm1> StartUp(QApplication& app) {
    // Desktops match the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(XJT_APP_ID));
    InstallQtChineseTranslation(app);
    StyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"), true);
    QApplication::setWindowIcon(MainIcon());

    auto window = std::make_unique<TForm1>(BuiltInQuerySiteBaseUrl(), BuiltInServiceSiteBaseUrl(),
                                           BuiltInContacts());
    window->show();
    return window;
}

} // namespace xjt
