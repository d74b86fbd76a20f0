/*
 * Copies the fields of an input event into one of five value structs and later builds a new Qt
 * event from them. Of picks the struct by event type, and the constructor adds the timestamp and
 * device that QInputEvent carries. Rebuild turns the stored variant back into an event and leaves
 * it unchanged, so one held event can be rebuilt more than once. Type and StrokeOf answer from the
 * same variant without building an event.
 */
#include "HeldEvent.h"

#include <QEvent>
#include <QInputDevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWheelEvent>

namespace xjt {

namespace {

// Joins lambdas into one visitor for std::visit, which compiles only if every alternative of the
// variant has a matching overload.
template <typename... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };

// The cast gives null both for a null device and for one that is not a pointing device, so either
// case ends at the primary one.
const QPointingDevice* PointingDeviceOr(const QInputDevice* device) {
    const auto* pointing = qobject_cast<const QPointingDevice*>(device);
    return pointing ? pointing : QPointingDevice::primaryPointingDevice();
}

} // namespace

std::optional<HeldEvent> HeldEvent::Of(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        // count() returns int, and brace initialization rejects the narrowing without the cast.
        return HeldEvent(Key{key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                             key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                             key.isAutoRepeat(), quint16(key.count())},
                         event);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        return HeldEvent(Mouse{mouse.type(), mouse.position(), mouse.scenePosition(),
                               mouse.globalPosition(), mouse.button(), mouse.buttons(),
                               mouse.modifiers(), mouse.source()},
                         event);
    }
    case QEvent::Wheel: {
        const auto& wheel = static_cast<const QWheelEvent&>(event);
        return HeldEvent(Wheel{wheel.position(), wheel.globalPosition(), wheel.pixelDelta(),
                               wheel.angleDelta(), wheel.buttons(), wheel.modifiers(),
                               wheel.phase(), wheel.inverted(), wheel.source()},
                         event);
    }
    case QEvent::InputMethod: {
        const auto& method = static_cast<const QInputMethodEvent&>(event);
        return HeldEvent(InputMethod{method.preeditString(), method.attributes(),
                                     method.commitString(), method.replacementStart(),
                                     method.replacementLength()},
                         event);
    }
    case QEvent::ContextMenu: {
        const auto& menu = static_cast<const QContextMenuEvent&>(event);
        return HeldEvent(ContextMenu{menu.reason(), menu.pos(), menu.globalPos(), menu.modifiers()},
                         event);
    }
    // Touch, tablet and ShortcutOverride events end here too, although they are input events.
    default:
        return std::nullopt;
    }
}

HeldEvent::HeldEvent(Input input, const QEvent& event)
    : input_(std::move(input)) {
    // QInputMethodEvent derives straight from QEvent, so the cast would be invalid for it; its
    // timestamp stays 0 and its device null.
    if (event.isInputEvent()) {
        const auto& inputEvent = static_cast<const QInputEvent&>(event);
        timestamp_ = inputEvent.timestamp();
        // Held through QPointer, which turns null if the device is destroyed before Rebuild runs.
        device_ = inputEvent.device();
    }
}

std::unique_ptr<QEvent> HeldEvent::Rebuild() const {
    // Each lambda names its return type because std::visit needs the same one from all, and
    // make_unique would give a different pointer type in each.
    auto event = std::visit(
        Overloaded{[&](const Key& k) -> std::unique_ptr<QEvent> {
                       // Null when the event had no device or the device has since gone.
                       const QInputDevice* device =
                           device_ ? device_.data() : QInputDevice::primaryKeyboard();
                       return std::make_unique<QKeyEvent>(
                           k.type, k.key, k.modifiers, k.nativeScanCode, k.nativeVirtualKey,
                           k.nativeModifiers, k.text, k.autoRepeat, k.count, device);
                   },
                   [&](const Mouse& m) -> std::unique_ptr<QEvent> {
                       return std::make_unique<QMouseEvent>(
                           m.type, m.position, m.scenePosition, m.globalPosition, m.button,
                           m.buttons, m.modifiers, m.source, PointingDeviceOr(device_));
                   },
                   [&](const Wheel& w) -> std::unique_ptr<QEvent> {
                       return std::make_unique<QWheelEvent>(
                           w.position, w.globalPosition, w.pixelDelta, w.angleDelta, w.buttons,
                           w.modifiers, w.phase, w.inverted, w.source, PointingDeviceOr(device_));
                   },
                   [](const InputMethod& i) -> std::unique_ptr<QEvent> {
                       auto method = std::make_unique<QInputMethodEvent>(i.preedit, i.attributes);
                       // The constructor takes only the preedit text and attributes, so the commit
                       // text and its replacement range follow separately.
                       method->setCommitString(i.commit, i.replacementStart, i.replacementLength);
                       return method;
                   },
                   [](const ContextMenu& c) -> std::unique_ptr<QEvent> {
                       // This constructor has no device parameter, so the held device goes unused
                       // here.
                       return std::make_unique<QContextMenuEvent>(c.reason, c.position,
                                                                  c.globalPosition, c.modifiers);
                   }},
        input_);
    // None of the constructors above is given the time, so the original timestamp is put back
    // here.
    if (event->isInputEvent())
        static_cast<QInputEvent*>(event.get())->setTimestamp(timestamp_);
    return event;
}

QEvent::Type HeldEvent::Type() const {
    return std::visit(Overloaded{[](const Key& k) { return k.type; },
                                 [](const Mouse& m) { return m.type; },
                                 [](const Wheel&) { return QEvent::Wheel; },
                                 [](const InputMethod&) { return QEvent::InputMethod; },
                                 [](const ContextMenu&) { return QEvent::ContextMenu; }},
                      input_);
}

std::optional<HeldEvent::Stroke> HeldEvent::StrokeOf() const {
    if (const auto* k = std::get_if<Key>(&input_)) {
        // Covers repeated releases as well as presses, since some platforms report a held key as
        // pairs of both.
        if (k->autoRepeat)
            return std::nullopt;
        return Stroke{false, k->key, k->type == QEvent::KeyPress};
    }
    if (const auto* m = std::get_if<Mouse>(&input_)) {
        if (m->type == QEvent::MouseMove)
            return std::nullopt;
        // A double click arrives as press, release, double-click, release. Counting the
        // double-click as down keeps the strokes paired: down, up, down, up. The leading true
        // matters because key and button codes share one int.
        return Stroke{true, int(m->button), m->type != QEvent::MouseButtonRelease};
    }
    return std::nullopt;
}

} // namespace xjt
