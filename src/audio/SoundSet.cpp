/*
 * Applies each slider value to its live controller, then writes it under the key that
 * SoundSetDisplay::SetSlider reads back, so the key strings in both places must match.
 */
#include "audio/SoundSet.h"

#include "audio/AudioController.h"
#include "audio/BgAudioController.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

void SoundSet::BgmSoundSlide(float _newValue) {
    instanceOf<BgAudioController>().BgmVolume(_newValue);
    services_.store.setFloat("BgmVolume", _newValue);
}

void SoundSet::EffectSoundSlide(float _newValue) {
    instanceOf<AudioController>().SoundEffectVolume(_newValue);
    services_.store.setFloat("SoundEffectVolume", _newValue);
}

}  // namespace deepdeck
