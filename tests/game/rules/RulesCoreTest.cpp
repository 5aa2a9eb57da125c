/*
 * Checks the rule tables by counting pairs (a, b) in thirty-sixths, and the hero's run state by
 * driving it through items and damage. Expected chances are written as sums of winning pairs so
 * that each can be checked by hand, and the hero test reads a figure back right after the step
 * that changes it.
 */
#include <numeric>

#include <gtest/gtest.h>

#include "game/rules/Rules.h"
#include "game/rules/RunState.h"
#include "game/rules/Tables.h"

namespace deepdeck::rules {
namespace {

TEST(BalanceTableChances, EventChancesFollowTheHeroLevel) {
    const BalanceTable& t = builtInTable();
    const auto monster = static_cast<std::size_t>(CardKind::monster);
    const auto heal = static_cast<std::size_t>(CardKind::heal);
    // a = 4 with b >= 4, a = 5 with b <= level + 2, a = 6 with b >= 3.
    struct Case {
        int level;
        double monsters;
        double heals;
    };
    // At level 1 the row a = 5 takes b <= 3, so monsters get 3 + 3 + 4 = 10 of 36. A row has six
    // values of b, so from level 4 on the bound no longer matters: level 9 asks for b <= 11 and
    // still gets 6.
    for (const Case c : {Case{1, 3 + 3 + 4, 6 + 3}, Case{2, 3 + 4 + 4, 6 + 2}, Case{4, 3 + 6 + 4, 6}, Case{9, 3 + 6 + 4, 6}}) {
        const auto p = t.eventChances(c.level);
        EXPECT_NEAR(std::accumulate(p.begin(), p.end(), 0.0), 1.0, 1e-12) << c.level;
        EXPECT_NEAR(p[monster] * 36, c.monsters, 1e-9) << "level " << c.level;
        EXPECT_NEAR(p[heal] * 36, c.heals, 1e-9) << "level " << c.level;
    }
    const auto elite = t.rewardChances(true);
    EXPECT_DOUBLE_EQ(elite[static_cast<std::size_t>(RewardKind::item)] + elite[static_cast<std::size_t>(RewardKind::skill)], 1.0);
}

TEST(HeroStateDefaults, UnwrittenHitPointsFollowTheirMaximumAsAMissingStoreKeyDoes) {
    BalanceTable t = builtInTable();
    t.items.push_back({99, ItemType::Hp, 3, 1, ItemProperty::up, ItemShape::potion});
    HeroState hero(t);
    EXPECT_EQ(hero.playerHp(), 6);
    hero.addItem(99);
    EXPECT_EQ(hero.playerMaxHp(), 9);
    EXPECT_EQ(hero.playerHp(), 9) << "never written: reads the new maximum";
    hero.subPlayerArmorHp(3);  // 1 armor absorbs, 2 come off
    EXPECT_EQ(hero.playerArmor(), 0);
    EXPECT_EQ(hero.playerHp(), 7);
    hero.playerMaxHp(12);
    EXPECT_EQ(hero.playerHp(), 7) << "once written it keeps its value";
    // The battle tests for the two bonuses by their existence, not their value.
    EXPECT_FALSE(hero.hasDoubleDamage());
    hero.addItem(8);
    EXPECT_TRUE(hero.hasDoubleDamage());
    EXPECT_EQ(hero.DoubleDamage(), 2);
    hero.addItem(8);
    EXPECT_EQ(hero.DoubleDamage(), 2) << "an item is owned once, its effect applied once";
}

TEST(HitTable, HitRatioCountsHitsOutOfThirtySix) {
    // With a from 1 to 5 there are 30 pairs, so 0 and 30 are the two ends of the range. 7 fills
    // neither whole rows of six nor whole columns of five.
    for (int h : {0, 7, 15, 30}) {
        int hits = 0;
        for (int a = 1; a <= 5; ++a) {
            for (int b = 1; b <= 6; ++b) {
                hits += isHit(a, b, h) ? 1 : 0;
            }
        }
        EXPECT_EQ(hits, h) << "hit ratio " << h;
    }
}

}  // namespace
}  // namespace deepdeck::rules
