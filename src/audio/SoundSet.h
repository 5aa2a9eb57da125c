#pragma once

#include "platform/Services.h"

namespace deepdeck {

/// The change handlers of the four volume sliders: each applies the new volume at once and stores
/// it. Neither asks the store to flush; the frame's commit takes the value to the file.
class SoundSet {
public:
    explicit SoundSet(const platform::Services& services) : services_(services) {}

    void BgmSoundSlide(float _newValue);
    void EffectSoundSlide(float _newValue);

private:
    const platform::Services& services_;
};

}  // namespace deepdeck
