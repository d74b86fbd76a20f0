#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace xjt {

// For start-up measurements only: ends the program once `window` has painted for the first time,
// so that a run measures start-up up to the shown window.
inline void QuitAfterFirstPaint(QWidget& window) {
    class FirstPaint : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint && !seen_) {
                seen_ = true;
                QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        bool seen_ = false;
    };
    window.installEventFilter(new FirstPaint(&window));
}

} // namespace xjt
