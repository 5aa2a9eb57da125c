#include "ads/MobileAdsManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/BgAudioController.h"
#include "game/battle/AdOffer.h"
#include "game/catalog/LanguageManager.h"
#include "game/flow/GoldFullCharge.h"
#include "game/state/Player.h"
#include "game/state/RunPage.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

MobileAdsManager* MobileAdsManager::instance = nullptr;

namespace {

// The shortest text that reads back as the same double: 10 gives "10", 1.5 gives "1.5".
std::string decimal(double value) {
    // Fewest digits that read back exactly (clang 14's libc++ has no std::to_chars for double).
    char buffer[32];
    if (value == static_cast<double>(static_cast<long long>(value)) && value > -1e15 && value < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);  // %g would write 10 as 1e+01
        return buffer;
    }
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) {
            break;
        }
    }
    return buffer;
}

void setMusicVolume(float volume) {
    instanceOf<BgAudioController>().BgmVolume(volume);
}

}  // namespace

MobileAdsManager::MobileAdsManager(const platform::Services& services) : services_(services) {}

MobileAdsManager::~MobileAdsManager() {
    // Dropping the ad ends its events, so no callback can reach this object once it is gone.
    rewardedAd.reset();
}

platform::RewardedAd& MobileAdsManager::createAd() {
    rewardedAd = services_.ads.createRewardedAd(DEEPDECK_AD_UNIT_ID);
    return *rewardedAd;
}

void MobileAdsManager::Start() {
    platform::RewardedAd& ad = createAd();
    ad.onLoaded([this] { HandleRewardedAdLoaded(); });
    ad.onFailedToLoad([this](const platform::AdError& e) { HandleRewardedAdFailedToLoad(e); });
    ad.onOpening([this] { HandleRewardedAdOpening(); });
    ad.onFailedToShow([this](const platform::AdError& e) { HandleRewardedAdFailedToShow(e); });
    ad.onUserEarnedReward([this](const platform::AdReward& r) { HandleUserEarnedReward(r); });
    ad.onClosed([this] { HandleRewardedAdClosed(); });
    ad.load(platform::AdRequest{});
}

void MobileAdsManager::CreateAndLoadRewardedAd() {
    platform::RewardedAd& ad = createAd();
    ad.onLoaded([this] { HandleRewardedAdLoaded(); });
    ad.onUserEarnedReward([this](const platform::AdReward& r) { HandleUserEarnedReward(r); });
    ad.onClosed([this] { HandleRewardedAdClosed(); });
    ad.load(platform::AdRequest{});
}

void MobileAdsManager::UserChoseToWatchAd() {
    if (rewardedAd && rewardedAd->isLoaded()) {
        // The offer stays kept until the ad closes: a game closed while it plays offers it again.
        rewardedAd->show();
    } else {
        RunPage::clearOffer(services_.store);
    }
}

void MobileAdsManager::HandleRewardedAdLoaded() {
    services_.log.debug("HandleRewardedAdLoaded event received");
}

void MobileAdsManager::HandleRewardedAdFailedToLoad(const platform::AdError& args) {
    services_.log.debug("HandleRewardedAdFailedToLoad event received with message: " + args.message);
}

void MobileAdsManager::HandleRewardedAdOpening() {
    volumeBeforeMute_ = services_.music.volume();
    setMusicVolume(0);
    services_.log.debug("HandleRewardedAdOpening event received");
}

void MobileAdsManager::HandleRewardedAdFailedToShow(const platform::AdError& args) {
    services_.log.debug("HandleRewardedAdFailedToShow event received with message: " + args.message);
}

void MobileAdsManager::HandleUserEarnedReward(const platform::AdReward& args) {
    services_.log.debug("HandleRewardedAdRewarded event received for " + decimal(args.amount) + " " +
                       args.type);
    RunPage::clearOffer(services_.store);
    // The kill count at the moment of the report decides, not the offer that was shown.
    const AdOffer* offer = adOfferAt(instanceOf<Player>().killCount());
    if (offer == nullptr) {
        return;
    }
    instanceOf<Player>().addItem(offer->item);
    instanceOf<GoldFullCharge>().InfoDisplay(instanceOf<LanguageManager>().*(offer->granted), 0);
}

void MobileAdsManager::HandleRewardedAdClosed() {
    RunPage::clearOffer(services_.store);
    CreateAndLoadRewardedAd();
    services_.log.debug("HandleRewardedAdClosed event received");
    // Our choice: with no stored "BgmVolume" (the slider never moved) the store's default of 0
    // would leave the music silent for good, so the close gives back the volume the music had
    // before the mute; with no mute either, the music keeps the volume it has.
    const float volume = services_.store.hasKey("BgmVolume")
                             ? services_.store.getFloat("BgmVolume")
                             : volumeBeforeMute_.value_or(services_.music.volume());
    setMusicVolume(volume);
}

}  // namespace deepdeck
