#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace xjt::test {

// Answers the one message box that the code under test shows modally while this object lives.
//
// It looks for the box every few milliseconds from whatever event loop runs (the box's own, or
// the window's while a lookup waits on the network), so it answers only once the box exists, no
// matter how late that is. `handle` must close the box (e.g. by clicking a button); a box it
// leaves open is cancelled. A box that has not shown by the time this object goes out of scope
// fails the test; one that shows after the time limit is cancelled unanswered so that nothing
// can wait for ever.
class AnswerMessageBox {
public:
    explicit AnswerMessageBox(std::function<void(QMessageBox&)> handle,
                              std::chrono::milliseconds limit = std::chrono::seconds(10))
        : handle_(std::move(handle))
        , deadline_(limit) {
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] { Look(); });
        poll_.start();
    }
    ~AnswerMessageBox() {
        poll_.stop();
        if (!answered_)
            ADD_FAILURE() << "no message box showed";
    }
    AnswerMessageBox(const AnswerMessageBox&) = delete;
    AnswerMessageBox& operator=(const AnswerMessageBox&) = delete;

private:
    void Look() {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        if (answered_ || deadline_.hasExpired()) {
            ADD_FAILURE() << "a message box showed too late or once too often";
            box->done(QMessageBox::Cancel);
            return;
        }
        answered_ = true;
        handle_(*box);
        if (box && box->isVisible()) {
            box->done(QMessageBox::Cancel);
        }
    }

    std::function<void(QMessageBox&)> handle_;
    QDeadlineTimer deadline_;
    QTimer poll_;
    bool answered_ = false;
};

} // namespace xjt::test
