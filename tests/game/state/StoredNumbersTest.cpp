/*
 * Checks what starting a scene does to a store whose numbers lie outside the ranges the game
 * keeps. A table supplies the stored values, and for each case the test fills a fresh store,
 * starts a GameScene on it and compares what the Player or Monster property returns, what the
 * store then holds and which corrections were logged. A second scene on the same store must then
 * change and log nothing more. The store has to be filled before the start, because that is when
 * the numbers are corrected.
 */
#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameScene.h"
#include "game/battle/Monster.h"
#include "game/state/Player.h"
#include "support/TestAssets.h"
#include "support/TestServices.h"

namespace deepdeck {
namespace {

using Lines = std::vector<std::string>;

// The stats a damaged store can hold, each read through the game's own property.
const std::map<std::string, std::function<int()>>& readers() {
    // The lambdas look up the instance pointer when they are called, not when the table is built,
    // so this one static table, filled on first use, can serve all the cases although each starts
    // scenes of its own.
    static const std::map<std::string, std::function<int()>> all{
        {"playerMaxHp", [] { return Player::instance->playerMaxHp(); }},
        {"playerHp", [] { return Player::instance->playerHp(); }},
        {"playerMp", [] { return Player::instance->playerMp(); }},
        {"playerArmor", [] { return Player::instance->playerArmor(); }},
        {"playerDmg", [] { return Player::instance->playerDmg(); }},
        {"maxGold", [] { return Player::instance->maxGold(); }},
        {"gold", [] { return Player::instance->gold(); }},
        {"hitRatio", [] { return Player::instance->hitRatio(); }},
        {"killCount", [] { return Player::instance->killCount(); }},
        {"playerLevel", [] { return Player::instance->playerLevel(); }},
        {"DoubleDamage", [] { return Player::instance->DoubleDamage(); }},
        {"monsterMaxHp", [] { return Monster::instance->monsterMaxHp(); }},
        {"monsterHp", [] { return Monster::instance->monsterHp(); }},
        {"monsterMaxMp", [] { return Monster::instance->monsterMaxMp(); }},
        {"monsterMp", [] { return Monster::instance->monsterMp(); }},
        {"monsterArmor", [] { return Monster::instance->monsterArmor(); }},
        {"monsterHitRatio", [] { return Monster::instance->monsterHitRatio(); }},
        {"monsterDmg", [] { return Monster::instance->monsterDmg(); }},
        {"monsterLevel", [] { return Monster::instance->monsterLevel(); }},
    };
    return all;
}

// The key is both the store's key and the name looked up in readers(), so a key without a reader
// there cannot be expected: playerMaxArmor can be stored by a case but not read back. Read and
// stored values are kept apart because a missing key still reads a default: {"playerMaxHp", 6,
// nullopt} reads 6 while the store holds nothing.
struct Expect {
    const char* key;
    int read;                   // what the property reads after the scene has started
    std::optional<int> stored;  // what the store holds then; nullopt: the key is missing
};

// Keys left out of stored are missing from the store when the scene starts. The expect list may
// cover just some of the keys, but logged must be complete, so a correction that no one listed
// fails the case.
struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> stored;  // the damaged store
    std::vector<Expect> expect;
    Lines logged;  // the corrections, in the order made
};

// The log lines that report a correction of a stored number.
Lines corrections(const test::TestServices& ts) {
    Lines out;
    for (const std::string& line : ts.log.lines()) {
        // Both fragments must be present, which drops the scene's other messages. The line for
        // gold, "was -100, below 0; using 0", has both. If that wording changes, this filter has
        // to change with it, or the list comes out empty.
        if (line.find(" was ") != std::string::npos && line.find("; using ") != std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

// Keying by name makes two snapshots comparable whatever order the store lists its entries in. The
// result also covers keys that a case does not mention.
std::map<std::string, platform::StoredValue> snapshot(const platform::PreferenceStore& store) {
    std::map<std::string, platform::StoredValue> out;
    for (const auto& entry : store.entries()) {
        out[entry.key] = entry.value;
    }
    return out;
}

// A store the game could have written loads as it is; one it never writes is corrected number by
// number when the scene starts, each correction stored and logged once with the value found.
TEST(DamagedStore, EachStoredNumberIsBroughtIntoItsRangeOnLoadStoredAndLoggedOnce) {
    // A maximum that is not stored still bounds its value through its default: the mana case
    // stores no playerMaxMp, and 7 is cut to 6. Where a maximum is itself out of range it is
    // mended first, and the mended number is the bound: monsterMaxMp -1 becomes 0, so monsterMp 5
    // becomes 0 as well. This is why the maximum comes before its value in the logged lists.
    const std::vector<Case> cases{
        {"an item that lowers the maximum takes the hit points with it, below 0 too",
         {{"playerMaxHp", -1}, {"playerHp", -1}},
         {{"playerHp", -1, -1}, {"playerMaxHp", -1, -1}},
         {}},
        {"below a maximum under 0 the hit points can only equal it",
         {{"playerMaxHp", -1}, {"playerHp", -5}},
         {{"playerHp", -1, -1}, {"playerMaxHp", -1, -1}},
         {"player: stored \"playerHp\" was -5, below playerMaxHp -1, which it follows below 0; using -1"}},
        {"nor stay above it",
         {{"playerMaxHp", -1}, {"playerHp", 0}},
         {{"playerHp", -1, -1}},
         {"player: stored \"playerHp\" was 0, above playerMaxHp -1; using -1"}},
        {"damage floors the hit points at 0",
         {{"playerMaxHp", 6}, {"playerHp", -1}},
         {{"playerHp", 0, 0}},
         {"player: stored \"playerHp\" was -1, below 0; using 0"}},
        {"healing caps them at the maximum",
         {{"playerMaxHp", 6}, {"playerHp", 9}},
         {{"playerHp", 6, 6}},
         {"player: stored \"playerHp\" was 9, above playerMaxHp 6; using 6"}},
        {"a missing maximum bounds as its default",
         {{"playerHp", INT_MAX}},
         {{"playerHp", 6, 6}, {"playerMaxHp", 6, std::nullopt}},
         {"player: stored \"playerHp\" was 2147483647, above playerMaxHp 6; using 6"}},
        {"mana, armor and damage keep to their maxima",
         {{"playerMp", 7}, {"playerMaxArmor", 3}, {"playerArmor", -2}, {"playerDmg", 4}},
         {{"playerMp", 6, 6}, {"playerArmor", 0, 0}, {"playerDmg", 1, 1}},
         {"player: stored \"playerMp\" was 7, above playerMaxMp 6; using 6",
          "player: stored \"playerArmor\" was -2, below 0; using 0",
          "player: stored \"playerDmg\" was 4, above playerMaxDmg 1; using 1"}},
        {"gold below 0",
         {{"gold", -100}, {"maxGold", 6}},
         {{"gold", 0, 0}},
         {"player: stored \"gold\" was -100, below 0; using 0"}},
        {"gold above the capacity",
         {{"gold", 9}, {"maxGold", 6}},
         {{"gold", 6, 6}},
         {"player: stored \"gold\" was 9, above maxGold 6; using 6"}},
        {"full gold waits for the next card's full charge",
         {{"gold", 6}},
         {{"gold", 6, 6}},
         {}},
        {"a capacity the game never has bounds nothing",
         {{"gold", 1}, {"maxGold", -5}},
         {{"gold", 1, 1}, {"maxGold", -5, -5}},
         {}},
        {"a missing value stays missing whatever its maximum",
         {{"maxGold", 0}},
         {{"gold", 1, std::nullopt}},
         {}},
        {"the hit ratio keeps to its maximum, stored or not",
         {{"hitRatio", 31}},
         {{"hitRatio", 30, 30}},
         {"player: stored \"hitRatio\" was 31, above maxHitRatio 30; using 30"}},
        {"counts and the level only ever rise from 0 and 1; item bonuses only rise",
         {{"killCount", -116}, {"playerLevel", 0}, {"DoubleDamage", -2}},
         {{"killCount", 0, 0}, {"playerLevel", 1, 1}, {"DoubleDamage", 0, 0}},
         {"player: stored \"killCount\" was -116, below 0; using 0",
          "player: stored \"playerLevel\" was 0, below 1; using 1",
          "player: stored \"DoubleDamage\" was -2, below 0; using 0"}},
        {"the monster's maximum only grows from 6, and bounds its hit points after it is mended",
         {{"monsterMaxHp", 2}, {"monsterHp", 9}},
         {{"monsterMaxHp", 6, 6}, {"monsterHp", 6, 6}},
         {"monster: stored \"monsterMaxHp\" was 2, below 6; using 6",
          "monster: stored \"monsterHp\" was 9, above monsterMaxHp 6; using 6"}},
        {"the monster's hit points, mana, armor and hit ratio",
         {{"monsterHp", -4}, {"monsterMaxMp", -1}, {"monsterMp", 5}, {"monsterArmor", 7}, {"monsterHitRatio", 40}},
         {{"monsterHp", 0, 0}, {"monsterMaxMp", 0, 0}, {"monsterMp", 0, 0}, {"monsterArmor", 3, 3},
          {"monsterHitRatio", 30, 30}},
         {"monster: stored \"monsterHp\" was -4, below 0; using 0",
          "monster: stored \"monsterMaxMp\" was -1, below 0; using 0",
          "monster: stored \"monsterMp\" was 5, above monsterMaxMp 0; using 0",
          "monster: stored \"monsterArmor\" was 7, above monsterMaxArmor 3; using 3",
          "monster: stored \"monsterHitRatio\" was 40, above monsterMaxHitRatio 30; using 30"}},
        {"a monster in the game's own range, and the damage every card writes before a battle reads it",
         {{"monsterMaxHp", 12}, {"monsterHp", 0}, {"monsterMaxMp", 3}, {"monsterMp", 2}, {"monsterDmg", -5}},
         {{"monsterHp", 0, 0}, {"monsterMp", 2, 2}, {"monsterDmg", -5, -5}},
         {}},
        {"the monster level",
         {{"monsterLevel", 0}},
         {{"monsterLevel", 1, 1}},
         {"monster: stored \"monsterLevel\" was 0, below 1; using 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New services for each case keep the numbers and log lines of one case out of the next.
        test::TestServices ts;
        for (const auto& [key, value] : c.stored) {
            ts.store.setInt(key, value);
        }
        {
            // The services are declared outside this block and the scene inside it, so the first
            // scene is destroyed before the second one is built on the same store.
            GameScene scene(ts.services, test::sceneFile());
            scene.start();
            for (const Expect& e : c.expect) {
                // at() throws for a key that readers() lacks, so a misspelt key fails the test
                // instead of being skipped.
                EXPECT_EQ(readers().at(e.key)(), e.read) << e.key << " as read";
                if (e.stored) {
                    // INT_MIN is the fallback because no case expects it: a key that is missing by
                    // mistake cannot pass for a stored number.
                    EXPECT_EQ(ts.store.getInt(e.key, INT_MIN), *e.stored) << e.key << " as stored";
                } else {
                    // The property's value cannot show this, since it reads the default either
                    // way. Starting the scene must not write a default into the store.
                    EXPECT_FALSE(ts.store.hasKey(e.key)) << e.key << " should stay missing";
                }
            }
            // The whole list is compared, order included, so a case with an empty list also proves
            // that its numbers were left alone without a message.
            EXPECT_EQ(corrections(ts), c.logged);
        }
        // Opening the game again finds the mended store: nothing more to mend or to say.
        const auto mended = snapshot(ts.store);
        // The snapshot above is taken after the first scene is gone, so whatever that scene wrote
        // up to its end counts as the starting state here.
        GameScene again(ts.services, test::sceneFile());
        again.start();
        // This compares the entire store, so a key newly written by the second start fails too,
        // even if the case does not list it.
        EXPECT_EQ(snapshot(ts.store), mended);
        // The log still holds the lines of the first start, so the same list as before means that
        // the second start added no correction.
        EXPECT_EQ(corrections(ts), c.logged);
    }
}

// A value of another type is no number to bring into range. The property falls back to its
// default, and the store keeps both the value and its type.
TEST(DamagedStore, ANumberStoredAsTextIsLeftAsItIsAndReadsItsDefault) {
    test::TestServices ts;
    // Taken as a number, 9 would be cut to the default maximum 6, which is also the default that
    // is read. The checks on the stored text and on the empty log tell the two outcomes apart.
    ts.store.setString("playerHp", "9");
    ts.store.setFloat("killCount", -3.5f);
    GameScene scene(ts.services, test::sceneFile());
    scene.start();
    EXPECT_EQ(Player::instance->playerHp(), 6);
    EXPECT_EQ(Player::instance->killCount(), 0);
    EXPECT_EQ(ts.store.getString("playerHp"), "9");
    EXPECT_EQ(ts.store.getFloat("killCount"), -3.5f);
    EXPECT_EQ(corrections(ts), Lines{});
}

}  // namespace
}  // namespace deepdeck
