#pragma once

namespace xjt::console {

// The program's exit statuses.
enum ExitStatus : int {
    kAllAnswered = 0,   // the site answered every identifier looked up: rows or a notice
    kSomeFailed = 1,    // some lookup failed: network, token, or a result page without rows
    kUsageError = 2,    // a bad command line, an input or output file that cannot be used
    kInterrupted = 130, // Ctrl+C or SIGTERM: the table holds every lookup finished before
};

} // namespace xjt::console
