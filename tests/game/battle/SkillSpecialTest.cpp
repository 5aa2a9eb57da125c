#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/rules/BattleSide.h"
#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/catalog/Skill.h"
#include "game/state/Player.h"
#include "support/BattleFixture.h"
#include "support/BattleScene.h"

namespace deepdeck {
namespace {

using rules::BattleSide;
using test::BattleScene;
using S = Skill::SkillSpecial;

// Names one counter through two member pointers: side picks the hero or the monster within
// DataCenter, and field picks the counter within that side. This lets one loop read or write them
// all.
struct Counter {
    const char* name;
    BattleSide DataCenter::*side;
    int BattleSide::*field;
};

// Both sides' 22 counters.
const std::vector<Counter> kCounters{
    {"hero.fireDot", &DataCenter::hero, &BattleSide::fireDot},
    {"hero.freeze", &DataCenter::hero, &BattleSide::freeze},
    {"hero.healDot", &DataCenter::hero, &BattleSide::healDot},
    {"hero.manaDot", &DataCenter::hero, &BattleSide::manaDot},
    {"hero.iceBurf", &DataCenter::hero, &BattleSide::iceBurf},
    {"hero.fireBurf", &DataCenter::hero, &BattleSide::fireBurf},
    {"hero.lightningBurf", &DataCenter::hero, &BattleSide::lightningBurf},
    {"hero.holyBurf", &DataCenter::hero, &BattleSide::holyBurf},
    {"hero.physicsBurf", &DataCenter::hero, &BattleSide::physicsBurf},
    {"hero.arcaneBurf", &DataCenter::hero, &BattleSide::arcaneBurf},
    {"hero.natureBurf", &DataCenter::hero, &BattleSide::natureBurf},
    {"monster.fireDot", &DataCenter::monster, &BattleSide::fireDot},
    {"monster.freeze", &DataCenter::monster, &BattleSide::freeze},
    {"monster.healDot", &DataCenter::monster, &BattleSide::healDot},
    {"monster.manaDot", &DataCenter::monster, &BattleSide::manaDot},
    {"monster.iceBurf", &DataCenter::monster, &BattleSide::iceBurf},
    {"monster.fireBurf", &DataCenter::monster, &BattleSide::fireBurf},
    {"monster.lightningBurf", &DataCenter::monster, &BattleSide::lightningBurf},
    {"monster.holyBurf", &DataCenter::monster, &BattleSide::holyBurf},
    {"monster.physicsBurf", &DataCenter::monster, &BattleSide::physicsBurf},
    {"monster.arcaneBurf", &DataCenter::monster, &BattleSide::arcaneBurf},
    {"monster.natureBurf", &DataCenter::monster, &BattleSide::natureBurf},
};

// "name+1" for every counter that changed by 1, "name?" for any other change.
std::vector<std::string> changes(const std::vector<int>& before, const DataCenter& dc) {
    // The before values must come from snapshot, because they are matched to kCounters by
    // position. A counter going from 2 to 3 is reported as "+1"; one going from 2 to 1 or to 4
    // gets "?". An empty result means nothing changed.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < kCounters.size(); ++i) {
        const int now = (dc.*kCounters[i].side).*kCounters[i].field;
        if (now != before[i]) {
            out.push_back(std::string(kCounters[i].name) + (now == before[i] + 1 ? "+1" : "?"));
        }
    }
    return out;
}

// Keeps the order of kCounters, which changes relies on.
std::vector<int> snapshot(const DataCenter& dc) {
    std::vector<int> values;
    for (const Counter& c : kCounters) {
        values.push_back((dc.*c.side).*c.field);
    }
    return values;
}

class SkillSpecialTest : public test::BattleFixture {
protected:
    // The counters are set after the monster is drawn, so nothing the draw does can alter them.
    // From 0, an effect that assigned 1 would look like a raise; from 2 it is reported as "?".
    SkillSpecialTest() {
        b.drawMonster();
        // Counters away from 0, so an effect that set a counter instead of raising it shows.
        for (const Counter& c : kCounters) {
            (dc.*c.side).*c.field = 2;
        }
    }

    // Const is enough here: the effects change DataCenter and the store, not the skill catalog.
    const Skill& skills = *Skill::instance;
};

struct CounterCase {
    S special;
    // Joined to "hero." and "monster." in the test, so it must match the part after the dot in the
    // kCounters names.
    const char* counter;  // the same field on either side
};

class CounterEffects : public SkillSpecialTest, public ::testing::WithParamInterface<CounterCase> {};

// The same special is run once for each side. Comparing the whole list of changes, not just the
// expected counter, also proves that the other 21 stayed put.
TEST_P(CounterEffects, RaiseOneCounterOfTheirSideByOneAndWriteNoRow) {
    const CounterCase c = GetParam();
    const std::vector<platform::StoredEntry> stored = store.entries();

    std::vector<int> before = snapshot(dc);
    skills.SkillSpecialRun(c.special);
    EXPECT_EQ(changes(before, dc), std::vector<std::string>{"hero." + std::string(c.counter) + "+1"});

    // A fresh snapshot is needed because the hero's counter is now 3; against the old one the
    // first change would be reported again.
    before = snapshot(dc);
    skills.MonsterSkillSpecialRun(c.special);
    EXPECT_EQ(changes(before, dc), std::vector<std::string>{"monster." + std::string(c.counter) + "+1"});

    EXPECT_TRUE(b.rows().empty());
    // These effects add no entry to the store, as the counters they raise live in DataCenter.
    EXPECT_EQ(store.entries().size(), stored.size());
}

INSTANTIATE_TEST_SUITE_P(
    Values, CounterEffects,
    ::testing::Values(CounterCase{S::freeze, "freeze"}, CounterCase{S::fireDot, "fireDot"},
                      CounterCase{S::healDot, "healDot"}, CounterCase{S::manaDot, "manaDot"},
                      CounterCase{S::fireBurf, "fireBurf"}, CounterCase{S::iceBurf, "iceBurf"},
                      CounterCase{S::lightningBurf, "lightningBurf"}, CounterCase{S::holyBurf, "holyBurf"},
                      CounterCase{S::physicsBurf, "physicsBurf"}, CounterCase{S::arcaneBurf, "arcaneBurf"},
                      CounterCase{S::natureBurf, "natureBurf"}));

// The setup pairs are stored before the effect runs, key is the entry it should change, and after
// is the value expected there.
struct StatCase {
    bool hero;  // SkillSpecialRun, else MonsterSkillSpecialRun
    S special;
    std::vector<std::pair<const char*, int>> setup;
    const char* key;
    int after;
    std::string row;
    const char* picture;
};

class StatEffects : public SkillSpecialTest, public ::testing::WithParamInterface<StatCase> {};

// The row shows the effect's nominal amount even when a limit cuts the real change: mana at 5 ends
// at 6, a gain of 1, and the row still says 2.
TEST_P(StatEffects, ChangeAStatAtOnceAndLogTheNominalAmount) {
    const StatCase c = GetParam();
    for (const auto& [key, value] : c.setup) {
        store.setInt(key, value);
    }
    const std::vector<int> before = snapshot(dc);
    if (c.hero) {
        skills.SkillSpecialRun(c.special);
    } else {
        skills.MonsterSkillSpecialRun(c.special);
    }
    // The default of -1 differs from each expected value, so a missing key fails instead of
    // passing as 0.
    EXPECT_EQ(store.getInt(c.key, -1), c.after);
    ASSERT_EQ(b.rows().size(), 1u);
    EXPECT_EQ(b.rows()[0].brief(), c.row);
    EXPECT_EQ(b.rows()[0].picture, c.picture);
    EXPECT_EQ(b.rows()[0].combo, "");
    // Stat effects take hold at once and leave no counter behind.
    EXPECT_EQ(changes(before, dc), std::vector<std::string>{});
}

constexpr const char* kShield = "RPG_inventory/shield";
constexpr const char* kMana = "RPG_inventory/mp";
constexpr const char* kBurn = "SpellBook/SpellBookPreface_1";

// Each limit is met from both sides. Hero mana goes 3 + 2 = 5 freely, but 5 + 2 stops at 6;
// monster armor goes 0 + 2 = 2, but 2 + 2 stops at 3. Burning 2 mana from a stock of 1 ends at 0,
// not below. Hero armor of 1 stays at 1 where the case does not raise playerMaxArmor.
INSTANTIATE_TEST_SUITE_P(
    Values, StatEffects,
    ::testing::Values(
        StatCase{true,
                 S::armor,
                 {{"playerMaxArmor", 3}, {"playerArmor", 0}},
                 "playerArmor",
                 2,
                 "hero Armor 2",
                 kShield},
        StatCase{true, S::armor, {{"playerArmor", 1}}, "playerArmor", 1, "hero Armor 2", kShield},
        StatCase{true,
                 S::fullArmor,
                 {{"playerMaxArmor", 3}, {"playerArmor", 0}},
                 "playerArmor",
                 3,
                 "hero FullArmor Max",
                 kShield},
        StatCase{true, S::mana, {{"playerMp", 3}}, "playerMp", 5, "hero MP 2", kMana},
        StatCase{true, S::mana, {{"playerMp", 5}}, "playerMp", 6, "hero MP 2", kMana},
        StatCase{true,
                 S::manaBurn,
                 {{"monsterMaxMp", 3}, {"monsterMp", 1}},
                 "monsterMp",
                 0,
                 "hero ManaBurn 2",
                 kBurn},
        StatCase{false, S::armor, {{"monsterArmor", 0}}, "monsterArmor", 2, "monster Armor 2", kShield},
        StatCase{false, S::armor, {{"monsterArmor", 2}}, "monsterArmor", 3, "monster Armor 2", kShield},
        StatCase{
            false, S::fullArmor, {{"monsterArmor", 0}}, "monsterArmor", 3, "monster FullArmor Max", kShield},
        StatCase{
            false, S::mana, {{"monsterMaxMp", 3}, {"monsterMp", 0}}, "monsterMp", 2, "monster MP 2", kMana},
        StatCase{false, S::manaBurn, {{"playerMp", 1}}, "playerMp", 0, "monster ManaBurn 2", kBurn}));

// The eleven counter effects and four stat effects use the values 0 to 14, so 15 and -1 lie just
// outside at either end. Both calls share one snapshot, since neither may change anything.
TEST_F(SkillSpecialTest, AValueOutsideTheFifteenDoesNothing) {
    const std::vector<int> before = snapshot(dc);
    skills.SkillSpecialRun(static_cast<S>(15));
    skills.MonsterSkillSpecialRun(static_cast<S>(-1));
    EXPECT_EQ(changes(before, dc), std::vector<std::string>{});
    EXPECT_TRUE(b.rows().empty());
}

// Unlike SkillSpecialTest, this fixture draws no monster and leaves the counters alone. Each test
// first gives the hero its skill and draws the monster itself.
class SpecialsInBattle : public ::testing::Test {
protected:
    void TearDown() override { b.expectClean(); }

    // Level five is the level from which a cast also brings the skill's special effect. The loop
    // asks for the level again after each upgrade instead of counting calls.
    void ownAtLevelFive(int skillId) {
        hero.addSkill(skillId);
        while (hero.GetSkillLevel(skillId) < 5) {
            hero.addUpgradeSkill(skillId);
        }
    }

    BattleScene b;
    platform::PreferenceStore& store = b.ts.store;
    DataCenter& dc = *DataCenter::instance;
    Player& hero = *Player::instance;
};

// The cast raises the hero's freeze counter to 1, and the monster's half turn right after it uses
// it up. That is why the counter reads 0 at the end and no draws are scripted for the monster.
TEST_F(SpecialsInBattle, TheHerosFreezeStopsTheMonsterInTheSameTurn) {
    ownAtLevelFive(2);  // Glacier, index 2 after FireBall and Heal
    b.drawMonster();
    b.heroSkill(2);
    b.readyBattle();
    EXPECT_EQ(b.briefs(), (std::vector<std::string>{"hero Glacier 2", "monster Freezing 0"}));
    EXPECT_EQ(dc.hero.freeze, 0);
}

// Two casts in one turn raise the counter to 2. The monster's half turns in the first and second
// turn take one each, 2 to 1 to 0, and in the third turn it acts again.
TEST_F(SpecialsInBattle, FreezesStackAndEachSkippedHalfTurnUsesOne) {
    ownAtLevelFive(2);
    b.drawMonster();
    b.heroSkill(2, 6).heroSkill(2);  // Glacier twice, the second as the combo
    b.readyBattle();
    EXPECT_EQ(dc.hero.freeze, 1);
    // The next turn runs during the wait, so its draws have to be queued beforehand. The monster
    // gets none this time because it is still frozen.
    b.heroMiss();
    b.wait(0.4);
    EXPECT_EQ(dc.hero.freeze, 0);
    b.heroMiss().monsterMiss();
    b.wait(0.4);
    EXPECT_EQ(b.briefs(), (std::vector<std::string>{"hero Glacier 2", "hero Glacier 2 Combo",
                                                    "monster Freezing 0", "hero Miss 0", "monster Freezing 0",
                                                    "hero Miss 0", "monster Monster Miss 0"}));
}

TEST_F(SpecialsInBattle, AnElementBonusRaisesLaterSkillsAlreadyInTheComboAndEndsWithTheBattle) {
    ownAtLevelFive(21);  // Combustion: fire, 3; its effect raises the fire bonus
    b.drawMonster();
    // Six points are exactly what the two skills deal with the bonus: Combustion 3, then FireBall
    // 2 + 1 = 3. Without the bonus the monster would be left with 1.
    store.setInt("monsterHp", 6);
    b.heroSkill(2, 6).heroSkill(0);  // Combustion with a combo, then FireBall
    b.readyBattle();
    EXPECT_EQ(b.briefs(), (std::vector<std::string>{"hero Combustion 3", "hero FireBall 3 Combo"}));
    EXPECT_EQ(store.getInt("monsterHp"), 0);
    // The kill does not clear the bonus. It is still 1 here and drops to 0 once the wait has
    // brought up the end of the battle.
    EXPECT_EQ(dc.hero.fireBurf, 1);
    // Ending the battle takes one draw, queued before the wait in which it is used.
    b.draws({0});
    b.wait(0.4);
    EXPECT_EQ(dc.GreyCardTitle->text(), "win");
    EXPECT_EQ(dc.hero.fireBurf, 0);
    // The bonus is not left in the store either, so it cannot be read back from there after the
    // battle.
    EXPECT_FALSE(store.hasKey("FireBurf"));
}

}  // namespace
}  // namespace deepdeck
