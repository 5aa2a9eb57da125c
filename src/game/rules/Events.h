#pragma once

#include <array>

#include "game/rules/Tables.h"

namespace deepdeck::rules {

/// A moment the scene marks with a sound or music (see Rules.h for who raises which). Some of the
/// scene's sound choosers draw from the run's random source; PresentationDraws says which, so a run
/// without a scene makes the same draws.
enum class Cue {
    battleMusic,  // a battle starts (the chooser draws)
    battleMana,   // the battle-start mana of an item
    noMana,       // the hero has no mana to cast
    heroHeal,     // the hero casts a heal
    heroSpell,    // the hero casts an attack skill
    hit,          // a normal hit of the hero (the chooser draws)
    miss,         // a miss of the hero (the chooser draws)
    help,         // the hero is left on 1 HP without armor (the chooser draws)
    eventGold,    // a gold card (the chooser draws)
    eventMana,    // a mana card
    eventHeal,    // a heal card
    rewardSkill,  // a skill reward
    rewardArmor,  // an armor reward
    rewardGold,   // a gold reward (the chooser draws)
    rewardHeal,   // a healing reward
    rewardMana,   // a mana reward
    levelUpCard,  // the level-up card opens
    goldCharge,   // the full charge
};

/// Whose half-turn wrote a battle log row.
enum class Side { hero, monster };

/// What a battle log row reports.
enum class RowKind {
    battleMana,   // the battle-start mana (value: the item's full amount)
    frozen,       // the half-turn is skipped
    fireTick,     // 1 damage to the other side
    healTick,     // 1 hit point
    manaTick,     // 1 mana
    noMana,       // a skill drawn without mana to cast it (the row's skill)
    cast,         // a skill cast (the row's skill; value: its value)
    attack,       // a normal hit (value: the damage)
    again,        // the additional attack of an item (value: the damage)
    miss,         // a normal attack that missed
    armor,        // special: +2 armor
    fullArmor,    // special: armor to the maximum
    mana,         // special: +2 mana
    manaBurn,     // special: the other side loses 2 mana
};

/// One row of the battle log, as data: the scene turns it into texts and pictures, the simulator
/// counts it or drops it. The hit points and armor are read by whoever draws the row, at once.
struct LogRow {
    Side side = Side::hero;
    RowKind kind = RowKind::attack;
    int value = 0;
    bool combo = false;
};

/// What the battle card shows during a hero's half-turn.
enum class Picture { monster, fireTick, healTick, manaTick, attack };

/// One line of the full charge.
enum class Charge { hp, mp, armor, hitRatio };

/// How a battle ended.
enum class Outcome { none, won, lost };

}  // namespace deepdeck::rules
