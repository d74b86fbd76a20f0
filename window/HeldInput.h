#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class QEvent;

namespace xjt {

// Lets the application handle its pending events while a lookup waits (painting, timers, a
// request to close the window), but holds back what the user types or clicks meanwhile, so that
// it reaches the window only once the lookup has ended, in the order it came. Drops are refused.
//
// Qt's own "exclude user input" mode cannot be used for this: on X11 it also leaves the window
// manager's close request in the queue.
class HeldInput : public QObject {
public:
    // Handles the pending events once, holding back user input.
    void ProcessEvents();
    // Hands the held input to its receivers, queued behind what is already pending.
    void Release();
    void Discard();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

} // namespace xjt
