#pragma once

#include "game/catalog/Skill.h"

namespace deepdeck {

/// One side's effects on the battle under way, the hero's or the monster's: what its skills' special
/// effects have added and later half-turns use up. Each effect adds 1, so effects stack. Memory only:
/// a battle ends with both sides cleared (the hero's bonuses then reloaded from the store).
struct BattleSide {
    // Pending ticks.
    /// Ticks of 1 damage (armor first) to the other side, at the start of this side's half-turns.
    int fireDot = 0;
    /// Half-turns the other side has still to skip.
    int freeze = 0;
    /// Ticks of 1 hit point to this side, at the start of its half-turns.
    int healDot = 0;
    /// Ticks of 1 mana to this side, at the start of its half-turns.
    int manaDot = 0;
    // Element bonuses ("burf"), added to the value of every skill of that element this side casts.
    int iceBurf = 0;
    int fireBurf = 0;
    int lightningBurf = 0;
    int holyBurf = 0;
    int physicsBurf = 0;
    int arcaneBurf = 0;
    int natureBurf = 0;

    /// The bonus field of an element (`fire` → `fireBurf`); asserts on a value outside the enumeration.
    int& burf(Skill::SkillProperty element);
    /// A skill's value in this side's hands: its `skillValue` plus the bonus of its element (plus
    /// nothing for an element outside the enumeration).
    int skillValue(const Skill& skill) const;
    /// Every counter and bonus back to 0.
    void clear();
};

}  // namespace deepdeck
