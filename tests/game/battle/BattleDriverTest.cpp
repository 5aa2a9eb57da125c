#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsRewardBox.h"
#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/catalog/Item.h"
#include "game/flow/GoldFullCharge.h"
#include "game/state/Player.h"
#include "support/BattleFixture.h"
#include "support/BattleScene.h"

namespace deepdeck {
namespace {

using test::BattleScene;

class BattleDriverTest : public test::BattleFixture {
protected:
    // A battle won by the hero's first blow against a monster on its last hit point; ends with the
    // result card shown.
    void winOnce() {
        // The hit points are lowered after the draw and before readyBattle(), so that the queued
        // blow of 1 takes the drawn monster from 1 to 0.
        b.drawMonster();
        store.setInt("monsterHp", 1);
        b.heroHit();
        b.readyBattle();
        b.draws({0});  // the calm music after the win
        b.wait(0.4);
        // A failed ASSERT here returns from this helper only; the calling test carries on with its
        // own checks.
        ASSERT_TRUE(dc.SecondCardPanel->shown());
    }
};

TEST_F(BattleDriverTest, AMonsterKilledInTheHerosHalfTurnDoesNotActAndTheResultShowsAfterTheWait) {
    b.drawMonster();
    store.setInt("monsterHp", 1);
    b.heroHit();
    b.readyBattle();

    // A single row shows that the monster's half turn was skipped: its blow would have added a
    // second one.
    EXPECT_EQ(b.briefs(), std::vector<std::string>{"hero Attack 1"});
    EXPECT_EQ(store.getInt("monsterHp"), 0);
    EXPECT_TRUE(dc.LoadSecondCardPanel->shown());
    EXPECT_EQ(dc.LoadSecondCardTitle->text(), "Battle");
    EXPECT_EQ(dc.PageTitle->text(), "BATTLE");
    EXPECT_FALSE(dc.SecondCardPanel->shown());
    EXPECT_FALSE(dc.ExitBtn->interactable());
    EXPECT_EQ(b.ts.music.clip(), "somethingIsNear");
    // The one routine on dc is the wait for the result card; the count is back to 0 once the card
    // is up.
    EXPECT_EQ(b.ts.routines.countFor(&dc), 1u);

    b.draws({0});                               // the calm music after the win
    for (int frame = 1; frame < 24; ++frame) {  // 23 frames at 60 per second: 0.383 s
        b.frame();
        ASSERT_FALSE(dc.SecondCardPanel->shown()) << "frame " << frame;
    }
    b.frame();  // 0.4 s
    EXPECT_TRUE(dc.SecondCardPanel->shown());
    EXPECT_FALSE(dc.LoadSecondCardPanel->shown());
    EXPECT_TRUE(dc.BattleLogBtn->shown());
    EXPECT_TRUE(dc.ExitBtn->interactable());
    EXPECT_EQ(b.ts.routines.countFor(&dc), 0u);

    EXPECT_EQ(dc.GreyCardTitle->text(), "win");
    EXPECT_EQ(dc.GreyCardDes->text(), "");
    EXPECT_EQ(dc.GreyCardImg->sprite().path(), "Clean Vector Icons/T_6_head_king_");
    EXPECT_EQ(dc.GreyCardImg->color(), (platform::Color{255, 150, 0, 255}));
    EXPECT_TRUE(dc.winCheck);
    EXPECT_EQ(store.getInt("killCount"), 1);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store.getInt("monsterMp", -1), 0);
    EXPECT_EQ(b.ts.music.clip(), "medievalRondo");
    EXPECT_EQ(b.ts.effects.played().back(), "zingle1");
    EXPECT_EQ(b.briefs(), std::vector<std::string>{"hero Attack 1"});
}

TEST_F(BattleDriverTest, ALostBattleFilesTheKillCountAndShowsItWithoutRaisingIt) {
    hero.killCount(3);
    // One hit point and no armor let a blow of 1 end the battle; the hero's miss before it keeps
    // the monster alive to strike.
    hero.playerHp(1);
    hero.playerArmor(0);
    b.drawMonster();
    // Raised so that the check after the battle proves a loss clears the flag; a win leaves it
    // set.
    monster.BossMonster = true;
    b.heroMiss().monsterHit();  // the blow leaves 0 hit points: no cry
    b.readyBattle();
    EXPECT_EQ(b.briefs(), (std::vector<std::string>{"hero Miss 0", "monster Monster Attack 1"}));

    b.wait(0.4);
    ASSERT_TRUE(dc.SecondCardPanel->shown());
    EXPECT_EQ(dc.GreyCardTitle->text(), "Lose");
    EXPECT_EQ(dc.GreyCardDes->text(), "Warrior, try again!");
    EXPECT_EQ(dc.GreyCardImg->sprite().path(), "Clean Vector Icons/T_10_flag_destroyed_");
    EXPECT_EQ(dc.GreyCardImg->color(), (platform::Color{154, 37, 32, 255}));
    EXPECT_FALSE(dc.winCheck);
    EXPECT_FALSE(monster.BossMonster);
    EXPECT_EQ(store.getInt("killCount"), 3);
    ASSERT_EQ(hero.recordList.size(), 1u);
    EXPECT_EQ(hero.recordList[0].killCount, 3);
    EXPECT_TRUE(store.hasKey("recordData"));

    const GoldFullCharge& info = *GoldFullCharge::instance;
    EXPECT_TRUE(info.GoldChargePanel->shown());
    EXPECT_EQ(info.infoText->text(), "[ Lose ]");
    EXPECT_EQ(info.FirstInfoText->text(), "Kill Count : 3");
    // The record was filed before the panel opened, so the panel knew it is the best one.
    EXPECT_TRUE(info.SecondInfoPanel->shown());
    EXPECT_EQ(b.ts.music.clip(), "introOfDragons");
}

TEST_F(BattleDriverTest, AWinAgainstAnEliteSaysSoAndKeepsTheFlagForTheReward) {
    b.drawMonster();
    monster.BossMonster = true;
    store.setInt("monsterHp", 1);
    b.heroHit();
    b.readyBattle();
    b.draws({0});
    b.wait(0.4);
    EXPECT_EQ(dc.GreyCardDes->text(), "Elite - Fully Charge");
    EXPECT_TRUE(monster.BossMonster);
}

// One row of the table: the kill count before a win, then what must hold after it. With
// killsBefore 9 the win is the tenth kill, which offers item 8 and takes the monster to level 2
// while the hero stays at level 1.
struct WinCase {
    int killsBefore;
    int offeredItem;  // 0: no offer
    int monsterLevel;
    int playerLevel;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from BattleDriverTest.
class WinConsequences : public BattleDriverTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinConsequences, OnlyTheTenthAndTwentiethKillsBringTheAdOfferAndLevelsRiseOnTheirSchedules) {
    const WinCase c = GetParam();
    hero.killCount(c.killsBefore);
    winOnce();
    EXPECT_EQ(store.getInt("killCount"), c.killsBefore + 1);
    const AdsRewardBox& offer = *AdsRewardBox::instance;
    EXPECT_EQ(offer.AdsRewardPanel->shown(), c.offeredItem != 0);
    if (c.offeredItem != 0) {
        EXPECT_EQ(offer.AdsRewardCardTitle->text(), Item::instance->findItem(c.offeredItem)->itemName);
    }
    EXPECT_EQ(monster.monsterLevel(), c.monsterLevel);
    EXPECT_EQ(hero.playerLevel(), c.playerLevel);
    // The level-up text is checked only in the rows where the monster rose, here the kills 10, 20
    // and 30.
    if (c.monsterLevel > 1) {
        EXPECT_EQ(GoldFullCharge::instance->infoText->text(), "[ Monster Level Up ]");
    }
}

// The rows sit around the thresholds: kill 9 changes nothing, kill 11 raises the hero alone, and
// kill 30 raises the monster without an offer. The count is set directly, so kill 20 still expects
// level 2, not 3.
INSTANTIATE_TEST_SUITE_P(Cases, WinConsequences,
                         ::testing::Values(WinCase{8, 0, 1, 1}, WinCase{9, 8, 2, 1}, WinCase{10, 0, 1, 2},
                                           WinCase{19, 11, 2, 1}, WinCase{29, 0, 2, 1}));

TEST_F(BattleDriverTest, EveryEndClearsTheEffectsAndPutsTheHerosBonusesBackToThePersistedOnes) {
    store.setInt("FireBurf", 2);
    store.setInt("NatureBurf", 1);
    b.drawMonster();
    // Both sides miss, so the battle outlives its first turn and the effects can be changed while
    // it runs.
    b.heroMiss().monsterMiss();
    b.readyBattle();
    EXPECT_EQ(dc.hero.fireBurf, 2);
    EXPECT_EQ(dc.hero.natureBurf, 1);

    // Effects piled up during the fight, and the monster dead before the next life check.
    for (int* field :
         {&dc.hero.fireDot,       &dc.hero.freeze,           &dc.hero.healDot,       &dc.hero.manaDot,
          &dc.hero.iceBurf,       &dc.hero.fireBurf,         &dc.hero.lightningBurf, &dc.hero.holyBurf,
          &dc.hero.physicsBurf,   &dc.hero.arcaneBurf,       &dc.hero.natureBurf,    &dc.monster.fireDot,
          &dc.monster.freeze,     &dc.monster.healDot,       &dc.monster.manaDot,    &dc.monster.iceBurf,
          &dc.monster.fireBurf,   &dc.monster.lightningBurf, &dc.monster.holyBurf,   &dc.monster.physicsBurf,
          &dc.monster.arcaneBurf, &dc.monster.natureBurf}) {
        *field = 7;
    }
    // Written straight to the store, so the battle ends without another blow.
    store.setInt("monsterHp", 0);
    b.draws({0});
    b.wait(0.4);
    ASSERT_TRUE(dc.SecondCardPanel->shown());

    // The hero's fireBurf and natureBurf are left out: they return to the stored 2 and 1, not to
    // 0. The 7 written above differs from all three values, so a field that was not reset shows
    // up.
    for (int field :
         {dc.hero.fireDot,     dc.hero.freeze,         dc.hero.healDot,       dc.hero.manaDot,
          dc.hero.iceBurf,     dc.hero.lightningBurf,  dc.hero.holyBurf,      dc.hero.physicsBurf,
          dc.hero.arcaneBurf,  dc.monster.fireDot,     dc.monster.freeze,     dc.monster.healDot,
          dc.monster.manaDot,  dc.monster.iceBurf,     dc.monster.fireBurf,   dc.monster.lightningBurf,
          dc.monster.holyBurf, dc.monster.physicsBurf, dc.monster.arcaneBurf, dc.monster.natureBurf}) {
        EXPECT_EQ(field, 0);
    }
    EXPECT_EQ(dc.hero.fireBurf, 2);
    EXPECT_EQ(dc.hero.natureBurf, 1);
    EXPECT_EQ(dc.skillLevelUpLevel, 5);
}

TEST_F(BattleDriverTest, BattleStartManaIsLoggedFirstWithTheFullAmountEvenWhenTheCapCutsIt) {
    store.setInt("BattleBeforeMana", 3);
    b.drawMonster();
    store.setInt("monsterHp", 1);
    b.heroHit();
    b.readyBattle();
    const std::vector<test::LogRow> rows = b.rows();
    // Must be an ASSERT, since the lines below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].brief(), "hero Mana 3");
    EXPECT_EQ(rows[0].picture, "RPG_inventory/mp");
    EXPECT_EQ(rows[1].brief(), "hero Attack 1");
    EXPECT_EQ(store.getInt("playerMp"), 6);
    ASSERT_GE(b.ts.effects.played().size(), 2u);
    EXPECT_EQ(b.ts.effects.played()[1], "magic10");  // after the monster's voice
    b.draws({0});
    b.wait(0.4);
}

TEST_F(BattleDriverTest, EachBattleStartsWithAnEmptyLogAndTheMonstersManaFilled) {
    winOnce();
    // The won battle left monsterMp at 0, so the 2 read below can only come from the next battle's
    // start.
    store.setInt("monsterMaxMp", 2);
    b.drawMonster();
    b.heroMiss().monsterMiss();
    b.readyBattle();
    EXPECT_EQ(b.briefs(), (std::vector<std::string>{"hero Miss 0", "monster Monster Miss 0"}));
    EXPECT_EQ(store.getInt("monsterMp"), 2);
    EXPECT_EQ(dc.LoadSecondCardImg->sprite().path(), "SIMPLE Avatars Icons/512X512/Dragon_1");
}

TEST_F(BattleDriverTest, ABattleOnTheSeededSourceRunsToItsResultCard) {
    b.drawMonster();
    b.readyBattle();  // every later draw comes from the seeded source
    ASSERT_TRUE(b.runToEnd(500));
    const std::vector<test::LogRow> rows = b.rows();
    ASSERT_FALSE(rows.empty());
    const bool won = store.getInt("monsterHp") <= 0;
    // Holds only when exactly one side is still standing; both alive or both fallen breaks it.
    EXPECT_EQ(won, hero.playerHp() > 0);
    EXPECT_EQ(dc.GreyCardTitle->text(), won ? "win" : "Lose");
    EXPECT_EQ(store.getInt("killCount"), won ? 1 : 0);
    for (const test::LogRow& row : rows) {
        EXPECT_EQ(row.playerPicture, "RPG_inventory/helmets");
        EXPECT_EQ(row.monsterPicture, "SIMPLE Avatars Icons/512X512/Dragon_1");
    }
    // The last row shows the fallen side at 0 hit points.
    const std::string& status = won ? rows.back().monsterHp : rows.back().playerHp;
    // rfind with position 0 is a prefix test, so "0 ( " matches but "10 ( " does not.
    EXPECT_EQ(status.rfind("0 ( ", 0), 0u) << rows.back();
    EXPECT_EQ(b.ts.routines.countFor(&dc), 0u);
}

}  // namespace
}  // namespace deepdeck
