// xunjitong-watch: lost phones looked up again every few hours, their changes told.
#include "WatchStartUp.h"
#include "lookup/SiteSettings.h"

#include <QApplication>

#include <vector>

int main(int argc, char* argv[]) {
#ifdef Q_OS_WIN
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
#else
    // The X11 platform takes -name and --name (the window's resource name) for its own and
    // removes it: the watch's --name NAME is taken out here, before Qt sees it.
    QStringList name;
    std::vector<char*> qtArguments{argv[0]};
    for (int n = 1; n < argc; ++n) {
        const QByteArrayView argument(argv[n]);
        if ((argument == "--name" || argument == "-name") && n + 1 < argc)
            name = QStringList{QStringLiteral("--name"), QString::fromLocal8Bit(argv[++n])};
        else
            qtArguments.push_back(argv[n]);
    }
    int qtCount = static_cast<int>(qtArguments.size());
    qtArguments.push_back(nullptr);
    QApplication app(qtCount, qtArguments.data());
    const QStringList arguments = QApplication::arguments().mid(1) + name;
#endif
    const xjt::batch::LookupSite site{QString::fromUtf16(xjt::settings::kQuerySiteBaseUrl),
                                      QString::fromUtf16(xjt::settings::kServiceSiteBaseUrl)};
    const auto running = xjt::watch::StartUp(app, site, arguments);
    if (!running.window)
        return 0; // the running watch took the command line
    return QApplication::exec();
}
