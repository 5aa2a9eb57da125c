#include "platform/Routine.h"

#include <algorithm>

namespace deepdeck::platform {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    const FrameClock& clock = p.scheduler->clock();
    p.wakeTime = clock.now() + secondsToMicros(seconds);
    p.wakeFrame = clock.frame() + 1;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    const FrameClock& clock = p.scheduler->clock();
    p.wakeTime = clock.now();
    p.wakeFrame = clock.frame() + 1;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) {
        if (e.handle) {
            e.handle.destroy();
        }
    }
}

void RoutineScheduler::resume(std::size_t index) {
    Routine::Handle h = entries_[index].handle;
    ++running_;
    h.resume();
    --running_;
    // Look the entry up again: the step may have started routines and moved the vector.
    Entry& entry = entries_[index];
    if (auto failure = h.promise().failure) {
        h.promise().failure = nullptr;
        entry.stopped = true;
        std::rethrow_exception(failure);
    }
    if (h.done()) {
        entry.stopped = true;
    }
}

RoutineScheduler::Id RoutineScheduler::start(const void* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) {
        return 0;
    }
    h.promise().scheduler = this;
    const Id id = nextId_++;
    entries_.push_back(Entry{id, owner, h});
    // Resume through the index: the first step may start further routines and grow the vector.
    const std::size_t index = entries_.size() - 1;
    ++running_;
    h.resume();
    --running_;
    Entry& entry = entries_[index];
    std::exception_ptr failure = h.promise().failure;
    const bool finished = h.done() || failure;
    if (finished) {
        entry.stopped = true;
    }
    if (running_ == 0) {
        compact();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return finished ? 0 : id;
}

void RoutineScheduler::tick() {
    const Micros now = clock_.now();
    const std::uint64_t frame = clock_.frame();
    // Index loop: routines started during the pass append to the vector.
    const std::size_t count = entries_.size();
    std::exception_ptr failure;
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].stopped) {
            continue;
        }
        const auto& p = entries_[i].handle.promise();
        if (frame < p.wakeFrame || now < p.wakeTime) {
            continue;
        }
        try {
            resume(i);
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (running_ == 0) {
        compact();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void RoutineScheduler::compact() {
    auto dead = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; });
    for (auto it = dead; it != entries_.end(); ++it) {
        it->handle.destroy();
    }
    entries_.erase(dead, entries_.end());
}

void RoutineScheduler::stop(Id id) {
    for (auto& e : entries_) {
        if (e.id == id) {
            e.stopped = true;
        }
    }
    if (running_ == 0) {
        compact();
    }
}

void RoutineScheduler::stopAll(const void* owner) {
    for (auto& e : entries_) {
        if (e.owner == owner) {
            e.stopped = true;
        }
    }
    if (running_ == 0) {
        compact();
    }
}

void RoutineScheduler::clear() {
    for (auto& e : entries_) {
        e.stopped = true;
    }
    if (running_ == 0) {
        compact();
    }
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

std::size_t RoutineScheduler::countFor(const void* owner) const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [owner](const Entry& e) { return !e.stopped && e.owner == owner; }));
}

}  // namespace deepdeck::platform
