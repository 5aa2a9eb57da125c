#include "backends/headless/ScriptedAdService.h"

namespace deepdeck::headless {

class ScriptedAdService::Ad : public platform::RewardedAd {
public:
    Ad(platform::MainThreadQueue& q, platform::BoundedHistory& calls) : platform::RewardedAd(q), calls_(calls) {}

    void load(const platform::AdRequest&) override { calls_.add("load"); }
    bool isLoaded() const override {
        calls_.add("isLoaded");
        return loaded_;
    }
    void show() override {
        calls_.add("show");
        loaded_ = false;
    }

    void loaded() {
        // Set before the event is raised, so a handler that asks isLoaded gets true.
        loaded_ = true;
        raiseLoaded();
    }
    void failedToLoad(const std::string& m) {
        loaded_ = false;
        raiseFailedToLoad({m});
    }
    void opening() { raiseOpening(); }
    void failedToShow(const std::string& m) { raiseFailedToShow({m}); }
    void earned(const std::string& type, double amount) { raiseUserEarnedReward({type, amount}); }
    void closed() { raiseClosed(); }

private:
    platform::BoundedHistory& calls_;
    bool loaded_ = false;
};

std::shared_ptr<platform::RewardedAd> ScriptedAdService::createRewardedAd(const std::string& adUnitId) {
    calls_.add("create");
    lastAdUnitId_ = adUnitId;
    auto ad = std::make_shared<Ad>(mainThread_, calls_);
    current_ = ad;
    return ad;
}

// The returned pointer keeps the ad alive while an event is raised, even if a handler drops the
// last other reference.
std::shared_ptr<ScriptedAdService::Ad> ScriptedAdService::current() const { return current_.lock(); }

bool ScriptedAdService::raiseLoaded() {
    auto ad = current();
    if (ad) {
        ad->loaded();
    }
    return ad != nullptr;
}

bool ScriptedAdService::raiseFailedToLoad(const std::string& message) {
    auto ad = current();
    if (ad) {
        ad->failedToLoad(message);
    }
    return ad != nullptr;
}

bool ScriptedAdService::raiseOpening() {
    auto ad = current();
    if (ad) {
        ad->opening();
    }
    return ad != nullptr;
}

bool ScriptedAdService::raiseFailedToShow(const std::string& message) {
    auto ad = current();
    if (ad) {
        ad->failedToShow(message);
    }
    return ad != nullptr;
}

// No order is enforced: a reward can be raised without a prior show, as the script decides.
bool ScriptedAdService::raiseUserEarnedReward(const std::string& type, double amount) {
    auto ad = current();
    if (ad) {
        ad->earned(type, amount);
    }
    return ad != nullptr;
}

bool ScriptedAdService::raiseClosed() {
    auto ad = current();
    if (ad) {
        ad->closed();
    }
    return ad != nullptr;
}

std::vector<std::string> ScriptedAdService::takeCalls() { return calls_.takeRecent(); }

}  // namespace deepdeck::headless
