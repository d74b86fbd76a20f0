#pragma once

#include <memory>

class QWidget;

namespace xjt::list {

// The progress on the window's taskbar button: Windows' ITaskbarList3; elsewhere nothing (the
// window's title carries the progress there).
class TaskbarProgress {
public:
    enum class Look { None, Normal, Paused, Failed };

    explicit TaskbarProgress(QWidget& window);
    ~TaskbarProgress();
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;

    void Show(Look look, int done, int total);

private:
    struct Button;
    QWidget& window_;
    std::unique_ptr<Button> button_;
};

} // namespace xjt::list
