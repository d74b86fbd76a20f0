#pragma once

#include "ShownBox.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace xjt::test {

// Answers the one message box that the code under test shows modally while this object lives.
//
// It looks for the box every few milliseconds from whatever event loop runs (the box's own, or
// the window's while a lookup waits on the network), so it answers only once the box exists, no
// matter how late that is. `handle` must close the box (e.g. by clicking a button); a box it
// leaves open is cancelled. A box that has not shown by the time this object goes out of scope
// fails the test; one that shows after the time limit, or after the answered one, fails it at
// once and is cancelled unanswered, so that nothing can wait for ever.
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
        std::unique_ptr<ShownBox> box = FindShownBox();
        if (!box || OnItsWayOut(*box)) {
            return;
        }
        if (answered_) {
            ADD_FAILURE() << "a second message box showed: " << Describe(*box);
            box->cancel();
            return;
        }
        if (deadline_.hasExpired()) {
            ADD_FAILURE() << "a message box showed too late: " << Describe(*box);
            box->cancel();
            return;
        }
        answered_ = true;
        handle_(*box);
        if (!box->clicked() && box->isShown()) {
            box->cancel();
        }
        answeredBox_ = std::move(box);
    }

    // The answered box may show a little longer while it closes (the system's box closes on its
    // next turn). Another box can take its place at the same address, once it is gone.
    bool OnItsWayOut(const ShownBox& box) const {
        return answeredBox_ && answeredBox_->isShown() && answeredBox_->id() == box.id();
    }

    static std::string Describe(const ShownBox& box) {
        return (box.windowTitle() + QStringLiteral(" / ") + box.text()).toStdString();
    }

    std::function<void(ShownBox&)> handle_;
    QDeadlineTimer deadline_;
    QTimer poll_;
    bool answered_ = false;
    std::unique_ptr<ShownBox> answeredBox_;
};

} // namespace xjt::test
