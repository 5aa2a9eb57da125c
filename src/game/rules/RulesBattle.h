#pragma once

#include <cstddef>
#include <limits>

#include "game/rules/Arith.h"
#include "game/rules/BattleSide.h"
#include "game/rules/Events.h"
#include "game/rules/RulesDraw.h"
#include "game/rules/Tables.h"

namespace deepdeck::rules {

/// Of the 36 pairs (a, b) with a from 1 to 5, exactly h hit: every a up to q = h / 6, and for
/// a = q + 1 every b up to the remainder.
constexpr bool isHit(int a, int b, int hitRatio) {
    const long long h = hitRatio;
    const long long q = h >= 0 ? h / 6 : -((-h + 5) / 6);  // rounded down, also below 0
    const long long r = h - 6 * q;
    return a <= q || (a == q + 1 && b <= r);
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
    if (const AdOfferNumbers* offer = r.table().adOfferAt(p.killCount())) {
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

}  // namespace deepdeck::rules
