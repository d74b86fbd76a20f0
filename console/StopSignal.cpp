#include "StopSignal.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace xjt::console {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> stopRequested{false};
std::atomic<bool> runEnded{false};

#ifdef _WIN32
BOOL WINAPI OnConsoleEvent(DWORD event) {
    stopRequested.store(true);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE;
    // Windows ends the process as soon as this returns, and at the latest after 5 seconds:
    // the abandoned lookup ends within milliseconds, so wait for the run to let go.
    for (int waited = 0; waited < 4500 && !runEnded.load(); waited += 20)
        Sleep(20);
    return TRUE;
}
#else
extern "C" void OnStopSignal(int) {
    stopRequested.store(true);
}
#endif

} // namespace

const std::atomic<bool>& InstallStopHandlers() {
#ifdef _WIN32
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
    return stopRequested;
}

void StopHandled() {
    runEnded.store(true);
}

} // namespace xjt::console
