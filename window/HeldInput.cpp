#include "HeldInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace xjt {

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// A drag ends when the user lets go; it cannot be replayed later, so a busy window refuses drops.
bool IsDragAndDrop(QEvent::Type type) {
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::DragLeave ||
           type == QEvent::Drop;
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

void HeldInput::Release() {
    for (auto& [receiver, event] : std::exchange(held_, {})) {
        if (receiver)
            QCoreApplication::postEvent(receiver, event.release());
    }
}

void HeldInput::Discard() {
    held_.clear();
}

bool HeldInput::eventFilter(QObject* watched, QEvent* event) {
    if (IsDragAndDrop(event->type()))
        return true;
    if (!IsUserInput(event->type()))
        return false;
    held_.emplace_back(watched, event->clone());
    return true;
}

} // namespace xjt
