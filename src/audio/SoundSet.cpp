#include "audio/SoundSet.h"

#include "audio/AudioController.h"
#include "audio/BgAudioController.h"

namespace deepdeck {

void SoundSet::BgmSoundSlide(float _newValue) {
    BgAudioController::instance->BgmVolume(_newValue);
    services_.store.setFloat("BgmVolume", _newValue);
}

void SoundSet::EffectSoundSlide(float _newValue) {
    AudioController::instance->SoundEffectVolume(_newValue);
    services_.store.setFloat("SoundEffectVolume", _newValue);
}

}  // namespace deepdeck
