// The text size option as the player sets it and as the store keeps it, and the hero's stats box
// against the stored stats it shows.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/DriverSession.h"

namespace deepdeck {
namespace {

using test::DriverSession;

float textScale(DriverSession& game) { return game.json("dump")["textScale"].get<float>(); }

// The stored text size is read at start; a value the game never writes is read as 100% and left
// as it is.
TEST(TextSize, TheStoredSizeIsReadAtStartAndABadOneIsReadAsTheLayoutsOwn) {
    struct Case {
        const char* stored;  // the store line before the restart, or nothing
        float scale;
    };
    const std::vector<Case> cases{
        {"", 1},
        {"store set option.textSize int 100", 1},
        {"store set option.textSize int 125", 1.25f},
        {"store set option.textSize int 150", 1.5f},
        {"store set option.textSize int 130", 1},
        {"store set option.textSize int 0", 1},
        {"store set option.textSize int -150", 1},
        {"store set option.textSize string 150", 1},
        {"store set option.textSize float 1.5", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        DriverSession game;
        if (*c.stored) {
            game.play(std::string(c.stored) + "\nrestart");
        }
        EXPECT_EQ(textScale(game), c.scale);
        if (*c.stored) {
            EXPECT_EQ(game.json("dump")["store"].contains("option.textSize"), true) << "a bad value is kept";
        }
    }
}

// A press in the settings box changes the size at once; a restart and a new game keep it.
TEST(TextSize, TheChosenSizeAppliesAtOnceAndOutlivesARestartAndANewGame) {
    DriverSession game;
    game.play("tap NewGameBtn\nadvance 0.4\ntap SettingBtn\ntap TextSize150Btn");
    EXPECT_EQ(textScale(game), 1.5f);
    EXPECT_EQ(game.json("store get option.textSize")["value"], 150);

    game.play("restart");
    EXPECT_EQ(textScale(game), 1.5f);
    game.play("tap NewGameBtn\nadvance 0.4\ntap SettingBtn");
    EXPECT_EQ(textScale(game), 1.5f);

    game.play("tap TextSize100Btn");
    EXPECT_EQ(textScale(game), 1.0f);
    EXPECT_EQ(game.json("store get option.textSize")["value"], 100);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// Each line of the box is the stored stat, read when the box opens: level, damage, hit ratio (in
// percent, rounded, and in 36ths), armor of its maximum, then the seven element bonuses with signs.
TEST(HeroStats, TheBoxShowsTheStoredStatsEachTimeItOpens) {
    DriverSession game;
    game.play("tap NewGameBtn\nadvance 0.4\n"
              "store set playerLevel int 7\nstore set playerDmg int 3\nstore set hitRatio int 20\n"
              "store set playerArmor int 2\nstore set playerMaxArmor int 4\n"
              "store set FireBurf int 2\nstore set IceBurf int -1\nstore set LightningBurf int 0\n"
              "store set HolyBurf int 5\nstore set PhysicsBurf int 1\nstore set ArcaneBurf int 12\n"
              "store set NatureBurf int 3\ntap HeroBtn");
    const std::vector<std::string> values = lines(game.json("get HeroStatValues")["text"]);
    const std::vector<std::string> expected{"7", "3", "56% (20/36)", "2 / 4", "", "+2", "-1", "+0", "+5", "+1", "+12", "+3"};
    EXPECT_EQ(values, expected);
    const std::vector<std::string> names = lines(game.json("get HeroStatNames")["text"]);
    EXPECT_EQ(names.size(), values.size()) << "every value beside its name";
    EXPECT_EQ(names.front(), "Level");

    // Closed, changed by play, opened again: the new values.
    game.play("tap HeroBtn\nstore set playerLevel int 8\nstore set hitRatio int 36\ntap HeroBtn");
    const std::vector<std::string> again = lines(game.json("get HeroStatValues")["text"]);
    ASSERT_EQ(again.size(), expected.size());
    EXPECT_EQ(again[0], "8");
    EXPECT_EQ(again[2], "100% (36/36)");
}

}  // namespace
}  // namespace deepdeck
