#include "backends/headless/ScriptedAdService.h"

#include <gtest/gtest.h>

#include <thread>

using namespace deepdeck::platform;
using namespace deepdeck::headless;

namespace {

// A backend that raises its events from a worker thread, as a real ads SDK may.
class ThreadedAd : public RewardedAd {
public:
    using RewardedAd::RewardedAd;
    void load(const AdRequest&) override {
        // The captured shared pointer keeps the ad alive while the thread runs. The join means the
        // event has been raised by the time load returns, so the test can check the queue without
        // waiting.
        std::thread([self = shared_from_this(), this] { raiseLoaded(); }).join();
    }
    bool isLoaded() const override { return true; }
    void show() override {}
};

}  // namespace

TEST(AdService, AnEventRaisedOnAnotherThreadRunsOnTheMainThreadAtTheNextDrain) {
    Log log{false};
    MainThreadQueue queue{log};
    auto ad = std::make_shared<ThreadedAd>(queue);
    std::thread::id ranOn;
    int calls = 0;
    ad->onLoaded([&] {
        ranOn = std::this_thread::get_id();
        ++calls;
    });
    ad->load({});
    EXPECT_EQ(calls, 0) << "ran on the worker thread instead of being queued";
    EXPECT_EQ(queue.pending(), 1u);
    queue.drain();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(AdService, ADroppedAdDeliversNothingMore) {
    Log log{false};
    MainThreadQueue queue{log};
    ScriptedAdService service(queue);
    int loaded = 0;
    {
        auto ad = service.createRewardedAd("unit");
        ad->onLoaded([&] { ++loaded; });
        ad->load({});
        EXPECT_TRUE(service.raiseLoaded());
    }  // dropped before the frame delivered the event
    queue.drain();
    EXPECT_EQ(loaded, 0);
    // With the ad gone there is nothing to raise the event on, whereas raiseLoaded returned true
    // while the ad was still held.
    EXPECT_FALSE(service.raiseClosed());
    EXPECT_EQ(service.takeCalls(), (std::vector<std::string>{"create", "load"}));
}

TEST(AdService, ScriptedAdRecordsCallsAndSubscribersRunInOrder) {
    Log log{false};
    MainThreadQueue queue{log};
    ScriptedAdService service(queue);
    auto ad = service.createRewardedAd("unit-7");
    std::vector<std::string> order;
    ad->onLoaded([&] { order.push_back("first"); });
    ad->onLoaded([&] { order.push_back("second"); });
    ad->onUserEarnedReward([&](const AdReward& r) { order.push_back(r.type + " " + std::to_string(r.amount)); });
    ad->load({});
    EXPECT_FALSE(ad->isLoaded());
    service.raiseLoaded();
    EXPECT_TRUE(ad->isLoaded());
    ad->show();
    service.raiseUserEarnedReward("coins", 2);
    queue.drain();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "coins 2.000000"}));
    EXPECT_EQ(service.lastAdUnitId(), "unit-7");
    // The two isLoaded entries come from the two checks above, since asking is recorded like any
    // other call.
    EXPECT_EQ(service.takeCalls(), (std::vector<std::string>{"create", "load", "isLoaded", "isLoaded", "show"}));
}
