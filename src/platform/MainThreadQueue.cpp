#include "platform/MainThreadQueue.h"

#include <exception>
#include <string>

namespace deepdeck::platform {

void MainThreadQueue::post(std::function<void()> task) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        wake = waker_;
    }
    // Outside the lock: the waker may take locks of its own (SDL's event queue).
    if (wake) {
        wake();
    }
}

void MainThreadQueue::setWaker(std::function<void()> waker) {
    std::lock_guard lock(mutex_);
    waker_ = std::move(waker);
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    // A task that throws must not cost the others their turn, nor the frame its end.
    for (auto& task : batch) {
        try {
            task();
        } catch (const std::exception& e) {
            log_.error(std::string("main thread: a task handed over by another thread failed: ") + e.what() +
                       "; the other tasks go on");
        } catch (...) {
            log_.error("main thread: a task handed over by another thread failed with an exception that is not a "
                       "std::exception; the other tasks go on");
        }
    }
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace deepdeck::platform
