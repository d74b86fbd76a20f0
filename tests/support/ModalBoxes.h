#pragma once

#include "ShownBox.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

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
    explicit AnswerMessageBox(std::function<void(ShownBox&)> handle,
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
        const std::unique_ptr<ShownBox> box = FindShownBox();
        if (!box || box->id() == answeredBox_) {
            return; // none, or the answered one on its way out
        }
        if (answered_ || deadline_.hasExpired()) {
            ADD_FAILURE() << "a message box showed too late or once too often";
            box->cancel();
            return;
        }
        answered_ = true;
        answeredBox_ = box->id();
        handle_(*box);
        if (!box->clicked() && box->isShown()) {
            box->cancel();
        }
    }

    std::function<void(ShownBox&)> handle_;
    QDeadlineTimer deadline_;
    QTimer poll_;
    bool answered_ = false;
    quintptr answeredBox_ = 0;
};

} // namespace xjt::test
