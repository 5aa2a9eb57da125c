#include "ads/AdsRewardCloseBtn.h"

#include "ads/AdsRewardBox.h"
#include "audio/AudioController.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

void AdsRewardCloseBtn::CloseBtn() {
    AudioController& audio = instanceOf<AudioController>();
    audio.play(audio.specialClick34);
    AdsRewardPanel->setShown(false);
    if (AdsRewardBox::instance != nullptr) {
        AdsRewardBox::instance->OfferAnswered();
    }
}

}  // namespace deepdeck
