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

}  // namespace
}  // namespace deepdeck
