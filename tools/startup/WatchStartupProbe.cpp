// The watch's real start-up, ending after the first paint of its window: its arguments are the
// watch's (--history FILE, say).
#include "QuitAfterFirstPaint.h"

#include "lookup/SiteSettings.h"
#include "watch/WatchStartUp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const xjt::batch::LookupSite site{QString::fromUtf16(xjt::settings::kQuerySiteBaseUrl),
                                      QString::fromUtf16(xjt::settings::kServiceSiteBaseUrl)};
    const auto running = xjt::watch::StartUp(app, site, QApplication::arguments().mid(1));
    if (!running.window)
        return 1;
    xjt::QuitAfterFirstPaint(*running.window);
    return QApplication::exec();
}
