/*
 * Holds the state of sound sources that run without a device, keeping volumes within 0 to 1.
 */
#include "platform/Sound.h"

#include <algorithm>

namespace deepdeck::platform {

void HeadlessEffectSource::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

std::vector<std::string> HeadlessEffectSource::takeRecent() {
    // With five names in played_ and recentStart_ at 3, this copies the last two.
    std::vector<std::string> out(played_.begin() + static_cast<std::ptrdiff_t>(recentStart_), played_.end());
    recentStart_ = played_.size();
    return out;
}

void HeadlessMusicSource::stop() {
    playing_ = false;
    position_ = 0;
}

void HeadlessMusicSource::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

}  // namespace deepdeck::platform
