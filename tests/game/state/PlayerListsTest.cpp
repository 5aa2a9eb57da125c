/*
 * Checks how the hero's skills, upgrades and items pass between dot-separated strings in the
 * preference store and the lists that Player holds in memory. A test starts a scene, acts through
 * Player::instance and compares the stored text, the id lists and the catalog records behind them.
 * Snapshots of the store taken before and after an action show which keys it changed. Tests of
 * restarts and damaged text fill the store before the scene starts, because the lists are built
 * from it at that point.
 */
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/catalog/Item.h"
#include "game/catalog/Skill.h"
#include "game/state/Player.h"
#include "support/TestAssets.h"
#include "support/TestScene.h"

namespace deepdeck {
namespace {

using Ids = std::vector<int>;

// Reads the ids out of the records, not out of playerSkillIdList. The two differ when an id has no
// catalog record, so tests compare both.
Ids skillIdsOf(const Player& p) {
    Ids ids;
    for (const Skill* s : p.playerSkillList) {
        ids.push_back(s->skillId);
    }
    return ids;
}

// The same for items: an owned id without a record, such as 14, is in playerItemIdList but not in
// this result.
Ids itemIdsOf(const Player& p) {
    Ids ids;
    for (const Item* i : p.playerItemList) {
        ids.push_back(i->itemId);
    }
    return ids;
}

// The sorted map makes two snapshots comparable whatever order the store lists its entries in. The
// values keep their stored type, so a key that turned from an integer into a string counts as
// changed.
std::map<std::string, platform::StoredValue> snapshot(const platform::PreferenceStore& store) {
    std::map<std::string, platform::StoredValue> out;
    for (const auto& entry : store.entries()) {
        out[entry.key] = entry.value;
    }
    return out;
}

// The keys whose value differs between two snapshots, with their new integer value.
std::map<std::string, int> changedInts(const std::map<std::string, platform::StoredValue>& before,
                                       const std::map<std::string, platform::StoredValue>& after) {
    std::map<std::string, int> out;
    for (const auto& [key, value] : after) {
        auto it = before.find(key);
        if (it == before.end() || it->second != value) {
            // Strings and floats have no integer to report, so INT_MIN marks them as changed. A
            // changed playerItemId therefore shows up as {"playerItemId", INT_MIN}, which looks
            // the same as a deleted key.
            out[key] = std::holds_alternative<int>(value) ? std::get<int>(value) : INT_MIN;
        }
    }
    // The loop above walks the later snapshot and cannot see keys that are gone from it, so
    // deletions need this second pass.
    for (const auto& [key, value] : before) {
        if (!after.contains(key)) {
            out[key] = INT_MIN;  // deleted
        }
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so additions made in one test do not reach the
// next. ts is a reference into hero, not a second set of services: both names lead to the same
// store and log.
class PlayerListsTest : public ::testing::Test {
protected:
    Player& player() { return *Player::instance; }

    test::TestScene hero;
    test::TestServices& ts = hero.ts;
};

TEST_F(PlayerListsTest, WorkedExampleFromANewGame) {
    // One row of the walk-through. The actions run one after another on the same player, so the
    // expected fields give the whole state after the step, not just what it changed.
    struct Step {
        const char* name;
        std::function<void(Player&)> action;
        const char* skillText;
        Ids skillIds;
        const char* upgradeText;
        Ids upgradeIds;
        Ids levels;
        const char* itemText;
        Ids itemIds;
    };
    // Owning a skill and having an upgrade entry are separate: addSkill(11) leaves the upgrade
    // text alone. A skill without an entry counts as level 1, so its first upgrade writes 11u2,
    // not 11u1, and the next one raises that entry to 11u3 instead of appending another.
    const std::vector<Step> steps{
        {"new game", [](Player&) {}, "1.5", {1, 5}, "1u1.5u1", {1, 5}, {1, 1}, "1", {1}},
        {"addSkill(11)",
         [](Player& p) { p.addSkill(11); },
         "1.5.11",
         {1, 5, 11},
         "1u1.5u1",
         {1, 5},
         {1, 1},
         "1",
         {1}},
        {"addUpgradeSkill(5)",
         [](Player& p) { p.addUpgradeSkill(5); },
         "1.5.11",
         {1, 5, 11},
         "1u1.5u2",
         {1, 5},
         {1, 2},
         "1",
         {1}},
        {"addUpgradeSkill(11)",
         [](Player& p) { p.addUpgradeSkill(11); },
         "1.5.11",
         {1, 5, 11},
         "1u1.5u2.11u2",
         {1, 5, 11},
         {1, 2, 2},
         "1",
         {1}},
        {"addUpgradeSkill(11) again",
         [](Player& p) { p.addUpgradeSkill(11); },
         "1.5.11",
         {1, 5, 11},
         "1u1.5u2.11u3",
         {1, 5, 11},
         {1, 2, 3},
         "1",
         {1}},
        {"addItem(8)",
         [](Player& p) { p.addItem(8); },
         "1.5.11",
         {1, 5, 11},
         "1u1.5u2.11u3",
         {1, 5, 11},
         {1, 2, 3},
         "1.8",
         {1, 8}},
    };
    // Each step checks the stored text, the ids parsed from it and the records looked up for those
    // ids, so a list that falls out of step with the text is caught at the step where it happens.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.action(player());
        EXPECT_EQ(player().playerSkillId(), step.skillText);
        EXPECT_EQ(player().playerSkillIdList, step.skillIds);
        EXPECT_EQ(skillIdsOf(player()), step.skillIds);
        EXPECT_EQ(player().playerUpgradeSkillId(), step.upgradeText);
        EXPECT_EQ(player().playerUpgradeSkillIdList, step.upgradeIds);
        EXPECT_EQ(player().upgradeSkillLevelList, step.levels);
        EXPECT_EQ(player().playerItemId(), step.itemText);
        EXPECT_EQ(player().playerItemIdList, step.itemIds);
        EXPECT_EQ(itemIdsOf(player()), step.itemIds);
    }
    EXPECT_EQ(player().DoubleDamage(), 2);  // item 8's effect, applied in the last step
}

TEST_F(PlayerListsTest, ListsHoldTheCatalogsOwnRecords) {
    player().addSkill(11);
    player().addItem(8);
    // ASSERT stops the test here if the list is shorter, since the next lines index element 2. The
    // new skill is at index 2 because the starting skills 1 and 5 come first.
    ASSERT_EQ(player().playerSkillList.size(), 3u);
    // This compares addresses, so a copy of the record with the same id would fail.
    EXPECT_EQ(player().playerSkillList[2], Skill::instance->findSkill(11));
    EXPECT_EQ(player().playerSkillList[2]->skillName, "Flame Bomb");
    ASSERT_EQ(player().playerItemList.size(), 2u);
    EXPECT_EQ(player().playerItemList[1], Item::instance->findItem(8));
}

// GetSkillLevel answers 1 both for an entry at level 1 and for no entry at all; checkUpgradeSkill
// is what tells the two apart. It also leaves the level it found in skillLevel(), so a caller has
// to look at the returned bool before using that level.
TEST_F(PlayerListsTest, SkillLevels) {
    EXPECT_EQ(player().GetSkillLevel(5), 1);   // an entry at level 1
    EXPECT_EQ(player().GetSkillLevel(11), 1);  // no entry
    player().addUpgradeSkill(5);
    player().addUpgradeSkill(5);
    EXPECT_EQ(player().GetSkillLevel(5), 3);

    EXPECT_TRUE(player().checkUpgradeSkill(5));
    EXPECT_EQ(player().skillLevel(), 3);
    EXPECT_FALSE(player().checkUpgradeSkill(11));
    EXPECT_EQ(player().skillLevel(), 3) << "a failed check keeps the level of the last skill found";
    EXPECT_TRUE(player().checkUpgradeSkill(1));
    EXPECT_EQ(player().skillLevel(), 1);
}

TEST_F(PlayerListsTest, OwnedSkillsAndItemsAreNotAddedTwice) {
    // Comparing the whole store, not just the two id strings, also catches an item effect that was
    // applied again under some other key.
    const auto before = snapshot(ts.store);
    player().addSkill(5);
    player().addItem(1);  // owned from the start: its effect must not be applied now
    EXPECT_EQ(snapshot(ts.store), before);
    EXPECT_EQ(player().playerSkillIdList, (Ids{1, 5}));
    EXPECT_EQ(player().playerItemIdList, (Ids{1}));
    EXPECT_EQ(player().playerItemList.size(), 1u);
}

// An id is kept in the text and in the id list even when the catalog does not know it, so the id
// list and the record list can differ in length. Do not use an index from one to reach into the
// other: here index 2 is valid for the five ids but not for the two records.
TEST_F(PlayerListsTest, IdsWithoutACatalogRecordAreStoredButGetNoRecordAndNoEffect) {
    for (int id : {6, 10, 16}) {
        player().addSkill(id);
    }
    EXPECT_EQ(player().playerSkillId(), "1.5.6.10.16");
    EXPECT_EQ(player().playerSkillIdList, (Ids{1, 5, 6, 10, 16}));
    EXPECT_EQ(skillIdsOf(player()), (Ids{1, 5}));

    const auto before = snapshot(ts.store);
    player().addItem(14);
    player().addItem(0);
    // The exact match on a single entry proves that no stat key changed along with the item text.
    EXPECT_EQ(changedInts(before, snapshot(ts.store)),
              (std::map<std::string, int>{{"playerItemId", INT_MIN}}));
    EXPECT_EQ(player().playerItemId(), "1.14.0");
    EXPECT_EQ(player().playerItemIdList, (Ids{1, 14, 0}));
    EXPECT_EQ(itemIdsOf(player()), (Ids{1}));
}

TEST(PlayerItemEffects, CatalogItemsRaiseTheirStat) {
    // stored holds the keys set before the item is added, and changed holds the complete set of
    // stat keys expected to differ afterwards, so an unexpected extra write fails the case too.
    struct Case {
        int id;
        std::map<std::string, int> stored;
        std::map<std::string, int> changed;
    };
    // Armor that was never written reads as its maximum, 1, and goes to 2 of 2. With a stored 0
    // the item adds its single point to both numbers and gives 1 of 2, so it does not refill the
    // armor. DoubleDamage adds to what is there: 3 + 2 = 5.
    const std::vector<Case> cases{
        {2, {}, {{"playerMaxArmor", 2}, {"playerArmor", 2}}},                    // armor 1 of 1
        {2, {{"playerArmor", 0}}, {{"playerMaxArmor", 2}, {"playerArmor", 1}}},  // armor 0 of 1
        {7, {}, {{"IceBurf", 1}}},
        {8, {}, {{"DoubleDamage", 2}}},  // the first one creates the key
        {8, {{"DoubleDamage", 3}}, {{"DoubleDamage", 5}}},
        {9, {}, {{"ArcaneBurf", 1}}},
        {10, {}, {{"NatureBurf", 1}}},
        {11, {}, {{"BattleBeforeMana", 2}}},
        {12, {}, {{"FireBurf", 1}}},
        {13, {}, {{"PhysicsBurf", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "item " << c.id);
        // A new scene for each case keeps the bonuses of earlier items from adding up.
        test::TestScene local;
        for (const auto& [key, value] : c.stored) {
            local.ts.store.setInt(key, value);
        }
        const auto before = snapshot(local.ts.store);
        Player::instance->addItem(c.id);
        auto changed = changedInts(before, snapshot(local.ts.store));
        // Adding an item also rewrites the list of owned items. Erasing that key checks that it
        // changed and leaves just the effects for the comparison below.
        EXPECT_EQ(changed.erase("playerItemId"), 1u);
        EXPECT_EQ(changed, c.changed);
    }
}

// The catalog has no item of some types and none that lowers a stat, so these use records of
// their own.
TEST(PlayerItemEffects, EveryTypeUpAndOnlyHpDown) {
    using T = Item::ItemType;
    using Pr = Item::ItemProperty;
    struct Case {
        T type;
        Pr property;
        int value;
        std::map<std::string, int> stored;
        std::map<std::string, int> changed;
    };
    // Losing 3 from a maximum of 6 pulls 5 hit points down to 3, while losing 2 leaves 4 of 4, so
    // playerHp is not among the changes. Damage differs from armor: raising it sets the current
    // value to the new maximum, which is why 0 of 4 becomes 5 of 5 and not 1 of 5.
    const std::vector<Case> cases{
        {T::Hp, Pr::up, 2, {{"playerHp", 4}}, {{"playerMaxHp", 8}}},  // 4 of 6 becomes 4 of 8
        {T::Hp, Pr::down, 2, {{"playerHp", 4}}, {{"playerMaxHp", 4}}},
        {T::Hp, Pr::down, 3, {{"playerHp", 5}}, {{"playerMaxHp", 3}, {"playerHp", 3}}},
        {T::Damage, Pr::up, 2, {}, {{"playerMaxDmg", 3}, {"playerDmg", 3}}},
        {T::Damage,
         Pr::up,
         1,
         {{"playerDmg", 0}, {"playerMaxDmg", 4}},
         {{"playerMaxDmg", 5}, {"playerDmg", 5}}},
        {T::Armor, Pr::up, 1, {}, {{"playerMaxArmor", 2}, {"playerArmor", 2}}},
        {T::Fire, Pr::up, 1, {}, {{"FireBurf", 1}}},
        {T::Ice, Pr::up, 1, {}, {{"IceBurf", 1}}},
        {T::Lightning, Pr::up, 3, {}, {{"LightningBurf", 3}}},
        {T::Holy, Pr::up, 1, {}, {{"HolyBurf", 1}}},
        {T::Arcane, Pr::up, 1, {}, {{"ArcaneBurf", 1}}},
        {T::Physics, Pr::up, 1, {}, {{"PhysicsBurf", 1}}},
        {T::Nature, Pr::up, 1, {}, {{"NatureBurf", 1}}},
        {T::BattleBeforeMana, Pr::up, 2, {}, {{"BattleBeforeMana", 2}}},
        {T::DoubleDamage, Pr::up, 2, {}, {{"DoubleDamage", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "type " << static_cast<int>(c.type) << ", property " << static_cast<int>(c.property));
        test::TestScene local;
        for (const auto& [key, value] : c.stored) {
            local.ts.store.setInt(key, value);
        }
        const Item record(local.ts.sprites, 99, "test", c.type, c.value, 1, c.property,
                          Item::ItemShape::potion, "RPG_inventory/gem");
        const auto before = snapshot(local.ts.store);
        // GetItem applies the effect alone, without recording ownership. That is why playerItemId
        // does not appear in the expected changes here, as it does after addItem.
        Player::instance->GetItem(record);
        EXPECT_EQ(changedInts(before, snapshot(local.ts.store)), c.changed);
    }
    // Only Hp has an effect going down.
    for (int type = 1; type <= 11; ++type) {
        SCOPED_TRACE(::testing::Message() << "type " << type << " down");
        test::TestScene local;
        const Item record(local.ts.sprites, 99, "test", static_cast<T>(type), 2, 1, Pr::down,
                          Item::ItemShape::potion, "RPG_inventory/gem");
        const auto before = snapshot(local.ts.store);
        Player::instance->GetItem(record);
        EXPECT_EQ(snapshot(local.ts.store), before);
    }
}

TEST(PlayerRestart, RebuildsTheSameListsAndAppliesNoEffectAgain) {
    // The services are declared outside the inner block so that the store outlives the first
    // scene, as saved preferences outlive a run of the program.
    test::TestServices ts;
    {
        GameScene first(ts.services, test::sceneFile());
        first.start();
        Player::instance->addSkill(21);
        Player::instance->addUpgradeSkill(21);
        Player::instance->addItem(8);
        Player::instance->addItem(2);
        EXPECT_EQ(Player::instance->playerArmor(), 2);
        EXPECT_EQ(Player::instance->playerMaxArmor(), 2);
    }
    // Leaving the block destroyed the first scene, and with it the player, so the second scene can
    // only get its state from the store.
    EXPECT_EQ(Player::instance, nullptr);

    const auto stored = snapshot(ts.store);
    GameScene second(ts.services, test::sceneFile());
    second.start();
    const Player& p = *Player::instance;
    // The lists come back in the order in which things were gained, not sorted by id: item 8 was
    // added before item 2 and stays ahead of it.
    EXPECT_EQ(p.playerSkillIdList, (Ids{1, 5, 21}));
    EXPECT_EQ(skillIdsOf(p), (Ids{1, 5, 21}));
    EXPECT_EQ(p.playerUpgradeSkillIdList, (Ids{1, 5, 21}));
    EXPECT_EQ(p.upgradeSkillLevelList, (Ids{1, 1, 2}));
    EXPECT_EQ(p.playerItemIdList, (Ids{1, 8, 2}));
    EXPECT_EQ(itemIdsOf(p), (Ids{1, 8, 2}));
    EXPECT_EQ(snapshot(ts.store), stored) << "starting the scene must not apply any item effect again";
    // Applying item 8 a second time would give 4 here, and item 2 would push the armor past 2.
    EXPECT_EQ(p.DoubleDamage(), 2);
    EXPECT_EQ(p.playerArmor(), 2);
}

// Strings the game never writes: the bad pieces are skipped and logged once, the text is kept.
TEST(PlayerMalformedStrings, BadPiecesAreSkippedLoggedOnceAndTheStoredTextIsKept) {
    // badPiece includes the quotation marks of the log line, so the search matches the whole piece
    // and not a part of a longer one.
    struct Case {
        const char* key;
        const char* text;
        Ids ids;
        Ids levels;  // upgrades only
        const char* badPiece;
    };
    // A piece has to be a number from its first to its last character and fit an int: "2x", "2 "
    // and 99999999999 are all dropped, not cut short or clamped. An upgrade needs exactly one id
    // and one level around a single u, so in "1u1.5" the 5 fails although it would be a valid
    // skill id.
    const std::vector<Case> cases{
        {"playerSkillId", "1..5", {1, 5}, {}, "\"\""},
        {"playerSkillId", "1.x.5", {1, 5}, {}, "\"x\""},
        {"playerSkillId", "", {}, {}, "\"\""},
        {"playerSkillId", "1.5.", {1, 5}, {}, "\"\""},
        {"playerSkillId", "1.99999999999", {1}, {}, "\"99999999999\""},
        {"playerSkillId", "2 .5", {5}, {}, "\"2 \""},
        {"playerItemId", "1.2x", {1}, {}, "\"2x\""},
        {"playerItemId", "-", {}, {}, "\"-\""},
        {"playerUpgradeSkillId", "1u1.5", {1}, {1}, "\"5\""},
        {"playerUpgradeSkillId", "1u1.5u.7u3", {1, 7}, {1, 3}, "\"5u\""},
        {"playerUpgradeSkillId", "uu.5u2", {5}, {2}, "\"uu\""},
        {"playerUpgradeSkillId", "1u2u3.5u1", {5}, {1}, "\"1u2u3\""},
        {"playerUpgradeSkillId", "1u99999999999", {}, {}, "\"1u99999999999\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << " = \"" << c.text << "\"");
        test::TestServices ts;
        // The text has to be in the store before start(), which builds the lists and logs the bad
        // pieces.
        ts.store.setString(c.key, c.text);
        GameScene scene(ts.services, test::sceneFile());
        scene.start();
        Player& p = *Player::instance;
        // As a std::string the key is compared by its characters; == between a const char* and a
        // literal would compare addresses.
        const std::string key(c.key);
        if (key == "playerSkillId") {
            EXPECT_EQ(p.playerSkillIdList, c.ids);
        } else if (key == "playerItemId") {
            EXPECT_EQ(p.playerItemIdList, c.ids);
        } else {
            EXPECT_EQ(p.playerUpgradeSkillIdList, c.ids);
            EXPECT_EQ(p.upgradeSkillLevelList, c.levels);
        }
        // The fallback "missing" differs from all the texts in the table, so a deleted key cannot
        // pass for one that was kept.
        EXPECT_EQ(ts.store.getString(c.key, "missing"), c.text);
        const auto logged = ts.logLinesWith("malformed piece");
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(c.key), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(c.badPiece), std::string::npos) << logged[0];

        p.playerDataReset();  // parsing again reports nothing new
        EXPECT_EQ(ts.logLinesWith("malformed piece").size(), 1u);
    }
}

// Pieces in the game's format that it still never writes: an id listed twice (the game adds an owned
// skill, item or upgrade entry only once) and an upgrade level below 1. Each is skipped, by its first
// occurrence's rules, and logged once; the text stays as stored. An unknown id is still kept.
TEST(PlayerMalformedStrings, RepeatedIdsAndLevelsBelowOneAreSkippedLoggedOnceAndTheStoredTextIsKept) {
    struct Case {
        const char* key;
        const char* text;
        Ids ids;
        Ids levels;  // upgrades only
        // One fragment for each expected log line, in the order in which the pieces first appear
        // in the text.
        std::vector<const char*> logged;
    };
    // In the first text the final 1 is a second repeat of a piece already reported, so four lines
    // come out for five skipped pieces. In the first upgrade text 5u0 repeats id 5 and also has
    // level 0, and it is reported for its level: that check comes before the one for duplicates.
    const std::vector<Case> cases{
        {"playerSkillId", "1.5.1.x.11.5.11.1", {1, 5, 11}, {},
         {"has a duplicate piece \"1\"", "has a malformed piece \"x\"", "has a duplicate piece \"5\"",
          "has a duplicate piece \"11\""}},
        {"playerSkillId", "98.98.1", {98, 1}, {}, {"has a duplicate piece \"98\""}},
        {"playerItemId", "1.1.2.1", {1, 2}, {}, {"has a duplicate piece \"1\""}},
        {"playerUpgradeSkillId", "1u1.5u1.1u3.5u0.11u2.11u-1.12u0", {1, 5, 11}, {1, 1, 2},
         {"has a duplicate piece \"1u3\"", "has a piece \"5u0\" with a level below 1",
          "has a piece \"11u-1\" with a level below 1", "has a piece \"12u0\" with a level below 1"}},
        {"playerUpgradeSkillId", "5u4.5u1", {5}, {4}, {"has a duplicate piece \"5u1\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << " = \"" << c.text << "\"");
        test::TestServices ts;
        ts.store.setString(c.key, c.text);
        GameScene scene(ts.services, test::sceneFile());
        scene.start();
        Player& p = *Player::instance;
        const std::string key(c.key);
        if (key == "playerSkillId") {
            EXPECT_EQ(p.playerSkillIdList, c.ids);
            // 98 has no catalog record. It stays in the id list but must be left out when
            // comparing with the ids read from the records.
            Ids known;
            for (int id : c.ids) {
                if (id != 98) {
                    known.push_back(id);
                }
            }
            EXPECT_EQ(skillIdsOf(p), known);
        } else if (key == "playerItemId") {
            EXPECT_EQ(p.playerItemIdList, c.ids);
            EXPECT_EQ(itemIdsOf(p), c.ids);
        } else {
            EXPECT_EQ(p.playerUpgradeSkillIdList, c.ids);
            EXPECT_EQ(p.upgradeSkillLevelList, c.levels);
            // For "5u4.5u1" this expects 4: a later entry neither replaces nor lowers the first.
            // front() needs at least one expected id in each upgrade row.
            EXPECT_EQ(p.GetSkillLevel(c.ids.front()), c.levels.front()) << "the first entry counts";
        }
        EXPECT_EQ(ts.store.getString(c.key, "missing"), c.text);
        const auto logged = ts.logLinesWith("skipping it and leaving the stored text as it is");
        // The loop below indexes both lists with the same i, so the test must stop here if their
        // lengths differ.
        ASSERT_EQ(logged.size(), c.logged.size());
        for (std::size_t i = 0; i < logged.size(); ++i) {
            EXPECT_NE(logged[i].find("stored \"" + key + "\""), std::string::npos) << logged[i];
            EXPECT_NE(logged[i].find(c.logged[i]), std::string::npos) << logged[i];
        }

        p.playerDataReset();  // parsing again reports nothing new
        EXPECT_EQ(ts.logLinesWith("skipping it").size(), c.logged.size());
    }
}

// A long damaged string: the lists hold each id once, the log names the first few pieces and then
// how many there were, and no line copies the whole text.
TEST(PlayerMalformedStrings, ALongRepeatingStringGivesShortListsAndAShortLog) {
    // The 10000 even steps add a repeated 1 and an x, and the 10000 odd steps add a repeated 5.
    // That makes 30000 bad pieces of just three kinds, in a text of about 60000 characters.
    std::string text = "1.5";
    for (int i = 0; i < 20000; ++i) {
        text += i % 2 == 0 ? ".1.x" : ".5";
    }
    test::TestServices ts;
    ts.store.setString("playerSkillId", text);
    GameScene scene(ts.services, test::sceneFile());
    scene.start();
    EXPECT_EQ(Player::instance->playerSkillIdList, (Ids{1, 5}));
    EXPECT_EQ(ts.store.getString("playerSkillId"), text);
    const auto lines = ts.logLinesWith("playerSkillId");
    EXPECT_EQ(lines.size(), 4u) << "\"1\", \"x\", \"5\" and the count";
    for (const std::string& line : lines) {
        EXPECT_LT(line.size(), 300u) << line.substr(0, 300);
    }
    // The count check above does not stop the test, and back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("had 30000 pieces the game never writes"), std::string::npos) << lines.back();
}

// Adding appends to the stored text instead of writing it anew from the parsed list. Writing from
// the list would give "1.5.11" and lose the x.
TEST(PlayerMalformedStrings, AddingToAStringWithABadPieceKeepsThePiece) {
    test::TestServices ts;
    ts.store.setString("playerSkillId", "1.x.5");
    GameScene scene(ts.services, test::sceneFile());
    scene.start();
    Player::instance->addSkill(11);
    EXPECT_EQ(Player::instance->playerSkillId(), "1.x.5.11");
    EXPECT_EQ(Player::instance->playerSkillIdList, (Ids{1, 5, 11}));
}

}  // namespace
}  // namespace deepdeck
