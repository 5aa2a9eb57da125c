/*
 * Maps a skill's element to the bonus field that belongs to it through a table of member pointers,
 * so reading and changing a bonus share one lookup. The two differ outside the enumeration:
 * burfOf() gives 0, while burf() must return a real field and asserts.
 */
#include "game/rules/BattleSide.h"

#include <array>
#include <cassert>

namespace deepdeck::rules {

namespace {

// Indexed by SkillProperty: physics, ice, fire, lightning, holy, arcane, nature.
constexpr std::array<int BattleSide::*, 7> kBurfOf{
    &BattleSide::physicsBurf, &BattleSide::iceBurf,    &BattleSide::fireBurf,  &BattleSide::lightningBurf,
    &BattleSide::holyBurf,    &BattleSide::arcaneBurf, &BattleSide::natureBurf};
// This checks the count alone; the order of the table must be kept in step by hand.
static_assert(kBurfOf.size() == static_cast<std::size_t>(SkillProperty::nature) + 1,
              "every element needs its bonus field, in the order of SkillProperty");

// Null for a value outside the enumeration.
int BattleSide::*fieldOf(SkillProperty element) {
    // A negative value turns into a very large index, so the single upper bound rejects it too.
    const auto index = static_cast<std::size_t>(element);
    return index < kBurfOf.size() ? kBurfOf[index] : nullptr;
}

}  // namespace

int& BattleSide::burf(SkillProperty element) {
    int BattleSide::*field = fieldOf(element);
    assert(field != nullptr && "BattleSide::burf: the element is not one of the seven");
    return this->*field;
}

int BattleSide::burfOf(SkillProperty element) const {
    int BattleSide::*field = fieldOf(element);
    return field != nullptr ? this->*field : 0;
}

void BattleSide::clear() {
    *this = BattleSide{};
}

}  // namespace deepdeck::rules
