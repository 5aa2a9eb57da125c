// Keys on the real scene, through the headless driver's `key` command: a key reaches only what a
// finger could touch at that moment, within the top-most layer, and never a card already on its way.

#include "app/KeyboardControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HeadlessDriver.h"
#include "app/Runtime.h"
#include "support/TestAssets.h"

namespace deepdeck {
namespace {

using Lines = std::vector<std::string>;

// One headless session on a fresh memory store, seed 1, as `deepdeck --headless` plays it.
struct Session {
    Session() {
        Runtime::Config config;
        config.headless = true;
        config.seed = 1;
        config.assetsDir = test::assets().folder();
        std::string error;
        runtime = Runtime::create(config, log, error);
        if (!runtime) {
            ADD_FAILURE() << error;
            return;
        }
        driver = std::make_unique<HeadlessDriver>(*runtime, ignored);
        if (!driver->open(error)) {
            ADD_FAILURE() << error;
            driver.reset();
        }
    }
    // Runs the lines; a failed command fails the test.
    void run(const Lines& lines) {
        for (const std::string& line : lines) {
            const std::string answer = driver ? driver->execute(line) : "error: no session";
            EXPECT_FALSE(answer.starts_with("error:")) << line << ": " << answer;
        }
    }
    nlohmann::json dump() { return nlohmann::json::parse(driver->execute("dump")); }
    std::string focus() {
        platform::Node* f = driver->keys()->focus();
        return f ? f->path() : "(none)";
    }

    platform::Log log{false};
    std::unique_ptr<Runtime> runtime;
    std::ostringstream ignored;
    std::unique_ptr<HeadlessDriver> driver;
};

// Screens of a run, each as the commands that reach it from the start.
const Lines kFaceDown{"tap NewGameBtn", "advance 0.4"};
Lines plus(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// A gold card opened over the face-down one.
const Lines kOpened = plus(kFaceDown, {"rolls 1 1 0", "tap BackCard"});
// A monster with 1 HP left falls to the first hit; the result card follows. With 9 kills before,
// the offer of the tenth kill comes up over it.
Lines wonBattle(int killsBefore) {
    return plus(kFaceDown, {"store set killCount int " + std::to_string(killsBefore), "rolls 4 5 0 0", "tap BackCard",
                            "store set monsterHp int 1", "swipe MainOpenCard right", "rolls 0 1 1 0", "advance 0.35",
                            "rolls 0", "advance 0.4"});
}
// In the order they stand on the bar, left to right.
const Lines kMenu{"MenuBar/ItemBtn", "MenuBar/SkillBtn", "MenuBar/RecordBtn", "MenuBar/HeroBtn",
                  "MenuBar/SettingBtn"};

struct RingCase {
    const char* screen;
    Lines setup;
    Lines ring;  // what Tab visits, in order, before it comes round again
};

// The focus ring is what a finger could touch, on the top-most layer: never the face-down card
// under the opened one, never a card or button under an open box or the offer.
TEST(Keys, TabVisitsWhatAFingerCouldTouchOnTheTopMostLayer) {
    const std::vector<RingCase> cases{
        {"the title page", {}, {"IntroPagePanel/NewGameBtn", "IntroPagePanel/SoundBtn"}},
        {"the title page's sound panel",
         {"tap SoundBtn"},
         {"IntroPagePanel/NewGameBtn", "IntroPagePanel/SoundBtn", "IntroPagePanel/SoundPanel/BgmSlider",
          "IntroPagePanel/SoundPanel/SoundEffectSlider"}},
        {"the face-down card", kFaceDown, plus({"MainPagePanel/BackCard", "MainPagePanel/LegendBtn"}, kMenu)},
        {"the opened card over the face-down one", kOpened,
         plus({"MainPagePanel/MainOpenCard", "MainPagePanel/LegendBtn"}, kMenu)},
        {"the item box over the opened card", plus(kOpened, {"tap ItemBtn"}), kMenu},
        {"the settings box over the opened card",
         plus(kOpened, {"tap SettingBtn"}),
         plus({"SetBox/SetBoxBgmSlider", "SetBox/SetBoxSoundEffectSlider", "SetBox/Speed1Btn", "SetBox/Speed2Btn",
               "SetBox/Speed4Btn", "SetBox/TextSize100Btn", "SetBox/TextSize125Btn", "SetBox/TextSize150Btn",
               "SetBox/MotionOffBtn", "SetBox/MotionOnBtn", "SetBox/HapticsOffBtn",
               "SetBox/HapticsOnBtn", "SetBox/ExitBtn"},
              kMenu)},
        {"the hero box over the opened card", plus(kOpened, {"tap HeroBtn"}), kMenu},
        {"the legend over the opened card", plus(kOpened, {"tap LegendBtn"}), plus({"LegendBox/LegendCloseBtn"}, kMenu)},
        {"the result card", wonBattle(0),
         plus({"SecondPagePanel/SecondCardPanel", "SecondPagePanel/BattleLogBtn/LegendLogBtn",
               "SecondPagePanel/BattleLogBtn/LogButton"},
              kMenu)},
        {"the battle log over the result card", plus(wonBattle(0), {"tap LogButton"}),
         plus({"SecondPagePanel/BattleLogPanel/LogExportBtn", "SecondPagePanel/BattleLogBtn/LegendLogBtn",
               "SecondPagePanel/BattleLogBtn/LogButton"},
              kMenu)},
        {"the ad offer over the result card", wonBattle(9),
         {"AdsRewardPanel/AdsRewardBoxBtn", "AdsRewardPanel/AdsRewardCloseBtn"}},
    };
    // Tab walks the ring from its first control; Shift+Tab walks it backwards from the last.
    const auto walk = [](const Lines& setup, const char* key, std::size_t presses) {
        Session s;
        s.run(setup);
        Lines visited;
        for (std::size_t i = 0; i < presses; ++i) {
            s.run({std::string("key ") + key});
            visited.push_back(s.focus());
        }
        return visited;
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.screen);
        const Lines visited = walk(c.setup, "tab", c.ring.size() + 1);
        EXPECT_EQ(Lines(visited.begin(), visited.end() - 1), c.ring);
        EXPECT_EQ(visited.back(), c.ring.empty() ? "(none)" : c.ring.front()) << "Tab comes round again";
        const Lines backwards = walk(c.setup, "shift-tab", c.ring.size() + 1);
        EXPECT_EQ(Lines(backwards.begin(), backwards.end() - 1), Lines(c.ring.rbegin(), c.ring.rend()));
        EXPECT_EQ(backwards.back(), c.ring.empty() ? "(none)" : c.ring.back()) << "Shift+Tab comes round";
    }
}

// Escape closes what is open over the page, as the button that closes it would.
TEST(Keys, EscapeClosesTheOpenPanel) {
    struct Case {
        const char* panel;
        Lines open;
    };
    const std::vector<Case> cases{
        {"IntroPagePanel/SoundPanel", {"tap SoundBtn"}},
        {"LegendBox", plus(kOpened, {"tap LegendBtn"})},
        {"SetBox", plus(kOpened, {"tap SettingBtn"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Session s;
        s.run(c.open);
        ASSERT_EQ(s.dump()["nodes"][c.panel]["shown"], true);
        s.run({"key escape"});
        EXPECT_EQ(s.dump()["nodes"][c.panel]["shown"], false);
    }
}

struct IgnoredKeysCase {
    const char* fault;
    Lines setup;
    Lines keys;  // pressed after the setup, they must change nothing
    Lines then;  // played after them; the outcome must be the one without the keys
};

// What the player would notice: the screens, the card faces, the store, the sounds and music.
nlohmann::json outcome(Session& s) {
    nlohmann::json d = s.dump();
    d.erase("focus");
    return d;
}

// The page's Back closes the top-most open surface, as its own button would (the box's button greys,
// its sound plays), one surface a press; with nothing open it changes nothing, so the page lets it
// leave. closable() names what the next press would close, which is what the page keeps a history
// entry for.
TEST(Keys, ThePagesBackClosesTheTopMostOpenSurfaceOnly) {
    struct Case {
        const char* screen;
        Lines open;
        Lines closes;  // what each press closes, in order; then nothing is left to close
    };
    const std::vector<Case> cases{
        {"the title page's sound panel", {"tap SoundBtn"}, {"IntroPagePanel/SoundPanel"}},
        {"the item box", plus(kOpened, {"tap ItemBtn"}), {"ItemBox"}},
        {"the skill box", plus(kOpened, {"tap SkillBtn"}), {"SkillBox"}},
        {"the records box", plus(kOpened, {"tap RecordBtn"}), {"RecordGridBox"}},
        {"the hero's stats", plus(kOpened, {"tap HeroBtn"}), {"HeroBox"}},
        {"the legend", plus(kOpened, {"tap LegendBtn"}), {"LegendBox"}},
        {"the exit question over the settings box", plus(kOpened, {"tap SettingBtn", "tap ExitBtn"}),
         {"ExitConfirm", "SetBox"}},
        {"the battle log", plus(wonBattle(0), {"tap LogButton"}), {"SecondPagePanel/BattleLogPanel"}},
        {"the skill box over the battle log", plus(wonBattle(0), {"tap LogButton", "tap SkillBtn"}),
         {"SkillBox", "SecondPagePanel/BattleLogPanel"}},
        {"nothing open", kOpened, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        Session s;
        s.run(c.open);
        for (const std::string& panel : c.closes) {
            ASSERT_EQ(s.driver->keys()->closable(), panel);
            ASSERT_EQ(s.dump()["nodes"][panel]["shown"], true);
            s.run({"key browser-back"});
            EXPECT_EQ(s.dump()["nodes"][panel]["shown"], false);
        }
        EXPECT_EQ(s.driver->keys()->closable(), "");
        s.dump();  // the sounds so far are told once
        const nlohmann::json before = outcome(s);
        s.run({"key browser-back"});
        EXPECT_EQ(nlohmann::json::diff(before, outcome(s)), nlohmann::json::array())
            << "Back with nothing open changes nothing";
    }
    {
        // As the button's own press: the closed box's button turns grey and its sound plays.
        Session s;
        s.run(plus(kOpened, {"tap ItemBtn"}));
        s.dump();
        s.run({"key browser-back"});
        const nlohmann::json d = s.dump();
        EXPECT_EQ(d["nodes"]["MenuBar/ItemBtn/Icon"]["color"], (nlohmann::json{118, 118, 118, 255}));
        EXPECT_EQ(d["sounds"], (nlohmann::json{"inventory2"}));
    }
    // The battle log closes back to the result card.
    Session log;
    log.run(plus(wonBattle(0), {"tap LogButton", "key browser-back"}));
    EXPECT_EQ(log.dump()["nodes"]["SecondPagePanel/SecondCardPanel"]["shown"], true);
}

TEST(Keys, KeysAtWhatAFingerCouldNotTouchChangeNothing) {
    // The keyboard swipe lets go 12 frames after the key; the card then flies out for 0.2 s and
    // its swipe is handed over 0.3 s after the release.
    const Lines swiping = plus(kOpened, {"key right", "frames 12"});
    const std::vector<IgnoredKeysCase> cases{
        {"Space on the opened card draws again from the face-down card under it", kOpened, {"key space", "key enter", "key a"},
         {"advance 0.5"}},
        {"a second swipe during the fly-out grabs the card on its way", plus(swiping, {"frames 3"}),
         {"key right", "key dpad-left"},
         // The next card is opened at once; a second dispatch would take it away unseen.
         {"advance 0.35", "rolls 1 1 0", "key space", "advance 0.6"}},
        {"a second swipe during the hand-over grabs the card that flew out", plus(swiping, {"advance 0.25"}),
         {"key left"},
         {"advance 0.1", "rolls 1 1 0", "key space", "advance 0.6"}},
        {"arrows swipe the card hidden under the item box", plus(kOpened, {"tap ItemBtn"}),
         {"key right", "key left"},
         {"advance 0.6"}},
        {"arrows swipe the card hidden under the settings box", plus(kOpened, {"tap SettingBtn"}),
         {"key left"},
         {"advance 0.6"}},
        {"arrows swipe the result card hidden under the ad offer", wonBattle(9), {"key right", "key dpad-right"},
         {"advance 0.6"}},
        {"Escape opens the settings box over the ad offer", wonBattle(9), {"key escape"},
         {"advance 0.1"}},
        {"Enter presses the battle-log button focused after an earlier battle, behind the offer",
         plus(wonBattle(8),
              {"key tab", "key tab",  // the battle-log button
               "rolls 1 1 2", "key right", "frames 12", "advance 0.35",  // a grey reward
               "key right", "frames 12", "advance 0.65",                // back to the main page
               "rolls 4 5 0 0", "key space", "store set monsterHp int 1",  // the tenth kill
               "key right", "frames 12", "rolls 0 1 1 0", "advance 0.35", "rolls 0", "advance 0.4"}),
         {"key enter"},
         {"advance 0.1"}},
    };
    for (const IgnoredKeysCase& c : cases) {
        SCOPED_TRACE(c.fault);
        // One game at a time: each is gone before the next begins.
        nlohmann::json expected;
        {
            Session without;
            without.run(plus(c.setup, c.then));
            expected = outcome(without);
        }
        Session with;
        with.run(plus(plus(c.setup, c.keys), c.then));
        const nlohmann::json differences = nlohmann::json::diff(expected, outcome(with));
        EXPECT_TRUE(differences.empty()) << differences.dump();
    }
}

// The focus lasts only while its control is in reach, and a click or Escape drops it: after a Tab,
// Space opens the card again as soon as nothing is focused.
TEST(Keys, TheFocusNeverSticks) {
    struct Case {
        const char* how;
        Lines dropFocus;
    };
    const std::vector<Case> cases{
        {"a click (the item box opened and closed by mouse)", {"tap ItemBtn", "tap ItemBtn"}},
        {"Escape, twice (the settings box opened and closed)", {"key escape", "key escape"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Session s;
        s.run(plus(kFaceDown, {"key tab", "key tab", "key tab"}));
        ASSERT_EQ(s.focus(), "MenuBar/ItemBtn");
        s.run(c.dropFocus);
        EXPECT_EQ(s.focus(), "(none)");
        s.run({"rolls 1 1 0", "key space"});
        EXPECT_EQ(s.dump()["nodes"]["MainPagePanel/MainOpenCard"]["shown"], true) << "Space opens the card";
    }

    // A focused face-down card, tapped by key, is covered by the card it opened: the focus goes
    // with it, so Space cannot reach it a second time.
    Session s;
    s.run(plus(kFaceDown, {"key tab"}));
    ASSERT_EQ(s.focus(), "MainPagePanel/BackCard");
    s.run({"rolls 1 1 0", "key space"});
    EXPECT_EQ(s.focus(), "(none)");
    outcome(s);  // drains the sounds and calls so far
    const nlohmann::json before = outcome(s);
    s.run({"key space"});
    const nlohmann::json differences = nlohmann::json::diff(before, outcome(s));
    EXPECT_TRUE(differences.empty()) << differences.dump();
}

TEST(Keys, ArrowsMoveAFocusedSliderByATenthAndStoreItAsTheSliderDoes) {
    Session s;
    s.run({"tap SoundBtn", "key tab", "key tab", "key tab"});
    ASSERT_EQ(s.focus(), "IntroPagePanel/SoundPanel/BgmSlider");
    struct Step {
        const char* key;
        double volume;
    };
    // From 1: down by tenths, back up, and held at either end.
    const std::vector<Step> steps{{"left", 0.9}, {"left", 0.8}, {"dpad-right", 0.9}, {"right", 1},
                                  {"right", 1},  {"left", 0.9}};
    for (const Step& step : steps) {
        s.run({std::string("key ") + step.key});
        const nlohmann::json d = s.dump();
        EXPECT_NEAR(d["store"]["BgmVolume"]["value"].get<double>(), step.volume, 1e-6) << step.key;
        EXPECT_NEAR(d["music"]["volume"].get<double>(), step.volume, 1e-6) << step.key;
    }
    for (int i = 0; i < 12; ++i) {
        s.run({"key left"});
    }
    EXPECT_EQ(s.dump()["store"]["BgmVolume"]["value"], 0);
    EXPECT_EQ(s.dump()["store"].contains("SoundEffectVolume"), false) << "only the focused slider moves";
}

}  // namespace
}  // namespace deepdeck
