#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace xjt::test {

// Runs `handle` on the message box that the code under test is about to show modally, from inside
// that box's own event loop. The handler must close the box (e.g. by clicking a button).
inline void WhenMessageBoxShows(std::function<void(QMessageBox&)> handle) {
    QTimer::singleShot(0, qApp, [handle = std::move(handle)] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box is showing";
            if (QWidget* other = QApplication::activeModalWidget()) {
                other->close();
            }
            return;
        }
        handle(*box);
        if (box && box->isVisible()) {
            box->done(QMessageBox::Cancel);
        }
    });
}

} // namespace xjt::test
