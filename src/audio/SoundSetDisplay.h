#pragma once

#include "platform/Services.h"
#include "platform/SliderNode.h"

namespace deepdeck {

/// Puts the four volume sliders (the title page's sound panel and the settings box) at the present
/// volumes just before either panel opens.
class SoundSetDisplay {
public:
    static SoundSetDisplay* instance;

    explicit SoundSetDisplay(const platform::Services& services);
    SoundSetDisplay(const SoundSetDisplay&) = delete;
    SoundSetDisplay& operator=(const SoundSetDisplay&) = delete;

    /// Brings both sources to the stored volumes (where stored), then the sliders to the sources.
    void SetSlider();

    platform::SliderNode* BgmSlider = nullptr;
    platform::SliderNode* SoundEffectSlider = nullptr;
    platform::SliderNode* SetBoxBgmSlider = nullptr;
    platform::SliderNode* SetBoxSoundEffectSlider = nullptr;

private:
    const platform::Services& services_;
};

}  // namespace deepdeck
