#include "backends/localads/LocalAdService.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace deepdeck::platform;
using namespace deepdeck::localads;
using namespace std::chrono_literals;

namespace {

// The tests with a worker wait on the real clock, since the worker runs on it. The deadlines are
// generous: they bound a hang, they do not measure speed. What must not happen is checked without a
// worker, on a clock moved by hand.
constexpr auto kPatience = 10s;

class LocalAdServiceTest : public ::testing::Test {
protected:
    /// Subscribes to every event, recording it by name with the thread it ran on.
    void watch(RewardedAd& ad) {
        ad.onLoaded([this] { note("loaded"); });
        ad.onFailedToLoad([this](const AdError& e) { note("failedToLoad " + e.message); });
        ad.onOpening([this] { note("opening"); });
        ad.onFailedToShow([this](const AdError& e) {
            note("failedToShow");
            lastError = e.message;
        });
        ad.onUserEarnedReward([this](const AdReward& r) { note("earned " + r.type); });
        ad.onClosed([this] { note("closed"); });
    }
    void note(std::string event) {
        events.push_back(std::move(event));
        threads.push_back(std::this_thread::get_id());
    }

    /// Drains the queue, as the frame loop does, until the event has arrived.
    bool frameUntil(const std::string& event) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::find(events.begin(), events.end(), event) == events.end()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            queue.drain();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    /// Settings for a service without a worker, on the clock `handNow` that pumpAfter moves.
    LocalAdService::Settings handClocked(LocalAdService::Settings settings) {
        settings.worker = false;
        settings.clock = [this] { return handNow; };
        return settings;
    }
    /// Moves the hand clock on, raises what is due by then and hands it to the main thread; true
    /// while events are still planned.
    bool pumpAfter(std::chrono::steady_clock::duration step, LocalAdService& service) {
        handNow += step;
        const bool planned = service.pump();
        queue.drain();
        return planned;
    }

    Log log{false};
    MainThreadQueue queue{log};
    std::chrono::steady_clock::time_point handNow{};
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    std::string lastError;
};

TEST_F(LocalAdServiceTest, LoadsAfterTheDelayAndHandsTheEventFromItsWorkerToTheMainThread) {
    LocalAdService service(queue, {.loadSeconds = 0.05});
    auto ad = service.createRewardedAd("unit");
    watch(*ad);
    ad->load({});
    EXPECT_FALSE(ad->isLoaded());

    // Nobody drains: the event can only arrive by the worker posting it.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (queue.pending() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(queue.pending(), 1u);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(ad->isLoaded());
    queue.drain();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
    EXPECT_EQ(threads.front(), std::this_thread::get_id());
}

TEST_F(LocalAdServiceTest, AnAdWatchedToTheEndEarnsThenCloses) {
    LocalAdService service(queue, {.loadSeconds = 0, .playSeconds = 0.5, .rewardType = "coins"});
    auto ad = service.createRewardedAd("unit");
    watch(*ad);
    ad->load({});
    ASSERT_TRUE(frameUntil("loaded"));

    ad->show();
    EXPECT_FALSE(ad->isLoaded()) << "an ad plays once";
    EXPECT_TRUE(service.showing());
    EXPECT_GT(service.secondsLeft(), 0.0);
    EXPECT_LE(service.secondsLeft(), 0.5);
    ASSERT_TRUE(frameUntil("opening"));
    ASSERT_TRUE(frameUntil("closed"));
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "earned coins", "closed"}));
    EXPECT_FALSE(service.showing());
    EXPECT_EQ(service.secondsLeft(), 0.0);
}

// What must not happen is checked on a clock moved by hand, without a worker: a minute goes by
// in one step, and every event due by then has been pumped out.
TEST_F(LocalAdServiceTest, AnAdClosedEarlyClosesWithoutAReward) {
    LocalAdService service(queue, handClocked({.loadSeconds = 0, .playSeconds = 60}));
    auto ad = service.createRewardedAd("unit");
    watch(*ad);
    ad->load({});
    pumpAfter(0s, service);
    ad->show();
    pumpAfter(1s, service);
    ASSERT_EQ(events, (std::vector<std::string>{"loaded", "opening"}));
    EXPECT_DOUBLE_EQ(service.secondsLeft(), 59.0);

    service.closeEarly();
    EXPECT_FALSE(service.showing());
    EXPECT_FALSE(pumpAfter(120s, service)) << "nothing left planned";
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
    service.closeEarly();  // nothing showing: nothing happens
    EXPECT_FALSE(pumpAfter(1s, service));
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(LocalAdServiceTest, ShowingAnAdThatIsNotLoadedFailsToShow) {
    LocalAdService service(queue, {.loadSeconds = 60});
    auto ad = service.createRewardedAd("unit");
    watch(*ad);
    ad->load({});
    ad->show();
    EXPECT_FALSE(service.showing());
    ASSERT_TRUE(frameUntil("failedToShow"));
    EXPECT_EQ(events, (std::vector<std::string>{"failedToShow"}));
    EXPECT_NE(lastError.find("not loaded"), std::string::npos) << lastError;
}

TEST_F(LocalAdServiceTest, ADroppedAdHearsNothingMoreAndStopsShowing) {
    LocalAdService service(queue, handClocked({.loadSeconds = 0.02, .playSeconds = 60}));
    auto loading = service.createRewardedAd("unit");
    watch(*loading);
    loading->load({});
    loading.reset();

    auto playing = service.createRewardedAd("unit");
    playing->onLoaded([this] { note("other loaded"); });
    playing->onUserEarnedReward([this](const AdReward&) { note("other earned"); });
    playing->load({});
    pumpAfter(1s, service);
    ASSERT_EQ(events, (std::vector<std::string>{"other loaded"}));
    playing->show();
    ASSERT_TRUE(service.showing());
    playing.reset();
    EXPECT_FALSE(service.showing());

    EXPECT_FALSE(pumpAfter(120s, service)) << "the dropped ads' steps are forgotten";
    EXPECT_EQ(events, (std::vector<std::string>{"other loaded"}));
}

TEST_F(LocalAdServiceTest, DestroyingTheServiceMidPlayJoinsItsWorkerAndLeavesItsAdsUsable) {
    std::shared_ptr<RewardedAd> ad;
    {
        LocalAdService service(queue, {.loadSeconds = 0, .playSeconds = 60});
        ad = service.createRewardedAd("unit");
        watch(*ad);
        ad->load({});
        ASSERT_TRUE(frameUntil("loaded"));
        ad->show();
    }
    // The ad outlived its service: it may still be asked and told, and raises nothing.
    EXPECT_FALSE(ad->isLoaded());
    ad->load({});
    ad->show();
    ad.reset();
    queue.drain();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
}

}  // namespace

// With no worker the service raises nothing by itself: each event comes out of a pump() the frame
// loop makes, on its thread, when it is due and in the same order as the worker's.
TEST_F(LocalAdServiceTest, WithoutAWorkerEveryEventComesFromAPumpInTheWorkersOrder) {
    using namespace std::chrono;
    LocalAdService service(queue, handClocked({.loadSeconds = 0.02, .playSeconds = 0.5, .rewardType = "coins"}));
    auto ad = service.createRewardedAd("unit");
    watch(*ad);
    ad->load({});
    EXPECT_TRUE(pumpAfter(19ms, service)) << "the load is planned";
    EXPECT_TRUE(events.empty()) << "not due yet";
    EXPECT_FALSE(pumpAfter(1ms, service));
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));

    ad->show();
    EXPECT_TRUE(pumpAfter(499ms, service));
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening"}));
    EXPECT_NEAR(service.secondsLeft(), 0.001, 1e-9);
    EXPECT_FALSE(pumpAfter(1ms, service)) << "nothing left planned";
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "earned coins", "closed"}));
    for (const auto& id : threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
}
