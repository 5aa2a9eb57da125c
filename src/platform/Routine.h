#pragma once

// Clang 14's libc++ (the web build's) has the coroutine types only under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace deepdeck::platform::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace deepdeck::platform::coro
#else
#include <experimental/coroutine>
namespace deepdeck::platform::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace deepdeck::platform::coro
#endif
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "platform/FrameClock.h"
#include "platform/Log.h"

namespace deepdeck::platform {

class RoutineScheduler;

/// A timed routine, written top to bottom as a coroutine:
///
///     Routine DataCenter::WaitForIt() {
///         co_await WaitForSeconds(0.4);
///         Battle();
///     }
///
/// Start it with RoutineScheduler::start(owner, WaitForIt()). Take parameters by value: a routine
/// outlives the call that made it. Never write a capturing lambda coroutine.
class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        Micros wakeTime = 0;          // resume once the clock reads at least this...
        std::uint64_t wakeFrame = 0;  // ...and this frame has begun
        std::exception_ptr failure;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { failure = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    Handle release() { return std::exchange(handle_, {}); }

    Handle handle_;
};

/// Suspends the routine until the frame clock has advanced by this many seconds (and at least one
/// frame has begun). The deadline is absolute: it is taken when the wait starts.
struct WaitForSeconds {
    // A constructor, not an aggregate: clang 14 has no parenthesised aggregate initialisation.
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Suspends the routine until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Runs the timed routines. Every routine has an owner and dies with it: an owner calls
/// stopAll(this) when it is destroyed (the scheduler's own destruction drops every routine).
///
/// Order: start() runs the routine's first step at once, before it returns. tick() is called once
/// per frame, after the per-frame step, and resumes the routines whose wait is over in the order
/// they were started. A routine started during tick() has run its first step and waits at least
/// until the next frame.
///
/// Failures: an exception escaping a routine's step ends that routine only. It is written to the
/// log, one line per failure, and never reaches the caller of start() or tick(): the other routines
/// and the frame go on.
class RoutineScheduler {
public:
    using Id = std::uint64_t;

    RoutineScheduler(const FrameClock& clock, Log& log) : clock_(clock), log_(log) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Starts a routine; returns its id, or 0 when it finished (or failed) within its first step.
    Id start(const void* owner, Routine routine);
    void tick();

    /// Drops a routine without resuming it again; a finished or unknown id is ignored.
    void stop(Id id);
    /// Drops every routine of this owner.
    void stopAll(const void* owner);
    /// Drops every routine.
    void clear();

    /// Routines that are waiting.
    std::size_t count() const;
    /// The earliest frame time at which a waiting routine may resume (a routine waiting for the
    /// next frame gives the time its wait began), or nullopt when none waits: how long a main loop
    /// may sleep.
    std::optional<Micros> nextDeadline() const;
    std::size_t countFor(const void* owner) const;

    const FrameClock& clock() const { return clock_; }

private:
    struct Entry {
        Id id;
        const void* owner;
        Routine::Handle handle;
        bool stopped = false;
    };

    void resume(std::size_t index);
    // True (and logged) when the routine's step ended in an exception.
    bool failed(Id id, Routine::Handle h);
    void compact();

    const FrameClock& clock_;
    Log& log_;
    std::vector<Entry> entries_;
    Id nextId_ = 1;
    int running_ = 0;  // nesting depth of resumes; destruction is deferred while above 0
};

}  // namespace deepdeck::platform
