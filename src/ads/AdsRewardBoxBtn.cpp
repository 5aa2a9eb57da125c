/*
 * Swaps the offer panel for the ad; the item is granted later, by MobileAdsManager's earned-reward
 * callback.
 */
#include "ads/AdsRewardBoxBtn.h"

#include "ads/MobileAdsManager.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

void AdsRewardBoxBtn::AdsRewardBtn() {
    AdsRewardPanel->setShown(false);
    instanceOf<MobileAdsManager>().UserChoseToWatchAd();
}

}  // namespace deepdeck
