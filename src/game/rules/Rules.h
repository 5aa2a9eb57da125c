#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>

#include "game/rules/Arith.h"
#include "game/rules/BattleSide.h"
#include "game/rules/Events.h"
#include "game/rules/Tables.h"

namespace deepdeck::rules {

// The rules of a run, written once for the game and the simulator. Each function takes the run `r`,
// which gives the state and hears what happened:
//
//   r.hero(), r.monster()        the two sides' stats (the game's Player and Monster, in the store, or
//                                the simulator's HeroState and MonsterState), with their stat operations
//   r.random()                   the run's random source (range(min, max), max excluded)
//   r.table()                    the balance numbers
//   r.heroSide(), r.monsterSide()  the effects on the battle under way (BattleSide)
//   r.hasBattleBeforeMana(), r.hasDoubleDamage()  whether the item bonus exists at all
//   r.specialsOn()               whether skill specials apply (the game: its skill catalog exists)
//
// and hooks, each called at the moment the thing happens, so the scene paints, plays and logs exactly
// where it always did (a scene's sound chooser may draw: see PresentationDraws.h):
//
//   cue(Cue)                     a sound or music moment
//   stats({Stat...})             the header should redraw these stats
//   damage(Side, amount)         a blow landed on that side, right after it was applied
//   monsterHpChanged             the monster's hit points are stored: a battle starts, a half-turn ends
//   turnStarted                  a turn of the battle begins (both sides alive)
//   battleEnded(Outcome)         a battle's end and its consequences are all in place
//   row(LogRow), skillRow(LogRow, skill)      a battle log row (a skill's own row names the skill)
//   battleCard(Picture), battleCardSkill(skill)  what the battle card shows
//   battleShown, battleLogCleared, battleUnderWay, battleEnding, battleWon, wonShown, battleLost,
//   adOffer(offer), monsterLevelAnnounced     the steps of a battle's start and end
//   eventStart, eventDrawn(kind), eventShown(kind, amount), scrollChosen, monsterChosen, eventEnd,
//   monsterCount, monsterVoice(i), monsterShown(i), monsterEntryDmg(i), monsterSkillsShown
//                                the event card and the monster card
//   rewardStart, rewardDrawn(kind, elite), rewardPanel(onCard), itemRewarded(i), skillRewarded(i),
//   greyRewarded(kind, amount)   the reward page
//   skillRaised(id, level), chargeOpened, chargeLine(charge, y)   the level-up card, the full charge
//   noHeroSkill, noMonsterSkill, noSkillToRaise, rewardLevelUnreachable(level)
//                                a store the game never writes (the scene logs it once)
//
// The draws of the rules come in a fixed order: "both draws are made every time, even when the first
// decides" wherever two dice are rolled. The game's run is SceneRun (game/battle), the simulator's
// SimRun (Simulator.cpp).

/// Of the 36 pairs (a, b) with a from 1 to 5, exactly h hit: every a up to q = h / 6, and for
/// a = q + 1 every b up to the remainder.
constexpr bool isHit(int a, int b, int hitRatio) {
    const long long h = hitRatio;
    const long long q = h >= 0 ? h / 6 : -((-h + 5) / 6);  // rounded down, also below 0
    const long long r = h - 6 * q;
    return a <= q || (a == q + 1 && b <= r);
}

template <typename R>
int draw(R& r, int min, int max) {
    return r.random().range(min, max);
}

/// An index in [0, count), clamped: a source that answers outside its range cannot index past a list.
template <typename R>
int drawIndex(R& r, int count) {
    return std::clamp(draw(r, 0, count), 0, count - 1);
}

template <typename R>
void loadHeroBonuses(R& r) {
    auto& p = r.hero();
    BattleSide& hero = r.heroSide();
    hero.iceBurf = p.IceBurf();
    hero.fireBurf = p.FireBurf();
    hero.lightningBurf = p.LightningBurf();
    hero.holyBurf = p.HolyBurf();
    hero.physicsBurf = p.PhysicsBurf();
    hero.arcaneBurf = p.ArcaneBurf();
    hero.natureBurf = p.NatureBurf();
}

/// Zeroes the effects of both sides and reloads the hero's bonuses.
template <typename R>
void clearStatus(R& r) {
    r.heroSide().clear();
    loadHeroBonuses(r);
    r.monsterSide().clear();
}

// ---- skill specials --------------------------------------------------------------------------

/// A special effect of a skill cast at its enhanced level. Most add 1 to a counter of the caster's
/// side; four change a stat at once and write a row of the caster. The hero's and the monster's differ
/// only in whose stats change; the rows show the nominal amount also when a cap cut the change.
template <typename R, typename AddArmor, typename MaxArmor, typename AddMp, typename BurnMp>
void runSpecial(R& r, Side who, BattleSide& side, SkillSpecial special, AddArmor addArmor, MaxArmor maxArmor,
                AddMp addMp, BurnMp burnOpponentMp) {
    using S = SkillSpecial;
    switch (special) {
        case S::freeze:
            ++side.freeze;
            break;
        case S::armor:
            addArmor(2);
            r.row(LogRow{who, RowKind::armor, 2, false});
            break;
        case S::fullArmor:
            addArmor(maxArmor());
            r.row(LogRow{who, RowKind::fullArmor, 0, false});
            break;
        case S::fireDot:
            ++side.fireDot;
            break;
        case S::healDot:
            ++side.healDot;
            break;
        case S::mana:
            addMp(2);
            r.row(LogRow{who, RowKind::mana, 2, false});
            break;
        case S::manaDot:
            ++side.manaDot;
            break;
        case S::manaBurn:
            burnOpponentMp(2);
            r.row(LogRow{who, RowKind::manaBurn, 2, false});
            break;
        case S::fireBurf:
            ++side.burf(SkillProperty::fire);
            break;
        case S::iceBurf:
            ++side.burf(SkillProperty::ice);
            break;
        case S::lightningBurf:
            ++side.burf(SkillProperty::lightning);
            break;
        case S::holyBurf:
            ++side.burf(SkillProperty::holy);
            break;
        case S::physicsBurf:
            ++side.burf(SkillProperty::physics);
            break;
        case S::arcaneBurf:
            ++side.burf(SkillProperty::arcane);
            break;
        case S::natureBurf:
            ++side.burf(SkillProperty::nature);
            break;
    }
}

template <typename R>
void SkillSpecialRun(R& r, SkillSpecial special) {
    auto& p = r.hero();
    auto& m = r.monster();
    runSpecial(
        r, Side::hero, r.heroSide(), special, [&p](int n) { p.addPlayerArmor(n); },
        [&p] { return p.playerMaxArmor(); }, [&p](int n) { p.addPlayerMp(n); }, [&m](int n) { m.subMonsterMp(n); });
}

template <typename R>
void MonsterSkillSpecialRun(R& r, SkillSpecial special) {
    auto& p = r.hero();
    auto& m = r.monster();
    runSpecial(
        r, Side::monster, r.monsterSide(), special, [&m](int n) { m.addMonsterArmor(n); },
        [&m] { return m.monsterMaxArmor(); }, [&m](int n) { m.addMonsterMp(n); }, [&p](int n) { p.subPlayerMp(n); });
}

// ---- the battle ------------------------------------------------------------------------------

/// The hero's normal attack on a hit, and the additional attack an item may grant.
template <typename R>
void PlayerNormalAttack(R& r, bool combo) {
    auto& p = r.hero();
    auto& m = r.monster();
    r.cue(Cue::hit);
    r.battleCard(Picture::attack);
    const int damage = p.playerDmg();
    m.subMonsterArmorHp(damage);
    r.damage(Side::monster, damage);
    r.row(LogRow{Side::hero, RowKind::attack, damage, combo});
    // Only the presence of the bonus grants the attack; its value is the chance in sixths.
    if (m.monsterHp() >= 1 && r.hasDoubleDamage()) {
        const int d = draw(r, 1, 7);
        if (d <= p.DoubleDamage()) {
            const int again = p.playerDmg();
            m.subMonsterArmorHp(again);
            r.damage(Side::monster, again);
            r.row(LogRow{Side::hero, RowKind::again, again, combo});
        }
    }
}

/// The hero's half-turn; `combo` marks its rows and skips the freeze and over-time steps.
template <typename R>
void PlayerAttack(R& r, bool combo) {
    auto& p = r.hero();
    auto& m = r.monster();
    // Also what ends a combo chain once the monster has died.
    if (m.monsterHp() <= 0) {
        return;
    }
    if (!combo) {
        BattleSide& hero = r.heroSide();
        BattleSide& foe = r.monsterSide();
        // The other side's freeze: this half-turn is skipped, ticks and all.
        if (foe.freeze >= 1) {
            --foe.freeze;
            r.row(LogRow{Side::hero, RowKind::frozen, 0, false});
            return;
        }
        // The three ticks run even when the fire tick has just killed the monster.
        if (hero.fireDot >= 1) {
            --hero.fireDot;
            m.subMonsterArmorHp(1);
            r.damage(Side::monster, 1);
            r.battleCard(Picture::fireTick);
            r.row(LogRow{Side::hero, RowKind::fireTick, 1, false});
        }
        if (hero.healDot >= 1) {
            --hero.healDot;
            p.addPlayerHp(1);
            r.battleCard(Picture::healTick);
            r.row(LogRow{Side::hero, RowKind::healTick, 1, false});
        }
        if (hero.manaDot >= 1) {
            --hero.manaDot;
            p.addPlayerMp(1);
            r.battleCard(Picture::manaTick);
            r.row(LogRow{Side::hero, RowKind::manaTick, 1, false});
        }
    }

    const int a = draw(r, 1, 7);
    const int b = draw(r, 1, 7);

    if (a == 6 && !p.playerSkillList.empty()) {
        const auto& skill = *p.playerSkillList[static_cast<std::size_t>(
            drawIndex(r, static_cast<int>(p.playerSkillList.size())))];
        const int v = r.heroSide().skillValue(skill);
        if (p.playerMp() <= 0) {
            r.cue(Cue::noMana);
            r.skillRow(LogRow{Side::hero, RowKind::noMana, 0, combo}, skill);
        } else {
            r.battleCardSkill(skill);
            if (skill.skillType == SkillType::heal) {
                r.cue(Cue::heroHeal);
                // At full hit points the heal costs nothing and does nothing.
                if (p.playerHp() != p.playerMaxHp()) {
                    p.subPlayerMp(1);
                    p.addPlayerHp(v);
                }
            } else {
                r.cue(Cue::heroSpell);
                p.subPlayerMp(1);
                m.subMonsterArmorHp(v);
                r.damage(Side::monster, v);
            }
            r.skillRow(LogRow{Side::hero, RowKind::cast, v, combo}, skill);
            if (p.GetSkillLevel(skill.skillId) >= r.table().progression.skillLevelUpLevel && r.specialsOn()) {
                SkillSpecialRun(r, skill.skillSpecial);
            }
        }
        if (b == 6) {
            PlayerAttack(r, true);
        }
    } else {
        if (a == 6) {
            // A hero without skills (a stored list the game never writes) has nothing to cast: the 6
            // is judged like any other number, which makes it a miss.
            r.noHeroSkill();
        }
        if (isHit(a, b, p.hitRatio())) {
            PlayerNormalAttack(r, combo);
        } else {
            r.cue(Cue::miss);
            r.row(LogRow{Side::hero, RowKind::miss, 0, combo});
        }
    }
    r.stats({Stat::hp, Stat::mp, Stat::armor});
    r.monsterHpChanged();
}

/// The monster's half-turn.
template <typename R>
void MonsterAttack(R& r) {
    auto& p = r.hero();
    auto& m = r.monster();
    if (p.playerHp() <= 0) {
        return;
    }
    BattleSide& hero = r.heroSide();
    BattleSide& foe = r.monsterSide();
    // The other side's freeze: this half-turn is skipped, ticks and all.
    if (hero.freeze >= 1) {
        --hero.freeze;
        r.row(LogRow{Side::monster, RowKind::frozen, 0, false});
        return;
    }
    // The ticks, and the rest of the half-turn, run even when the fire tick has just killed the hero.
    if (foe.fireDot >= 1) {
        --foe.fireDot;
        p.subPlayerArmorHp(1);
        r.damage(Side::hero, 1);
        r.row(LogRow{Side::monster, RowKind::fireTick, 1, false});
    }
    if (foe.healDot >= 1) {
        --foe.healDot;
        m.addMonsterHp(1);
        r.row(LogRow{Side::monster, RowKind::healTick, 1, false});
    }
    if (foe.manaDot >= 1) {
        --foe.manaDot;
        m.addMonsterMp(1);
        r.row(LogRow{Side::monster, RowKind::manaTick, 1, false});
    }

    // A blow that leaves the hero on the last hit point without armor makes the hero cry for help.
    auto cryCheck = [&r, &p] {
        if (p.playerHp() == 1 && p.playerArmor() == 0) {
            r.cue(Cue::help);
        }
    };

    const int a = draw(r, 1, 7);
    const int b = draw(r, 1, 7);

    if (a == 6 && !m.monsterPickSkillList.empty()) {
        const auto& skill = *m.monsterPickSkillList[static_cast<std::size_t>(
            drawIndex(r, static_cast<int>(m.monsterPickSkillList.size())))];
        const int v = foe.skillValue(skill);
        if (m.monsterMp() <= 0) {
            r.skillRow(LogRow{Side::monster, RowKind::noMana, 0, false}, skill);
        } else {
            // Every monster skill costs 1 mana, a heal at full hit points too.
            m.subMonsterMp(1);
            if (skill.skillType == SkillType::heal) {
                m.addMonsterHp(v);
            } else {
                p.subPlayerArmorHp(v);
                r.damage(Side::hero, v);
                cryCheck();
            }
            r.skillRow(LogRow{Side::monster, RowKind::cast, v, false}, skill);
            if (m.BossMonster && r.specialsOn()) {
                MonsterSkillSpecialRun(r, skill.skillSpecial);
            }
        }
    } else {
        if (a == 6) {
            // A card always picks at least one fighting skill from the known ones; a monster that knows
            // none (a stored list the game never writes) judges the 6 like any other number.
            r.noMonsterSkill();
        }
        if (isHit(a, b, m.monsterHitRatio())) {
            const int damage = m.monsterDmg();
            p.subPlayerArmorHp(damage);
            r.damage(Side::hero, damage);
            cryCheck();
            r.row(LogRow{Side::monster, RowKind::attack, damage, false});
        } else {
            r.row(LogRow{Side::monster, RowKind::miss, 0, false});
        }
    }
    r.stats({Stat::armor, Stat::hp});
    r.monsterHpChanged();
}

/// After every won battle, once the kill count has been raised: every monsterLevelEvery-th kill
/// raises the level, the stats and the known skills, and announces it (r.monsterLevelAnnounced()).
template <typename R>
void monsterLevelUp(R& r) {
    const Progression& rules = r.table().progression;
    auto& m = r.monster();
    if (r.hero().killCount() % rules.monsterLevelEvery != 0) {
        return;
    }
    const int level = saturate(wide(m.monsterLevel()) + 1);
    m.monsterLevel(level);
    if (level % rules.monsterMpEvery == 0) {
        m.monsterMaxMp(saturate(wide(m.monsterMaxMp()) + 1));
    }
    if (level >= rules.monsterHpFrom) {
        m.monsterMaxHp(saturate(wide(m.monsterMaxHp()) + 1));
    }
    if (m.monsterHitRatio() < m.monsterMaxHitRatio()) {
        m.addHitRatio(rules.monsterHitStep);
    }
    for (const LevelSkills& learnt : rules.monsterSkills) {
        if (learnt.level == level) {
            for (int id : learnt.skills) {
                m.addSkill(id);
            }
        }
    }
    if (level == rules.monsterDmgLevel) {
        // The next card writes the entry's damage over this before any battle reads it.
        m.monsterDmg(saturate(wide(m.monsterDmg()) + 1));
    }
    r.monsterLevelAnnounced();
}

template <typename R>
void wonBattle(R& r) {
    auto& p = r.hero();
    auto& m = r.monster();
    r.battleWon();
    const int killsBefore = p.killCount();
    p.killCount(killsBefore < std::numeric_limits<int>::max() ? killsBefore + 1 : killsBefore);
    // The elite flag stays set: the reward page reads and clears it.
    r.wonShown();
    if (const AdOfferSpec* offer = r.table().adOfferAt(p.killCount())) {
        r.adOffer(*offer);
    }
    m.monsterMp(0);
    monsterLevelUp(r);
    p.levelUpOn(r.table().progression);
}

/// The end of a battle a side has lost: the consequences, then the result the scene shows.
template <typename R>
Outcome endBattle(R& r) {
    r.battleEnding();
    clearStatus(r);
    if (r.hero().playerHp() <= 0) {
        r.battleLost();
        r.monster().BossMonster = false;
        r.battleEnded(Outcome::lost);
        return Outcome::lost;
    }
    if (r.monster().monsterHp() <= 0) {
        wonBattle(r);
        r.battleEnded(Outcome::won);
        return Outcome::won;
    }
    return Outcome::none;
}

/// One turn while both sides live (the hero's half-turn first, the monster's only while it lives);
/// otherwise the end of the battle. Returns none while the battle goes on.
template <typename R>
Outcome Battle(R& r) {
    if (r.hero().playerHp() >= 1 && r.monster().monsterHp() >= 1) {
        r.turnStarted();
        r.battleCard(Picture::monster);
        PlayerAttack(r, false);
        if (r.monster().monsterHp() >= 1) {
            MonsterAttack(r);
        }
        return Outcome::none;
    }
    return endBattle(r);
}

/// Starts a battle against the monster the last card drew, and runs its first turn at once.
template <typename R>
Outcome ReadyBattle(R& r) {
    r.cue(Cue::battleMusic);
    loadHeroBonuses(r);
    r.battleShown();
    auto& m = r.monster();
    m.addMonsterMp(m.monsterMaxMp());
    r.battleLogCleared();
    if (r.hasBattleBeforeMana()) {
        auto& p = r.hero();
        r.cue(Cue::battleMana);
        const int mana = p.BattleBeforeMana();
        p.addPlayerMp(mana);
        // The row shows the item's full amount, also when the cap cut it.
        r.row(LogRow{Side::hero, RowKind::battleMana, mana, false});
    }
    r.battleUnderWay();
    r.monsterHpChanged();
    return Battle(r);
}

// ---- the cards -------------------------------------------------------------------------------

/// A monster of level n fights with n different skills, but it knows at most the whole catalog: the
/// pick also ends once every different known skill is in it, or it would never end.
template <typename M, typename R>
void pickFightingSkills(R& r, M& m) {
    m.monsterPickSkillList.clear();
    int known = 0;
    for (std::size_t i = 0; i < m.monsterSkillList.size(); ++i) {
        bool earlier = false;
        for (std::size_t j = 0; j < i && !earlier; ++j) {
            earlier = m.monsterSkillList[j]->skillId == m.monsterSkillList[i]->skillId;
        }
        known += earlier ? 0 : 1;
    }
    const int count = static_cast<int>(m.monsterSkillList.size());
    while (static_cast<int>(m.monsterPickSkillList.size()) < known &&
           static_cast<long long>(m.monsterPickSkillList.size()) < m.monsterLevel()) {
        const int index = std::clamp(draw(r, 0, count), 0, count - 1);
        const auto* skill = m.monsterSkillList[static_cast<std::size_t>(index)];
        const bool picked = std::any_of(m.monsterPickSkillList.begin(), m.monsterPickSkillList.end(),
                                        [skill](const auto* s) { return s->skillId == skill->skillId; });
        if (!picked) {
            m.monsterPickSkillList.push_back(skill);
        }
    }
}

/// Draws the monster of a monster card: the entry, the elite flag, full hit points and the skills it
/// fights with. Returns the entry's index.
template <typename R>
int SelectMonster(R& r) {
    auto& m = r.monster();
    const int count = r.monsterCount();
    const int index = drawIndex(r, count);
    r.monsterVoice(index);
    if (m.monsterLevel() >= r.table().progression.eliteFrom) {
        const int a = draw(r, 1, 7);
        const int b = draw(r, 1, 7);
        if (a == 6 && b == 6) {
            m.BossMonster = true;
        }
    }
    r.monsterShown(index);
    m.monsterDmg(r.monsterEntryDmg(index));
    m.monsterHp(m.monsterMaxHp());
    pickFightingSkills(r, m);
    r.monsterSkillsShown();
    return index;
}

/// Draws one event card (two draws, both made every time) and applies it. A mana or heal card drawn at
/// full mana or hit points draws a whole new card in its place. Returns the card shown.
template <typename R>
CardKind mainEvent(R& r) {
    auto& p = r.hero();
    const BalanceTable& t = r.table();
    r.eventStart();
    const int a = draw(r, 1, 7);
    const int b = draw(r, 1, 7);
    CardKind card = t.eventCard(a, b, p.playerLevel());
    r.eventDrawn(card);
    switch (card) {
        case CardKind::gold:
            r.cue(Cue::eventGold);
            // Shown even at full gold: the cap keeps the gold at its maximum.
            p.addGold(t.eventGold);
            r.eventShown(CardKind::gold, t.eventGold);
            break;
        case CardKind::mana:
            if (p.playerMp() == p.playerMaxMp()) {
                card = mainEvent(r);
                break;
            }
            {
                r.cue(Cue::eventMana);
                const int n = draw(r, t.eventMana.min, t.eventMana.max);
                p.addPlayerMp(n);
                // The drawn amount, even when the cap let less through.
                r.eventShown(CardKind::mana, n);
            }
            break;
        case CardKind::heal:
            if (p.playerHp() == p.playerMaxHp()) {
                card = mainEvent(r);
                break;
            }
            {
                r.cue(Cue::eventHeal);
                const int n = draw(r, t.eventHeal.min, t.eventHeal.max);
                p.addPlayerHp(n);
                r.eventShown(CardKind::heal, n);
            }
            break;
        case CardKind::scroll:
            // The level-up itself waits for the swipe, which opens the level-up card.
            r.scrollChosen();
            break;
        case CardKind::monster:
            r.monsterChosen();
            SelectMonster(r);
            break;
    }
    r.eventEnd();
    return card;
}

/// The skill level-up card: one random owned skill goes up a level (any level, no limit). Returns the
/// skill's id, or 0 when the hero owns none.
template <typename R>
int LevelUpCardActive(R& r) {
    auto& p = r.hero();
    r.cue(Cue::levelUpCard);
    const auto& owned = p.playerSkillIdList;
    if (owned.empty()) {
        // A hero always owns skills; only a store the game never writes leaves none.
        r.noSkillToRaise();
        return 0;
    }
    const int skillId = owned[static_cast<std::size_t>(drawIndex(r, static_cast<int>(owned.size())))];
    p.addUpgradeSkill(skillId);
    r.skillRaised(skillId, p.GetSkillLevel(skillId));
    return skillId;
}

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
