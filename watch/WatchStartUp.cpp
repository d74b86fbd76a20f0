/*
 * Reads the command line, gives way to a watch that already runs, and otherwise builds the objects
 * of a new one. Parse gathers the options and the first error's or last bad address's text without
 * showing anything; StartUp shows it once the window exists. The caller keeps the returned
 * RunningWatch for as long as the watch should live, and an empty one tells it to end.
 */
#include "WatchStartUp.h"

#include "batch/SiteAddress.h"
#include "window/MainIcon.h"
#include "window/MessageBox.h"
#include "window/QtTranslation.h"
#include "window/StyleManager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStandardPaths>

namespace xjt::watch {

namespace {

struct Arguments {
    batch::LookupSite site;
    QString history;
    bool minimized = false;
    QStringList forward; // what a running watch is handed: --add and --name
    QString error;
};

// Parses without exiting or printing on a bad line. An unreadable command line returns early with
// the built-in site and nothing to forward.
Arguments Parse(const batch::LookupSite& builtIn, const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption site(QStringLiteral("site"), {}, QStringLiteral("URL"));
    const QCommandLineOption service(QStringLiteral("service-site"), {}, QStringLiteral("URL"));
    const QCommandLineOption add(QStringLiteral("add"), {}, QStringLiteral("IDENTIFIER"));
    const QCommandLineOption name(QStringLiteral("name"), {}, QStringLiteral("NAME"));
    const QCommandLineOption minimized(QStringLiteral("minimized"));
    const QCommandLineOption history(QStringLiteral("history"), {}, QStringLiteral("FILE"));
    parser.addOptions({site, service, add, name, minimized, history});
    Arguments parsed{builtIn, {}, false, {}, {}};
    if (!parser.parse(QStringList{QStringLiteral("xunjitong-watch")} + arguments) ||
        !parser.positionalArguments().isEmpty()) {
        parsed.error = QStringLiteral("无法识别的命令行：%1").arg(arguments.join(u' '));
        return parsed;
    }
    if (parser.isSet(site))
        parsed.site.queryBaseUrl = parser.value(site);
    if (parser.isSet(service))
        parsed.site.serviceBaseUrl = parser.value(service);
    // The braces hold copies of both addresses, so resetting parsed.site inside the loop does not
    // disturb it. One bad address puts both back to the built-in ones, so the two are not mixed.
    for (const QString& address : {parsed.site.queryBaseUrl, parsed.site.serviceBaseUrl}) {
        if (!batch::IsSiteAddress(address)) {
            parsed.error = QStringLiteral("网站地址 %1 不对：应为 http://主机[:端口]/ 或 "
                                          "http://主机[:端口]/路径/，以 / 结尾")
                               .arg(address);
            parsed.site = builtIn;
        }
    }
    parsed.history = parser.value(history);
    parsed.minimized = parser.isSet(minimized);
    // The values are passed on unchecked; WatchWindow::AddDevice judges them, whichever start they
    // came from.
    if (parser.isSet(add))
        parsed.forward << QStringLiteral("--add") << parser.value(add);
    if (parser.isSet(name))
        parsed.forward << QStringLiteral("--name") << parser.value(name);
    return parsed;
}

} // namespace

RunningWatch StartUp(QApplication& app, const batch::LookupSite& builtIn,
                     const QStringList& arguments) {
    QGuiApplication::setDesktopFileName(QStringLiteral(XJT_WATCH_APP_ID));
    // Names the user's data folder, where the history is kept.
    QCoreApplication::setOrganizationName(QStringLiteral("xunjitong"));
    // Both names must be set before AppDataLocation is asked for below, as Qt builds that folder
    // from them.
    QCoreApplication::setApplicationName(QStringLiteral("xunjitong-watch"));
    InstallQtChineseTranslation(app);
    StyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"), true);
    QApplication::setWindowIcon(MainIcon());
    // Closing the window leaves the watch running in the tray; only 退出 ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    const Arguments parsed = Parse(builtIn, arguments);
    RunningWatch running;
    running.instance = std::make_unique<SingleInstance>();
    // Tried before Listen, which may remove a server left under the same name, and before the
    // window, so a second start does not open the history.
    if (running.instance->HandToRunning(parsed.forward)) {
        running.instance.reset();
        return running;
    }
    QString listenError;
    running.instance->Listen(listenError);

    WatchPlace place;
    place.historyPath = parsed.history.isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                  QStringLiteral("/history.sqlite")
                            : parsed.history;
    place.program = QCoreApplication::applicationFilePath();
    running.clock = std::make_unique<SystemClock>();
    // The window works with a reference to the clock. The clock lives on the heap, so returning
    // `running` does not move it.
    running.window = std::make_unique<WatchWindow>(place, parsed.site, *running.clock);
    WatchWindow* window = running.window.get();
    QObject::connect(running.instance.get(), &SingleInstance::ArgumentsCame, window,
                     &WatchWindow::TakeArguments);
    // Without a tray a hidden window could not be reached, so --minimized then leaves it in the
    // task bar.
    if (!parsed.minimized)
        window->show();
    else if (!QSystemTrayIcon::isSystemTrayAvailable())
        window->showMinimized();
    if (!parsed.error.isEmpty())
        MessageBox::warning(QStringLiteral("系统提示"), parsed.error);
    // Takes the same way as a later start's arguments, which also brings the window forward, even
    // with --minimized.
    if (!parsed.forward.isEmpty())
        window->TakeArguments(parsed.forward);
    return running;
}

} // namespace xjt::watch
