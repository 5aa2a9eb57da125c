#pragma once

#include <cstdint>
#include <optional>

#include "platform/FrameClock.h"

namespace deepdeck {

/// What the picture on screen depends on: the scene's revision, the ad overlay's (while it shows)
/// and the node the keyboard marks. Two frames with equal keys look the same.
struct PictureKey {
    std::uint64_t sceneRevision = 0;
    bool overlayShown = false;
    std::uint64_t overlayRevision = 0;
    const void* focus = nullptr;

    friend bool operator==(const PictureKey&, const PictureKey&) = default;
};

/// The desktop loop's timing decisions, apart from any window so that they can be checked headless:
///
/// - draw: a frame is drawn and presented only when its picture key differs from the last one
///   presented, or the window asked for the picture again (shown, uncovered, resized);
/// - wait: before a frame, the loop sleeps on its events until the next frame's slot while
///   something moves by itself (busy: a clip under way, an ad playing, work from other threads),
///   until the earliest routine's deadline (never sooner than the next slot), or for as long as it
///   takes when nothing is scheduled. So an idle game neither draws nor wakes, and a busy one draws
///   at most at the display's rate even where presenting does not wait for it;
/// - slots: absolute deadlines, each the one before plus the interval, so neither a frame's own
///   length nor the wait's whole milliseconds add up into a slower rate; a frame that begins a whole
///   interval after its slot (after an idle wait, or a slow frame) starts the grid again from itself.
///
/// Times are the frame clock's microseconds.
class FramePacer {
public:
    /// framesPerSecond: the display's refresh rate; 60 when it is unknown (0 or less).
    explicit FramePacer(int framesPerSecond);

    /// The time between two frame slots.
    platform::Micros interval() const { return interval_; }

    /// The loop begins a frame at this time (the clock's current time). A frame on or after its slot
    /// moves the slot on by one interval; one woken early by an event keeps the slot it waited for.
    void frameBegan(platform::Micros at);

    /// When the next frame may begin: nullopt to wait for an event however long it takes.
    std::optional<platform::Micros> nextWake(bool busy, std::optional<platform::Micros> deadline) const;
    /// The event wait in whole milliseconds from now until a wake time, rounded down (0: do not
    /// wait); nullopt (wait forever) for none. The loop sleeps out the rest, under a millisecond,
    /// with restMicros once the event wait has run out.
    static std::optional<int> waitMillis(std::optional<platform::Micros> wake, platform::Micros now);
    /// What is left until the wake time after the event wait: 0 when it is there, or for none.
    static platform::Micros restMicros(std::optional<platform::Micros> wake, platform::Micros now);

    /// The window needs the picture again whatever the scene says.
    void invalidate() { invalid_ = true; }
    /// Whether a frame whose picture has this key must be drawn.
    bool needsDraw(const PictureKey& key) const { return invalid_ || !presented_ || key != *presented_; }
    /// The frame with this key was drawn and presented.
    void presented(const PictureKey& key);

private:
    platform::Micros interval_;
    std::optional<platform::Micros> slot_;  // the next frame's slot; none before the first frame
    bool invalid_ = false;
    std::optional<PictureKey> presented_;
};

}  // namespace deepdeck
