#include "backends/headless/HeadlessSound.h"

#include <algorithm>

namespace deepdeck::headless {

void HeadlessEffectSource::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void HeadlessMusicSource::stop() {
    playing_ = false;
    position_ = 0;
}

void HeadlessMusicSource::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

}  // namespace deepdeck::headless
