/*
 * Checks the header's icon bars and the hero's stat texts against the stored stats in a whole
 * scene. The two refresh differently: a bar changes when one of the header's display methods
 * rebuilds it, while the texts are rewritten by the frame update. Tests therefore set a stat
 * through the hero or the store, then either rebuild the bar or run frame() before reading the
 * nodes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/battle/Monster.h"
#include "game/state/Player.h"
#include "support/TestScene.h"
#include "ui/hud/Header.h"

namespace deepdeck {
namespace {

class HeaderTest : public ::testing::Test {
protected:
    // Runs one frame by hand: the clock moves first, so the scene update and the routines see the
    // new time, and garbage is collected last.
    void frame() {
        t.ts.clock.beginFrame();
        t.scene.update();
        t.ts.routines.tick();
        t.scene.scene().collectGarbage();
    }

    // Must stay the first member: the references below bind to its store and to instances that
    // exist once its scene is built.
    test::TestScene t;
    platform::PreferenceStore& store = t.ts.store;
    Header& header = *Header::instance;
    Player& hero = *Player::instance;
};

TEST_F(HeaderTest, EachBarHoldsOneIconPerPointOfItsStat) {
    hero.playerMaxHp(20);
    hero.playerHp(12);
    hero.playerMp(0);
    hero.gold(4);
    header.AllDisplay();
    EXPECT_EQ(header.HpBarGrid->childCount(), 12u);
    EXPECT_EQ(header.MpBarGrid->childCount(), 0u);
    // Armor is not set above, so this is the 1 a fresh store starts with.
    EXPECT_EQ(header.ArmorBarGrid->childCount(), 1u);
    EXPECT_EQ(header.GoldBarGrid->childCount(), 4u);
    // Icons are copies of the unit template, laid out by the grid.
    const platform::Node& icon = *header.HpBarGrid->child(11);
    EXPECT_FALSE(icon.isTemplate());
    EXPECT_EQ((platform::Vec2{icon.position().x, icon.position().y}), header.HpBarGrid->cellCentre(11));
}

TEST_F(HeaderTest, RebuildingTwiceLeavesExactlyTheValueAndNegativeValuesGiveAnEmptyBar) {
    hero.playerMp(4);
    header.MpDisplay();
    header.MpDisplay();
    frame();
    EXPECT_EQ(header.MpBarGrid->childCount(), 4u);
    hero.playerMp(-2);
    // Clears and fills in two separate steps, so the old 4 icons must go and -2 must add none.
    header.DestroyMpBar();
    header.MpBar();
    EXPECT_EQ(header.MpBarGrid->childCount(), 0u);
}

TEST_F(HeaderTest, ABarDoesNotFollowItsStatUntilItIsRebuilt) {
    header.HpDisplay();
    hero.playerHp(2);
    // Still the starting 6 although the store now says 2.
    EXPECT_EQ(header.HpBarGrid->childCount(), 6u);
    header.HpMpDisplay();
    EXPECT_EQ(header.HpBarGrid->childCount(), 2u);
    EXPECT_EQ(header.MpBarGrid->childCount(), 6u);
}

TEST_F(HeaderTest, AStoredValueTheGameNeverWritesStopsTheBarAndIsLoggedOnce) {
    store.setInt("gold", 2'000'000'000);
    header.GoldDisplay();
    header.GoldDisplay();
    EXPECT_EQ(header.GoldBarGrid->childCount(), static_cast<std::size_t>(Header::kMostIcons));
    // Two rebuilds hit the limit, yet one line is logged.
    EXPECT_EQ(t.ts.logLinesWith("header: the gold bar").size(), 1u);
}

TEST_F(HeaderTest, TheStatTextsFollowTheStoreEveryFrame) {
    frame();
    EXPECT_EQ(hero.HpDisplay->text(), "[ 6/6 ]  HP");
    EXPECT_EQ(hero.MpDisplay->text(), "[ 6/6 ]  MP");
    EXPECT_EQ(hero.ArmorDisplay->text(), "[ 1/1 ]  Armor");
    EXPECT_EQ(hero.GoldDisplay->text(), "[ 1/6 ]  Gold");
    EXPECT_EQ(hero.KillCountDisplay->text(), "Kill Count 0");
    EXPECT_EQ(hero.MonsterLevelDisplay->text(), "Monster Lv 1");

    hero.playerMaxHp(20);
    hero.playerHp(12);
    hero.playerMp(0);
    hero.gold(-3);
    hero.killCount(14);
    Monster::instance->monsterLevel(2);
    frame();
    // The maximum of 20 applies to HP alone; MP and gold keep their 6, and negative gold is
    // printed as it is.
    EXPECT_EQ(hero.HpDisplay->text(), "[ 12/20 ]  HP");
    EXPECT_EQ(hero.MpDisplay->text(), "[ 0/6 ]  MP");
    EXPECT_EQ(hero.GoldDisplay->text(), "[ -3/6 ]  Gold");
    EXPECT_EQ(hero.KillCountDisplay->text(), "Kill Count 14");
    EXPECT_EQ(hero.MonsterLevelDisplay->text(), "Monster Lv 2");
}

}  // namespace
}  // namespace deepdeck
