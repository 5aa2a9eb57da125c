#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace deepdeck::platform {

/// Hands work from any thread to the main thread. post() may be called from anywhere; drain() runs
/// on the main thread at one fixed point of the frame (the start of the frame, before input).
class MainThreadQueue {
public:
    void post(std::function<void()> task);
    /// Runs every task posted before the call, in posting order. Tasks posted while draining wait
    /// for the next frame. If tasks throw, the rest still run and the first exception is rethrown.
    void drain();
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace deepdeck::platform
