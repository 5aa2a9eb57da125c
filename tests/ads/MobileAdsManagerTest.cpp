#include "ads/MobileAdsManager.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsRewardBox.h"
#include "backends/localads/LocalAdService.h"
#include "game/flow/GoldFullCharge.h"
#include "game/state/Player.h"
#include "platform/ButtonNode.h"
#include "support/TestScene.h"

namespace deepdeck {
namespace {

class MobileAdsManagerTest : public ::testing::Test {
protected:
    // Lines logged while the scene was built are dropped, so adLines() starts with the test's own
    // events.
    MobileAdsManagerTest() { t.ts.log.takeRecent(); }

    /// The start of the next frame, where the ad events reach the game.
    void deliver() { t.ts.mainThread.drain(); }
    /// The ad callbacks' log lines since the previous call.
    std::vector<std::string> adLines() {
        std::vector<std::string> out;
        for (std::string& line : t.ts.log.takeRecent()) {
            if (line.rfind("Handle", 0) == 0) {
                out.push_back(std::move(line));
            }
        }
        return out;
    }
    bool owns(int itemId) const {
        const auto& ids = Player::instance->playerItemIdList;
        return std::find(ids.begin(), ids.end(), itemId) != ids.end();
    }
    headless::ScriptedAdService& ads() { return t.ts.ads; }

    test::TestScene t;
};

TEST_F(MobileAdsManagerTest, SceneStartLoadsTheFirstAdForTheBuildsAdUnit) {
    EXPECT_EQ(ads().takeCalls(), (std::vector<std::string>{"create", "load"}));
    EXPECT_EQ(ads().lastAdUnitId(), DEEPDECK_AD_UNIT_ID);
    EXPECT_FALSE(ads().lastAdUnitId().empty());
}

TEST_F(MobileAdsManagerTest, TheFirstAdLogsEveryEventOnTheMainThreadOnly) {
    ads().raiseFailedToLoad("No fill");
    ads().raiseLoaded();
    ads().raiseFailedToShow("Expired");
    EXPECT_TRUE(adLines().empty()) << "ran before the main thread took the events";
    deliver();
    EXPECT_EQ(adLines(), (std::vector<std::string>{
                             "HandleRewardedAdFailedToLoad event received with message: No fill",
                             "HandleRewardedAdLoaded event received",
                             "HandleRewardedAdFailedToShow event received with message: Expired",
                         }));
}

struct RewardCase {
    int killCount;
    double amount;
    std::string amountText;
    std::optional<int> item;  // nullopt: nothing granted, nothing shown
    std::string message;
};

class RewardByKillCount : public MobileAdsManagerTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardByKillCount, TheKillCountAtTheReportDecidesAndEveryReportIsLogged) {
    const RewardCase& k = GetParam();
    // Only the kill count chooses the item; the amount reaches just the log. With 10 coins, 10
    // kills grant item 8 while 11 kills grant nothing.
    Player::instance->killCount(k.killCount);
    const auto itemsBefore = Player::instance->playerItemIdList;
    t.ts.effects.takeRecent();

    ads().raiseUserEarnedReward("coins", k.amount);
    deliver();

    EXPECT_EQ(adLines(), (std::vector<std::string>{"HandleRewardedAdRewarded event received for " +
                                                   k.amountText + " coins"}));
    GoldFullCharge& panel = *GoldFullCharge::instance;
    if (k.item) {
        EXPECT_TRUE(owns(*k.item));
        EXPECT_EQ(Player::instance->playerItemIdList.size(), itemsBefore.size() + 1);
        EXPECT_TRUE(panel.GoldChargePanel->shown());
        EXPECT_EQ(panel.infoText->text(), k.message);
        // The reward borrows the gold-charge panel, so its FirstInfoPanel has to stay hidden while
        // infoText carries the message.
        EXPECT_FALSE(panel.FirstInfoPanel->shown());
        EXPECT_EQ(t.ts.effects.takeRecent(), (std::vector<std::string>{"trap2"}));
    } else {
        EXPECT_EQ(Player::instance->playerItemIdList, itemsBefore);
        EXPECT_FALSE(panel.GoldChargePanel->shown());
        EXPECT_TRUE(t.ts.effects.takeRecent().empty());
    }
}

// The count must match exactly: 11 and 15 rule out an at-least rule, and 0 rules out every
// multiple of ten.
INSTANTIATE_TEST_SUITE_P(MobileAdsManager, RewardByKillCount,
                         ::testing::Values(RewardCase{10, 10, "10", 8, "[ Get Warrior's Sword ]"},
                                           RewardCase{20, 1, "1", 11, "[ Get Goblin's Jewel ]"},
                                           RewardCase{15, 2.5, "2.5", std::nullopt, ""},
                                           RewardCase{11, 10, "10", std::nullopt, ""},
                                           RewardCase{0, 10, "10", std::nullopt, ""}));

TEST_F(MobileAdsManagerTest, OnlyTheFirstAdMutesAndEveryCloseRestoresTheStoredVolumeAndLoadsAnother) {
    t.ts.store.setFloat("BgmVolume", 0.3f);
    t.ts.music.setVolume(0.3f);
    // Forgets the first create and load, so the pair expected after the close can only be the
    // replacement's.
    ads().takeCalls();

    ads().raiseOpening();
    deliver();
    EXPECT_EQ(t.ts.music.volume(), 0.0f);
    ads().raiseClosed();
    deliver();
    EXPECT_EQ(t.ts.music.volume(), 0.3f);
    EXPECT_EQ(ads().takeCalls(), (std::vector<std::string>{"create", "load"}));
    EXPECT_EQ(adLines(), (std::vector<std::string>{"HandleRewardedAdOpening event received",
                                                   "HandleRewardedAdClosed event received"}));

    // The replacement has the loaded, earned and closed callbacks only.
    ads().raiseLoaded();
    ads().raiseOpening();
    ads().raiseFailedToShow("Expired");
    ads().raiseFailedToLoad("No fill");
    deliver();
    EXPECT_EQ(t.ts.music.volume(), 0.3f) << "a later ad muted the music";
    EXPECT_EQ(adLines(), (std::vector<std::string>{"HandleRewardedAdLoaded event received"}));

    // Only the store changes; the music still plays at 0.3. Ending at 0.6 therefore shows that the
    // close reads the store afresh, even for an ad that never muted.
    t.ts.store.setFloat("BgmVolume", 0.6f);  // the slider moved meanwhile
    Player::instance->killCount(20);
    ads().raiseUserEarnedReward("coins", 1);
    ads().raiseClosed();
    deliver();
    EXPECT_TRUE(owns(11));
    EXPECT_EQ(t.ts.music.volume(), 0.6f);
    EXPECT_EQ(ads().takeCalls(), (std::vector<std::string>{"create", "load"}));
}

TEST_F(MobileAdsManagerTest, WithNoStoredVolumeTheCloseGivesBackThePreMuteVolume) {
    // With a stored volume the close would restore that instead, and the remembered 0.8 would go
    // untested.
    ASSERT_FALSE(t.ts.store.hasKey("BgmVolume"));
    t.ts.music.setVolume(0.8f);
    ads().raiseOpening();
    deliver();
    EXPECT_EQ(t.ts.music.volume(), 0.0f);
    ads().raiseClosed();
    deliver();
    EXPECT_EQ(t.ts.music.volume(), 0.8f);
    EXPECT_FALSE(t.ts.store.hasKey("BgmVolume")) << "the close only reads the stored volume";

    // A later ad does not mute, so its close leaves the volume where it is.
    ads().raiseOpening();
    ads().raiseClosed();
    deliver();
    EXPECT_EQ(t.ts.music.volume(), 0.8f);
}

TEST_F(MobileAdsManagerTest, AnAdClosedBeforeTheRewardGrantsNothing) {
    // Ten kills would earn item 8, so an unchanged item list shows that the grant hangs on the
    // earned event, not on the close.
    Player::instance->killCount(10);
    const auto itemsBefore = Player::instance->playerItemIdList;
    ads().raiseOpening();
    ads().raiseClosed();
    deliver();
    EXPECT_EQ(Player::instance->playerItemIdList, itemsBefore);
    EXPECT_FALSE(GoldFullCharge::instance->GoldChargePanel->shown());
}

// The whole offer on the desktop's ad service, whose events come from its own worker thread.
TEST(MobileAdsManagerOnLocalAds, AnAdWatchedToTheEndGrantsTheOfferedItemAndRestoresTheMusic) {
    test::TestServices ts;
    localads::LocalAdService local(ts.mainThread, {.loadSeconds = 0.02, .playSeconds = 0.2});
    const platform::Services& base = ts.services;
    const platform::Services services{base.store,    base.clock,   base.routines, base.random,
                                      base.sprites,  base.effects, base.music,    local,
                                      base.dateTime, base.log,     base.language};
    GameScene scene(services, test::sceneFile());
    scene.start();
    ts.music.setVolume(0.7f);
    Player::instance->killCount(10);

    // One frame of the game loop: ad events first, then the routines.
    const auto frameUntil = [&](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            ts.mainThread.drain();
            ts.clock.beginFrame();
            ts.routines.tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    ASSERT_TRUE(frameUntil([&] { return !ts.logLinesWith("HandleRewardedAdLoaded").empty(); }));

    AdsRewardBox::instance->AdsRewardShow(8);
    ASSERT_TRUE(scene.scene().findAs<platform::ButtonNode>("AdsRewardPanel/AdsRewardBoxBtn")->press());
    EXPECT_TRUE(local.showing());
    ASSERT_TRUE(frameUntil([&] { return !ts.logLinesWith("HandleRewardedAdClosed").empty(); }));

    const auto& ids = Player::instance->playerItemIdList;
    EXPECT_NE(std::find(ids.begin(), ids.end(), 8), ids.end());
    EXPECT_EQ(GoldFullCharge::instance->infoText->text(), "[ Get Warrior's Sword ]");
    EXPECT_EQ(ts.music.volume(), 0.7f);
    EXPECT_EQ(ts.logLinesWith("HandleRewardedAdOpening").size(), 1u);
    EXPECT_FALSE(local.showing());
}

}  // namespace
}  // namespace deepdeck
