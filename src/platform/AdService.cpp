#include "platform/AdService.h"

namespace deepdeck::platform {

template <typename List, typename... Args>
void RewardedAd::deliver(List RewardedAd::*list, Args... args) {
    // weak_from_this: the task must not keep a dropped ad alive, and must do nothing once it is gone.
    std::weak_ptr<RewardedAd> weak = weak_from_this();
    mainThread_.post([weak, list, args...]() {
        if (auto self = weak.lock()) {
            // Copy: a subscriber may subscribe further handlers while we walk the list.
            auto handlers = (*self).*list;
            for (auto& handler : handlers) {
                handler(args...);
            }
        }
    });
}

void RewardedAd::raiseLoaded() { deliver(&RewardedAd::loaded_); }
void RewardedAd::raiseFailedToLoad(AdError error) { deliver(&RewardedAd::failedToLoad_, std::move(error)); }
void RewardedAd::raiseOpening() { deliver(&RewardedAd::opening_); }
void RewardedAd::raiseFailedToShow(AdError error) { deliver(&RewardedAd::failedToShow_, std::move(error)); }
void RewardedAd::raiseUserEarnedReward(AdReward reward) { deliver(&RewardedAd::earned_, std::move(reward)); }
void RewardedAd::raiseClosed() { deliver(&RewardedAd::closed_); }

}  // namespace deepdeck::platform
