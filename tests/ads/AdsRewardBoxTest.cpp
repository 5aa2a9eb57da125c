/*
 * Checks the panel that offers an item for watching an ad. Each test opens an offer by item id in
 * a test scene, then reads the panel or presses one of its buttons and compares the recorded ad
 * calls, the effects and the player's items. Earning the item is not covered here, since pressing
 * a button by itself grants nothing.
 */
#include "ads/AdsRewardBox.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/catalog/Item.h"
#include "game/flow/GoldFullCharge.h"
#include "game/state/Player.h"
#include "platform/ButtonNode.h"
#include "support/TestScene.h"

namespace deepdeck {
namespace {

class AdsRewardBoxTest : public ::testing::Test {
protected:
    // Building the scene already records ad calls, a create and a load. They are dropped here, as
    // are earlier effects, because the tests compare whole lists.
    AdsRewardBoxTest() {
        t.ts.ads.takeCalls();
        t.ts.effects.takeRecent();
    }

    platform::ButtonNode& button(const std::string& name) {
        auto* b = t.scene.scene().findAs<platform::ButtonNode>("AdsRewardPanel/" + name);
        EXPECT_NE(b, nullptr) << name;
        return *b;
    }
    AdsRewardBox& box() { return *AdsRewardBox::instance; }

    test::TestScene t;
};

struct OfferCase {
    int id;
    const char* title;
    const char* description;
};

class AdsRewardOffer : public AdsRewardBoxTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(AdsRewardOffer, ShowsTheItemsPictureNameAndEffect) {
    const OfferCase& k = GetParam();
    box().AdsRewardShow(k.id);
    EXPECT_TRUE(box().AdsRewardPanel->visible());
    EXPECT_EQ(box().AdsRewardCardTitle->text(), k.title);
    EXPECT_EQ(box().AdsRewardCardDes->text(), k.description);
    EXPECT_FALSE(box().AdsRewardCardImg->sprite().empty());
    EXPECT_EQ(box().AdsRewardCardImg->sprite(), Item::instance->findItem(k.id)->itemImg);
}

INSTANTIATE_TEST_SUITE_P(AdsRewardBox, AdsRewardOffer,
                         ::testing::Values(OfferCase{8, "Warrior's Sword", "Additonal Attack Rate + 2"},
                                           OfferCase{11, "Goblin's Jewel", "First Turn MP + 2"},
                                           OfferCase{5, "Warrior's Gloves", "Armor + 1"}));

// An unknown id still opens the panel, and exactly one log line names it.
TEST_F(AdsRewardBoxTest, AnIdTheCatalogLacksShowsThePanelAndSaysWhy) {
    box().AdsRewardShow(99);
    EXPECT_TRUE(box().AdsRewardPanel->shown());
    EXPECT_EQ(t.ts.logLinesWith("item 99").size(), 1u);
}

TEST_F(AdsRewardBoxTest, WatchHidesTheOfferAndShowsTheLoadedAd) {
    // The loaded event is only queued until the drain, so it is delivered before the button asks
    // isLoaded.
    t.ts.ads.raiseLoaded();
    t.ts.mainThread.drain();
    box().AdsRewardShow(8);
    EXPECT_TRUE(button("AdsRewardBoxBtn").press());
    EXPECT_FALSE(box().AdsRewardPanel->shown());
    EXPECT_EQ(t.ts.ads.takeCalls(), (std::vector<std::string>{"isLoaded", "show"}));
}

TEST_F(AdsRewardBoxTest, WatchWithNoLoadedAdOnlyHidesTheOffer) {
    const auto itemsBefore = Player::instance->playerItemIdList;
    box().AdsRewardShow(8);
    EXPECT_TRUE(button("AdsRewardBoxBtn").press());
    // Draining after the press delivers anything it queued, so the checks below would catch a late
    // reward or panel.
    t.ts.mainThread.drain();
    EXPECT_FALSE(box().AdsRewardPanel->shown());
    EXPECT_EQ(t.ts.ads.takeCalls(), (std::vector<std::string>{"isLoaded"}));
    EXPECT_FALSE(GoldFullCharge::instance->GoldChargePanel->shown());
    EXPECT_EQ(Player::instance->playerItemIdList, itemsBefore);
    EXPECT_TRUE(t.ts.effects.takeRecent().empty());
}

TEST_F(AdsRewardBoxTest, CloseClicksHidesTheOfferAndGrantsNothing) {
    const auto itemsBefore = Player::instance->playerItemIdList;
    box().AdsRewardShow(11);
    EXPECT_TRUE(button("AdsRewardCloseBtn").press());
    EXPECT_FALSE(box().AdsRewardPanel->shown());
    EXPECT_EQ(t.ts.effects.takeRecent(), (std::vector<std::string>{"specialClick34"}));
    // Unlike the watch button, closing does not even ask whether an ad is loaded.
    EXPECT_TRUE(t.ts.ads.takeCalls().empty());
    EXPECT_EQ(Player::instance->playerItemIdList, itemsBefore);
}

}  // namespace
}  // namespace deepdeck
