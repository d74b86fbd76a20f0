#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
// windows.h names MessageBoxW this way; the program's class has the name.
#undef MessageBox
#endif

namespace xjt::test {

// A shown top-level window of the system's own while it lives, on Windows; elsewhere nothing.
// Under the offscreen platform Qt's windows are none of the system's, so this one stands in for
// them where a test asks what the system's message box does to the application's windows.
class SystemWindow {
public:
#ifdef Q_OS_WIN
    SystemWindow()
        : window_(CreateWindowExW(0, L"STATIC", L"xjt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                  100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)) {}
    ~SystemWindow() {
        if (window_)
            DestroyWindow(window_);
    }

private:
    HWND window_;
#else
    SystemWindow() = default;
#endif

public:
    SystemWindow(const SystemWindow&) = delete;
    SystemWindow& operator=(const SystemWindow&) = delete;
};

} // namespace xjt::test
