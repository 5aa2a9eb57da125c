#include "ads/AdsRewardBoxBtn.h"

#include "ads/MobileAdsManager.h"

namespace deepdeck {

void AdsRewardBoxBtn::AdsRewardBtn() {
    AdsRewardPanel->setShown(false);
    MobileAdsManager::instance->UserChoseToWatchAd();
}

}  // namespace deepdeck
