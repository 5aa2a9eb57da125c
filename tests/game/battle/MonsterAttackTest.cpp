#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/state/Player.h"
#include "support/BattleFixture.h"
#include "support/BattleScene.h"
#include "ui/hud/Header.h"

namespace deepdeck {
namespace {

using test::BattleScene;

// Indexes into the known skills of a new game's monster (1, 2, 3, 4, 5) for drawMonster's pick.
constexpr int kPickFireBall = 0;
constexpr int kPickGlacier = 1;
// The index is one less than the skill's id here: index 4 picks the skill with id 5.
constexpr int kPickHeal = 4;

class MonsterAttackTest : public test::BattleFixture {
protected:
    // Either of two voices counts as the cry, and the whole list of played effects is searched, so
    // a cry at any moment since the scene was built is found.
    bool cried() const {
        const std::vector<std::string>& played = b.ts.effects.played();
        return std::count(played.begin(), played.end(), "helpMe") +
                   std::count(played.begin(), played.end(), "leave") >
               0;
    }
};

TEST_F(MonsterAttackTest, AFrozenMonsterOnlyLosesTheHalfTurnAndItsEffectsWait) {
    b.drawMonster();
    // Builds the hit point bar at the full 6 before the hit points drop to 3, so that a refresh
    // during the frozen half turn would show as a different child count.
    Header::instance->AllDisplay();
    // A freeze is kept on the side that caused it: the hero's counter is what stops the monster,
    // and the lost half turn uses it up.
    dc.hero.freeze = 1;
    dc.monster.fireDot = 1;
    dc.monster.healDot = 1;
    hero.playerHp(3);
    b.monsterTurn();
    EXPECT_EQ(b.briefs(), std::vector<std::string>{"monster Freezing 0"});
    EXPECT_FALSE(b.rows()[0].hero);
    EXPECT_EQ(dc.hero.freeze, 0);
    EXPECT_EQ(dc.monster.fireDot, 1);
    EXPECT_EQ(dc.monster.healDot, 1);
    EXPECT_EQ(hero.playerHp(), 3);
    // No refresh: the bar still shows the hit points of its last rebuild.
    EXPECT_EQ(Header::instance->HpBarGrid->childCount(), 6u);
}

struct HitCase {
    int hitRatio, a, b;
    bool hit;
};

void PrintTo(const HitCase& c, std::ostream* out) {
    *out << "hit ratio " << c.hitRatio << ", draws " << c.a << " " << c.b << (c.hit ? ": hit" : ": miss");
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MonsterHitOrMiss : public MonsterAttackTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(MonsterHitOrMiss, TheMonstersHitRatioDecidesLikeTheHeros) {
    const HitCase c = GetParam();
    b.drawMonster();
    store.setInt("monsterHitRatio", c.hitRatio);
    b.monsterPair(c.a, c.b);
    b.monsterTurn();
    EXPECT_EQ(b.briefs(),
              std::vector<std::string>{c.hit ? "monster Monster Attack 1" : "monster Monster Miss 0"});
    EXPECT_EQ(b.rows()[0].picture, "RPG_inventory/axe");
    // The hero starts with 1 armor, which a hit for 1 uses up and a miss leaves alone.
    EXPECT_EQ(hero.playerArmor(), c.hit ? 0 : 1);
}

// The cases agree with ranking a pair as (a - 1) * 6 + b and hitting when the rank is at most the
// ratio. At ratio 7 the draws 2 1 rank 7 and hit, while 2 2 rank 8 and miss; at ratio 0 even 1 1,
// rank 1, misses.
INSTANTIATE_TEST_SUITE_P(Boundaries, MonsterHitOrMiss,
                         ::testing::Values(HitCase{0, 1, 1, false}, HitCase{7, 1, 6, true},
                                           HitCase{7, 2, 1, true}, HitCase{7, 2, 2, false},
                                           HitCase{7, 3, 1, false}, HitCase{30, 5, 6, true}));

TEST_F(MonsterAttackTest, ArmorTakesTheFirstBlowAndTheNextComesOffTheHitPoints) {
    b.drawMonster();
    b.monsterHit();
    b.monsterTurn();
    b.monsterHit();
    b.monsterTurn();
    const std::vector<test::LogRow> rows = b.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].playerHp, "6 ( 0 )");
    EXPECT_EQ(rows[1].playerHp, "5 ( 0 )");
    EXPECT_FALSE(cried());
}

TEST_F(MonsterAttackTest, AFireTickThatKillsTheHeroCriesNotButTheMonsterStillStrikes) {
    b.drawMonster();
    hero.playerHp(1);
    hero.playerArmor(0);
    dc.monster.fireDot = 1;
    // The tick comes after the check for a dead hero, so the attack of the same half turn still
    // runs and needs its own queued hit. It finds 0 hit points and leaves them at 0.
    b.heroMiss().monsterHit();
    b.readyBattle();
    EXPECT_EQ(b.briefs(),
              (std::vector<std::string>{"hero Miss 0", "monster Fire 1", "monster Monster Attack 1"}));
    EXPECT_EQ(b.rows()[1].picture, "SpellBook/SpellBookPreface_21");
    EXPECT_EQ(hero.playerHp(), 0);
    EXPECT_FALSE(cried());
    b.wait(0.4);
    EXPECT_EQ(dc.GreyCardTitle->text(), "Lose");
}

// The monster's fire tick hurts the hero like a blow: armor first. Each case: the hero's armor and
// hit points before the tick, and after it.
struct FireTickCase {
    int armor, hp;
    int armorAfter, hpAfter;
};

void PrintTo(const FireTickCase& c, std::ostream* out) {
    *out << "hero " << c.hp << " ( " << c.armor << " ) -> " << c.hpAfter << " ( " << c.armorAfter << " )";
}

class MonsterFireTick : public MonsterAttackTest, public ::testing::WithParamInterface<FireTickCase> {};

TEST_P(MonsterFireTick, HitsTheHerosArmorBeforeItsHitPoints) {
    const FireTickCase c = GetParam();
    b.drawMonster();
    // Raised before the armor is set, so the cases with 2 and 3 armor stay within the maximum.
    hero.playerMaxArmor(3);
    hero.playerArmor(c.armor);
    hero.playerHp(c.hp);
    dc.monster.fireDot = 1;
    // With a miss after it, the tick is the only thing that can change the hero's numbers.
    b.monsterMiss();
    b.monsterTurn();
    EXPECT_EQ(b.briefs(), (std::vector<std::string>{"monster Fire 1", "monster Monster Miss 0"}));
    const std::string status = std::to_string(c.hpAfter) + " ( " + std::to_string(c.armorAfter) + " )";
    EXPECT_EQ(b.rows()[0].playerHp, status);
    EXPECT_EQ(hero.playerArmor(), c.armorAfter);
    EXPECT_EQ(hero.playerHp(), c.hpAfter);
    EXPECT_EQ(dc.monster.fireDot, 0);
}

INSTANTIATE_TEST_SUITE_P(Armor, MonsterFireTick,
                         ::testing::Values(FireTickCase{0, 5, 0, 4}, FireTickCase{1, 5, 0, 5},
                                           FireTickCase{2, 5, 1, 5}, FireTickCase{3, 5, 2, 5},
                                           // Armor saves a hero on the last hit point.
                                           FireTickCase{1, 1, 0, 1}, FireTickCase{0, 1, 0, 0}));

struct CryCase {
    int hp, armor, damage;
    bool cry;
};

class CryForHelp : public MonsterAttackTest, public ::testing::WithParamInterface<CryCase> {};

TEST_P(CryForHelp, ABlowThatLeavesTheLastHitPointWithoutArmorCries) {
    const CryCase c = GetParam();
    b.drawMonster();
    hero.playerHp(c.hp);
    hero.playerArmor(c.armor);
    store.setInt("monsterDmg", c.damage);
    b.monsterHit();
    // The cry's draw is queued only where a cry is expected, so the silent cases have nothing
    // prepared for one.
    if (c.cry) {
        b.cry();
    }
    b.monsterTurn();
    EXPECT_EQ(cried(), c.cry);
}

// With 2 hit points, 1 armor and 2 damage, the armor takes 1 and the hit points fall to 1, so the
// hero cries. With 1 hit point and 2 armor, a point of armor is left and there is no cry; a blow
// that takes the last hit point is silent as well.
INSTANTIATE_TEST_SUITE_P(Cases, CryForHelp,
                         ::testing::Values(CryCase{2, 0, 1, true}, CryCase{1, 2, 1, false},
                                           CryCase{3, 0, 1, false}, CryCase{2, 1, 2, true},
                                           CryCase{1, 0, 1, false}));

TEST_F(MonsterAttackTest, ASkillBlowCriesToo) {
    b.drawMonster(0, {kPickFireBall});
    // A new game's monster has a maximum mana of 0, so both the maximum and the current value are
    // raised before it can cast.
    store.setInt("monsterMaxMp", 1);
    store.setInt("monsterMp", 1);
    hero.playerHp(3);
    hero.playerArmor(0);
    b.monsterSkill(0).cry();
    b.monsterTurn();
    EXPECT_EQ(b.briefs(), std::vector<std::string>{"monster FireBall 2"});
    EXPECT_TRUE(cried());
}

TEST_F(MonsterAttackTest, ALevelOneMonsterHasNoManaToCastWith) {
    b.drawMonster(0, {kPickFireBall});
    b.heroMiss().monsterSkill(0);
    b.readyBattle();  // fills the mana to its maximum, 0 at level 1
    // A skill that cannot be paid for still uses up the half turn: no plain attack follows, and
    // the hero keeps 6 ( 1 ).
    EXPECT_EQ(b.briefs(), (std::vector<std::string>{"hero Miss 0", "monster not enough MP 0"}));
    EXPECT_EQ(b.rows()[1].picture, "SpellBook/SpellBookPreface_18");
    EXPECT_EQ(b.rows()[1].playerHp, "6 ( 1 )");
}

TEST_F(MonsterAttackTest, AMonsterHealCostsOneManaEvenAtFullHitPoints) {
    b.drawMonster(0, {kPickHeal});
    store.setInt("monsterMaxMp", 2);
    store.setInt("monsterMp", 2);
    b.monsterSkill(0);
    b.monsterTurn();
    // The row shows the skill's value, not the hit points gained, which are none at 6 of 6.
    EXPECT_EQ(b.briefs(), std::vector<std::string>{"monster Heal 2"});
    EXPECT_EQ(store.getInt("monsterMp"), 1);
    EXPECT_EQ(store.getInt("monsterHp"), 6);
}

TEST_F(MonsterAttackTest, TheMonstersElementBonusAddsToItsSkills) {
    b.drawMonster(0, {kPickFireBall});
    store.setInt("monsterMp", 1);
    store.setInt("monsterMaxMp", 1);
    dc.monster.fireBurf = 1;
    b.monsterSkill(0);
    b.monsterTurn();
    EXPECT_EQ(b.briefs(), std::vector<std::string>{"monster FireBall 3"});
    // FireBall's 2 plus the bonus of 1 makes 3: the armor takes 1 and the hit points go from 6 to
    // 4.
    EXPECT_EQ(b.rows()[0].playerHp, "4 ( 0 )");
}

struct EliteCase {
    bool elite;
    std::vector<std::string> rows;
};

class EliteEffects : public MonsterAttackTest, public ::testing::WithParamInterface<EliteCase> {};

TEST_P(EliteEffects, OnlyAnEliteAddsItsSkillsEffect) {
    b.drawMonster(0, {kPickGlacier});
    // Set after the card is drawn, because drawing a card decides this flag itself.
    monster.BossMonster = GetParam().elite;
    // Only the maximum is needed, since readyBattle fills the mana up to it; the cast then brings
    // it back to 0.
    store.setInt("monsterMaxMp", 1);
    b.heroMiss().monsterSkill(0);
    b.readyBattle();
    EXPECT_EQ(store.getInt("monsterMp"), 0);
    EXPECT_EQ(b.rows()[1].playerHp, "5 ( 0 )");
    if (GetParam().elite) {
        // A frozen hero makes no attack and so takes no hit draws. Queuing a hero miss here would
        // hand its draws to the monster.
        b.monsterMiss();  // the hero is frozen in the next turn
    } else {
        b.heroMiss().monsterMiss();
    }
    b.wait(0.4);
    EXPECT_EQ(b.briefs(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EliteEffects,
    ::testing::Values(
        EliteCase{true, {"hero Miss 0", "monster Glacier 2", "hero Freezing 0", "monster Monster Miss 0"}},
        EliteCase{false, {"hero Miss 0", "monster Glacier 2", "hero Miss 0", "monster Monster Miss 0"}}));

TEST_F(MonsterAttackTest, ADeadHeroEndsTheHalfTurnBeforeAnything) {
    b.drawMonster();
    hero.playerHp(0);
    dc.hero.freeze = 1;
    b.monsterTurn();
    EXPECT_TRUE(b.rows().empty());
    // The freeze is still there because the check for a dead hero comes before the one that uses
    // it up.
    EXPECT_EQ(dc.hero.freeze, 1);
}

}  // namespace
}  // namespace deepdeck
