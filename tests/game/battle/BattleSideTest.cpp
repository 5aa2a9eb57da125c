#include <gtest/gtest.h>

#include "game/rules/BattleSide.h"
#include "game/catalog/Skill.h"
#include "support/TestServices.h"

namespace deepdeck {
namespace {

using P = Skill::SkillProperty;
using rules::BattleSide;

// The bonus of each element is the field named after it, on either side: a skill of one element
// gains that bonus and no other.
TEST(BattleSide, ASkillGainsTheBonusOfItsOwnElementOnly) {
    struct Case {
        P element;
        int BattleSide::*field;
    };
    const Case cases[] = {
        {P::physics, &BattleSide::physicsBurf}, {P::ice, &BattleSide::iceBurf},
        {P::fire, &BattleSide::fireBurf},       {P::lightning, &BattleSide::lightningBurf},
        {P::holy, &BattleSide::holyBurf},       {P::arcane, &BattleSide::arcaneBurf},
        {P::nature, &BattleSide::natureBurf},
    };
    test::TestServices ts;
    BattleSide side;
    // Distinct bonuses, so a skill that read another element's shows.
    int bonus = 1;
    for (const Case& c : cases) {
        side.*c.field = bonus;
        bonus *= 10;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.element));
        const Skill skill(ts.sprites, 1, "Test", 2, 1, 18, Skill::SkillType::attack, c.element, 18,
                          Skill::SkillSpecial::freeze);
        EXPECT_EQ(side.skillValue(skill), 2 + side.*c.field);
        EXPECT_EQ(&side.burf(c.element), &(side.*c.field));
    }

    const Skill outside(ts.sprites, 1, "Test", 2, 1, 18, Skill::SkillType::attack, static_cast<P>(7), 18,
                        Skill::SkillSpecial::freeze);
    EXPECT_EQ(side.skillValue(outside), 2);
}

}  // namespace
}  // namespace deepdeck
