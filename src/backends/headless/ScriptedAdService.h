#pragma once

#include <string>
#include <vector>

#include "platform/AdService.h"
#include "platform/BoundedHistory.h"

namespace deepdeck::headless {

/// The ad service of tests and the headless driver: it records what the game asks of it ("create",
/// "load", "isLoaded", "show") and raises an event on the newest ad only when told to.
class ScriptedAdService : public platform::AdService {
public:
    explicit ScriptedAdService(platform::MainThreadQueue& mainThread) : mainThread_(mainThread) {}

    std::shared_ptr<platform::RewardedAd> createRewardedAd(const std::string& adUnitId) override;

    /// Raise an event on the newest ad the game still holds; false when it holds none. The loaded
    /// event also makes the ad report that it is loaded; showing it makes it unloaded again.
    bool raiseLoaded();
    bool raiseFailedToLoad(const std::string& message);
    bool raiseOpening();
    bool raiseFailedToShow(const std::string& message);
    bool raiseUserEarnedReward(const std::string& type, double amount);
    bool raiseClosed();

    /// The calls since the previous take, in order.
    std::vector<std::string> takeCalls();
    /// The calls kept (the newest few thousand), oldest first.
    const std::vector<std::string>& calls() const { return calls_.kept(); }
    const std::string& lastAdUnitId() const { return lastAdUnitId_; }

private:
    class Ad;
    std::shared_ptr<Ad> current() const;

    platform::MainThreadQueue& mainThread_;
    std::weak_ptr<Ad> current_;
    platform::BoundedHistory calls_{4096};
    std::string lastAdUnitId_;
};

}  // namespace deepdeck::headless
