/*
 * Sorts held input as it is replayed, returning true for an event to be dropped. A button press is
 * traced to the widget under it and a key to the widget with the focus, and that widget or a
 * parent of it is then looked for in the lists. A refused press is remembered between calls, so
 * one object has to see the whole run of events in order.
 */
#include "LookupStarters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace xjt {

namespace {

// Input from the window system goes to the window, which hands it on to one of its widgets.
QWidget* WidgetOfWindow(const QWindow* window) {
    const QList<QWidget*> tops = QApplication::topLevelWidgets();
    const auto top = std::find_if(tops.begin(), tops.end(), [window](const QWidget* widget) {
        return widget->windowHandle() == window;
    });
    return top == tops.end() ? nullptr : *top;
}

QWidget* PointedAt(QObject* receiver, const QMouseEvent& event) {
    if (auto* widget = qobject_cast<QWidget*>(receiver))
        return widget;
    QWidget* top = WidgetOfWindow(qobject_cast<QWindow*>(receiver));
    if (!top)
        return nullptr;
    // The position is relative to the window, so it can be looked up in the top-level widget
    // directly; a spot no child covers belongs to that widget itself.
    QWidget* child = top->childAt(event.position().toPoint());
    return child ? child : top;
}

QWidget* KeyTarget(QObject* receiver) {
    if (auto* widget = qobject_cast<QWidget*>(receiver))
        return widget;
    // With no focus widget this is null, which Within finds in no list, so the key goes through.
    return QApplication::focusWidget();
}

bool Within(const QWidget* target, const std::vector<const QWidget*>& widgets) {
    for (const QWidget* widget = target; widget; widget = widget->parentWidget()) {
        if (std::find(widgets.begin(), widgets.end(), widget) != widgets.end())
            return true;
    }
    return false;
}

} // namespace

LookupStarters::LookupStarters(std::initializer_list<const QWidget*> buttons,
                               std::initializer_list<const QWidget*> fields)
    : buttons_(buttons)
    , fields_(fields) {}

bool LookupStarters::operator()(QObject* receiver, const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        // A further button pressed during a refused press is refused too, wherever it lands.
        if (!inRefusedPress_)
            inRefusedPress_ =
                mouse.button() == Qt::LeftButton && OnButton(PointedAt(receiver, mouse));
        return inRefusedPress_;
    }
    case QEvent::MouseMove:
        return inRefusedPress_;
    case QEvent::MouseButtonRelease: {
        const bool refused = inRefusedPress_;
        // On a release, buttons() holds those still down. With left and right down, releasing left
        // keeps the flag; releasing right clears it, yet is itself refused, since the old value is
        // returned.
        inRefusedPress_ =
            inRefusedPress_ && static_cast<const QMouseEvent&>(event).buttons() != Qt::NoButton;
        return refused;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const QWidget* target = KeyTarget(receiver);
        switch (static_cast<const QKeyEvent&>(event).key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return OnButton(target) || InField(target);
        case Qt::Key_Space:
        case Qt::Key_Select:
            return OnButton(target);
        default:
            return false;
        }
    }
    default:
        return false;
    }
}

bool LookupStarters::OnButton(const QWidget* target) const {
    return Within(target, buttons_);
}

bool LookupStarters::InField(const QWidget* target) const {
    return Within(target, fields_);
}

} // namespace xjt
