#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/MainThreadQueue.h"

namespace deepdeck::platform {

struct AdRequest {};  // the game always loads with an empty request

struct AdError {
    std::string message;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

/// One rewarded ad of the ad service. The game subscribes to its six events, loads it, asks whether
/// it is loaded and shows it. Backends raise events from any thread; the subscribers always run on
/// the main thread, at the next drain of the main-thread queue, and only while the game still holds
/// the ad: an ad the game has dropped delivers nothing more.
class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    using Handler = std::function<void()>;
    using ErrorHandler = std::function<void(const AdError&)>;
    using RewardHandler = std::function<void(const AdReward&)>;

    explicit RewardedAd(MainThreadQueue& mainThread) : mainThread_(mainThread) {}
    virtual ~RewardedAd() = default;

    /// Subscriptions (main thread only). Subscribers of one event run in subscription order.
    void onLoaded(Handler h) { loaded_.push_back(std::move(h)); }
    void onFailedToLoad(ErrorHandler h) { failedToLoad_.push_back(std::move(h)); }
    void onOpening(Handler h) { opening_.push_back(std::move(h)); }
    void onFailedToShow(ErrorHandler h) { failedToShow_.push_back(std::move(h)); }
    void onUserEarnedReward(RewardHandler h) { earned_.push_back(std::move(h)); }
    void onClosed(Handler h) { closed_.push_back(std::move(h)); }

    /// Starts loading; later the loaded or the failed-to-load event arrives.
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    /// Shows a loaded ad: then the opening or the failed-to-show event, and once the ad is gone the
    /// closed event; the earned-reward event only when the player watched enough to earn it.
    virtual void show() = 0;

protected:
    /// For backends; callable from any thread.
    void raiseLoaded();
    void raiseFailedToLoad(AdError error);
    void raiseOpening();
    void raiseFailedToShow(AdError error);
    void raiseUserEarnedReward(AdReward reward);
    void raiseClosed();

private:
    template <typename List, typename... Args>
    void deliver(List RewardedAd::*list, Args... args);

    MainThreadQueue& mainThread_;
    std::vector<Handler> loaded_;
    std::vector<ErrorHandler> failedToLoad_;
    std::vector<Handler> opening_;
    std::vector<ErrorHandler> failedToShow_;
    std::vector<RewardHandler> earned_;
    std::vector<Handler> closed_;
};

/// The rewarded ad service.
class AdService {
public:
    virtual ~AdService() = default;
    /// A new ad object for the ad unit. The caller owns it; dropping it ends its events.
    virtual std::shared_ptr<RewardedAd> createRewardedAd(const std::string& adUnitId) = 0;
};

}  // namespace deepdeck::platform
