#include "audio/SoundSetDisplay.h"

#include "audio/AudioController.h"
#include "audio/BgAudioController.h"

namespace deepdeck {

SoundSetDisplay* SoundSetDisplay::instance = nullptr;

SoundSetDisplay::SoundSetDisplay(const platform::Services& services) : services_(services) { instance = this; }

SoundSetDisplay::~SoundSetDisplay() {
    if (instance == this) {
        instance = nullptr;
    }
}

void SoundSetDisplay::SetSlider() {
    platform::PreferenceStore& store = services_.store;
    if (store.hasKey("BgmVolume")) {
        BgAudioController::instance->BgmVolume(store.getFloat("BgmVolume"));
    }
    if (store.hasKey("SoundEffectVolume")) {
        AudioController::instance->SoundEffectVolume(store.getFloat("SoundEffectVolume"));
    }
    // Setting a slider raises its change handler, which stores the volume it already has: harmless.
    const float music = services_.music.volume();
    const float effects = services_.effects.volume();
    BgmSlider->setValue(music);
    SoundEffectSlider->setValue(effects);
    SetBoxBgmSlider->setValue(music);
    SetBoxSoundEffectSlider->setValue(effects);
}

}  // namespace deepdeck
