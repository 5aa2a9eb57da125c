/*
 * Finds the bonus field of a skill's element through a table of member pointers, one lookup for
 * both the writable reference and the skill's total. For an element outside the table skillValue
 * adds no bonus, while burf requires a valid one.
 */
#include "game/battle/BattleSide.h"

#include <array>
#include <cassert>
#include <cstddef>

namespace deepdeck {

namespace {

// Indexed by Skill::SkillProperty: physics, ice, fire, lightning, holy, arcane, nature.
constexpr std::array<int BattleSide::*, 7> kBurfOf{
    &BattleSide::physicsBurf, &BattleSide::iceBurf,    &BattleSide::fireBurf,  &BattleSide::lightningBurf,
    &BattleSide::holyBurf,    &BattleSide::arcaneBurf, &BattleSide::natureBurf};
static_assert(kBurfOf.size() == static_cast<std::size_t>(Skill::SkillProperty::nature) + 1,
              "every element needs its bonus field, in the order of Skill::SkillProperty");

// Null for a value outside the enumeration.
int BattleSide::*burfOf(Skill::SkillProperty element) {
    // A negative value would turn into a huge unsigned index, so one comparison covers both ends.
    const auto index = static_cast<std::size_t>(element);
    return index < kBurfOf.size() ? kBurfOf[index] : nullptr;
}

}  // namespace

int& BattleSide::burf(Skill::SkillProperty element) {
    int BattleSide::*field = burfOf(element);
    assert(field != nullptr && "BattleSide::burf: the element is not one of the seven");
    return this->*field;
}

int BattleSide::skillValue(const Skill& skill) const {
    int BattleSide::*field = burfOf(skill.skillProperty);
    // A skill of value 3 with a bonus of 2 for its element gives 5.
    return skill.skillValue + (field != nullptr ? this->*field : 0);
}

// The elemental bonuses are reset too, so DataCenter reloads the hero's afterwards.
void BattleSide::clear() {
    *this = BattleSide{};
}

}  // namespace deepdeck
