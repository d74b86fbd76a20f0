#pragma once

#include <atomic>
#include <chrono>

namespace xjt::batch {

// The user's request to stop, as a signal or console handler raises it.
class StopFlag {
public:
    explicit StopFlag(const std::atomic<bool>& raised)
        : raised_(raised) {}

    bool Raised() const { return raised_.load(std::memory_order_relaxed); }
    // Throws LookupAbandoned once raised: the lookup's whileWaiting callback.
    void ThrowIfRaised() const;
    // Waits `pause`, or less when the flag is raised meanwhile; false when it was.
    bool Pause(std::chrono::milliseconds pause) const;

private:
    const std::atomic<bool>& raised_;
};

} // namespace xjt::batch
