#include "StopFlag.h"

#include "LookupAbandoned.h"

#include <algorithm>
#include <thread>

namespace xjt::batch {

using namespace std::chrono_literals;

void StopFlag::ThrowIfRaised() const {
    if (Raised())
        throw LookupAbandoned{};
}

bool StopFlag::Pause(std::chrono::milliseconds pause) const {
    // A signal handler may only set the flag, so the pause looks at it in short steps.
    constexpr auto kStep = 20ms;
    const auto end = std::chrono::steady_clock::now() + pause;
    while (!Raised()) {
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= 0ms)
            return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, kStep));
    }
    return false;
}

} // namespace xjt::batch
