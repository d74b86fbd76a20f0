// xunjitong-list: a list of IMEIs, serial numbers and ICCIDs looked up row by row in a window.
#include "ListStartUp.h"
#include "lookup/SiteSettings.h"
#include "net/LargeBuffers.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    xjt::ReturnLargeBlocksToTheSystem();
    QApplication app(argc, argv);
    const xjt::batch::LookupSite site{QString::fromUtf16(xjt::settings::kQuerySiteBaseUrl),
                                      QString::fromUtf16(xjt::settings::kServiceSiteBaseUrl)};
    const auto window = xjt::list::StartUp(app, site, QApplication::arguments().mid(1));
    return QApplication::exec();
}
