/*
 * Each coroutine leaves its wake time and wake frame in its own promise when it suspends, and the
 * scheduler compares them with the frame clock to decide whom to resume. A coroutine frame has one
 * owner at a time: the Routine object until start() releases it, then the entry in the scheduler's
 * list. Stopping or finishing only marks an entry; compact() destroys the frames once no resume is
 * in progress, because a step may stop its own routine or start others while it runs.
 */
#include "platform/Routine.h"

#include <algorithm>
#include <string>

namespace deepdeck::platform {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        // Emptying the source leaves its destructor nothing to destroy, so the frame is freed
        // once.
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
    // Both limits must pass: a wait of 0 seconds begun in frame 7 has a deadline already met, yet
    // resumes no earlier than frame 8.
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

bool RoutineScheduler::failed(Id id, Routine::Handle h) {
    std::exception_ptr failure = std::exchange(h.promise().failure, nullptr);
    if (!failure) {
        return false;
    }
    std::string what = "an exception that is not a std::exception";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    log_.error("routine " + std::to_string(id) + " failed: " + what + "; it was stopped, the others go on");
    return true;
}

void RoutineScheduler::resume(std::size_t index) {
    Routine::Handle h = entries_[index].handle;
    const Id id = entries_[index].id;
    ++running_;
    h.resume();
    // The frame behind h is still allocated here even if the step stopped its own routine, since
    // compact() was held off.
    --running_;
    // Look the entry up again: the step may have started routines and moved the vector.
    if (failed(id, h) || h.done()) {
        entries_[index].stopped = true;
    }
}

RoutineScheduler::Id RoutineScheduler::start(const void* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) {
        return 0;
    }
    // Must precede the first resume: the awaiters reach the clock through this pointer.
    h.promise().scheduler = this;
    const Id id = nextId_++;
    entries_.push_back(Entry{id, owner, h});
    // Resume through the index: the first step may start further routines and grow the vector.
    const std::size_t index = entries_.size() - 1;
    resume(index);
    // Read before compact(), which may erase the entry or shift another into its index. A routine
    // stopped during its first step also gives 0.
    const bool finished = entries_[index].stopped;
    if (running_ == 0) {
        compact();
    }
    return finished ? 0 : id;
}

void RoutineScheduler::tick() {
    const Micros now = clock_.now();
    const std::uint64_t frame = clock_.frame();
    // Index loop: routines started during the pass append to the vector.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // An earlier routine in this same pass may have stopped this one.
        if (entries_[i].stopped) {
            continue;
        }
        const auto& p = entries_[i].handle.promise();
        if (frame < p.wakeFrame || now < p.wakeTime) {
            continue;
        }
        resume(i);
    }
    if (running_ == 0) {
        compact();
    }
}

void RoutineScheduler::compact() {
    // The stable partition keeps the survivors in start order, which is the order tick() resumes
    // them in.
    auto dead = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; });
    for (auto it = dead; it != entries_.end(); ++it) {
        it->handle.destroy();
    }
    entries_.erase(dead, entries_.end());
}

void RoutineScheduler::stop(Id id) {
    for (auto& e : entries_) {
        if (e.id == id) {
            // A routine that stops itself still runs on to its next suspension, then is not
            // resumed again.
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

std::optional<Micros> RoutineScheduler::nextDeadline() const {
    std::optional<Micros> earliest;
    for (const Entry& e : entries_) {
        if (!e.stopped && (!earliest || e.handle.promise().wakeTime < *earliest)) {
            earliest = e.handle.promise().wakeTime;
        }
    }
    return earliest;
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
