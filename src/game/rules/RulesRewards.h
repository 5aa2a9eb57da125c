#pragma once

#include <algorithm>
#include <cstddef>

#include "game/rules/Events.h"
#include "game/rules/RulesDraw.h"
#include "game/rules/Tables.h"

namespace deepdeck::rules {

// ---- the rewards and the full charge ---------------------------------------------------------

/// Draws in [min, count) until tierOf(index) is at most the hero's level. A level below every tier
/// (a store the game never writes) takes the first draw instead of drawing for ever.
template <typename R, typename TierOf>
int drawWithinLevel(R& r, int min, int count, TierOf tierOf) {
    const int level = r.hero().playerLevel();
    bool reachable = false;
    for (int i = min; i < count && !reachable; ++i) {
        reachable = tierOf(i) <= level;
    }
    int index = draw(r, min, count);
    if (!reachable) {
        r.rewardLevelUnreachable(level);
        return index;
    }
    while (tierOf(index) > level) {
        index = draw(r, min, count);
    }
    return index;
}

/// A random item of the hero's tier or below, never the starting item; one already owned is shown
/// and changes nothing.
template <typename R>
void RewardItem(R& r) {
    const BalanceTable& t = r.table();
    const int index = drawWithinLevel(r, t.itemRewardFrom, static_cast<int>(t.items.size()),
                                      [&t](int i) { return t.items[static_cast<std::size_t>(i)].itemClass; });
    r.itemRewarded(index);
    r.hero().addItem(t.items[static_cast<std::size_t>(index)].itemId);
    r.stats({Stat::hp, Stat::mp, Stat::armor, Stat::gold});
}

/// A random skill of the hero's tier or below; one already owned is shown and changes nothing.
template <typename R>
void RewardSkill(R& r) {
    const BalanceTable& t = r.table();
    r.cue(Cue::rewardSkill);
    const int index = drawWithinLevel(r, 0, static_cast<int>(t.skills.size()),
                                      [&t](int i) { return t.skills[static_cast<std::size_t>(i)].skillClass; });
    r.skillRewarded(index);
    // Skills change no bar: the header is not redrawn.
    r.hero().addSkill(t.skills[static_cast<std::size_t>(index)].skillId);
}

/// The grey rewards show the drawn amount, also when the cap grants less.
template <typename R>
void greyReward(R& r, RewardKind kind) {
    auto& p = r.hero();
    const BalanceTable& t = r.table();
    switch (kind) {
        case RewardKind::armor: {
            r.cue(Cue::rewardArmor);
            const int n = draw(r, t.rewardArmor.min, t.rewardArmor.max);
            p.addPlayerArmor(n);
            r.greyRewarded(kind, n);
            break;
        }
        case RewardKind::gold:
            r.cue(Cue::rewardGold);
            p.addGold(t.rewardGold);
            r.greyRewarded(kind, t.rewardGold);
            break;
        case RewardKind::heal: {
            r.cue(Cue::rewardHeal);
            const int n = draw(r, t.rewardHeal.min, t.rewardHeal.max);
            p.addPlayerHp(n);
            r.greyRewarded(kind, n);
            break;
        }
        case RewardKind::mana: {
            r.cue(Cue::rewardMana);
            const int n = draw(r, t.rewardMana.min, t.rewardMana.max);
            p.addPlayerMp(n);
            r.greyRewarded(kind, n);
            break;
        }
        case RewardKind::item:
        case RewardKind::skill:
            break;
    }
}

/// The reward page after a won battle: draws a and b (both every time), grants one reward. An elite
/// also refills HP, MP and armor first and always gives an item or a skill. Returns the reward.
template <typename R>
RewardKind Reward(R& r) {
    auto& p = r.hero();
    auto& m = r.monster();
    const BalanceTable& t = r.table();
    r.rewardStart();
    const int a = draw(r, 1, 7);
    const int b = draw(r, 1, 7);
    const auto ai = static_cast<std::size_t>(std::clamp(a, 1, 6) - 1);
    const auto bi = static_cast<std::size_t>(std::clamp(b, 1, 6) - 1);
    const bool elite = m.BossMonster;
    RewardKind kind = elite ? t.eliteRewards[ai] : t.rewards[ai][bi];
    if (elite) {
        // The refill comes first, so an item that changes nothing still leaves the hero full.
        m.BossMonster = false;
        p.playerHp(p.playerMaxHp());
        p.playerMp(p.playerMaxMp());
        p.playerArmor(p.playerMaxArmor());
        r.stats({Stat::hp, Stat::mp, Stat::armor, Stat::gold});
        // An elite's table names only items and skills; anything else counts as an item.
        if (kind != RewardKind::skill) {
            kind = RewardKind::item;
        }
    }
    r.rewardDrawn(kind, elite);
    const bool onCard = kind == RewardKind::item || kind == RewardKind::skill;
    r.rewardPanel(onCard);
    if (kind == RewardKind::item) {
        RewardItem(r);
    } else if (kind == RewardKind::skill) {
        RewardSkill(r);
    } else {
        greyReward(r, kind);
    }
    return kind;
}

/// Spends all gold on one to three random charges. The caller checks the gold.
template <typename R>
void GoldCharge(R& r) {
    auto& p = r.hero();
    r.cue(Cue::goldCharge);
    p.gold(0);
    r.stats({Stat::gold});
    r.chargeOpened();
    // All three are drawn every time, in this order, whichever charges they end up deciding.
    const int a = draw(r, 1, 7);
    const int b = draw(r, 1, 7);
    const int c = draw(r, 1, 7);
    // The first draw picks a row by its pair (1-2, 3-4, 5-6); a second draw of the same pair adds the
    // row's second charge, the next stat in the cycle HP, MP, armor, HP, and a third of the same pair
    // after that raises the hit rate too.
    const auto pair = [](int d) { return (d - 1) / 2; };
    const auto charge = [&r, &p](Charge which, int y) {
        r.chargeLine(which, y);
        switch (which) {
            case Charge::hp:
                p.playerHp(p.playerMaxHp());
                r.stats({Stat::hp});
                break;
            case Charge::mp:
                p.playerMp(p.playerMaxMp());
                r.stats({Stat::mp});
                break;
            case Charge::armor:
                p.playerArmor(p.playerMaxArmor());
                r.stats({Stat::armor});
                break;
            case Charge::hitRatio:
                // Clamped at maxHitRatio: at the cap the line still shows and the rate stays.
                p.addHitRatio(2);
                break;
        }
    };
    constexpr Charge kCycle[] = {Charge::hp, Charge::mp, Charge::armor, Charge::hp};
    const int row = std::clamp(pair(a), 0, 2);
    charge(kCycle[row], 30);
    if (pair(b) == pair(a)) {
        charge(kCycle[row + 1], 0);
        if (pair(c) == pair(a)) {
            charge(Charge::hitRatio, -30);
        }
    }
}

}  // namespace deepdeck::rules
