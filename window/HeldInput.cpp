#include "HeldInput.h"

#include "HandlerEdge.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>

#include <memory>

namespace xjt {

namespace {

// A drag ends when the user lets go; it cannot be replayed later, so a busy window refuses drops.
bool IsDragAndDrop(QEvent::Type type) {
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::DragLeave ||
           type == QEvent::Drop;
}

// Touch and tablet input left unaccepted comes back as the mouse events it stands for, and those
// are held like any click.
bool StandsForMouse(QEvent::Type type) {
    switch (type) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// Watches every event of the application while it lives.
class FilterScope {
public:
    explicit FilterScope(QObject* filter)
        : filter_(filter) {
        QCoreApplication::instance()->installEventFilter(filter_);
    }
    ~FilterScope() { QCoreApplication::instance()->removeEventFilter(filter_); }
    FilterScope(const FilterScope&) = delete;
    FilterScope& operator=(const FilterScope&) = delete;

private:
    QObject* filter_;
};

} // namespace

void HeldInput::ProcessEvents() {
    const FilterScope scope(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void HeldInput::Release(Drop drop) {
    down_.clear();
    if (held_.empty())
        return;
    QMetaObject::invokeMethod(
        this, [held = std::exchange(held_, {}), drop = std::move(drop)] { HandOn(held, drop); },
        Qt::QueuedConnection);
}

void HeldInput::Discard() {
    held_.clear();
    down_.clear();
}

// One after the other, each event rebuilt only once the one before it has been handled.
void HeldInput::HandOn(const std::vector<Held>& held, const Drop& drop) {
    for (const Held& one : held) {
        // Input-method text goes where the keys go: to what has the focus by now.
        QObject* target = one.event.Type() == QEvent::InputMethod && QGuiApplication::focusObject()
                              ? QGuiApplication::focusObject()
                              : one.receiver.data();
        if (!target)
            continue;
        // Called from the event loop: an event that cannot be rebuilt is lost, and the next goes
        // on.
        AtHandlerEdge([&] {
            const std::unique_ptr<QEvent> event = one.event.Rebuild();
            if (!drop || !drop(target, *event))
                QCoreApplication::sendEvent(target, event.get());
        });
    }
}

bool HeldInput::eventFilter(QObject* watched, QEvent* event) {
    if (IsDragAndDrop(event->type()))
        return true;
    if (StandsForMouse(event->type())) {
        event->ignore();
        return true;
    }
    // Input that cannot be kept is lost rather than handled during the lookup.
    bool taken = true;
    AtHandlerEdge([&] {
        std::optional<HeldEvent> held = HeldEvent::Of(*event);
        taken = held.has_value();
        if (held)
            Hold(watched, std::move(*held));
    });
    return taken;
}

void HeldInput::Hold(QObject* receiver, HeldEvent event) {
    // A run of moves ends where its last move does.
    if (event.Type() == QEvent::MouseMove && !held_.empty() && held_.back().receiver == receiver &&
        held_.back().event.Type() == QEvent::MouseMove) {
        held_.back().event = std::move(event);
        return;
    }
    if (Admits(event))
        held_.push_back({receiver, std::move(event)});
}

bool HeldInput::Admits(const HeldEvent& event) {
    const std::optional<HeldEvent::Stroke> stroke = event.StrokeOf();
    if (held_.size() >= kMaxHeld) {
        // Past the cap, letting go of what a held event pressed still counts, so that no key or
        // button is left down.
        return stroke && !stroke->down && down_.erase({stroke->mouse, stroke->code}) > 0;
    }
    if (stroke && stroke->down)
        down_.insert({stroke->mouse, stroke->code});
    else if (stroke)
        down_.erase({stroke->mouse, stroke->code});
    return true;
}

} // namespace xjt
