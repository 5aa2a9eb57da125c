/*
 * Checks the item catalog as a scene sets it up: ids, lookup, record contents and the wording of
 * item types in English and Korean. Each case first builds a test::TestScene, optionally for a
 * given language, and then reads the catalog through Item::instance. Texts are compared with
 * literals, so rewording a record means changing the expectation here too.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/catalog/Item.h"
#include "support/TestScene.h"

namespace deepdeck {
namespace {

using Lang = platform::Language;
using IT = Item::ItemType;

TEST(ItemCatalog, IdsAreOneToThirteenInListOrder) {
    test::TestScene hero;
    const auto& list = Item::instance->itemList;
    // The count is asserted first because the misses at the end, 0 and 14, are the ids just
    // outside a list of thirteen.
    ASSERT_EQ(list.size(), 13u);
    int position = 0;
    for (const Item& item : list) {
        ++position;
        SCOPED_TRACE(position);
        EXPECT_EQ(item.itemId, position);
        // Addresses are compared, so findItem has to return the record inside itemList and not a
        // copy of it.
        EXPECT_EQ(Item::instance->findItem(position), &item);
        EXPECT_EQ(item.itemProperty, Item::ItemProperty::up);
        EXPECT_FALSE(item.itemImg.empty());
        // Records are Items too and carry an itemList of their own; it stays empty in each record,
        // while the instance's list holds the catalog.
        EXPECT_TRUE(item.itemList.empty());
    }
    EXPECT_EQ(Item::instance->findItem(0), nullptr);
    EXPECT_EQ(Item::instance->findItem(14), nullptr);
}

TEST(ItemCatalog, RecordsCarryNamePictureAndEffect) {
    struct Case {
        Lang language;
        int id;
        const char* name;
        const char* picture;
    };
    const std::vector<Case> cases{
        {Lang::english, 1, "Warrior's Armor", "RPG_inventory/armor"},
        {Lang::english, 9, "Goblin's Ring", "IconBronze/Icons/Ring_01"},
        {Lang::english, 13, "Burning Ax", "MedievalSigns/bloody-axe"},
        {Lang::korean, 8, "용사의 검", "RPG_inventory/sword"},
        {Lang::korean, 11, "고블린의 보석", "RPG_inventory/gem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is rebuilt for each case because the names depend on its language. It has to
        // exist before findItem is called, and it is destroyed at the end of the pass.
        test::TestScene hero(c.language);
        const Item* item = Item::instance->findItem(c.id);
        // findItem answers null for an unknown id, so this stops the test before the record is
        // dereferenced.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->itemName, c.name);
        EXPECT_EQ(item->itemImg.path(), c.picture);
    }
    test::TestScene hero;
    const Item* sword = Item::instance->findItem(8);
    EXPECT_EQ(sword->itemType, IT::DoubleDamage);
    EXPECT_EQ(sword->itemValue, 2);
    EXPECT_EQ(sword->itemShape, Item::ItemShape::weapon);
    EXPECT_EQ(Item::instance->findItem(11)->itemType, IT::BattleBeforeMana);
    EXPECT_EQ(Item::instance->findItem(11)->itemClass, 4);
}

TEST(ItemCatalog, TypeNames) {
    struct Case {
        Lang language;
        IT type;
        const char* expected;
    };
    const std::vector<Case> cases{
        {Lang::english, IT::Hp, ""},  // an Hp item is described by its sign and value alone
        {Lang::korean, IT::Hp, ""},
        {Lang::english, IT::Armor, "Armor"},
        {Lang::english, IT::Damage, "Attack Damage"},
        {Lang::english, IT::Lightning, "Lightning Skill"},
        {Lang::english, IT::Arcane, "Arcane"},
        {Lang::korean, IT::Arcane, "모든 비전스킬"},
        {Lang::english, IT::Physics, "Physical Skill"},
        {Lang::english, IT::DoubleDamage, "Additonal Attack Rate"},  // sic
        {Lang::korean, IT::BattleBeforeMana, "전투 전 마나"},
        {Lang::english, static_cast<IT>(12), ""},
    };
    for (const Case& c : cases) {
        // The enum is traced as a number, since several cases share the expected text "" and could
        // not be told apart by it.
        SCOPED_TRACE(static_cast<int>(c.type));
        test::TestScene hero(c.language);
        EXPECT_EQ(Item::instance->ItemTypeExpert(c.type), c.expected);
    }
}

}  // namespace
}  // namespace deepdeck
