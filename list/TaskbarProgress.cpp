#include "TaskbarProgress.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <shobjidl.h>
#include <windows.h>
#endif

namespace xjt::list {

#ifdef Q_OS_WIN

// The shell's taskbar object, released with the window; null when the shell has none (Wine
// without a taskbar, an old shell).
struct TaskbarProgress::Button {
    ITaskbarList3* list = nullptr;
    bool comStarted = false;

    Button() {
        comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_ITaskbarList3, reinterpret_cast<void**>(&list))))
            list = nullptr;
        if (list && FAILED(list->HrInit())) {
            list->Release();
            list = nullptr;
        }
    }
    ~Button() {
        if (list)
            list->Release();
        if (comStarted)
            CoUninitialize();
    }
};

TaskbarProgress::TaskbarProgress(QWidget& window)
    : window_(window)
    , button_(std::make_unique<Button>()) {}

void TaskbarProgress::Show(Look look, int done, int total) {
    if (!button_->list || !window_.isVisible())
        return;
    const auto hwnd = reinterpret_cast<HWND>(window_.winId());
    const TBPFLAG flag = look == Look::None     ? TBPF_NOPROGRESS
                         : look == Look::Paused ? TBPF_PAUSED
                         : look == Look::Failed ? TBPF_ERROR
                                                : TBPF_NORMAL;
    button_->list->SetProgressState(hwnd, flag);
    if (look != Look::None && total > 0)
        button_->list->SetProgressValue(hwnd, static_cast<ULONGLONG>(done),
                                        static_cast<ULONGLONG>(total));
}

#else

struct TaskbarProgress::Button {};

TaskbarProgress::TaskbarProgress(QWidget& window)
    : window_(window) {}

void TaskbarProgress::Show(Look, int, int) {}

#endif

TaskbarProgress::~TaskbarProgress() = default;

} // namespace xjt::list
