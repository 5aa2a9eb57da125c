#include <climits>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/battle/DataCenter.h"
#include "game/state/Player.h"
#include "support/TestScene.h"

namespace deepdeck {
namespace {

// Every integer property with its key, reached through the getter/setter pair.
struct IntProperty {
    const char* key;
    // Getter and setter share one name, so &Player::gold is ambiguous by itself. The types of
    // these two fields choose the overload.
    int (Player::*get)() const;
    void (Player::*set)(int);
};

// The table is built on the first call and shared afterwards. A new integer property has to be
// added here, or the loops over this table skip it and read() fails for its key.
const std::vector<IntProperty>& intProperties() {
    static const std::vector<IntProperty> properties{
        {"playerMaxHp", &Player::playerMaxHp, &Player::playerMaxHp},
        {"playerHp", &Player::playerHp, &Player::playerHp},
        {"playerMaxMp", &Player::playerMaxMp, &Player::playerMaxMp},
        {"playerMp", &Player::playerMp, &Player::playerMp},
        {"playerMaxArmor", &Player::playerMaxArmor, &Player::playerMaxArmor},
        {"playerArmor", &Player::playerArmor, &Player::playerArmor},
        {"playerMaxDmg", &Player::playerMaxDmg, &Player::playerMaxDmg},
        {"playerDmg", &Player::playerDmg, &Player::playerDmg},
        {"maxGold", &Player::maxGold, &Player::maxGold},
        {"gold", &Player::gold, &Player::gold},
        {"maxHitRatio", &Player::maxHitRatio, &Player::maxHitRatio},
        {"hitRatio", &Player::hitRatio, &Player::hitRatio},
        {"killCount", &Player::killCount, &Player::killCount},
        {"playerLevel", &Player::playerLevel, &Player::playerLevel},
        {"IceBurf", &Player::IceBurf, &Player::IceBurf},
        {"FireBurf", &Player::FireBurf, &Player::FireBurf},
        {"LightningBurf", &Player::LightningBurf, &Player::LightningBurf},
        {"HolyBurf", &Player::HolyBurf, &Player::HolyBurf},
        {"PhysicsBurf", &Player::PhysicsBurf, &Player::PhysicsBurf},
        {"ArcaneBurf", &Player::ArcaneBurf, &Player::ArcaneBurf},
        {"NatureBurf", &Player::NatureBurf, &Player::NatureBurf},
        {"BattleBeforeMana", &Player::BattleBeforeMana, &Player::BattleBeforeMana},
        {"DoubleDamage", &Player::DoubleDamage, &Player::DoubleDamage},
    };
    return properties;
}

struct StringProperty {
    const char* key;
    std::string (Player::*get)() const;
    void (Player::*set)(std::string_view);
};

// Kept apart from the integers because the accessor types differ. The sizes of both tables
// together give the number of keys that a fully written player occupies.
const std::vector<StringProperty>& stringProperties() {
    static const std::vector<StringProperty> properties{
        {"playerSkillId", &Player::playerSkillId, &Player::playerSkillId},
        {"playerUpgradeSkillId", &Player::playerUpgradeSkillId, &Player::playerUpgradeSkillId},
        {"playerItemId", &Player::playerItemId, &Player::playerItemId},
    };
    return properties;
}

// Looks a property up by its key and reads it through the getter, so defaults for unwritten keys
// are included, which reading the store directly would not give. An unknown key is recorded as a
// failure without ending the test, and INT_MIN is returned, a value unlikely to match an expected
// one.
int read(const Player& player, std::string_view key) {
    for (const IntProperty& p : intProperties()) {
        if (key == p.key) {
            return (player.*p.get)();
        }
    }
    ADD_FAILURE() << "no integer property " << key;
    return INT_MIN;
}

// Collects names without values, for checks on which keys exist. A test that also cares about the
// content has to read it separately.
std::set<std::string> storedKeys(const platform::PreferenceStore& store) {
    std::set<std::string> keys;
    for (const auto& entry : store.entries()) {
        keys.insert(entry.key);
    }
    return keys;
}

class PlayerStateTest : public ::testing::Test {
protected:
    Player& player() { return *Player::instance; }

    test::TestScene hero;
    test::TestServices& ts = hero.ts;
};

// The state every property reads on an empty store, which is also the state after a new game.
void expectNewGameState(const Player& p) {
    EXPECT_EQ(p.playerHp(), 6);
    EXPECT_EQ(p.playerMaxHp(), 6);
    EXPECT_EQ(p.playerMp(), 6);
    EXPECT_EQ(p.playerMaxMp(), 6);
    EXPECT_EQ(p.playerArmor(), 1);
    EXPECT_EQ(p.playerMaxArmor(), 1);
    EXPECT_EQ(p.playerDmg(), 1);
    EXPECT_EQ(p.playerMaxDmg(), 1);
    // Gold and hit ratio start below their maxima, at 1 of 6 and 15 of 30, while hit points, mana
    // and armor start full because they read their maximum when unwritten.
    EXPECT_EQ(p.gold(), 1);
    EXPECT_EQ(p.maxGold(), 6);
    EXPECT_EQ(p.hitRatio(), 15);
    EXPECT_EQ(p.maxHitRatio(), 30);
    EXPECT_EQ(p.killCount(), 0);
    EXPECT_EQ(p.playerLevel(), 1);
    EXPECT_EQ(p.playerSkillId(), "1.5");
    EXPECT_EQ(p.playerUpgradeSkillId(), "1u1.5u1");
    EXPECT_EQ(p.playerItemId(), "1");
    for (const char* bonus : {"IceBurf", "FireBurf", "LightningBurf", "HolyBurf", "PhysicsBurf", "ArcaneBurf",
                              "NatureBurf", "BattleBeforeMana", "DoubleDamage"}) {
        // A bonus reads 0 when its key does not exist, so the value alone cannot tell an absent
        // key from a stored 0.
        EXPECT_EQ(read(p, bonus), 0) << bonus;
    }
}

TEST_F(PlayerStateTest, EmptyStoreReadsDefaultsAndReadingWritesNothing) {
    expectNewGameState(player());
    // Reads never create keys: the battle tests whether "DoubleDamage" and "BattleBeforeMana" exist.
    EXPECT_TRUE(ts.store.entries().empty());
    EXPECT_FALSE(ts.store.hasKey("DoubleDamage"));
}

TEST_F(PlayerStateTest, CurrentValueFollowsItsMaximumAtTheMomentOfTheRead) {
    struct Case {
        const char* current;
        const char* maximum;
    };
    // The maximum goes from 10 to 3 with the current value unwritten, and the current value
    // follows both times, so the first read did not store 10. Once 2 is written, raising the
    // maximum to 8 no longer moves it.
    for (const Case& c : {Case{"playerHp", "playerMaxHp"}, Case{"playerMp", "playerMaxMp"},
                          Case{"playerArmor", "playerMaxArmor"}}) {
        SCOPED_TRACE(c.current);
        ts.store.setInt(c.maximum, 10);
        EXPECT_EQ(read(player(), c.current), 10);
        ts.store.setInt(c.maximum, 3);
        EXPECT_EQ(read(player(), c.current), 3);
        ts.store.setInt(c.current, 2);  // once written, the current value stands on its own
        ts.store.setInt(c.maximum, 8);
        EXPECT_EQ(read(player(), c.current), 2);
    }
    // Damage has a default of its own, not its maximum.
    ts.store.setInt("playerMaxDmg", 4);
    EXPECT_EQ(player().playerDmg(), 1);
}

TEST_F(PlayerStateTest, EveryPropertyReadsAndWritesOnlyItsOwnKey) {
    // Each property gets its own number, from 101 up, so reading a neighbor's key by mistake does
    // not give the right answer by chance.
    int value = 100;
    for (const IntProperty& p : intProperties()) {
        SCOPED_TRACE(p.key);
        const auto before = ts.store.entries().size();
        (player().*p.set)(++value);
        EXPECT_EQ(ts.store.getInt(p.key, INT_MIN), value);
        EXPECT_EQ(ts.store.entries().size(), before + 1);
        // Writing the negative straight to the store shows that the getter looks there each time
        // and does not return what the setter was last given.
        ts.store.setInt(p.key, -value);
        EXPECT_EQ((player().*p.get)(), -value);
    }
    for (const StringProperty& p : stringProperties()) {
        SCOPED_TRACE(p.key);
        (player().*p.set)("7.8");
        EXPECT_EQ(ts.store.getString(p.key, "missing"), "7.8");
        // The setters and getters pass text through unparsed: even playerSkillId, which holds
        // plain ids, returns "9u2" unchanged.
        ts.store.setString(p.key, "9u2");
        EXPECT_EQ((player().*p.get)(), "9u2");
    }
    // The tables hold 23 integers and 3 strings, so 26 keys in total. A setter that also wrote
    // some unlisted key would raise the count.
    EXPECT_EQ(ts.store.entries().size(), intProperties().size() + stringProperties().size());
}

TEST(PlayerStats, OperationsCapAtTheirMaximumAndFloorAtZero) {
    struct Case {
        const char* name;
        std::map<std::string, int> stored;
        std::function<void(Player&)> op;
        std::map<std::string, int> expected;
    };
    const std::vector<Case> cases{
        {"addGold caps", {{"gold", 1}}, [](Player& p) { p.addGold(10); }, {{"gold", 6}}},
        {"addGold 0 at the cap", {{"gold", 6}}, [](Player& p) { p.addGold(0); }, {{"gold", 6}}},
        {"addGold does not check the sign", {{"gold", 1}}, [](Player& p) { p.addGold(-3); }, {{"gold", -2}}},
        {"subGold floors", {{"gold", 3}}, [](Player& p) { p.subGold(5); }, {{"gold", 0}}},
        {"addPlayerHp caps", {{"playerHp", 5}}, [](Player& p) { p.addPlayerHp(3); }, {{"playerHp", 6}}},
        {"subPlayerHp floors", {{"playerHp", 4}}, [](Player& p) { p.subPlayerHp(9); }, {{"playerHp", 0}}},
        {"addPlayerMaxHp has no cap", {}, [](Player& p) { p.addPlayerMaxHp(3); }, {{"playerMaxHp", 9}}},
        {"subPlayerMaxHp at full",
         {},
         [](Player& p) { p.subPlayerMaxHp(2); },
         {{"playerMaxHp", 4}, {"playerHp", 4}}},
        // Stored, not left to the default: a check that misses the case of one above the new
        // maximum hides behind a default that equals the old maximum.
        {"subPlayerMaxHp one above the new maximum",
         {{"playerHp", 6}},
         [](Player& p) { p.subPlayerMaxHp(1); },
         {{"playerMaxHp", 5}, {"playerHp", 5}}},
        {"subPlayerMaxHp below the new maximum",
         {{"playerHp", 3}},
         [](Player& p) { p.subPlayerMaxHp(2); },
         {{"playerMaxHp", 4}, {"playerHp", 3}}},
        {"subPlayerMaxHp is not floored",
         {{"playerHp", 6}},
         [](Player& p) { p.subPlayerMaxHp(8); },
         {{"playerMaxHp", -2}, {"playerHp", -2}}},
        {"addPlayerMp caps", {{"playerMp", 2}}, [](Player& p) { p.addPlayerMp(10); }, {{"playerMp", 6}}},
        {"subPlayerMp floors", {{"playerMp", 2}}, [](Player& p) { p.subPlayerMp(3); }, {{"playerMp", 0}}},
        {"addPlayerMaxMp has no cap", {}, [](Player& p) { p.addPlayerMaxMp(1); }, {{"playerMaxMp", 7}}},
        {"subPlayerMaxMp pulls mana down",
         {{"playerMp", 5}},
         [](Player& p) { p.subPlayerMaxMp(2); },
         {{"playerMaxMp", 4}, {"playerMp", 4}}},
        {"addPlayerArmor caps",
         {{"playerArmor", 0}},
         [](Player& p) { p.addPlayerArmor(5); },
         {{"playerArmor", 1}}},
        {"subPlayerArmor floors", {}, [](Player& p) { p.subPlayerArmor(4); }, {{"playerArmor", 0}}},
        {"addPlayerDmg caps", {}, [](Player& p) { p.addPlayerDmg(3); }, {{"playerDmg", 1}}},
        {"subPlayerDmg floors", {}, [](Player& p) { p.subPlayerDmg(4); }, {{"playerDmg", 0}}},
        {"addHitRatio caps", {{"hitRatio", 29}}, [](Player& p) { p.addHitRatio(2); }, {{"hitRatio", 30}}},
        {"subHitRatio floors", {}, [](Player& p) { p.subHitRatio(20); }, {{"hitRatio", 0}}},
        {"damage beyond the armor",
         {},
         [](Player& p) { p.subPlayerArmorHp(3); },
         {{"playerArmor", 0}, {"playerHp", 4}}},
        {"damage the armor absorbs",
         {{"playerArmor", 5}, {"playerMaxArmor", 5}},
         [](Player& p) { p.subPlayerArmorHp(2); },
         {{"playerArmor", 3}, {"playerHp", 6}}},
        {"damage equal to the armor",
         {},
         [](Player& p) { p.subPlayerArmorHp(1); },
         {{"playerArmor", 0}, {"playerHp", 6}}},
        {"damage beyond armor and hit points",
         {{"playerHp", 2}},
         [](Player& p) { p.subPlayerArmorHp(9); },
         {{"playerArmor", 0}, {"playerHp", 0}}},
        {"sums saturate instead of overflowing",
         {{"playerMaxHp", INT_MAX}},
         [](Player& p) { p.addPlayerMaxHp(INT_MAX); },
         {{"playerMaxHp", INT_MAX}}},
        {"differences saturate too",
         {{"playerMaxHp", INT_MIN + 1}},
         [](Player& p) { p.subPlayerMaxHp(5); },
         {{"playerMaxHp", INT_MIN}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestScene local;
        for (const auto& [key, value] : c.stored) {
            local.ts.store.setInt(key, value);
        }
        c.op(*Player::instance);
        for (const auto& [key, value] : c.expected) {
            EXPECT_EQ(read(*Player::instance, key), value) << key;
        }
    }
}

TEST_F(PlayerStateTest, LevelUpOnEveryEleventhKillUntilTheHitRatioIsAtItsCap) {
    struct Case {
        int killCount;
        int hitRatio;
        int maxHitRatio;
        int expectedHitRatio;
        int expectedLevel;
    };
    // 22 kills is a multiple of eleven, so 17 becomes 19 and the level rises. With 29 of 30 or 15
    // of 16 the gain of 2 is cut to 1 and the level still rises; with 30 of 30 neither number
    // moves. 23 and 10 are not multiples and change nothing.
    for (const Case& c : {Case{22, 17, 30, 19, 2}, Case{22, 30, 30, 30, 1}, Case{23, 17, 30, 17, 1},
                          Case{11, 29, 30, 30, 2}, Case{11, 15, 16, 16, 2}, Case{10, 15, 30, 15, 1}}) {
        SCOPED_TRACE(::testing::Message()
                     << "kills " << c.killCount << ", hit ratio " << c.hitRatio << " of " << c.maxHitRatio);
        // All the rows share one player, so each one sets all four values again; otherwise the
        // level gained in one row would carry into the next.
        player().killCount(c.killCount);
        player().hitRatio(c.hitRatio);
        player().maxHitRatio(c.maxHitRatio);
        player().playerLevel(1);
        player().PlayerLevelUp();
        EXPECT_EQ(player().hitRatio(), c.expectedHitRatio);
        EXPECT_EQ(player().playerLevel(), c.expectedLevel);
    }
}

// From 15 the ratio goes 17, 19, 21, 23, 25, 27, 29, 30: eight rises, so level 1 ends at 9. The
// eighth comes at kill 88, and the ten later multiples of eleven up to 198 find the ratio at its
// cap.
TEST_F(PlayerStateTest, FromTheDefaultsTheLevelStopsAtNine) {
    for (int kill = 1; kill <= 200; ++kill) {
        // The kill has to be counted first, since PlayerLevelUp decides by the stored count.
        player().killCount(player().killCount() + 1);
        player().PlayerLevelUp();
    }
    EXPECT_EQ(player().hitRatio(), 30);
    EXPECT_EQ(player().playerLevel(), 9);
}

TEST_F(PlayerStateTest, NewGameResetDeletesTheRunAndKeepsRecordsVolumesAndMonsterArmor) {
    // The values start at 41, above all the defaults, so a key that survives the reset cannot be
    // mistaken for a default.
    int value = 40;
    for (const IntProperty& p : intProperties()) {
        (player().*p.set)(++value);
    }
    player().addSkill(11);
    player().addUpgradeSkill(11);
    player().addItem(8);
    for (const char* key : {"monsterMaxHp", "monsterHp", "monsterMaxMp", "monsterMp", "monsterDmg",
                            "monsterMaxHitRatio", "monsterHitRatio", "monsterLevel"}) {
        ts.store.setInt(key, ++value);
    }
    ts.store.setString("monsterSkillId", "3.4");
    // monsterArmor and monsterMaxArmor outlive the reset while the other monster keys written
    // above do not. A new stored key has to be put on one side or the other, as the comparison
    // below is exact.
    const std::set<std::string> kept{"recordData", "monsterArmor", "monsterMaxArmor", "BgmVolume",
                                     "SoundEffectVolume"};
    ts.store.setString("recordData", "{\"records\":[]}");
    ts.store.setInt("monsterArmor", 2);
    ts.store.setInt("monsterMaxArmor", 3);
    ts.store.setFloat("BgmVolume", 0.25f);
    ts.store.setFloat("SoundEffectVolume", 0.5f);

    // The order matters: playerDataReset parses the stored strings, so calling it before the keys
    // are deleted would rebuild the lists with skill 11 and item 8 still in them.
    DataCenter::instance->ResetPrefsData();
    EXPECT_EQ(storedKeys(ts.store), kept);
    EXPECT_EQ(ts.store.getString("recordData"), "{\"records\":[]}");

    player().playerDataReset();
    expectNewGameState(player());
    EXPECT_EQ(player().playerSkillIdList, (std::vector<int>{1, 5}));
    EXPECT_EQ(player().playerUpgradeSkillIdList, (std::vector<int>{1, 5}));
    EXPECT_EQ(player().upgradeSkillLevelList, (std::vector<int>{1, 1}));
    EXPECT_EQ(player().playerItemIdList, (std::vector<int>{1}));
    EXPECT_EQ(player().playerSkillList.size(), 2u);
    EXPECT_EQ(player().playerItemList.size(), 1u);
    EXPECT_EQ(storedKeys(ts.store), kept);  // rebuilding the lists writes nothing
}

// Resetting must delete, not write defaults: a DoubleDamage key stored as 0 would still exist, and
// the battle tests for existence.
TEST_F(PlayerStateTest, ResetOnAnEmptyStoreSetsNoKey) {
    DataCenter::instance->ResetPrefsData();
    EXPECT_TRUE(ts.store.entries().empty());
}

}  // namespace
}  // namespace deepdeck
