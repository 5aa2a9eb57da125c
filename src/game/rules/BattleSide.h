#pragma once

#include <cstddef>

#include "game/rules/Tables.h"

namespace deepdeck::rules {

/// One side's effects on the battle under way, the hero's or the monster's: what its skills' special
/// effects have added and later half-turns use up. Each effect adds 1, so effects stack. Memory only:
/// a battle ends with both sides cleared (the hero's bonuses then reloaded from its stats).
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
    int& burf(SkillProperty element);
    /// The bonus of an element; 0 for a value outside the enumeration.
    int burfOf(SkillProperty element) const;
    /// A skill's value in this side's hands: its `skillValue` plus the bonus of its element (plus
    /// nothing for an element outside the enumeration). Any record with those two fields will do.
    template <typename SkillRecord>
    int skillValue(const SkillRecord& skill) const {
        return skill.skillValue + burfOf(skill.skillProperty);
    }
    /// Every counter and bonus back to 0.
    void clear();
};

}  // namespace deepdeck::rules
