#pragma once

#include "ListWindow.h"

#include <QStringList>

#include <memory>

class QApplication;

namespace xjt::list {

// Start-up as the main window's: Qt's Chinese texts, the visual style, the icon, then the list
// window, shown. A kept run (unfinished, or finished and not exported) is offered first; unless
// it is restored, the list the command line names is opened (Windows passes a file dropped on the
// program's icon, or opened with 打开方式, this way). `--site` and `--service-site` take the place
// of the built-in addresses, as for xunjitong-batch.
std::unique_ptr<ListWindow> StartUp(QApplication& app, const batch::LookupSite& builtIn,
                                    const QStringList& arguments);

} // namespace xjt::list
