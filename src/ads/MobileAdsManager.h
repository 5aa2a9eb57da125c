#pragma once

#include <memory>
#include <optional>

#include "platform/AdService.h"
#include "platform/Services.h"

namespace deepdeck {

/// Owns the rewarded ad and its callbacks. The first ad, made at scene start, has all six callbacks
/// (it mutes the music when it opens and logs its failures); every later one, made after a close,
/// has only loaded, earned and closed. The service hands every event to the main thread.
class MobileAdsManager {
public:
    static MobileAdsManager* instance;

    explicit MobileAdsManager(const platform::Services& services);
    ~MobileAdsManager();
    MobileAdsManager(const MobileAdsManager&) = delete;
    MobileAdsManager& operator=(const MobileAdsManager&) = delete;

    /// Scene start: creates the first ad, subscribes all six callbacks and loads it.
    void Start();

    /// Shows the current ad if it is loaded; otherwise does nothing.
    void UserChoseToWatchAd();
    /// Replaces the ad with a new one (loaded, earned and closed callbacks only) and loads it.
    void CreateAndLoadRewardedAd();

    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const platform::AdError& args);
    /// Mutes the music; only the first ad is subscribed to it.
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const platform::AdError& args);
    /// Grants by the kill count at this moment: the item of its offer in kAdOffers (item 8 at 10
    /// kills, item 11 at 20), else nothing.
    void HandleUserEarnedReward(const platform::AdReward& args);
    /// Loads the next ad and restores the music volume.
    void HandleRewardedAdClosed();

private:
    /// A new ad for the build's ad unit, stored in rewardedAd.
    platform::RewardedAd& createAd();

    const platform::Services& services_;
    /// The ad loading, loaded or showing; the one it replaces is dropped and delivers nothing more.
    std::shared_ptr<platform::RewardedAd> rewardedAd;
    /// The music volume just before the mute, for a close with no stored volume.
    std::optional<float> volumeBeforeMute_;
};

}  // namespace deepdeck
