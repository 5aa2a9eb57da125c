// The options read from and written to the store: a setter takes only the game's own choices, and a
// damaged stored value is reported once per option, not once for all of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/MemoryPreferenceStore.h"
#include "game/options/GameOptions.h"
#include "platform/Log.h"

namespace deepdeck {
namespace {

TEST(GameOptions, ASetterStoresOnlyOneOfTheChoicesAndRefusesTheRestSilently) {
    struct Case {
        const char* name;
        void (*set)(GameOptions&);
        std::string_view key;
        bool stored;
    };
    const std::vector<Case> cases{
        {"battle speed 2", [](GameOptions& o) { o.setBattleSpeed(2); }, GameOptions::kBattleSpeedKey, true},
        {"battle speed 3", [](GameOptions& o) { o.setBattleSpeed(3); }, GameOptions::kBattleSpeedKey, false},
        {"battle speed 0", [](GameOptions& o) { o.setBattleSpeed(0); }, GameOptions::kBattleSpeedKey, false},
        {"text size 125", [](GameOptions& o) { o.setTextSize(125); }, GameOptions::kTextSizeKey, true},
        {"text size 110", [](GameOptions& o) { o.setTextSize(110); }, GameOptions::kTextSizeKey, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::MemoryPreferenceStore store;
        platform::Log log(false);
        GameOptions options(store, log);
        c.set(options);
        EXPECT_EQ(store.hasKey(c.key), c.stored);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

TEST(GameOptions, EachDamagedOptionIsReportedOnceAndReadAsItsDefault) {
    headless::MemoryPreferenceStore store;
    platform::Log log(false);
    store.setInt(GameOptions::kBattleSpeedKey, 3);
    store.setInt(GameOptions::kTextSizeKey, 7);
    GameOptions options(store, log);
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(options.battleSpeed(), 1);
        EXPECT_EQ(options.textSize(), 100);
    }
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"option.battleSpeed\" is 3"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"option.textSize\" is 7"), std::string::npos) << lines[1];
    EXPECT_EQ(store.getInt(GameOptions::kBattleSpeedKey, 0), 3) << "the stored value is left as it is";
}

// Vibration is on until the player turns it off, and the choice outlives the session's store
// reads. A damaged value, whatever its type, reads as on (the default) with one warning.
TEST(GameOptions, HapticsAreOnUnlessTurnedOffAndADamagedValueReadsAsOn) {
    {
        headless::MemoryPreferenceStore store;
        platform::Log log(false);
        GameOptions options(store, log);
        EXPECT_TRUE(options.haptics()) << "nothing stored";
        options.setHaptics(false);
        EXPECT_EQ(store.getInt(GameOptions::kHapticsKey, -1), 0);
        EXPECT_FALSE(GameOptions(store, log).haptics());
        options.setHaptics(true);
        EXPECT_TRUE(options.haptics());
        EXPECT_TRUE(log.lines().empty());
    }
    struct Damaged {
        const char* name;
        void (*store)(platform::PreferenceStore&);
        const char* said;
    };
    const std::vector<Damaged> cases{
        {"2", [](platform::PreferenceStore& s) { s.setInt(GameOptions::kHapticsKey, 2); }, "is 2"},
        {"-1", [](platform::PreferenceStore& s) { s.setInt(GameOptions::kHapticsKey, -1); }, "is -1"},
        {"a text", [](platform::PreferenceStore& s) { s.setString(GameOptions::kHapticsKey, "0"); }, "is not a whole number"},
        {"a float", [](platform::PreferenceStore& s) { s.setFloat(GameOptions::kHapticsKey, 0.0f); }, "is not a whole number"},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        headless::MemoryPreferenceStore store;
        platform::Log log(false);
        c.store(store);
        const auto kept = store.value(GameOptions::kHapticsKey);
        GameOptions options(store, log);
        EXPECT_TRUE(options.haptics());
        EXPECT_TRUE(options.haptics());
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("\"option.haptics\" " + std::string(c.said)), std::string::npos) << lines[0];
        EXPECT_EQ(store.value(GameOptions::kHapticsKey), kept) << "the stored value is left as it is";
    }
}

}  // namespace
}  // namespace deepdeck
