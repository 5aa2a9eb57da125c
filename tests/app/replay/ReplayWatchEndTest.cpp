#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/replay/Replay.h"
#include "app/replay/ReplayRecorder.h"
#include "app/replay/ReplayWatch.h"
#include "game/state/Player.h"
#include "platform/Instance.h"
#include "platform/TextNode.h"
#include "support/DriverSession.h"
#include "support/TestAssets.h"

using namespace deepdeck;
namespace fs = std::filesystem;

namespace {

const fs::path kDefeats = fs::path(DEEPDECK_TEST_SOURCE_DIR) / "scenarios/defeat-and-records.script";

std::string textOf(const ReplayWatch& watch, const std::string& path) {
    const auto* text = dynamic_cast<const platform::TextNode*>(watch.bar().find(path));
    return text ? text->text() : "<no " + path + ">";
}

bool shown(const ReplayWatch& watch, const std::string& path) { return watch.bar().find(path)->shown(); }

void press(ReplayWatch& watch, const std::string& path) {
    const platform::Vec2 at = watch.bar().find(path)->screenPosition();
    watch.deliver({platform::WindowEvent::Type::pointerDown, at});
    watch.deliver({platform::WindowEvent::Type::pointerUp, at});
}

void playToTheEnd(ReplayWatch& watch) {
    for (int i = 0; i < 200000 && !watch.atEnd() && !watch.finished(); ++i) {
        watch.update(0.1);
    }
}

}  // namespace

// A file watched by itself ends on its end: the last frame stays with "The replay has ended", Close
// and Watch again, in the player's language, until one is pressed; Watch again plays it from the
// start to the same end, Close ends the watch, and the outcome names the run's end.
TEST(ReplayWatchEnd, AFileWatchedByItselfStaysAtItsEndWithCloseAndWatchAgain) {
    struct Case {
        platform::Language language;
        const char* ended;
        const char* close;
        const char* again;
    };
    for (const Case& c : {Case{platform::Language::english, "The replay has ended", "Close", "Watch again"},
                          Case{platform::Language::korean, "리플레이가 끝났습니다", "닫기", "한 번 더 보기"}}) {
        test::DriverSession game(std::nullopt, 5, platform::Language::english, true);
        game.playDrivingLines(kDefeats);
        const auto& list = platform::instanceOf<Player>().recordList;
        const auto kept = ReplayRecorder::keptReplay(game.runtime().store(), list, 0);
        ASSERT_TRUE(kept);
        const int kills = list[0].killCount;
        game.driver().scene()->suspend();
        {
            ReplayWatch::Options options;
            options.askAtEnd = true;
            options.language = c.language;
            ReplayWatch watch(*kept, test::assets().folder(), {}, options);
            ASSERT_EQ(watch.failure(), "");
            EXPECT_EQ(textOf(watch, "Band/BackBtn/Text"), c.close);
            EXPECT_FALSE(shown(watch, "Band/ExportBtn")) << "nowhere to export to";
            playToTheEnd(watch);
            ASSERT_TRUE(watch.atEnd());
            for (int i = 0; i < 100; ++i) {
                watch.update(0.5);
            }
            EXPECT_FALSE(watch.finished()) << "the end stays until Close";
            EXPECT_EQ(textOf(watch, "Status"), c.ended);
            EXPECT_TRUE(shown(watch, "Band/AgainBtn"));
            EXPECT_FALSE(shown(watch, "Band/SpeedBtn"));
            EXPECT_EQ(textOf(watch, "Band/AgainBtn/Text"), c.again);
            const std::string end = watch.player()->dump().dump();
            const std::uint64_t frames = watch.player()->framesPlayed();
            const std::string outcome = watch.outcome();
            EXPECT_EQ(outcome.rfind("replay: the replay has ended: the run ended in a defeat with " +
                                        std::to_string(kills) + " kills at hero level ",
                                    0),
                      0u)
                << outcome;

            press(watch, "Band/AgainBtn");
            EXPECT_FALSE(watch.atEnd());
            ASSERT_TRUE(watch.player());
            EXPECT_EQ(watch.player()->framesPlayed(), 0u);
            EXPECT_TRUE(shown(watch, "Band/SpeedBtn"));
            playToTheEnd(watch);
            ASSERT_TRUE(watch.atEnd());
            EXPECT_EQ(watch.player()->framesPlayed(), frames);
            EXPECT_EQ(watch.player()->dump().dump(), end);
            EXPECT_EQ(watch.outcome(), outcome);

            press(watch, "Band/BackBtn");
            EXPECT_TRUE(watch.finished());
        }
        game.driver().scene()->resume();
    }
}

// Closed before its end, or refused (another version; a file cut short, as a download cut off leaves
// it), the outcome and the bar say so, and nothing of it plays.
TEST(ReplayWatchEnd, TheOutcomeOfAWatchClosedEarlyOrRefused) {
    test::DriverSession game(std::nullopt, 5, platform::Language::english, true);
    game.playDrivingLines(kDefeats);
    const auto kept = ReplayRecorder::keptReplay(game.runtime().store(), platform::instanceOf<Player>().recordList, 0);
    ASSERT_TRUE(kept);
    game.driver().scene()->suspend();
    {
        ReplayWatch watch(*kept, test::assets().folder(), {});
        for (int i = 0; i < 100000 && watch.checking(); ++i) {
            watch.update(0.016);
        }
        watch.update(0.5);
        watch.deliver({platform::WindowEvent::Type::key, {}, platform::WindowEvent::Key::back});
        EXPECT_TRUE(watch.finished());
        EXPECT_EQ(watch.outcome().rfind("replay: closed before the end (", 0), 0u) << watch.outcome();
    }
    {
        ReplayWatch::Options options;
        options.language = platform::Language::korean;
        ReplayWatch watch(sealReplay("deepdeck-replay 2 0123456789abcdef\nS 1 0 en v60 0 0 -\nF 3\n"),
                          test::assets().folder(), {}, options);
        EXPECT_EQ(watch.outcome().rfind("replay: not played: " + std::string(kReplayOtherVersion), 0), 0u)
            << watch.outcome();
        EXPECT_EQ(textOf(watch, "Status").rfind("이 리플레이는 재생할 수 없습니다: 다른 버전의 게임에서", 0), 0u)
            << textOf(watch, "Status");
    }
    for (const std::size_t cut : {kept->size() / 2, kept->rfind("\nZ ") + 1}) {
        ReplayWatch watch(kept->substr(0, cut), test::assets().folder(), {});
        EXPECT_FALSE(watch.checking());
        EXPECT_FALSE(watch.player());
        EXPECT_NE(watch.failure().find("it is incomplete"), std::string::npos) << watch.failure();
        EXPECT_EQ(textOf(watch, "Status"), "This replay cannot be played: " + watch.failure());
    }
    game.driver().scene()->resume();
}

// A recording whose inputs do not take the game where the recorded run went (here every press and
// tap left out, as a front end that recorded none would leave it) ends with the store alike but no
// run and no kill record: the replay is refused, not shown as the run.
TEST(ReplayWatchEnd, AReplayThatEndsShortOfItsRecordedRunIsRefused) {
    test::DriverSession game(std::nullopt, 5, platform::Language::english, true);
    game.playDrivingLines(kDefeats);
    const auto kept = ReplayRecorder::keptReplay(game.runtime().store(), platform::instanceOf<Player>().recordList, 0);
    ASSERT_TRUE(kept);
    std::istringstream in(*kept);
    std::string line;
    std::string stripped;
    while (std::getline(in, line)) {
        if (!line.starts_with("t ") && !line.starts_with("G ") && !line.starts_with("P ") && !line.starts_with("p ") &&
            !line.starts_with("Z ")) {
            stripped += line + '\n';
        }
    }
    game.driver().scene()->suspend();
    {
        ReplayWatch watch(sealReplay(stripped), test::assets().folder(), {});
        for (int i = 0; i < 100000 && watch.checking(); ++i) {
            watch.update(0.016);
        }
        EXPECT_FALSE(watch.player());
        EXPECT_NE(watch.failure().find("but the replay ends without it"), std::string::npos) << watch.failure();
    }
    game.driver().scene()->resume();
}
