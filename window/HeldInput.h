#pragma once

#include "HeldEvent.h"

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <functional>
#include <set>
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
    // About a thousand events is far more than anyone gives during a lookup (typing flat out
    // makes some twenty a second, and runs of mouse moves count as one), and small to keep.
    static constexpr std::size_t kMaxHeld = 1000;

    // Says, just before a held event would be handed to its receiver, that it is dropped instead.
    using Drop = std::function<bool(QObject* receiver, const QEvent& event)>;

    // Handles the pending events once, holding back user input.
    void ProcessEvents();
    // Hands the held input to its receivers, queued behind what is already pending, leaving out
    // what `drop` refuses.
    void Release(Drop drop = {});
    void Discard();

    std::size_t HeldCount() const { return held_.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held {
        QPointer<QObject> receiver;
        HeldEvent event;
    };

    void Hold(QObject* receiver, HeldEvent event);
    bool Admits(const HeldEvent& event);
    static void HandOn(const std::vector<Held>& held, const Drop& drop);

    std::vector<Held> held_;
    // The keys and mouse buttons a held event presses and none lets go of yet.
    std::set<std::pair<bool, int>> down_;
};

} // namespace xjt
