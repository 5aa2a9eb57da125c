// The battle as the player watches it: the turn pause the speed option sets, the monster's
// hit-point bar, the damage numbers, the hero's stats box and a swipe with reduced motion.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/DriverSession.h"

namespace deepdeck {
namespace {

using test::DriverSession;

// A battle both sides survive for a long time: a monster card, both sides with 999 hit points.
void startLongBattle(DriverSession& game, const std::string& speedSetting) {
    game.play("tap NewGameBtn\nadvance 0.4\n" + speedSetting +
              "store set playerMaxHp int 999\nstore set playerHp int 999\n"
              "rolls 4 5 0 0\ntap BackCard\n"
              "store set monsterMaxHp int 999\nstore set monsterHp int 999\n"
              "swipe MainOpenCard right");
}

std::size_t logRows(DriverSession& game) {
    return game.json("get battleLogGrid")["children"].get<std::size_t>();
}

TEST(BattleSpeed, TheOptionSetsThePauseBetweenTurnsOnTheVirtualClock) {
    struct Case {
        const char* setting;  // what is stored before the battle
        double pause;         // the pause that must follow
    };
    const std::vector<Case> cases{
        {"", 0.4},
        {"store set option.battleSpeed int 1\n", 0.4},
        {"store set option.battleSpeed int 2\n", 0.2},
        {"store set option.battleSpeed int 4\n", 0.1},
        // A value the game never writes is read as 1x.
        {"store set option.battleSpeed int 3\n", 0.4},
        {"store set option.battleSpeed int -8\n", 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        DriverSession game;
        startLongBattle(game, c.setting);
        // The frames at which a turn writes its rows, over two seconds at 60 frames a second.
        std::vector<int> turnFrames;
        std::size_t rows = logRows(game);
        for (int frame = 0; frame < 120; ++frame) {
            game.play("frames 1");
            if (const std::size_t now = logRows(game); now > rows) {
                turnFrames.push_back(frame);
                rows = now;
            }
        }
        ASSERT_GE(turnFrames.size(), 3u);
        for (std::size_t i = 1; i < turnFrames.size(); ++i) {
            EXPECT_NEAR((turnFrames[i] - turnFrames[i - 1]) / 60.0, c.pause, 1.5 / 60) << "between turns " << i;
        }
    }
}

// The bar follows the stored hit points from the first turn on; every blow puts its number on the
// card, which goes again once it has risen.
TEST(BattleCard, TheHpBarFollowsTheMonsterAndEveryBlowShowsItsNumber) {
    DriverSession game;
    EXPECT_EQ(game.json("get MonsterHpSlider")["shown"], false) << "no bar before the first battle";
    game.play("tap NewGameBtn\nadvance 0.4\nstore set playerDmg int 2\nrolls 4 5 0 0\ntap BackCard\n"
              "store set monsterMaxHp int 7\nstore set monsterHp int 7\nswipe MainOpenCard right\n"
              // The battle music; the hero hits (1, 1) for 2; the monster misses (5, 6).
              "rolls 0 1 1 5 6\nadvance 0.3");
    const nlohmann::json bar = game.json("get MonsterHpSlider");
    EXPECT_EQ(bar["shown"], true);
    EXPECT_EQ(bar["value"], 5);
    EXPECT_EQ(game.json("get MonsterHpText")["text"], "5 / 7 HP");
    const nlohmann::json number = game.json("get DamageNumberLayer/0");
    EXPECT_EQ(number["text"], "-2");
    EXPECT_EQ(number["visible"], true);
    EXPECT_EQ(game.json("get DamageNumberLayer")["children"], 2) << "the template and one number: a miss shows none";

    // The next turn: the hero misses (5, 6), the monster hits (1, 1) for its damage.
    game.play("rolls 5 6 1 1\nadvance 0.4");
    EXPECT_EQ(game.json("get MonsterHpSlider")["value"], 5);
    const nlohmann::json heroHit = game.json("get DamageNumberLayer/1");
    EXPECT_EQ(heroHit["text"], "-1");
    EXPECT_NE(heroHit["screen"][1], number["screen"][1]) << "the hero's number sits apart from the monster's";
    game.play("advance 0.5");
    EXPECT_TRUE(game.answer("get DamageNumberLayer/0").starts_with("error")) << "the first number is removed once faded";
}

// A damage number rises as it fades; with reduced motion it fades where it appeared.
TEST(ReducedMotion, ADamageNumberFadesWithoutRising) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        DriverSession game;
        game.play(std::string("tap NewGameBtn\nadvance 0.4\n") +
                  (reduced ? "store set option.reducedMotion int 1\n" : "") +
                  "store set playerDmg int 2\nrolls 4 5 0 0\ntap BackCard\n"
                  "store set monsterMaxHp int 7\nstore set monsterHp int 7\nswipe MainOpenCard right\n"
                  // The battle music; the hero hits (1, 1) for 2; the monster misses (5, 6).
                  "rolls 0 1 1 5 6\nadvance 0.3");
        const nlohmann::json first = game.json("get DamageNumberLayer/0");
        ASSERT_EQ(first["text"], "-2");
        game.play("frames 12");
        const nlohmann::json later = game.json("get DamageNumberLayer/0");
        ASSERT_EQ(later["text"], "-2") << "the same number, still on the card";
        if (reduced) {
            EXPECT_EQ(later["screen"][1], first["screen"][1]);
        } else {
            EXPECT_NE(later["screen"][1], first["screen"][1]);
        }
    }
}

// With reduced motion the card neither tilts nor flies: it fades where the finger let it go, and
// ends where a fly-out ends, so the swipe leaves the game in the same state either way.
TEST(ReducedMotion, ASwipeFadesTheCardAndEndsInTheSameState) {
    const auto play = [](bool reduced, nlohmann::json& during) {
        DriverSession game;
        game.play(std::string("tap NewGameBtn\nadvance 0.4\n") +
                  (reduced ? "store set option.reducedMotion int 1\n" : "") + "rolls 1 1 0\ntap BackCard");
        game.play("drag MainOpenCard 360,640 420,640 450,640");
        during = game.json("get MainOpenCard");
        game.play("advance 0.3\nswipe MainOpenCard right\nadvance 0.1");
        const nlohmann::json leaving = game.json("get MainOpenCard");
        if (reduced) {
            EXPECT_EQ(leaving["rot"], 0) << "no tilt on the way out either";
            EXPECT_LT(leaving["alpha"].get<float>(), 1.0f) << "with reduced motion the card fades";
        }
        game.play("advance 0.5");
        nlohmann::json state = game.visibleState();
        state["store"].erase("option.reducedMotion");
        return state;
    };
    nlohmann::json tiltedDrag;
    nlohmann::json flatDrag;
    const nlohmann::json moving = play(false, tiltedDrag);
    const nlohmann::json still = play(true, flatDrag);
    EXPECT_NE(tiltedDrag["rot"], 0) << "without the option a dragged card tilts";
    EXPECT_EQ(flatDrag["rot"], 0) << "with reduced motion a dragged card stays upright";
    EXPECT_TRUE(moving == still) << nlohmann::json::diff(moving, still);
}

}  // namespace
}  // namespace deepdeck
