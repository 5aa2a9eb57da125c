/*
 * Plays the reward page with scripted random draws and checks the card it shows, its sounds, the
 * hero's stats and the header bars. A scene is built and its draws queued, then page().Reward()
 * takes two draws that choose the kind of reward, followed by the reward's own draws. Expected
 * values therefore depend on the order of the queue and on the stats the scene starts with.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/flow/FlowScene.h"
#include "ui/hud/Header.h"

namespace deepdeck {
namespace {

using test::FlowScene;

// A won battle's reward page, as the result card's swipe opens it.
struct RewardScene : FlowScene {
    // The low starting stats leave room for a reward to show: a potion of 3 takes 2 hit points to
    // 5, below the full 6, and armor can rise from 0 to its maximum of 1.
    RewardScene() {
        newGame();
        pc().MainPagePanel->setShown(false);
        pc().BackCard->setShown(false);
        pc().ThirdPagePanel->setShown(true);
        player().playerHp(2);
        player().playerMp(2);
        player().playerArmor(0);
        Header::instance->AllDisplay();
        // Sounds played so far are discarded here, so a test's own takeRecent() sees the reward's
        // alone.
        ts().effects.takeRecent();
    }
    // Which card the page shows: "grey", "reward", or both or neither as a failure text.
    std::string card() {
        // Exactly one card may be shown. The failure text ends in two digits, grey then reward: 11
        // means both are shown, 00 neither.
        const bool grey = pc().ThirdGreyCardPanel->shown();
        const bool reward = pc().ThirdCardPanel->shown();
        return grey && !reward   ? "grey"
               : reward && !grey ? "reward"
                                 : "grey and reward shown: " + std::to_string(grey) + std::to_string(reward);
    }
};

// a and b choose the kind of reward. des is compared as a whole for a grey card, but just as the
// start of the text for a reward card.
struct RewardRow {
    int a, b;
    std::vector<int> more;  // the reward's own draws
    const char* card;
    const char* title;  // GreyCardTitle, or the skill's or item's name on the reward card
    const char* des;    // GreyCardDes, or LavaCardDes
    std::vector<std::string> sounds;
};

class RewardRows : public ::testing::TestWithParam<RewardRow> {};

TEST_P(RewardRows, EachPairOfDrawsGrantsItsReward) {
    const RewardRow& r = GetParam();
    RewardScene f;
    const int gold = f.player().gold();
    f.draws({r.a, r.b});
    for (int v : r.more) {
        f.ts().random.push(v);
    }
    f.page().Reward();
    f.expectScriptUsed();
    EXPECT_EQ(f.text("ThirdPagePanel/pageTitle"), "REWARD");
    EXPECT_EQ(f.card(), r.card);
    EXPECT_EQ(f.ts().effects.takeRecent(), r.sounds);
    const std::string card = r.card;
    if (card == "grey") {
        EXPECT_EQ(f.text("ThirdGreyCardPanel/GreyCardTitle"), r.title);
        EXPECT_EQ(f.text("ThirdGreyCardPanel/GreyCardDes"), r.des);
    } else {
        // An item's name and a skill's name go to different labels and the other label is left
        // empty, so joining the two gives the name in either case.
        const std::string name =
            f.text("ThirdCardPanel/LavaCardTitle") + f.text("ThirdCardPanel/LavaCardItemTitle");
        EXPECT_EQ(name, r.title);
        // Just as many characters as the row gives are compared, so text after that opening does
        // not matter.
        EXPECT_EQ(f.text("ThirdCardPanel/LavaCardDes").substr(0, std::string(r.des).size()), r.des);
    }
    const std::string title = r.title;
    // The stat the reward grants, and the others untouched.
    EXPECT_EQ(f.player().playerArmor(), title == "Blacksmith" || title == "Warrior's Helmets" ? 1 : 0);
    EXPECT_EQ(f.player().gold(), title == "Gold" ? gold + 1 : gold);
    // 2 + 3 = 5: the potion rows draw 3, so a row with another amount needs another expected value
    // here.
    EXPECT_EQ(f.player().playerHp(), title == "Healing Potion" ? 5 : 2);
    EXPECT_EQ(f.player().playerMp(), 2);
    EXPECT_EQ(Header::instance->ArmorBarGrid->childCount(),
              static_cast<std::size_t>(f.player().playerArmor()));
    EXPECT_EQ(Header::instance->GoldBarGrid->childCount(), static_cast<std::size_t>(f.player().gold()));
    EXPECT_EQ(Header::instance->HpBarGrid->childCount(), static_cast<std::size_t>(f.player().playerHp()));
}

// At level 1: item index 1 is the Warrior's Helmets (armor + 1), skill index 0 the FireBall.
INSTANTIATE_TEST_SUITE_P(
    RewardPage, RewardRows,
    ::testing::Values(
        // The armor shows the drawn 4 though the maximum of 1 lets only 1 through.
        RewardRow{1, 6, {4}, "grey", "Blacksmith", "+ 4 Armor", {"blackSmith1"}},
        RewardRow{2, 1, {2}, "grey", "Gold", "+1 Gold", {"coins1"}},
        RewardRow{3, 1, {1}, "reward", "Warrior's Helmets", "Armor + 1", {"foleyArmor1"}},
        RewardRow{3, 2, {2}, "grey", "Blacksmith", "+ 2 Armor", {"blackSmith1"}},
        RewardRow{3, 5, {5}, "grey", "Blacksmith", "+ 5 Armor", {"blackSmith1"}},
        RewardRow{3, 6, {0}, "reward", "FireBall", "[ Lv5 Enhanced skill ]", {"page10"}},
        RewardRow{4, 3, {3}, "grey", "Healing Potion", "+ 3 HP", {"potion11"}},
        RewardRow{5, 6, {3}, "grey", "Healing Potion", "+ 3 HP", {"potion11"}},
        RewardRow{6, 3, {1}, "reward", "Warrior's Helmets", "Armor + 1", {"foleyArmor1"}},
        RewardRow{6, 4, {0}, "reward", "FireBall", "[ Lv5 Enhanced skill ]", {"page10"}}),
    [](const ::testing::TestParamInfo<RewardRow>& info) {
        // Appended, not "a" + std::to_string(...): GCC 12 -O2 warns falsely (-Wrestrict) on that.
        std::string name = "a";
        // The name reads a3b1 for draws 3 and 1. GoogleTest needs distinct names, so two rows with
        // the same a and b would clash even if their further draws differ.
        name += std::to_string(info.param.a);
        name += "b";
        name += std::to_string(info.param.b);
        return name;
    });

TEST(RewardPage, TheItemCardHasTheIceStyleAndTheSkillCardTheLavaStyle) {
    RewardScene f;
    f.draws({3, 1, 6});  // item index 6: the Goblin's Necklace, tier 2
    // Level 2 admits the tier 2 necklace on its first draw; at level 1 it would be drawn again and
    // the script would run short.
    f.player().playerLevel(2);
    f.page().Reward();
    EXPECT_EQ(f.text("ThirdCardPanel/LavaCardItemTitle"), "Goblin's Necklace");
    EXPECT_EQ(f.text("ThirdCardPanel/LavaCardDes"), "Ice Skill + 1");
    EXPECT_EQ(f.page().LavaCardDes->color(), (platform::Color{20, 32, 54, 255}));
    EXPECT_EQ(f.text("ThirdCardPanel/LavaCardTitle"), "");
    EXPECT_EQ(f.text("ThirdCardPanel/LavaCardValue"), "");
    EXPECT_EQ(f.text("ThirdCardPanel/LavaCardProperty"), "");
    EXPECT_EQ(f.page().CardBg->sprite().path(), "TCG_Card/ice_style/card_title/bg_title_ice");
    EXPECT_EQ(f.page().CardFrame->sprite().path(), "TCG_Card/ice_style/card_title/frame_title_ice");
    EXPECT_EQ(f.page().LavaCardImg->sprite().path(), "RPG_inventory/necklace");
    EXPECT_EQ(f.player().playerItemIdList.back(), 7);

    f.pc().ThirdCardPanel->setShown(false);
    f.draws({6, 6, 5});  // skill index 5: Flame Bomb, tier 2
    f.page().Reward();
    EXPECT_EQ(f.text("ThirdCardPanel/LavaCardTitle"), "Flame Bomb");
    EXPECT_EQ(f.text("ThirdCardPanel/LavaCardItemTitle"), "");
    EXPECT_EQ(f.text("ThirdCardPanel/LavaCardValue"), "3");
    EXPECT_EQ(f.text("ThirdCardPanel/LavaCardProperty"), "Fire");
    EXPECT_EQ(f.page().LavaCardDes->color(), (platform::Color{255, 249, 146, 255}));
    EXPECT_EQ(f.page().CardBg->sprite().path(), "TCG_Card/lava_style/card_title/bg_title_lava");
    EXPECT_EQ(f.page().CardFrame->sprite().path(), "TCG_Card/lava_style/card_title/frame_title_lava");
    // A skill's id need not be its index plus one, as the necklace's is (index 6, id 7): skill
    // index 5 is stored as id 11.
    EXPECT_EQ(f.player().playerSkillIdList.back(), 11);
    f.expectScriptUsed();
    EXPECT_EQ(f.ts().logLinesWith("no sprite"), std::vector<std::string>{});
}

TEST(RewardPage, RewardsAboveTheHerosTierAreDrawnAgainAndTheStartingItemNever) {
    RewardScene f;
    // Level 1: the Burning Ax (tier 4) and the Goblin's Necklace (tier 2) are drawn again.
    f.draws({3, 1, 12, 6, 3});
    f.page().Reward();
    EXPECT_EQ(f.text("ThirdCardPanel/LavaCardItemTitle"), "Warrior's Cloaks");

    f.draws({6, 6, 14, 10, 4});  // Heal Lv3 (tier 3) and Combustion (tier 3) give way to Heal
    f.page().Reward();
    EXPECT_EQ(f.text("ThirdCardPanel/LavaCardTitle"), "Heal");
    f.expectScriptUsed();
}

TEST(RewardPage, TheItemDrawStartsAfterTheStartingArmorAndTheSkillDrawAtTheFirstSkill) {
    RewardScene f;
    // The error text carries the range asked for, upper end excluded: an item index runs from 1 to
    // 12 and a skill index from 0 to 14. Scripting a value just below each start makes that range
    // visible.
    f.draws({3, 1, 0});
    f.page().Reward();
    EXPECT_EQ(f.ts().random.takeErrors(), std::vector<std::string>{"scripted draw 0 outside [1,13)"});
    f.draws({3, 6, -1});
    f.page().Reward();
    EXPECT_EQ(f.ts().random.takeErrors(), std::vector<std::string>{"scripted draw -1 outside [0,15)"});
}

TEST(RewardPage, AnOwnedItemOrSkillIsShownButGrantsNothing) {
    RewardScene f;
    f.player().addItem(3);
    // Adding the boots raises the armor maximum to 2; armor goes back to 0 so that a second grant
    // would show in either stat.
    f.player().playerArmor(0);
    const std::string items = f.player().playerItemId();
    const std::string skills = f.player().playerSkillId();
    f.draws({3, 1, 2});  // the Warrior's Boots, owned
    f.page().Reward();
    EXPECT_EQ(f.text("ThirdCardPanel/LavaCardItemTitle"), "Warrior's Boots");
    EXPECT_EQ(f.player().playerItemId(), items);
    EXPECT_EQ(f.player().playerMaxArmor(), 2);
    EXPECT_EQ(f.player().playerArmor(), 0);

    f.draws({6, 5, 4});  // Heal, which every hero starts with
    f.page().Reward();
    EXPECT_EQ(f.text("ThirdCardPanel/LavaCardTitle"), "Heal");
    EXPECT_EQ(f.player().playerSkillId(), skills);
    EXPECT_EQ(f.player().playerSkillIdList, (std::vector<int>{1, 5}));
    f.expectScriptUsed();
}

TEST(RewardPage, AnEliteRefillsTheHeroAndAlwaysGivesAnItemOrASkill) {
    // After an elite the first draw alone decides: 1 to 3 give an item, 4 to 6 a skill. The third
    // draw is then index 2, the boots, or index 1, Glacier.
    for (int a = 1; a <= 6; ++a) {
        RewardScene f;
        f.monster().BossMonster = true;
        // b would give a grey card after an ordinary monster; after an elite it is not used.
        f.draws({a, 4, a >= 4 ? 1 : 2});
        f.page().Reward();
        EXPECT_FALSE(f.monster().BossMonster);
        EXPECT_EQ(f.card(), "reward") << "a " << a;
        EXPECT_EQ(f.text("ThirdCardPanel/LavaCardTitle") + f.text("ThirdCardPanel/LavaCardItemTitle"),
                  a >= 4 ? "Glacier" : "Warrior's Boots")
            << "a " << a;
        // Full whatever the reward; the boots then add a point to the armor and its maximum.
        EXPECT_EQ(f.player().playerHp(), 6);
        EXPECT_EQ(f.player().playerMp(), 6);
        EXPECT_EQ(f.player().playerArmor(), a >= 4 ? 1 : 2);
        EXPECT_EQ(f.player().playerArmor(), f.player().playerMaxArmor());
        EXPECT_EQ(Header::instance->HpBarGrid->childCount(), 6u);
        f.expectScriptUsed();
    }
}

TEST(RewardPage, TheManaPotionShowsTheDrawnAmount) {
    RewardScene f;
    f.player().playerMp(5);
    // 5 + 3 would be 8 but the maximum is 6, so one point is gained while the card still shows the
    // drawn 3. RewardMp() is called directly, so the amount is the one draw scripted.
    f.draws({3});
    f.page().RewardMp();
    EXPECT_EQ(f.text("ThirdGreyCardPanel/GreyCardTitle"), "Mana Potion");
    EXPECT_EQ(f.text("ThirdGreyCardPanel/GreyCardDes"), "+ 3 MP");
    EXPECT_EQ(f.page().GreyCardImg->sprite().path(), "RPG_inventory/mp");
    EXPECT_EQ(f.player().playerMp(), 6);
    EXPECT_EQ(f.ts().effects.takeRecent(), std::vector<std::string>{"potion11"});
    f.expectScriptUsed();
}

TEST(RewardPage, AStoredLevelBelowEveryTierTakesTheFirstDrawInsteadOfDrawingForEver) {
    RewardScene f;
    // No reward has a tier as low as 0, so redrawing until one fits would not end. The tier 4
    // index 12 is accepted at once, though level 1 would reject it, and one log line tells of it.
    f.player().playerLevel(0);
    f.draws({3, 1, 12});
    f.page().Reward();
    EXPECT_EQ(f.text("ThirdCardPanel/LavaCardItemTitle"), "Burning Ax");
    EXPECT_EQ(f.ts().logLinesWith("below every reward tier").size(), 1u);
    f.expectScriptUsed();
}

}  // namespace
}  // namespace deepdeck
