#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>

namespace deepdeck::platform {

/// Game time in whole microseconds. Deadlines are absolute times in this unit, so waits never drift.
using Micros = std::int64_t;

constexpr Micros secondsToMicros(double seconds) {
    return static_cast<Micros>(seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5));
}

/// The frame clock: the time stays constant within a frame, and only the main loop moves it on.
class FrameClock {
public:
    virtual ~FrameClock() = default;

    /// Starts the next frame. Called once per frame by the main loop, never by game code.
    virtual void beginFrame() = 0;
    /// Time of the current frame's start, in microseconds since the clock was made (0 before the
    /// first frame).
    virtual Micros now() const = 0;
    /// Frames begun so far (0 before the first frame).
    virtual std::uint64_t frame() const = 0;
    /// The time at this very moment, on the same scale as now(): what a loop that sleeps until a
    /// deadline measures the sleep against. A virtual clock has no time between frames: now().
    virtual Micros current() const { return now(); }

    double seconds() const { return static_cast<double>(now()) / 1e6; }
};

/// A clock that advances by a fixed step per frame. The time of frame n is n / framesPerSecond
/// seconds, computed from n rather than summed, so 24 frames at 60 per second are exactly 0.4 s.
class VirtualFrameClock : public FrameClock {
public:
    explicit VirtualFrameClock(int framesPerSecond = 60) : fps_(framesPerSecond > 0 ? framesPerSecond : 60) {}

    void beginFrame() override { ++frame_; }
    Micros now() const override { return static_cast<Micros>(frame_) * 1'000'000 / fps_; }
    std::uint64_t frame() const override { return frame_; }
    int framesPerSecond() const { return fps_; }

private:
    int fps_;
    std::uint64_t frame_ = 0;
};

/// The real clock of the desktop game: each frame takes the monotonic time at its start.
class SystemFrameClock : public FrameClock {
public:
    SystemFrameClock() : start_(std::chrono::steady_clock::now()) {}

    void beginFrame() override {
        ++frame_;
        now_ =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
                .count();
    }
    Micros now() const override { return now_; }
    std::uint64_t frame() const override { return frame_; }
    Micros current() const override {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
            .count();
    }

private:
    std::chrono::steady_clock::time_point start_;
    Micros now_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace deepdeck::platform
