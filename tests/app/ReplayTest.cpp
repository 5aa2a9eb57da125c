#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/replay/Replay.h"
#include "app/replay/ReplayKeys.h"
#include "app/replay/ReplayPlayer.h"
#include "app/replay/ReplayRecorder.h"
#include "app/replay/ReplayWatch.h"
#include "game/state/Player.h"
#include "platform/Instance.h"
#include "platform/PointerRouter.h"
#include "platform/TextNode.h"
#include "support/DriverSession.h"
#include "support/FileBytes.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "support/TestAssets.h"

using namespace deepdeck;
using nlohmann::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const fs::path kScenarioDir = fs::path(DEEPDECK_TEST_SOURCE_DIR) / "scenarios";

void runLines(test::DriverSession& game, const std::string& lines) {
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
        game.answer(line);  // a script's own errors are part of its run
    }
}

// The end state a replay reproduces: the driver's dump without the replays' own keys, and without
// the front end's log lines (the driver's refusals, which the replay has no driver to make).
json endState(json dump) {
    json store = json::object();
    for (const auto& [key, value] : dump["store"].items()) {
        if (!isReplayKey(key)) {
            store[key] = value;
        }
    }
    dump["store"] = store;
    json log = json::array();
    for (const auto& line : dump["log"]) {
        if (!line.get<std::string>().starts_with("driver: ")) {
            log.push_back(line);
        }
    }
    dump["log"] = log;
    return dump;
}

// The game's scene steps aside while a replay's lives (each controller type has one instance);
// the replay must be gone before it comes back.
struct SceneAside {
    explicit SceneAside(test::DriverSession& game) : scene(*game.driver().scene()) { scene.suspend(); }
    ~SceneAside() { scene.resume(); }
    GameScene& scene;
};

std::unique_ptr<ReplayPlayer> openReplay(const std::string& text, std::string& error) {
    std::optional<Replay> replay = Replay::parse(text, error);
    return replay ? ReplayPlayer::open(std::move(*replay), test::assets().folder(), error) : nullptr;
}

std::string liveText(test::DriverSession& game) { return game.runtime().recorder()->liveText(); }

// A replay's text without its end line.
std::string unsealed(const std::string& text) {
    const std::size_t end = text.rfind("\nZ ");
    return end == std::string::npos ? text : text.substr(0, end + 1);
}

// A replay's text with each line changed by edit (given the line, it returns the new one), sealed
// again: a well-formed file with other content.
template <typename Edit>
std::string editLines(const std::string& text, Edit edit) {
    std::istringstream in(unsealed(text));
    std::string line;
    std::string out;
    while (std::getline(in, line)) {
        out += edit(line) + '\n';
    }
    return sealReplay(out);
}

// The replay ended where the game did. When the recording holds the whole game its histories
// (sounds, ad calls, log) match too; when it starts at a later session (a new run after a Continue)
// the state does, and the histories of the sessions before it are not in it.
void expectSameEnd(ReplayPlayer& player, const json& original) {
    const json replayed = endState(player.dump());
    const Replay::Session& first = player.replay().sessions.front();
    if (first.frame == 0 && first.used == 0) {
        EXPECT_EQ(replayed.dump(), original.dump());
        return;
    }
    for (const char* part : {"time", "nodes", "store", "music", "routines", "focus", "effectVolume"}) {
        EXPECT_EQ(replayed[part].dump(), original[part].dump()) << part;
    }
}

// Runs a watch's check to its end, a window frame at a time.
void finishCheck(ReplayWatch& watch) {
    for (int i = 0; i < 100000 && watch.checking(); ++i) {
        watch.update(0.016);
    }
    ASSERT_FALSE(watch.checking());
}

}  // namespace

// Every scenario is a recorded run of some kind: rewards and level-ups (whole-run, scroll-to-max),
// an ad watched and one skipped (ad-offer), a close and Continue mid-run (load-game), a defeat and a
// new run (defeat-and-records), the exit button, a full gold charge, driver errors and a damaged
// store. Each one's recording plays back to the very state the game ended in.
TEST(ReplayTest, EveryScenarioPlaysBackToTheSameEndState) {
    std::size_t played = 0;
    std::uint64_t frames = 0;
    for (const auto& entry : fs::directory_iterator(kScenarioDir)) {
        if (entry.path().extension() != ".script") {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        test::DriverSession game(std::nullopt, 11, platform::Language::english, true);
        game.playDrivingLines(entry.path());
        const json original = endState(game.driver().dump());

        std::string error;
        const std::string text = liveText(game);
        SceneAside aside(game);
        auto player = openReplay(text, error);
        ASSERT_TRUE(player) << error;
        player->playToEnd();
        EXPECT_EQ(player->divergence(), "");
        frames += player->framesPlayed();
        expectSameEnd(*player, original);
        ++played;
    }
    EXPECT_GE(played, 10u) << "the scenario scripts were not found in " << kScenarioDir;
    EXPECT_GT(frames, 1000u);
}

// The seeded stream, not scripted draws: a run of many unscripted cards, a close in the middle of it
// and a Continue, replays the draws of both sessions.
TEST(ReplayTest, ASeededRunWithACloseAndContinueReplaysBothSessions) {
    test::DriverSession game(std::nullopt, 77, platform::Language::english, true);
    game.play("tap NewGameBtn\nadvance 0.4");
    std::string cards;
    for (int i = 0; i < 12; ++i) {
        cards += "tap BackCard\nswipe MainOpenCard right\nadvance 3\nswipe SecondCardPanel left\nadvance 0.4\n"
                 "swipe ThirdCardPanel right\nswipe ThirdGreyCardPanel right\nswipe LevelUpCardPanel left\n"
                 "advance 0.4\n";
        if (i == 5) {
            cards += "restart\ntap LoadBtn\nadvance 0.4\n";
        }
    }
    runLines(game, cards);
    ASSERT_GT(game.unscriptedDraws(), 20u);
    const json original = endState(game.driver().dump());

    std::string error;
    const std::string text = liveText(game);
    SceneAside aside(game);
    auto player = openReplay(text, error);
    ASSERT_TRUE(player) << error;
    player->playToEnd();
    EXPECT_EQ(player->divergence(), "");
    EXPECT_EQ(player->replay().sessions.size(), 2u);
    EXPECT_EQ(endState(player->dump()).dump(), original.dump());
}

// Each session opens on the store as recorded, every entry of it: one more in the recording than in
// the store the earlier sessions left is a divergence, wherever it sorts.
TEST(ReplayTest, ASessionsStoreWithAnEntryTooManyIsADivergence) {
    test::DriverSession game(std::nullopt, 77, platform::Language::english, true);
    game.play("tap NewGameBtn\nadvance 0.4\nrolls 1 1 0\ntap BackCard\nadvance 0.4\nrestart\ntap LoadBtn\nadvance 0.4");
    const std::string text = liveText(game);
    int sessions = 0;
    const std::string edited = editLines(text, [&](const std::string& line) {
        if (line.starts_with("S ") && ++sessions == 2) {
            return line + "\nK zzz.notInTheGame i 5";
        }
        return line;
    });
    ASSERT_EQ(sessions, 2);
    std::string error;
    SceneAside aside(game);
    for (const std::string* replay : {&text, &edited}) {
        auto player = openReplay(*replay, error);
        ASSERT_TRUE(player) << error;
        player->playToEnd();
        if (replay == &text) {
            EXPECT_EQ(player->divergence(), "");
        } else {
            EXPECT_NE(player->divergence().find("zzz.notInTheGame"), std::string::npos) << player->divergence();
        }
    }
}

// A defeat files a kill record; the record keeps the run's replay under its own key, and that
// replay ends on the defeat, having met the record's checkpoint.
TEST(ReplayTest, AKeptRecordReplaysTheRunToItsDefeat) {
    test::DriverSession game(std::nullopt, 5, platform::Language::english, true);
    game.playDrivingLines(kScenarioDir / "defeat-and-records.script");
    const auto& list = platform::instanceOf<Player>().recordList;
    ASSERT_FALSE(list.empty());
    const int kills = list[0].killCount;
    const std::optional<std::string> kept = ReplayRecorder::keptReplay(game.runtime().store(), list, 0);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(game.runtime().store().hasKey(ReplayRecorder::keyFor(list[0], 0)));
    std::string error;
    SceneAside aside(game);
    auto player = openReplay(*kept, error);
    ASSERT_TRUE(player) << error;
    EXPECT_TRUE(player->hasRunStart());
    player->playToEnd();
    EXPECT_EQ(player->divergence(), "");
    EXPECT_TRUE(player->runStarted());
    const json end = player->dump();
    EXPECT_EQ(end["store"]["killCount"]["value"], kills);
    EXPECT_EQ(end["nodes"]["SecondPagePanel/SecondCardPanel"]["shown"], true) << "it ends on the result card";
    EXPECT_LE(end["store"]["playerHp"]["value"].get<int>(), 0);
}

// Replays are kept only for the records the records box keeps: a record that drops out of the ten
// takes its replay with it, and a defeat that is not kept leaves none.
TEST(ReplayTest, KeptReplaysFollowTheTenRecords) {
    test::DriverSession game(std::nullopt, 5, platform::Language::english, true);
    // Ten records of 1 kill, each with a replay; then defeats with more kills push some out.
    std::string items;
    for (int i = 0; i < 10; ++i) {
        items += std::string(i ? "," : "") + "{\"killCount\":1,\"recordDate\":\"2026/01/0" + std::to_string(i % 9 + 1) +
                 " 10:00:0" + std::to_string(i % 10) + "\"}";
    }
    game.play("store set recordData string {\"Items\":[" + items + "]}\nrestart");
    std::vector<std::string> before;
    for (const Record& r : platform::instanceOf<Player>().recordList) {
        before.push_back(ReplayRecorder::keyFor(r, 0));
        game.runtime().store().setString(before.back(), "a replay");
    }
    ASSERT_EQ(before.size(), 10u);
    game.playDrivingLines(kScenarioDir / "defeat-and-records.script");

    const auto& after = platform::instanceOf<Player>().recordList;
    ASSERT_EQ(after.size(), 10u);
    ASSERT_GT(after.front().killCount, 1);
    std::size_t kept = 0;
    for (const auto& entry : game.runtime().store().entries()) {
        kept += entry.key.starts_with("replay.record.") ? 1 : 0;
    }
    EXPECT_EQ(kept, 10u);
    for (const std::string& key : before) {
        const bool stillListed = std::any_of(after.begin(), after.end(), [&](const Record& r) {
            return ReplayRecorder::keyFor(r, 0) == key;
        });
        EXPECT_EQ(game.runtime().store().hasKey(key), stillListed) << key;
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_TRUE(ReplayRecorder::keptReplay(game.runtime().store(), after, i)) << "record " << i;
    }

    // A second defeat at 1 kill is not kept among ten records of at least 1: no replay for it.
    game.play("store set killCount int 1\nstore set playerHp int 1\nstore set playerArmor int 0\nrolls 4 5 0 0\n"
              "tap BackCard\nswipe MainOpenCard right\nrolls 1 5 1 2 1 1\nadvance 3");
    std::size_t keptAfter = 0;
    for (const auto& entry : game.runtime().store().entries()) {
        keptAfter += entry.key.starts_with("replay.record.") ? 1 : 0;
    }
    EXPECT_EQ(keptAfter, 10u);
}

// The recording is written with the frames: a game killed outright leaves one that plays up to the
// last frame the store kept, and the store the next session opens on is the one the replay reached.
TEST(ReplayTest, TheRecordingSurvivesASigkillAndReplaysToTheFrameItReached) {
    test::TempDir dir("replay");
    const std::string store = (dir.path / "store.sqlite").string();
    std::uint64_t acknowledged = 0;
    {
        test::GameProcess game({"--headless", "--record", "--store", store, "--seed", "9",
                                "--assets", test::assets().folder()});
        ASSERT_EQ(game.ask("tap NewGameBtn", 20s), "ok");
        for (int i = 0; i < 4; ++i) {
            for (const char* line : {"advance 0.4", "tap BackCard", "swipe MainOpenCard right", "advance 2",
                                     "swipe SecondCardPanel right", "advance 0.4", "swipe ThirdCardPanel right",
                                     "swipe ThirdGreyCardPanel right"}) {
                ASSERT_TRUE(game.ask(line, 20s));
            }
        }
        const auto commit = game.ask("store commit", 20s);
        ASSERT_TRUE(commit);
        acknowledged = json::parse(*commit)["frame"];
        // Frames after the acknowledged ones, some of which may reach the store before the kill.
        game.send("advance 5");
        game.kill();
        game.wait(20s);
    }
    ASSERT_GT(acknowledged, 0u);
    // A new session on the same store, which opens on what the kill left.
    test::DriverSession next(store, 10, platform::Language::english, true);
    const std::string text = liveText(next);
    std::string error;
    SceneAside aside(next);
    auto player = openReplay(text, error);
    ASSERT_TRUE(player) << error;
    ASSERT_EQ(player->replay().sessions.size(), 2u);
    player->playToEnd();
    // The second session's store was checked against the replay's when it opened.
    EXPECT_EQ(player->divergence(), "");
    EXPECT_TRUE(player->ended());
    const std::uint64_t reached = player->framesPlayed();
    EXPECT_GE(reached, acknowledged);
    EXPECT_LE(reached, acknowledged + 300);
    EXPECT_EQ(endState(player->dump())["nodes"].dump(), endState(next.driver().dump())["nodes"].dump());
}

// A replay that does not play the same run is refused with a message that says so, and a damaged
// file with one that names what is wrong; neither plays anything.
TEST(ReplayTest, OtherVersionsAndDamagedFilesAreRefused) {
    test::DriverSession game(std::nullopt, 5, platform::Language::english, true);
    game.playDrivingLines(kScenarioDir / "defeat-and-records.script");
    const std::string good = liveText(game);

    struct Case {
        const char* name;
        std::string text;
        const char* message;  // what the refusal says
    };
    const std::vector<Case> refusedAtOpen = {
        {"another rules fingerprint",
         editLines(good, [](const std::string& l) { return l.starts_with("deepdeck-replay 2 ") ? "deepdeck-replay 2 0123456789abcdef" : l; }),
         "this replay was made by another version of the game and no longer plays the same run"},
        {"a newer format", editLines(good, [](const std::string& l) { return l.starts_with("deepdeck-replay 2 ") ? "deepdeck-replay 3" + l.substr(17) : l; }),
         "format version 3, and this game reads versions 1 to 2"},
        {"not a replay", "PK\x03\x04 some zip file\n", "not a Deepdeck replay"},
        {"empty", "", "not a Deepdeck replay (it is empty)"},
        {"cut inside a line", good.substr(0, good.find("\nG b") + 4), "without its end line: it is incomplete"},
        {"a field cut short", sealReplay(good.substr(0, good.find("\nG b") + 4) + '\n'), "item G has 1 fields, not 4"},
        {"a bad escape", editLines(good, [](const std::string& l) { return l.starts_with("p ") ? "p Intro%ZZ" : l; }),
         "a malformed text"},
        {"a pointer that is no number", editLines(good, [](const std::string& l) { return l.starts_with("G m") ? "G m MainOpenCard x 1" : l; }),
         "is not a number"},
        {"an unknown item", sealReplay(unsealed(good) + "Q 1 2\n"), "an unknown item \"Q\""},
        {"a path it never named", sealReplay(unsealed(good) + "p @999\n"), "item p: \"@999\" names no path of the session"},
    };
    SceneAside aside(game);
    for (const Case& c : refusedAtOpen) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(openReplay(c.text, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }

    // Same version, another game: the state at the new run's checkpoint differs (here a stored
    // value the recording opens on), and the replay stops there instead of playing on.
    const std::string otherStart = editLines(good, [](const std::string& l) {
        return l.starts_with("S ") ? l + "\nK BgmVolume f 0.25" : l;
    });
    std::string error;
    auto player = openReplay(otherStart, error);
    ASSERT_TRUE(player) << error;
    player->playToEnd();
    EXPECT_NE(player->divergence().find("no longer plays the same run (at frame"), std::string::npos)
        << player->divergence();
    EXPECT_FALSE(player->ended());
    player.reset();

    // Watched, the same replay is found out by its check, before any of it shows: the bar says so
    // and stays until Back.
    ReplayWatch watch(otherStart, test::assets().folder(), {});
    EXPECT_EQ(watch.failure(), "");
    finishCheck(watch);
    EXPECT_FALSE(watch.player());
    EXPECT_NE(watch.failure().find("no longer plays the same run (at frame"), std::string::npos) << watch.failure();
    const auto* status = dynamic_cast<const platform::TextNode*>(watch.bar().find("Status"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), "This replay cannot be played: " + watch.failure());
    for (int i = 0; i < 400; ++i) {
        watch.update(0.1);
    }
    EXPECT_FALSE(watch.finished());
    watch.deliver({platform::WindowEvent::Type::key, {}, platform::WindowEvent::Key::back});
    EXPECT_TRUE(watch.finished());
}

// The program: --headless --replay FILE prints the end state as the driver's dump does, and a
// damaged file ends with status 1 and the message, never a crash.
TEST(ReplayTest, TheProgramPlaysAFileHeadlessAndRefusesADamagedOne) {
    test::TempDir dir("replay");
    const std::string file = (dir.path / "run.ddr").string();
    test::DriverSession game(std::nullopt, 5, platform::Language::english, true);
    game.playDrivingLines(kScenarioDir / "ad-offer.script");
    ASSERT_EQ(game.answer("replay save " + file), "ok");
    const json original = endState(game.driver().dump());

    {
        test::GameProcess replay({"--headless", "--replay", file, "--assets",
                                  test::assets().folder()});
        const auto out = replay.answer(60s);
        ASSERT_TRUE(out);
        EXPECT_EQ(replay.wait(60s), 0);
        const json replayed = endState(json::parse(*out));
        for (const char* part : {"time", "nodes", "store", "music", "sounds", "ads"}) {
            EXPECT_EQ(replayed[part].dump(), original[part].dump()) << part;
        }
    }
    {
        test::writeBytes(file, sealReplay("deepdeck-replay 2 0000\nS 1 2\n"));
        const std::string errors = (dir.path / "stderr.txt").string();
        test::GameProcess replay({"--headless", "--replay", file, "--assets",
                                  test::assets().folder()},
                                 {errors, {}, std::nullopt});
        EXPECT_EQ(replay.wait(60s), 1);
        const std::string said = test::readBytes(errors);
        EXPECT_NE(said.find("run.ddr is damaged (line 2: a malformed session line) and cannot be played"),
                  std::string::npos)
            << said;
    }
}

// Watching a record's replay over the game: the game's scene steps aside and comes back exactly as it
// was; the lead-in before the run goes by at once, the speed button turns 1x, 2x, 4x and back, the
// run plays to its defeat and the watch ends by itself; Export writes the replay, which plays again.
TEST(ReplayTest, WatchingARecordLeavesTheGameAsItWas) {
    test::TempDir dir("replay");
    test::DriverSession game(std::nullopt, 5, platform::Language::english, true);
    game.playDrivingLines(kScenarioDir / "defeat-and-records.script");
    game.play("tap RecordBtn");
    game.driver().dump();  // empties the histories (sounds, ad calls, log) so the next one holds only what follows
    const std::string before = game.driver().dump().dump();
    const auto& list = platform::instanceOf<Player>().recordList;
    const auto kept = ReplayRecorder::keptReplay(game.runtime().store(), list, list.size() - 1);
    ASSERT_TRUE(kept);
    const std::string exportPath = (dir.path / replayFileName(list.back().killCount, list.back().recordDate)).string();
    EXPECT_NE(exportPath.find("replay-"), std::string::npos);

    game.driver().scene()->suspend();
    {
        ReplayWatch watch(*kept, test::assets().folder(), exportPath);
        ASSERT_EQ(watch.failure(), "");
        auto press = [&](const char* path) {
            const platform::Vec2 at = watch.bar().find(path)->screenPosition();
            watch.deliver({platform::WindowEvent::Type::pointerDown, at});
            watch.deliver({platform::WindowEvent::Type::pointerUp, at});
        };
        EXPECT_TRUE(watch.checking());
        EXPECT_FALSE(watch.player()) << "nothing of the replay shows while it is checked";
        finishCheck(watch);
        ASSERT_TRUE(watch.player()) << watch.failure();
        EXPECT_EQ(watch.player()->framesPlayed(), 0u);
        watch.update(0.016);
        ASSERT_TRUE(watch.player()->hasRunStart());
        EXPECT_TRUE(watch.player()->runStarted()) << "one window frame passes the lead-in";
        std::vector<int> speeds;
        for (int i = 0; i < 4; ++i) {
            press("Band/SpeedBtn");
            speeds.push_back(watch.speed());
        }
        EXPECT_EQ(speeds, (std::vector<int>{2, 4, 1, 2}));
        // At 2x, half a second of the window plays 60 frames of the run.
        const std::uint64_t at = watch.player()->framesPlayed();
        watch.update(0.25);
        watch.update(0.25);
        EXPECT_EQ(watch.player()->framesPlayed() - at, 60u);
        for (int i = 0; i < 2000 && !watch.finished(); ++i) {
            watch.update(0.1);
        }
        EXPECT_TRUE(watch.finished());
        EXPECT_TRUE(watch.player()->ended());
        EXPECT_EQ(watch.player()->divergence(), "");
        press("Band/ExportBtn");
        EXPECT_EQ(test::readBytes(exportPath), *kept);
    }
    game.driver().scene()->resume();
    EXPECT_EQ(game.driver().dump().dump(), before);
    game.play("tap RecordBtn\ntap BackCard");  // the game goes on

    std::string error;
    const auto fromFile = readReplayFile(exportPath, error);
    ASSERT_TRUE(fromFile) << error;
}

// The battle log's own inputs change nothing of the run, but the replay shows the log as the player
// read it: the list keys, the driver's scroll and drags and the export are recorded and played, and
// so is the window's wheel (an item the driver cannot make, added here by hand). After Home every
// move is relative, so a key lost on the way shows in where the log ends.
TEST(ReplayTest, TheLogsScrollingAndExportPlayBack) {
    test::DriverSession game(std::nullopt, 224, platform::Language::english, true);
    game.play("tap NewGameBtn\nadvance 0.5\nrolls 4 5 0\ntap BackCard\nadvance 0.6\nswipe MainOpenCard right\n"
              "advance 30\ntap LogButton\nkey home\nkey pagedown\nkey pagedown\nkey up\nkey pageup\nkey down\n"
              "scroll battleLogGrid 1\ndrag battleLogGrid 360,200 360,250\ntap LogExportBtn\nadvance 0.2");
    const json original = endState(game.driver().dump());
    const float scrolled = original["nodes"]["SecondPagePanel/BattleLogPanel/battleLogGrid"]["scroll"]["offset"];
    ASSERT_GT(scrolled, 0);
    ASSERT_LT(scrolled, original["nodes"]["SecondPagePanel/BattleLogPanel/battleLogGrid"]["scroll"]["max"].get<float>());
    const std::optional<std::string> exported = game.runtime().recordingClipboard()->text();
    ASSERT_TRUE(exported);
    const json grid = game.json("get battleLogGrid");
    const std::string text = liveText(game);

    SceneAside aside(game);
    std::string error;
    auto player = openReplay(text, error);
    ASSERT_TRUE(player) << error;
    player->playToEnd();
    EXPECT_EQ(player->divergence(), "");
    EXPECT_EQ(endState(player->dump()).dump(), original.dump());
    EXPECT_EQ(player->runtime().recordingClipboard()->text(), exported);
    player.reset();

    // One wheel notch down over the log, in a frame of its own after the rest.
    const std::string wheel = "B\nw " + replayFloat(grid["screen"][0]) + ' ' + replayFloat(grid["screen"][1]) + " 1\nE\n";
    player = openReplay(sealReplay(unsealed(text) + wheel), error);
    ASSERT_TRUE(player) << error;
    player->playToEnd();
    EXPECT_EQ(player->divergence(), "");
    EXPECT_FLOAT_EQ(player->dump()["nodes"]["SecondPagePanel/BattleLogPanel/battleLogGrid"]["scroll"]["offset"].get<float>(),
                    scrolled + 3 * 67) << "a notch is three rows";
}

// Every key the window gives the game has a name in a replay that reads back as that key.
TEST(ReplayTest, EveryGameKeyHasANameThatReadsBack) {
    using Key = platform::WindowEvent::Key;
    for (int k = static_cast<int>(Key::none) + 1; k <= static_cast<int>(Key::end); ++k) {
        const auto key = static_cast<Key>(k);
        SCOPED_TRACE(k);
        EXPECT_NE(replayKeyName(key), "none");
        EXPECT_EQ(replayKeyNamed(replayKeyName(key)), key);
    }
    EXPECT_EQ(replayKeyNamed("none"), std::nullopt);
}

// The battle speed decides when the turns come, not what they do: the same inputs end a battle in
// the same state at 1x, 2x and 4x, having drawn as much of the seeded stream. So a replay, which
// plays the recorded frames, needs nothing of the option but what the run stored.
TEST(ReplayTest, ABattleEndsTheSameAtEverySpeed) {
    std::optional<json> first;
    for (const int speed : {1, 2, 4}) {
        SCOPED_TRACE(speed);
        test::DriverSession game(std::nullopt, 224);
        game.play("store set option.battleSpeed int " + std::to_string(speed) +
                  "\ntap NewGameBtn\nadvance 0.5\nrolls 4 5 0\ntap BackCard\nadvance 0.6\nswipe MainOpenCard right\n"
                  "advance 30");
        json dump = game.driver().dump();
        dump["store"].erase("option.battleSpeed");
        json rows = json::array();
        for (const auto& [path, node] : dump["nodes"].items()) {
            if (path.find("battleLogGrid/") != std::string::npos && node.contains("text")) {
                rows.push_back(path + " " + node["text"].get<std::string>());
            }
        }
        const json outcome = {{"store", dump["store"]}, {"rows", rows}, {"draws", game.unscriptedDraws()}};
        ASSERT_GT(rows.size(), 30u);
        if (!first) {
            first = outcome;
        } else {
            EXPECT_EQ(outcome.dump(), first->dump());
        }
    }
}

// The options the run was played with are the replay's, whatever the player has chosen since: a
// run that turned on 4x, reduced motion and 150% text in its settings box plays back byte for byte on
// a player's store that holds the other choices.
TEST(ReplayTest, AReplayKeepsTheOptionsItWasPlayedWith) {
    test::DriverSession game(std::nullopt, 224, platform::Language::english, true);
    game.play("tap NewGameBtn\nadvance 0.5\ntap SettingBtn\ntap Speed4Btn\ntap MotionOnBtn\ntap TextSize150Btn\n"
              "tap SettingBtn\nrolls 4 5 0\ntap BackCard\nadvance 0.6\nswipe MainOpenCard right\nadvance 8\n"
              "swipe SecondCardPanel right\nadvance 1");
    const json original = endState(game.driver().dump());
    ASSERT_EQ(original["store"]["option.battleSpeed"]["value"], 4);
    ASSERT_EQ(original["textScale"], 1.5);
    const std::string text = liveText(game);
    // Chosen since, straight in the store: not part of the recording.
    platform::PreferenceStore& store = game.runtime().store();
    store.setInt("option.battleSpeed", 1);
    store.setInt("option.reducedMotion", 0);
    store.setInt("option.textSize", 100);

    SceneAside aside(game);
    std::string error;
    auto player = openReplay(text, error);
    ASSERT_TRUE(player) << error;
    player->playToEnd();
    EXPECT_EQ(player->divergence(), "");
    EXPECT_EQ(endState(player->dump()).dump(), original.dump());
}

// A watched run does all that the run did (its hints, its defeat's recap and record, its log's
// export), but on the replay's own store and clipboard: the player's store, clipboard and saved
// log are as they were, even where the player has none of what the run wrote.
TEST(ReplayTest, WatchingARunWritesNothingOfThePlayers) {
    test::TempDir dir("replay");
    test::DriverSession game((dir.path / "store.sqlite").string(), 5, platform::Language::english, true);
    game.play("tap NewGameBtn\nadvance 0.4\nstore set killCount int 3\nstore set playerHp int 1\n"
              "store set playerArmor int 0\nrolls 4 5 0 0\ntap BackCard\nswipe MainOpenCard right\n"
              "rolls 1 5 1 2 1 1\nadvance 0.8\ntap LogButton\ntap LogExportBtn\ntap LogButton\nadvance 0.2");
    const fs::path savedLog = dir.path / std::string(Runtime::kBattleLogFile);
    platform::PreferenceStore& store = game.runtime().store();
    ASSERT_TRUE(fs::exists(savedLog));
    ASSERT_TRUE(store.hasKey("recap.kills"));
    ASSERT_TRUE(store.hasKey("option.hintDone.tapToOpen"));
    const std::string text = liveText(game);

    // The player's side: none of what the run wrote, and a clipboard of their own.
    fs::remove(savedLog);
    for (const auto& entry : store.entries()) {
        if (entry.key.starts_with("recap.") || entry.key.starts_with("option.hintDone.") || entry.key == "recordData") {
            store.deleteKey(entry.key);
        }
    }
    ASSERT_TRUE(game.runtime().clipboard().setText("the player's own"));
    auto everything = [&store] {
        json all = json::object();
        for (const auto& entry : store.entries()) {
            std::visit([&](const auto& v) { all[entry.key] = v; }, entry.value);
        }
        return all.dump();
    };
    const std::string storeBefore = everything();
    game.driver().dump();  // empties the histories
    const std::string before = game.driver().dump().dump();

    game.driver().scene()->suspend();
    {
        ReplayWatch watch(text, test::assets().folder(), {});
        finishCheck(watch);
        ASSERT_TRUE(watch.player()) << watch.failure();
        for (int i = 0; i < 2000 && !watch.finished(); ++i) {
            watch.update(0.1);
        }
        ASSERT_TRUE(watch.finished());
        EXPECT_EQ(watch.player()->divergence(), "");
        const json end = watch.player()->dump();
        EXPECT_TRUE(end["store"].contains("recap.kills")) << "the run's defeat was played";
        EXPECT_TRUE(end["store"].contains("option.hintDone.tapToOpen"));
        EXPECT_TRUE(watch.player()->runtime().recordingClipboard()->text());
    }
    game.driver().scene()->resume();
    EXPECT_EQ(everything(), storeBefore);
    EXPECT_EQ(game.driver().dump().dump(), before);
    EXPECT_FALSE(fs::exists(savedLog));
    EXPECT_EQ(game.runtime().recordingClipboard()->text(), "the player's own");
}

// The replay's records box offers Watch on the rows the game's did, both in the session that filed
// the records and in one that opened on them (a Continue): the keys' focus passes those buttons, so
// four Tabs and Enter open the item box in both, where a box without them would open the hero's.
TEST(ReplayTest, TheReplaysRecordsBoxOffersWatchWhereTheGamesDid) {
    // The box as the defeats left it, opened again; and opened after a close and Continue.
    for (const char* opening : {"tap RecordBtn\ntap RecordBtn\n", "restart\ntap LoadBtn\nadvance 0.4\ntap RecordBtn\n"}) {
        SCOPED_TRACE(opening);
        test::DriverSession game(std::nullopt, 5, platform::Language::english, true);
        game.playDrivingLines(kScenarioDir / "defeat-and-records.script");
        game.play(std::string(opening) + "key tab\nkey tab\nkey tab\nkey tab\nkey enter\nadvance 0.2");
        const json original = endState(game.driver().dump());
        ASSERT_EQ(original["nodes"]["RecordGridBox/RecordGrid/3/WatchBtn"]["shown"], true);
        ASSERT_EQ(original["nodes"]["ItemBox"]["shown"], true);
        const std::string text = liveText(game);

        SceneAside aside(game);
        std::string error;
        auto player = openReplay(text, error);
        ASSERT_TRUE(player) << error;
        player->playToEnd();
        EXPECT_EQ(player->divergence(), "");
        expectSameEnd(*player, original);
    }
}

// A run played on a phone taller than the layout: the header and the menu bar sat at its edges, so
// a press on the menu bar lay where a 9:16 screen has nothing. The replay notes the shape and plays
// on it wherever it is played (a 9:16 phone, a window of any shape, the check out of sight), and is
// shown on it, fitted to the screen.
TEST(ReplayTest, ARunPlayedOnATallPhonePlaysOnItsShapeAnywhere) {
    test::DriverSession game(std::nullopt, 224, platform::Language::english, true);
    game.play("screen 9 20\ntap NewGameBtn\nadvance 0.5");
    ReplayRecorder& recorder = *game.runtime().recorder();
    const json button = game.json("get MenuBar/ItemBtn");
    const platform::Vec2 at{button["screen"][0].get<float>(), button["screen"][1].get<float>()};
    ASSERT_LT(at.y, 0) << "the menu bar of a 9:20 phone lies below the layout's own bottom";
    {
        // As a front end delivers the finger: recorded, then given to the game.
        platform::PointerRouter pointer(game.driver().scene()->scene().root());
        recordWindowInput(&recorder, {platform::WindowEvent::Type::pointerDown, at});
        pointer.pointerDown(at);
        recordWindowInput(&recorder, {platform::WindowEvent::Type::pointerUp, at});
        pointer.pointerUp(at);
    }
    game.play("advance 0.2");
    ASSERT_TRUE(game.json("get ItemBox")["shown"].get<bool>());
    const json original = endState(game.driver().dump());
    const std::string text = liveText(game);
    ASSERT_NE(text.find("\nL 160 "), std::string::npos) << text.substr(0, 400);

    SceneAside aside(game);
    std::string error;
    {
        auto player = openReplay(text, error);
        ASSERT_TRUE(player) << error;
        player->playToEnd();
        EXPECT_EQ(player->divergence(), "");
        EXPECT_EQ(endState(player->dump()).dump(), original.dump());
    }
    {
        // Without its shape, the same press falls below a 9:16 layout and opens nothing.
        auto player = openReplay(editLines(text, [](const std::string& line) { return line.starts_with("L ") ? "F 0" : line; }), error);
        ASSERT_TRUE(player) << error;
        player->playToEnd();
        EXPECT_FALSE(player->dump()["nodes"]["ItemBox"]["shown"].get<bool>());
    }
    // Recorded where other nodes followed the edges: refused before it plays, as another version's.
    const std::string otherAnchors = editLines(text, [](const std::string& line) {
        return line.starts_with("L ") ? line.substr(0, line.rfind(' ')) + " 0123456789abcdef" : line;
    });
    EXPECT_FALSE(openReplay(otherAnchors, error));
    EXPECT_NE(error.find(kReplayOtherVersion), std::string::npos) << error;

    // Watched, it shows on the shape it was played on, its bar at that shape's bottom, whatever the
    // screen's (here one of the layout's own shape).
    ReplayWatch watch(text, test::assets().folder(), "");
    finishCheck(watch);
    ASSERT_TRUE(watch.player()) << watch.failure();
    watch.update(0.1);
    EXPECT_EQ(watch.shownStretch(0), platform::Scene::kMaxStretch);
    EXPECT_FLOAT_EQ(watch.bar().find("Band")->screenPosition().y, 640 - 575 - platform::Scene::kMaxStretch);
}
