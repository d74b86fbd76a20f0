#pragma once

#include "ListWindow.h"

#include <QStringList>

#include <memory>

class QApplication;

namespace xjt::list {

// Start-up as the main window's: Qt's Chinese texts, the visual style, the icon, then the list
// window, shown, with the list the command line names (as Windows passes a file dropped on the
// program).
std::unique_ptr<ListWindow> StartUp(QApplication& app, const batch::LookupSite& site,
                                    const QStringList& arguments);

} // namespace xjt::list
