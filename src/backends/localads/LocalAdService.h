#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/AdService.h"

namespace deepdeck::localads {

/// The ad service of the desktop game: a stand-in for a real ads SDK that serves the same events in
/// the same order, from a worker thread of its own, so the hand-over to the main thread runs for
/// real. An ad loads after a short delay; shown, it "plays" for a fixed time while the front-end
/// covers the screen (showing(), secondsLeft()). Watched to the end it reports earned and then
/// closed; closed early (closeEarly()) it reports closed only.
///
/// Only one ad plays at a time. The worker never touches an ad the game has dropped: an ad leaves
/// the service's books in its destructor, under the same lock the worker raises its events under.
class LocalAdService : public platform::AdService {
public:
    struct Settings {
        /// From load() to the loaded event.
        double loadSeconds = 0.5;
        /// How long a shown ad plays before it counts as watched.
        double playSeconds = 5.0;
        /// What the earned event reports.
        std::string rewardType = "reward";
        double rewardAmount = 1;
        /// false: no worker thread (a program with no threads, the web build); the front-end calls
        /// pump() every frame instead, and the events are raised from there.
        bool worker = true;
        /// The time the service plans on; empty: the steady clock. Only without a worker, whose
        /// waits are on the steady clock: a test then moves time by hand and pumps.
        std::function<std::chrono::steady_clock::time_point()> clock = {};
    };

    /// Starts the worker thread.
    explicit LocalAdService(platform::MainThreadQueue& mainThread) : LocalAdService(mainThread, Settings{}) {}
    LocalAdService(platform::MainThreadQueue& mainThread, Settings settings);
    /// Stops and joins the worker; events still due are never raised. Ads may outlive the service:
    /// they then stay as they are and raise nothing more.
    ~LocalAdService() override;
    LocalAdService(const LocalAdService&) = delete;
    LocalAdService& operator=(const LocalAdService&) = delete;

    /// A new ad for the unit; it starts loading when the game calls load().
    std::shared_ptr<platform::RewardedAd> createRewardedAd(const std::string& adUnitId) override;

    /// True from the show of an ad until it closes (at the end of play or by closeEarly()).
    bool showing() const;
    /// Seconds of play left on the showing ad; 0 when none is showing.
    double secondsLeft() const;
    /// The player closes the showing ad before the end: it reports closed and no reward. Does
    /// nothing when no ad is showing.
    void closeEarly();
    /// Without a worker: raises every event that is due now. True while events are still planned,
    /// so the front-end knows it must keep running frames.
    bool pump();

private:
    class Ad;
    struct Core;

    std::shared_ptr<Core> core_;
    std::thread worker_;
};

}  // namespace deepdeck::localads
