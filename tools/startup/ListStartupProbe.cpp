// The list window's real start-up, ending after the first paint of its window.
#include "QuitAfterFirstPaint.h"

#include "list/ListStartUp.h"
#include "lookup/SiteSettings.h"

#include <QApplication>

int main(int, char* argv[]) {
    int argumentCount = 1;
    QApplication app(argumentCount, argv);
    const xjt::batch::LookupSite site{QString::fromUtf16(xjt::settings::kQuerySiteBaseUrl),
                                      QString::fromUtf16(xjt::settings::kServiceSiteBaseUrl)};
    const auto window = xjt::list::StartUp(app, site, {});
    xjt::QuitAfterFirstPaint(*window);
    return QApplication::exec();
}
