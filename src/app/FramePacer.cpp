/*
 * Times the next frame from the start of the last one, converts that wake time into an event wait,
 * and remembers the last presented picture.
 */
#include "app/FramePacer.h"

#include <algorithm>
#include <limits>

namespace deepdeck {

FramePacer::FramePacer(int framesPerSecond)
    : interval_(1'000'000 / (framesPerSecond > 0 ? framesPerSecond : 60)) {}

std::optional<platform::Micros> FramePacer::nextWake(bool busy, std::optional<platform::Micros> deadline) const {
    const platform::Micros slot = lastFrame_ + interval_;
    if (busy) {
        return slot;
    }
    if (deadline) {
        // At 60 frames per second with the last frame at 0, a deadline of 5000 gives 16666, while
        // 40000 stays 40000.
        return std::max(*deadline, slot);
    }
    return std::nullopt;
}

std::optional<int> FramePacer::waitMillis(std::optional<platform::Micros> wake, platform::Micros now) {
    if (!wake) {
        return std::nullopt;
    }
    if (*wake <= now) {
        return 0;
    }
    // 1 microsecond left gives 1 ms and 1001 give 2; truncating to 0 would spin the loop until the
    // wake time.
    const platform::Micros ms = (*wake - now + 999) / 1000;
    return static_cast<int>(std::min<platform::Micros>(ms, std::numeric_limits<int>::max()));
}

void FramePacer::presented(const PictureKey& key) {
    presented_ = key;
    invalid_ = false;
}

}  // namespace deepdeck
