#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/battle/BattleLog.h"
#include "game/battle/DataCenter.h"
#include "game/state/Player.h"
#include "platform/ButtonNode.h"
#include "support/BattleFixture.h"
#include "support/BattleScene.h"

namespace deepdeck {
namespace {

using test::BattleScene;

class BattleLogTest : public test::BattleFixture {};

TEST_F(BattleLogTest, AHeroRowShowsTheActionAndBothSidesAsTheyStandAfterIt) {
    b.drawMonster();
    store.setInt("playerDmg", 2);
    store.setInt("monsterHp", 2);
    // The armor takes 1 of the 2 damage and the rest lowers the hit points from 2 to 1, hence "1 (
    // 0 )" below.
    store.setInt("monsterArmor", 1);
    b.heroHit();
    b.heroTurn();
    const std::vector<test::LogRow> rows = b.rows();
    ASSERT_EQ(rows.size(), 1u);
    const test::LogRow& row = rows[0];
    EXPECT_TRUE(row.hero);
    EXPECT_EQ(row.brief(), "hero Attack 2");
    EXPECT_EQ(row.picture, "IconBronze/Icons_nobg/Weapon_Spell_01_no_BG");
    EXPECT_EQ(row.combo, "");
    EXPECT_EQ(row.playerHp, "6 ( 1 )");
    EXPECT_EQ(row.monsterHp, "1 ( 0 )");
    EXPECT_EQ(row.playerPicture, "RPG_inventory/helmets");
    EXPECT_EQ(row.monsterPicture, "SIMPLE Avatars Icons/512X512/Dragon_1");
    EXPECT_EQ(dc.LoadSecondCardImg->sprite().path(), "IconBronze/Icons/Weapon_Spell_01");
}

TEST_F(BattleLogTest, RowsAreLaidOutInTheGridInTheOrderTheyWereWritten) {
    b.drawMonster();
    // Enough hit points that two hero blows cannot end the battle before the fourth row.
    store.setInt("monsterHp", 50);
    b.heroMiss().monsterHit().heroHit().monsterMiss();
    b.heroTurn();
    b.monsterTurn();
    b.heroTurn();
    b.monsterTurn();
    const std::vector<test::LogRow> rows = b.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].hero);
    EXPECT_FALSE(rows[1].hero);
    EXPECT_EQ(rows[1].combo, "");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const platform::Node& row = *dc.tf->child(i);
        EXPECT_EQ((platform::Vec2{row.position().x, row.position().y}), dc.tf->cellCentre(i)) << "row " << i;
    }
}

TEST_F(BattleLogTest, TheLogButtonSwitchesBetweenTheResultCardAndTheLog) {
    b.drawMonster();
    store.setInt("monsterHp", 1);
    b.heroHit();
    b.readyBattle();
    b.draws({0});
    b.wait(0.4);
    // The swipe of the monster card showed the second page.
    b.scene.scene.scene().find("SecondPagePanel")->setShown(true);
    auto* button = b.scene.scene.scene().findAs<platform::ButtonNode>("BattleLogBtn/LogButton");
    ASSERT_NE(button, nullptr);
    const BattleLog& log = *BattleLog::instance;
    // The battle has already played sounds of its own; only those after this count belong to the
    // two presses.
    const std::size_t soundsBefore = b.ts.effects.played().size();

    ASSERT_TRUE(button->press());
    EXPECT_TRUE(log.BattleLogPanel->shown());
    EXPECT_FALSE(dc.SecondCardPanel->shown());
    ASSERT_TRUE(button->press());
    EXPECT_FALSE(log.BattleLogPanel->shown());
    EXPECT_TRUE(dc.SecondCardPanel->shown());
    EXPECT_EQ(std::vector<std::string>(b.ts.effects.played().begin() + static_cast<long>(soundsBefore),
                                       b.ts.effects.played().end()),
              (std::vector<std::string>{"menuSelect", "menuSelect"}));
}

TEST(BattleLogText, RowsSpeakTheDeviceLanguage) {
    // The language is fixed when the scene is built, so this test makes its own scene and must
    // call expectClean itself.
    BattleScene b(platform::Language::korean);
    b.drawMonster();
    DataCenter::instance->hero.freeze = 1;
    b.monsterTurn();
    ASSERT_EQ(b.rows().size(), 1u);
    EXPECT_EQ(b.rows()[0].name, "빙결 (공격불가)");
    b.expectClean();
}

}  // namespace
}  // namespace deepdeck
