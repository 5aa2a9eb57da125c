// Vibration follows the game's events: a blow the hero takes, a level-up, a record filed; nothing
// else, and nothing at all once the player turned it off. Where the device has no motor the
// settings box says so and keeps its switch.

#include "app/HapticFeedback.h"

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
using Pulses = std::vector<std::vector<int>>;

struct Session {
    explicit Session(platform::Language language = platform::Language::english,
                     std::unique_ptr<platform::Haptics> motor = nullptr) {
        Runtime::Config config;
        config.headless = true;
        config.seed = 1;
        config.language = language;
        config.assetsDir = test::assets().folder();
        std::string error;
        runtime = Runtime::create(config, log, error);
        if (!runtime) {
            ADD_FAILURE() << error;
            return;
        }
        if (motor) {
            runtime->setHaptics(std::move(motor));
        }
        driver = std::make_unique<HeadlessDriver>(*runtime, ignored);
        if (!driver->open(error)) {
            ADD_FAILURE() << error;
            driver.reset();
        }
    }
    void run(const Lines& lines) {
        for (const std::string& line : lines) {
            const std::string answer = driver ? driver->execute(line) : "error: no session";
            EXPECT_FALSE(answer.starts_with("error:")) << line << ": " << answer;
        }
    }
    Pulses pulses() { return nlohmann::json::parse(driver->execute("haptics")).get<Pulses>(); }
    std::string text(const std::string& path) {
        return nlohmann::json::parse(driver->execute("get " + path))["text"].get<std::string>();
    }

    platform::Log log{false};
    std::unique_ptr<Runtime> runtime;
    std::ostringstream ignored;
    std::unique_ptr<HeadlessDriver> driver;
};

const Lines kNewRun{"tap NewGameBtn", "advance 0.4"};
// The Red Dragon against a hero on his last hit point: the hero misses, the monster hits, the hero
// falls and the record is filed.
const Lines kDefeat{"store set killCount int 3",
                    "store set playerHp int 1",
                    "store set playerArmor int 0",
                    "rolls 4 5 0 0",
                    "tap BackCard",
                    "swipe MainOpenCard right",
                    "rolls 1 5 1 2 1 1",
                    "advance 0.35",
                    "advance 0.4"};
// The eleventh kill, which raises the hero's level: the monster falls to the first hit.
const Lines kLevelUp{"store set killCount int 10",
                     "rolls 4 5 0 0",
                     "tap BackCard",
                     "store set monsterHp int 1",
                     "swipe MainOpenCard right",
                     "rolls 0 1 1 0",
                     "advance 0.35",
                     "rolls 0",
                     "advance 0.4"};
const std::vector<int> kHit(kHitPulse.begin(), kHitPulse.end());
const std::vector<int> kLevel(kLevelUpPulse.begin(), kLevelUpPulse.end());
const std::vector<int> kRecord(kRecordPulse.begin(), kRecordPulse.end());

Lines plus(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(HapticFeedback, EachMomentVibratesOnceAndOnlyWhileTheSwitchIsOn) {
    struct Case {
        const char* moment;
        Lines play;
        Pulses on;  // what the motor is asked for with vibration on; off, nothing
    };
    const std::vector<Case> cases{
        {"a new run and a menu box", plus(kNewRun, {"tap ItemBtn", "tap ItemBtn"}), {}},
        {"a defeat: the blow, then the record", plus(kNewRun, kDefeat), {kHit, kRecord}},
        {"a won battle of the eleventh kill", plus(kNewRun, kLevelUp), {kLevel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        {
            Session s;
            s.run(c.play);
            EXPECT_EQ(s.pulses(), c.on);
        }
        Session s;
        s.run({"tap NewGameBtn", "advance 0.4", "tap SettingBtn", "tap HapticsOffBtn", "tap SettingBtn"});
        EXPECT_EQ(s.runtime->store().getInt("option.haptics", -1), 0);
        s.run(Lines(c.play.begin() + 2, c.play.end()));
        EXPECT_EQ(s.pulses(), Pulses{}) << "vibration is off";
        s.run({"tap SettingBtn", "tap HapticsOnBtn", "tap SettingBtn"});
        EXPECT_EQ(s.runtime->store().getInt("option.haptics", -1), 1);
    }
}

// The switch is labelled in the player's language; without a motor the label says so.
TEST(HapticFeedback, TheSettingsBoxSaysWhetherTheDeviceVibrates) {
    struct Case {
        platform::Language language;
        bool motor;
        const char* label;
    };
    const std::vector<Case> cases{
        {platform::Language::english, true, "Vibration"},
        {platform::Language::korean, true, "진동"},
        {platform::Language::english, false, "Vibration: not on this device"},
        {platform::Language::korean, false, "진동: 이 기기에는 없습니다"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Session s(c.language, c.motor ? nullptr : std::make_unique<platform::NoHaptics>());
        s.run(plus(kNewRun, {"tap SettingBtn"}));
        EXPECT_EQ(s.text("SetBox/HapticsLabel"), c.label);
        EXPECT_EQ(s.text("SetBox/HapticsOnBtn/Text"), c.language == platform::Language::korean ? "켬" : "On");
        // The switch stays, where a replay's presses expect it, and still stores the choice.
        s.run({"tap HapticsOffBtn"});
        EXPECT_EQ(s.runtime->store().getInt("option.haptics", -1), 0);
    }
}

}  // namespace
}  // namespace deepdeck
