#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/catalog/Item.h"
#include "game/catalog/Skill.h"
#include "game/rules/Tables.h"
#include "support/TestScene.h"

namespace deepdeck {
namespace {

using Lang = platform::Language;
using SS = Skill::SkillSpecial;
using SP = Skill::SkillProperty;

TEST(SkillCatalog, LooksUpOnlyTheIdsOfTheTable) {
    test::TestScene hero;
    struct Case {
        int id;
        const char* name;  // null: no record
    };
    // The misses sit beside the blocks of ids: 0 before the first, 6 and 10 at the ends of the
    // first gap, 16 just after the second block and 26 past the last.
    for (const Case& c :
         {Case{1, "FireBall"}, Case{5, "Heal"}, Case{6, nullptr}, Case{10, nullptr}, Case{11, "Flame Bomb"},
          Case{14, "Charge"}, Case{16, nullptr}, Case{25, "Heal Lv3"}, Case{0, nullptr}, Case{26, nullptr}}) {
        SCOPED_TRACE(c.id);
        const Skill* skill = Skill::instance->findSkill(c.id);
        if (c.name == nullptr) {
            EXPECT_EQ(skill, nullptr);
        } else {
            // Asserted, not just expected, because the next line dereferences the record.
            ASSERT_NE(skill, nullptr);
            EXPECT_EQ(skill->skillName, c.name);
        }
    }
}

TEST(SkillCatalog, RecordsAreOrderedByTierAndCarryTheirPicture) {
    test::TestScene hero;
    const auto& list = Skill::instance->skillList;
    ASSERT_EQ(list.size(), 15u);
    int previousId = 0;
    for (const Skill& skill : list) {
        SCOPED_TRACE(skill.skillId);
        // Strictly greater also rules out duplicate ids, and starting from 0 makes the first id at
        // least 1.
        EXPECT_GT(skill.skillId, previousId);
        previousId = skill.skillId;
        // Integer division gives the tier: 5 / 10 + 1 = 1, 14 / 10 + 1 = 2 and 25 / 10 + 1 = 3.
        EXPECT_EQ(skill.skillClass, skill.skillId / 10 + 1);  // ids 1-5, 11-15, 21-25 by tier
        EXPECT_FALSE(skill.skillImg.empty());
        EXPECT_TRUE(skill.skillImg.path().starts_with("SpellBook/SpellBookPreface_"))
            << skill.skillImg.path();
        // Only the holder's list is filled; a record's own skillList stays empty.
        EXPECT_TRUE(skill.skillList.empty());
    }
    const Skill* fireBall = Skill::instance->findSkill(1);
    EXPECT_EQ(fireBall->skillImg.path(), "SpellBook/SpellBookPreface_18");
    EXPECT_EQ(fireBall->skillSpecial, SS::fireDot);
    EXPECT_EQ(fireBall->skillProperty, SP::fire);
    EXPECT_EQ(Skill::instance->findSkill(14)->skillValue, 2);  // the one tier-2 skill of value 2
    EXPECT_EQ(Skill::instance->findSkill(25)->skillType, Skill::SkillType::heal);
}

TEST(SkillCatalog, NamesFollowTheDeviceLanguageAtCreation) {
    test::TestScene korean(Lang::korean);
    EXPECT_EQ(Skill::instance->findSkill(1)->skillName, "파이어볼");
    EXPECT_EQ(Skill::instance->findSkill(24)->skillName, "조준사격");
}

TEST(SkillCatalog, Descriptions) {
    struct Case {
        Lang language;
        SS special;
        const char* expected;
    };
    // The expected text is a heading followed by a line for the effect, and that line brings its
    // own leading newline. The last case, the number 15 cast to the enum, expects the heading
    // alone with no newline after it.
    const std::vector<Case> cases{
        {Lang::english, SS::freeze, "[ Lv5 Enhanced skill ]\nNext Turn Freezing"},
        {Lang::english, SS::fireDot, "[ Lv5 Enhanced skill ]\nNext Turn +1 Fire Damage"},
        {Lang::english, SS::lightningBurf, "[ Lv5 Enhanced skill ]\nLightning Skill +1"},
        {Lang::english, SS::natureBurf, "[ Lv5 Enhanced skill ]\nNature Skill +1"},
        {Lang::korean, SS::manaBurn, "[ Lv5 강화 스킬 ]\n몬스터에게 -2 MP"},
        // These second lines read the same on every device.
        {Lang::korean, SS::armor, "[ Lv5 강화 스킬 ]\n+2 ARMOR"},
        {Lang::korean, SS::fullArmor, "[ Lv5 강화 스킬 ]\nFULL ARMOR"},
        {Lang::korean, SS::mana, "[ Lv5 강화 스킬 ]\n+2 MP"},
        {Lang::english, static_cast<SS>(15), "[ Lv5 Enhanced skill ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        test::TestScene hero(c.language);
        EXPECT_EQ(Skill::instance->SkillSpecialDes(c.special), c.expected);
    }
}

TEST(SkillCatalog, ElementNames) {
    struct Case {
        Lang language;
        SP property;
        const char* expected;
    };
    // The numbers 7 and -1 cast to the enum expect an empty text, so a value without a name has to
    // be handled on both sides of the range.
    const std::vector<Case> cases{
        {Lang::english, SP::lightning, "Lighting"},  // sic, unlike the item type's "Lightning Skill"
        {Lang::english, SP::physics, "Physical"},   {Lang::korean, SP::ice, "냉기"},
        {Lang::korean, SP::nature, "자연"},         {Lang::english, static_cast<SP>(7), ""},
        {Lang::korean, static_cast<SP>(-1), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.property));
        test::TestScene hero(c.language);
        EXPECT_EQ(Skill::instance->SkillPropertyExpert(c.property), c.expected);
    }
}

TEST(SkillCatalog, InstanceIsTheHolderAndIsClearedWithTheScene) {
    {
        test::TestScene hero;
        ASSERT_NE(Skill::instance, nullptr);
        EXPECT_EQ(Skill::instance->skillList.size(), 15u);
        // A record made later never takes over the catalog's place.
        const Skill extra(hero.ts.sprites, 99, "x", 1, 1, 18, Skill::SkillType::attack, SP::holy, 1,
                          SS::mana);
        // Building the extra record must neither replace the instance nor add to its list, so the
        // count is still the one seen before it.
        EXPECT_EQ(Skill::instance->skillList.size(), 15u);
    }
    // The block above ended the scene, and with it the catalog. Code that keeps a pointer to a
    // record must not use it past this point.
    EXPECT_EQ(Skill::instance, nullptr);
}

// The names take the numbers of their own id from the table being played (a designer's table has
// the same entries as the game's, with other numbers).
TEST(Catalogs, NamesTakeTheNumbersOfTheirOwnIdFromTheTablePlayed) {
    rules::BalanceTable table = rules::builtInTable();
    table.skills[1].skillValue = 7;  // skill 2
    table.items[7].itemValue = 9;    // item 8
    const rules::GameTableScope scope(table);
    test::TestScene hero;
    EXPECT_EQ(Skill::instance->findSkill(1)->skillValue, rules::kBuiltInSkills[0].skillValue);
    EXPECT_EQ(Skill::instance->findSkill(2)->skillName, "Glacier");
    EXPECT_EQ(Skill::instance->findSkill(2)->skillValue, 7);
    EXPECT_EQ(Item::instance->findItem(8)->itemName, "Warrior's Sword");
    EXPECT_EQ(Item::instance->findItem(8)->itemValue, 9);
    EXPECT_EQ(Item::instance->findItem(7)->itemValue, rules::kBuiltInItems[6].itemValue);
}

}  // namespace
}  // namespace deepdeck
