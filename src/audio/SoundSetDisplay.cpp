/*
 * Loads the stored volumes into the controllers, then reads the levels back from the two sources
 * and gives each to a pair of sliders.
 */
#include "audio/SoundSetDisplay.h"

#include "audio/AudioController.h"
#include "audio/BgAudioController.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

SoundSetDisplay* SoundSetDisplay::instance = nullptr;

SoundSetDisplay::SoundSetDisplay(const platform::Services& services) : services_(services) {}

void SoundSetDisplay::SetSlider() {
    platform::PreferenceStore& store = services_.store;
    // Without a stored value the controller is left alone, so the slider shows whatever volume its
    // source already has.
    if (store.hasKey("BgmVolume")) {
        instanceOf<BgAudioController>().BgmVolume(store.getFloat("BgmVolume"));
    }
    if (store.hasKey("SoundEffectVolume")) {
        instanceOf<AudioController>().SoundEffectVolume(store.getFloat("SoundEffectVolume"));
    }
    // Setting a slider raises its change handler, which stores the volume it already has: harmless.
    const float music = services_.music.volume();
    // Both volumes are read before any slider moves, because the handlers raised below set volumes
    // themselves.
    const float effects = services_.effects.volume();
    BgmSlider->setValue(music);
    SoundEffectSlider->setValue(effects);
    SetBoxBgmSlider->setValue(music);
    SetBoxSoundEffectSlider->setValue(effects);
}

}  // namespace deepdeck
