#pragma once

#include "SingleInstance.h"
#include "WatchWindow.h"

#include <QStringList>

#include <memory>

class QApplication;

namespace xjt::watch {

struct RunningWatch {
    std::unique_ptr<SystemClock> clock;
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<WatchWindow> window;
};

// Start-up as the other windows': Qt's Chinese texts, the visual style, the icon; then, unless a
// watch already runs for this user (which is handed the command line and brought to the front:
// empty then), the watch window, shown or, with --minimized, only in the tray. `--add IDENTIFIER
// [--name NAME]` watches a device and checks it at once; `--site` and `--service-site` as the
// list tools'; `--history FILE` keeps the history in FILE instead of the user's data folder.
RunningWatch StartUp(QApplication& app, const batch::LookupSite& builtIn,
                     const QStringList& arguments);

} // namespace xjt::watch
