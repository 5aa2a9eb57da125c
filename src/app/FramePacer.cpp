#include "app/FramePacer.h"

#include <algorithm>
#include <limits>

namespace deepdeck {

FramePacer::FramePacer(int framesPerSecond)
    : interval_(1'000'000 / (framesPerSecond > 0 ? framesPerSecond : 60)) {}

void FramePacer::frameBegan(platform::Micros at) {
    if (!slot_ || at >= *slot_ + interval_) {
        slot_ = at + interval_;
    } else if (at >= *slot_) {
        *slot_ += interval_;
    }
}

std::optional<platform::Micros> FramePacer::nextWake(bool busy, std::optional<platform::Micros> deadline) const {
    const platform::Micros slot = slot_.value_or(interval_);
    if (busy) {
        return slot;
    }
    if (deadline) {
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
    const platform::Micros ms = (*wake - now) / 1000;
    return static_cast<int>(std::min<platform::Micros>(ms, std::numeric_limits<int>::max()));
}

platform::Micros FramePacer::restMicros(std::optional<platform::Micros> wake, platform::Micros now) {
    return wake && *wake > now ? *wake - now : 0;
}

void FramePacer::presented(const PictureKey& key) {
    presented_ = key;
    invalid_ = false;
}

}  // namespace deepdeck
