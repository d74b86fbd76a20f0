#pragma once

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

class QEvent;
class QInputDevice;

namespace xjt {

// A piece of user input kept by value, to be handed on later as a new event of its own.
//
// A copy of Qt's event will not do: a mouse or wheel event's clone shares its point with the
// pointing device, and the device's next event overwrites it. Rebuilt events share that point
// too, so each one is rebuilt only just before it is delivered.
class HeldEvent {
public:
    // Keys, mouse buttons and moves, the wheel, input-method text and context-menu requests;
    // nothing for any other event.
    static std::optional<HeldEvent> Of(const QEvent& event);

    std::unique_ptr<QEvent> Rebuild() const;

    QEvent::Type Type() const;

    // The key or mouse button this event presses or lets go of; a key held down repeating
    // neither presses nor lets go.
    struct Stroke {
        bool mouse;
        int code; // a Qt::Key or a Qt::MouseButton
        bool down;
    };
    std::optional<Stroke> StrokeOf() const;

private:
    struct Key {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 nativeScanCode;
        quint32 nativeVirtualKey;
        quint32 nativeModifiers;
        QString text;
        bool autoRepeat;
        quint16 count;
    };
    struct Mouse {
        QEvent::Type type;
        QPointF position;
        QPointF scenePosition;
        QPointF globalPosition;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        Qt::MouseEventSource source;
    };
    struct Wheel {
        QPointF position;
        QPointF globalPosition;
        QPoint pixelDelta;
        QPoint angleDelta;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        Qt::ScrollPhase phase;
        bool inverted;
        Qt::MouseEventSource source;
    };
    struct InputMethod {
        QString preedit;
        QList<QInputMethodEvent::Attribute> attributes;
        QString commit;
        int replacementStart;
        int replacementLength;
    };
    struct ContextMenu {
        QContextMenuEvent::Reason reason;
        QPoint position;
        QPoint globalPosition;
        Qt::KeyboardModifiers modifiers;
    };
    using Input = std::variant<Key, Mouse, Wheel, InputMethod, ContextMenu>;

    HeldEvent(Input input, const QEvent& event);

    Input input_;
    quint64 timestamp_ = 0;
    QPointer<const QInputDevice> device_;
};

} // namespace xjt
