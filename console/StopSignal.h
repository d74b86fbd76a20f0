#pragma once

#include <atomic>

namespace xjt::console {

// Makes Ctrl+C and SIGTERM (on Windows: Ctrl+C, Ctrl+Break, closing the console, logging off)
// raise the returned flag instead of ending the process, so the run can stop between two
// writes of its table. The handlers only store to a lock-free atomic.
const std::atomic<bool>& InstallStopHandlers();

// The run has ended and its table is complete: a console being closed may now end the process.
void StopHandled();

} // namespace xjt::console
