#include "ads/AdsRewardCloseBtn.h"

#include "audio/AudioController.h"

namespace deepdeck {

void AdsRewardCloseBtn::CloseBtn() {
    if (AudioController::instance) {
        AudioController::instance->play(AudioController::instance->specialClick34);
    }
    AdsRewardPanel->setShown(false);
}

}  // namespace deepdeck
