#include "ListStartUp.h"

#include "batch/SiteAddress.h"
#include "window/MainIcon.h"
#include "window/MessageBox.h"
#include "window/QtTranslation.h"
#include "window/StyleManager.h"

#include <QApplication>
#include <QCommandLineParser>

namespace xjt::list {

namespace {

struct Arguments {
    batch::LookupSite site;
    QString list;
    QString error;
};

Arguments Parse(const batch::LookupSite& builtIn, const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption site(QStringLiteral("site"), {}, QStringLiteral("URL"));
    const QCommandLineOption service(QStringLiteral("service-site"), {}, QStringLiteral("URL"));
    parser.addOption(site);
    parser.addOption(service);
    Arguments parsed{builtIn, {}, {}};
    if (!parser.parse(QStringList{QStringLiteral("xunjitong-list")} + arguments)) {
        parsed.error = QStringLiteral("无法识别的命令行：%1").arg(arguments.join(u' '));
        return parsed;
    }
    for (const auto& [option, address] : {std::pair{&site, &parsed.site.queryBaseUrl},
                                          std::pair{&service, &parsed.site.serviceBaseUrl}}) {
        if (!parser.isSet(*option))
            continue;
        *address = parser.value(*option);
        if (const QString error = batch::SiteAddressError(option->names().first(), *address);
            !error.isEmpty()) {
            parsed.error = error;
            parsed.site = builtIn;
            break;
        }
    }
    parsed.list = parser.positionalArguments().value(0);
    return parsed;
}

} // namespace

std::unique_ptr<ListWindow> StartUp(QApplication& app, const batch::LookupSite& builtIn,
                                    const QStringList& arguments) {
    QGuiApplication::setDesktopFileName(QStringLiteral(XJT_LIST_APP_ID));
    // Names the user's data folder, where runs are kept.
    QCoreApplication::setOrganizationName(QStringLiteral("xunjitong"));
    QCoreApplication::setApplicationName(QStringLiteral("xunjitong-list"));
    InstallQtChineseTranslation(app);
    StyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"), true);
    QApplication::setWindowIcon(MainIcon());

    const Arguments parsed = Parse(builtIn, arguments);
    auto window = std::make_unique<ListWindow>(parsed.site, RunJournal::Root());
    window->show();
    if (!parsed.error.isEmpty())
        MessageBox::warning(QStringLiteral("系统提示"), parsed.error);
    if (!window->OfferUnfinishedRun() && !parsed.list.isEmpty())
        window->OpenList(parsed.list);
    return window;
}

} // namespace xjt::list
