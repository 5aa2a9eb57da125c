#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "platform/Log.h"

namespace deepdeck::platform {

/// Hands work from any thread to the main thread. post() may be called from anywhere; drain() runs
/// on the main thread at one fixed point of the frame (the start of the frame, before input).
class MainThreadQueue {
public:
    /// Failures of tasks are written to this log.
    explicit MainThreadQueue(Log& log) : log_(log) {}

    void post(std::function<void()> task);
    /// Called by post() on the posting thread once the task is queued, so that a main loop asleep
    /// on its events wakes to run it. It must be safe to call from any thread; none by default.
    void setWaker(std::function<void()> waker);
    /// Runs every task posted before the call, in posting order. Tasks posted while draining wait
    /// for the next frame. A task that throws is logged, one line per failure, and the rest still
    /// run; nothing is thrown to the caller.
    void drain();
    std::size_t pending() const;

private:
    Log& log_;
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::function<void()> waker_;
};

}  // namespace deepdeck::platform
