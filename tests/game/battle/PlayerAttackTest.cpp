#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/state/Player.h"
#include "support/BattleFixture.h"
#include "support/BattleScene.h"

namespace deepdeck {
namespace {

using test::BattleScene;

// The hero owns FireBall (index 0: attack, fire, 2) and Heal (index 1: heal, nature, 2) in a new game.
constexpr int kFireBall = 0;
constexpr int kHeal = 1;

class PlayerAttackTest : public test::BattleFixture {
protected:
    // The hit points are written after the monster is drawn, so whatever the draw stored for them
    // is overridden and the arithmetic in the tests can start from 50.
    PlayerAttackTest() {
        b.drawMonster();
        // A monster that survives whatever a test throws at it, unless the test says otherwise.
        store.setInt("monsterHp", 50);
    }

    // Takes a skill's id, which is not its index in the hero's list: Heal is index 1 but id 5,
    // FireBall index 0 but id 1. The loop asks for the level again after each upgrade, so a skill
    // already at toLevel is left alone.
    void levelUp(int skillId, int toLevel) {
        while (hero.GetSkillLevel(skillId) < toLevel) {
            hero.addUpgradeSkill(skillId);
        }
    }
};

// Here a is the first draw and b the second; hit is the outcome expected for that pair.
struct HitCase {
    int hitRatio, a, b;
    bool hit;
};

// GoogleTest finds this overload by argument lookup and uses it to name a failing case in words
// instead of raw bytes.
void PrintTo(const HitCase& c, std::ostream* out) {
    *out << "hit ratio " << c.hitRatio << ", draws " << c.a << " " << c.b << (c.hit ? ": hit" : ": miss");
}

class HeroHitOrMiss : public PlayerAttackTest, public ::testing::WithParamInterface<HitCase> {};

// The cases agree with one rule: number the pairs (a - 1) * 6 + b, and a pair hits when its number
// is at most the hit ratio. With ratio 7, draws 2 1 give 7 and hit, while 2 2 give 8 and miss.
TEST_P(HeroHitOrMiss, TheHitRatioDecidesByTheFirstDrawAndRefinesByTheSecond) {
    const HitCase c = GetParam();
    store.setInt("hitRatio", c.hitRatio);
    b.draws({c.a, c.b, 0});  // the pair, then the hit or miss sound
    b.heroTurn();
    EXPECT_EQ(b.briefs(), std::vector<std::string>{c.hit ? "hero Attack 1" : "hero Miss 0"});
    // A normal hit takes one point, 50 to 49; a miss leaves the stored value alone.
    EXPECT_EQ(store.getInt("monsterHp"), c.hit ? 49 : 50);
}

// The pairs sit on both sides of each limit. For ratio 15 = 2 * 6 + 3, draws 3 3 are the last hit
// and 3 4 the first miss; ratio 0 misses even with 1 1, and ratio 30 still hits with 5 6.
INSTANTIATE_TEST_SUITE_P(Boundaries, HeroHitOrMiss,
                         ::testing::Values(HitCase{0, 1, 1, false}, HitCase{5, 1, 5, true},
                                           HitCase{5, 1, 6, false}, HitCase{5, 2, 1, false},
                                           HitCase{7, 1, 6, true}, HitCase{7, 2, 1, true},
                                           HitCase{7, 2, 2, false}, HitCase{15, 2, 6, true},
                                           HitCase{15, 3, 3, true}, HitCase{15, 3, 4, false},
                                           HitCase{15, 4, 1, false}, HitCase{30, 5, 6, true}));

// Counts hits over the whole range instead of at the limits. The first draw stops at 5 because a 6
// picks a skill, where the hit ratio plays no part.
TEST_F(PlayerAttackTest, OfTheThirtyPairsBelowSixExactlyTheHitRatioHits) {
    for (int h : {0, 5, 7, 15, 30}) {
        store.setInt("hitRatio", h);
        int hits = 0;
        for (int a = 1; a <= 5; ++a) {
            for (int bb = 1; bb <= 6; ++bb) {
                b.draws({a, bb, 0});
                // Hit points keep falling within one ratio, so a hit is recognised by comparing
                // with the value just before the turn, not with 50.
                const int before = store.getInt("monsterHp");
                b.heroTurn();
                hits += store.getInt("monsterHp") < before ? 1 : 0;
            }
        }
        EXPECT_EQ(hits, h) << "hit ratio " << h;
        // The five ratios add up to 57 hits, more than the 50 points. Without the refill the
        // monster would die during the last ratio, and a dead monster ends the half turn before
        // any draw is taken.
        store.setInt("monsterHp", 50);
    }
}

TEST_F(PlayerAttackTest, AFrozenHeroOnlyLosesTheHalfTurnAndItsEffectsWait) {
    // A freeze is counted on the side that caused it, so the monster's counter is what holds the
    // hero. The hero's own fireDot, in the same way, burns the monster.
    dc.monster.freeze = 2;
    dc.hero.fireDot = 1;
    dc.hero.healDot = 1;
    dc.hero.manaDot = 1;
    b.heroTurn();
    EXPECT_EQ(b.briefs(), std::vector<std::string>{"hero Freezing 0"});
    EXPECT_EQ(b.rows()[0].picture, "SpellBook/SpellBookPreface_8");
    // One skipped half turn uses one of the two freezes. The three tick counters stay at 1 because
    // a frozen half turn ends before the ticks, and no draws are scripted because none are taken.
    EXPECT_EQ(dc.monster.freeze, 1);
    EXPECT_EQ(dc.hero.fireDot, 1);
    EXPECT_EQ(dc.hero.healDot, 1);
    EXPECT_EQ(dc.hero.manaDot, 1);
}

// The fire tick takes the last hit point, 1 to 0, yet the half turn carries on: heal and mana
// tick, and FireBall is still cast, paid for and logged. The monster gets no row after that.
TEST_F(PlayerAttackTest, AFireTickThatKillsStillLetsTheOtherTicksAndTheDrawnActionRun) {
    store.setInt("monsterHp", 1);
    hero.playerHp(5);
    hero.playerMp(5);
    dc.hero.fireDot = 1;
    dc.hero.healDot = 1;
    dc.hero.manaDot = 1;
    b.heroSkill(kFireBall, 6);  // a combo drawn after the kill ends at once, without draws
    b.readyBattle();
    EXPECT_EQ(b.briefs(),
              (std::vector<std::string>{"hero Fire 1", "hero Heal 1", "hero Mana 1", "hero FireBall 2"}));
    EXPECT_EQ(store.getInt("monsterHp"), 0);
    EXPECT_EQ(hero.playerHp(), 6);
    EXPECT_EQ(hero.playerMp(), 5);  // +1 from the tick, -1 for the cast
    EXPECT_EQ(dc.hero.fireDot, 0);
    EXPECT_EQ(dc.hero.healDot, 0);
    EXPECT_EQ(dc.hero.manaDot, 0);
    // The end of the battle comes during the wait and takes one more draw, so that draw has to be
    // queued first.
    b.draws({0});
    b.wait(0.4);
    EXPECT_EQ(dc.GreyCardTitle->text(), "win");
}

TEST_F(PlayerAttackTest, TheTicksThatDoNotKillShowOnTheBattleCardInOrder) {
    // The counter is the number of ticks left, not their strength: one tick deals 1 damage, 50 to
    // 49, and lowers the counter from 2 to 1.
    dc.hero.fireDot = 2;
    hero.playerHp(3);
    b.heroMiss();
    b.heroTurn();
    EXPECT_EQ(b.briefs(), (std::vector<std::string>{"hero Fire 1", "hero Miss 0"}));
    EXPECT_EQ(b.rows()[0].picture, "SpellBook/SpellBookPreface_21");
    EXPECT_EQ(b.rows()[0].monsterHp, "49 ( 0 )");
    EXPECT_EQ(dc.hero.fireDot, 1);
    // The card still shows the tick's picture once the turn is over, although the miss was logged
    // after it.
    EXPECT_EQ(dc.LoadSecondCardImg->sprite().path(), "SpellBook/SpellBookPreface_21");
}

// The fire tick is a blow like any other: armor takes it first. Each case: the monster's armor and
// hit points before the tick, and after it.
struct FireTickCase {
    int armor, hp;
    int armorAfter, hpAfter;
};

void PrintTo(const FireTickCase& c, std::ostream* out) {
    *out << "monster " << c.hp << " ( " << c.armor << " ) -> " << c.hpAfter << " ( " << c.armorAfter << " )";
}

class HeroFireTick : public PlayerAttackTest, public ::testing::WithParamInterface<FireTickCase> {};

TEST_P(HeroFireTick, HitsTheMonstersArmorBeforeItsHitPoints) {
    const FireTickCase c = GetParam();
    store.setInt("monsterArmor", c.armor);
    store.setInt("monsterHp", c.hp);
    dc.hero.fireDot = 1;
    // A miss as the hero's own action changes neither armor nor hit points, so the difference
    // comes from the tick alone.
    b.heroMiss();
    b.heroTurn();
    // The row says 1 even when armor absorbs the tick and the hit points stay as they were.
    EXPECT_EQ(b.briefs(), (std::vector<std::string>{"hero Fire 1", "hero Miss 0"}));
    // The status text puts hit points first and armor in brackets: armor 2 with 5 hit points
    // becomes "5 ( 1 )".
    const std::string status = std::to_string(c.hpAfter) + " ( " + std::to_string(c.armorAfter) + " )";
    EXPECT_EQ(b.rows()[0].monsterHp, status);
    EXPECT_EQ(store.getInt("monsterArmor"), c.armorAfter);
    EXPECT_EQ(store.getInt("monsterHp"), c.hpAfter);
    EXPECT_EQ(dc.hero.fireDot, 0);
}

INSTANTIATE_TEST_SUITE_P(Armor, HeroFireTick,
                         ::testing::Values(FireTickCase{0, 5, 0, 4}, FireTickCase{1, 5, 0, 5},
                                           FireTickCase{2, 5, 1, 5}, FireTickCase{3, 5, 2, 5},
                                           // Armor saves a monster on its last hit point.
                                           FireTickCase{1, 1, 0, 1}, FireTickCase{0, 1, 0, 0}));

// Only a skill drawn with a = 6 and b = 6 brings a further action, and only that action's row says
// "Combo". Every pair of draws, with a hit ratio at which every normal attack hits and one at which
// every one misses.
struct ComboCase {
    int a, b, hitRatio;
};

void PrintTo(const ComboCase& c, std::ostream* out) {
    *out << "draws " << c.a << " " << c.b << ", hit ratio " << c.hitRatio;
}

class ComboTrigger : public PlayerAttackTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ComboTrigger, OnlyASkillWithSixSixBringsAComboRow) {
    const ComboCase c = GetParam();
    store.setInt("hitRatio", c.hitRatio);
    // Ratio 30 covers each pair up to 5 6 and ratio 0 covers none, so the row of a normal attack
    // is known without looking at the draws.
    const std::string normal = c.hitRatio == 30 ? "hero Attack 1" : "hero Miss 0";
    std::vector<std::string> expected;
    // A first draw of 6 casts a skill whatever the hit ratio is. The second draw then only decides
    // whether a further action follows.
    if (c.a == 6) {
        b.heroSkill(kFireBall, c.b);
        expected.push_back("hero FireBall 2");
        if (c.b == 6) {
            b.draws({1, 1, 0});  // the combo's own pair and its sound; the hit ratio decides
            expected.push_back(normal + " Combo");
        }
    } else {
        b.draws({c.a, c.b, 0});  // the pair and its hit or miss sound
        expected.push_back(normal);
    }
    b.heroTurn();
    // An extra action would draw beyond the script and write a row more (TearDown checks the draws).
    EXPECT_EQ(b.briefs(), expected);
}

// Builds 2 * 6 * 6 = 72 cases, the full square of draws for each of the two extreme hit ratios.
std::vector<ComboCase> everyPair() {
    std::vector<ComboCase> cases;
    for (int hitRatio : {0, 30}) {
        for (int a = 1; a <= 6; ++a) {
            for (int bb = 1; bb <= 6; ++bb) {
                cases.push_back({a, bb, hitRatio});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryPair, ComboTrigger, ::testing::ValuesIn(everyPair()));

struct HealCase {
    int level;
    int healDotAfter;
};

class HealAtFullHitPoints : public PlayerAttackTest, public ::testing::WithParamInterface<HealCase> {};

// With 6 of 6 hit points the cast is free, so mana stays at 6 while the row still shows the
// nominal 2. The lasting effect does not depend on the payment: at level 5 healDot goes from 0 to
// 1, at level 4 it stays 0.
TEST_P(HealAtFullHitPoints, CostsNothingShowsTheValueAndStillAddsTheEffectFromLevelFive) {
    levelUp(5, GetParam().level);
    b.heroSkill(kHeal);
    b.heroTurn();
    EXPECT_EQ(b.briefs(), std::vector<std::string>{"hero Heal 2"});
    EXPECT_EQ(hero.playerHp(), 6);
    EXPECT_EQ(hero.playerMp(), 6);
    EXPECT_EQ(dc.hero.healDot, GetParam().healDotAfter);
    EXPECT_EQ(b.ts.effects.played().back(), "magic1");
}

INSTANTIATE_TEST_SUITE_P(Levels, HealAtFullHitPoints,
                         ::testing::Values(HealCase{1, 0}, HealCase{4, 0}, HealCase{5, 1}));

// Heals 5 + 2 = 7, which is cut to the maximum of 6. Because there was something to heal, the cast
// costs a mana point, 6 to 5.
TEST_F(PlayerAttackTest, AHealBelowFullHitPointsCostsOneManaAndIsCapped) {
    hero.playerHp(5);
    b.heroSkill(kHeal);
    b.heroTurn();
    EXPECT_EQ(hero.playerHp(), 6);
    EXPECT_EQ(hero.playerMp(), 5);
    EXPECT_EQ(b.rows()[0].playerHp, "6 ( 1 )");
}

TEST_F(PlayerAttackTest, ASkillWithoutManaIsNamedAsSuchAndItsSixSixStillBringsTheCombo) {
    hero.playerMp(0);
    levelUp(1, 5);  // even at level 5 the effect needs a cast
    // The second 6 queues a combo even though the skill itself cannot be paid for; the miss that
    // follows is that combo's action.
    b.heroSkill(kFireBall, 6).heroMiss();
    b.heroTurn();
    EXPECT_EQ(b.briefs(), (std::vector<std::string>{"hero not enough MP 0", "hero Miss 0 Combo"}));
    EXPECT_EQ(b.rows()[0].picture, "SpellBook/SpellBookPreface_18");
    EXPECT_EQ(hero.playerMp(), 0);
    EXPECT_EQ(store.getInt("monsterHp"), 50);
    EXPECT_EQ(dc.hero.fireDot, 0);
    // Stops the test here if fewer than two sounds were played, since the next check reads index
    // 1.
    ASSERT_GE(b.ts.effects.played().size(), 2u);
    EXPECT_EQ(b.ts.effects.played()[1], "specialClick1");  // after the monster's voice
}

// FireBall's 2 plus the fire bonus of 1 makes 3. Armor takes 2 of it and drops to 0, and the
// remaining 1 brings the hit points from 6 to 5.
TEST_F(PlayerAttackTest, ASkillHitsArmorFirstWithItsElementBonus) {
    store.setInt("monsterArmor", 2);
    store.setInt("monsterHp", 6);
    dc.hero.fireBurf = 1;
    b.heroSkill(kFireBall);
    b.heroTurn();
    EXPECT_EQ(b.briefs(), std::vector<std::string>{"hero FireBall 3"});
    EXPECT_EQ(store.getInt("monsterArmor"), 0);
    EXPECT_EQ(store.getInt("monsterHp"), 5);
    EXPECT_EQ(hero.playerMp(), 5);
    EXPECT_EQ(dc.LoadSecondCardImg->sprite().path(), "SpellBook/SpellBookPreface_18");
    // The list of sounds goes back to the fixture's constructor, so the drawn monster's voice
    // comes before the spell.
    EXPECT_EQ(b.ts.effects.played(), (std::vector<std::string>{"dragon2", "spell2"}));
}

TEST_F(PlayerAttackTest, TheRowsOfACombosLinksComeInOrderAndOnlyTheLinksAreMarked) {
    hero.addSkill(4);  // Roar: attack, physics, 2; its effect gives 2 armor and writes a row
    levelUp(4, 5);
    // Roar is added behind the two skills of a new game, which gives it index 2.
    const int kRoar = 2;
    b.heroSkill(kRoar, 6).heroSkill(kRoar, 6).heroHit();
    b.heroTurn();
    EXPECT_EQ(b.briefs(), (std::vector<std::string>{"hero Roar 2", "hero Armor 2", "hero Roar 2 Combo",
                                                    "hero Armor 2", "hero Attack 1 Combo"}));
    // Two Roars and a normal hit deal 2 + 2 + 1 = 5. Only the two casts cost mana, 6 to 4.
    EXPECT_EQ(store.getInt("monsterHp"), 45);
    EXPECT_EQ(hero.playerMp(), 4);
}

TEST_F(PlayerAttackTest, AComboLinkSkipsTheFreezeAndTheTicks) {
    dc.monster.freeze = 1;
    dc.hero.fireDot = 1;
    b.heroMiss();
    // The argument true runs the action as a link of a combo. Freezes and ticks belong to the
    // start of a half turn, so a link leaves their counters alone and they are not used up twice.
    b.heroTurn(true);
    EXPECT_EQ(b.briefs(), std::vector<std::string>{"hero Miss 0 Combo"});
    EXPECT_EQ(dc.monster.freeze, 1);
    EXPECT_EQ(dc.hero.fireDot, 1);
}

TEST_F(PlayerAttackTest, ADeadMonsterEndsTheHalfTurnBeforeAnything) {
    store.setInt("monsterHp", 0);
    dc.monster.freeze = 1;
    // No draws are queued: the half turn returns before it logs a row, uses up the freeze or
    // draws.
    b.heroTurn();
    EXPECT_TRUE(b.rows().empty());
    EXPECT_EQ(dc.monster.freeze, 1);
}

// When keyPresent is false, doubleDamage is never stored.
struct ExtraCase {
    bool keyPresent;
    int doubleDamage;
    std::vector<int> extraDraw;  // empty: no draw is made
    int monsterHp;
    std::vector<std::string> rows;
};

class AdditionalAttack : public PlayerAttackTest, public ::testing::WithParamInterface<ExtraCase> {};

// With the key stored, the extra blow comes when the draw is at most its value: with 2, a draw of
// 2 grants it and a 3 does not. A value of 0 still takes a draw but cannot succeed.
TEST_P(AdditionalAttack, OnlyTheKeyGrantsItAndItsValueIsTheChanceInSixths) {
    const ExtraCase c = GetParam();
    if (c.keyPresent) {
        store.setInt("DoubleDamage", c.doubleDamage);
    }
    store.setInt("monsterHp", c.monsterHp);
    b.heroHit();
    for (int d : c.extraDraw) {
        b.extraAttack(d);
    }
    b.heroTurn();
    EXPECT_EQ(b.briefs(), c.rows);
}

const std::vector<std::string> kOneBlow{"hero Attack 1"};
const std::vector<std::string> kTwoBlows{"hero Attack 1", "hero Additional Attack 1"};

INSTANTIATE_TEST_SUITE_P(Cases, AdditionalAttack,
                         ::testing::Values(ExtraCase{false, 6, {}, 50, kOneBlow},
                                           ExtraCase{true, 2, {2}, 50, kTwoBlows},
                                           ExtraCase{true, 2, {3}, 50, kOneBlow},
                                           ExtraCase{true, 0, {1}, 50, kOneBlow},
                                           ExtraCase{true, 6, {6}, 50, kTwoBlows},
                                           // A blow that kills is never followed by a second.
                                           ExtraCase{true, 6, {}, 1, kOneBlow}));

// Each bar grid holds one child per point. The mana is set to 3 before the turn, so 3 children
// show that the hit rebuilt the bar from the current value.
TEST_F(PlayerAttackTest, AHitRefreshesTheStatBarsFromTheStore) {
    hero.playerMp(3);
    b.heroHit();
    b.heroTurn();
    EXPECT_EQ(b.scene.scene.scene().findAs<platform::GridNode>("HeaderPanel/MpBarGrid")->childCount(), 3u);
    EXPECT_EQ(b.scene.scene.scene().findAs<platform::GridNode>("HeaderPanel/HpBarGrid")->childCount(), 6u);
    EXPECT_EQ(b.scene.scene.scene().findAs<platform::GridNode>("HeaderPanel/ArmorBarGrid")->childCount(), 1u);
}

}  // namespace
}  // namespace deepdeck
