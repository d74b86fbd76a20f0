#include "ListStartUp.h"

#include "MainIcon.h"
#include "QtTranslation.h"
#include "StyleManager.h"

#include <QApplication>

namespace xjt::list {

std::unique_ptr<ListWindow> StartUp(QApplication& app, const batch::LookupSite& site,
                                    const QStringList& /*arguments*/) {
    QGuiApplication::setDesktopFileName(QStringLiteral(XJT_LIST_APP_ID));
    InstallQtChineseTranslation(app);
    StyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"), true);
    QApplication::setWindowIcon(MainIcon());

    auto window = std::make_unique<ListWindow>(site);
    window->show();
    return window;
}

} // namespace xjt::list
