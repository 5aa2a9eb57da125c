#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/replay/Replay.h"
#include "app/replay/ReplayRecorder.h"
#include "app/replay/ReplayWatch.h"
#include "app/replay/RulesFingerprint.h"
#include "game/state/Player.h"
#include "platform/Instance.h"
#include "platform/TextNode.h"
#include "support/DriverSession.h"
#include "support/FileBytes.h"
#include "support/TestAssets.h"

using namespace deepdeck;
namespace fs = std::filesystem;

namespace {

const fs::path kDefeats = fs::path(DEEPDECK_TEST_SOURCE_DIR) / "scenarios/defeat-and-records.script";

// The game's asset folder as another build of it would ship it: the scene file changed by edit.
struct OtherBuild {
    template <typename Edit>
    explicit OtherBuild(Edit edit)
        : folder(fs::temp_directory_path() / ("deepdeck-update-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(counter++))) {
        fs::copy(test::assets().folder(), folder, fs::copy_options::recursive);
        const fs::path scene = folder / "scene.json";
        std::string text = test::readBytes(scene);
        edit(text);
        test::writeBytes(scene, text);
    }
    ~OtherBuild() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    static inline int counter = 0;
};

void replaceOnce(std::string& text, std::string_view from, std::string_view to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Plays a watch to its end, or to its refusal.
void watchToTheEnd(ReplayWatch& watch) {
    for (int i = 0; i < 200000 && !watch.finished() && watch.failure().empty(); ++i) {
        watch.update(0.1);
    }
}

}  // namespace

// An update that leaves the rules alone (here a scene file with other texts, colours and fonts, and
// laid out differently: what a change of comments and code besides the rules gives too, since the
// fingerprint reads neither) still plays every kept replay; one that moves a button, where a
// recorded tap lands, refuses it at once with the message.
TEST(ReplayUpdate, ARecordPlaysAfterAnUpdateThatLeavesTheRulesAloneAndNotAfterOneThatChangesThem) {
    test::DriverSession game(std::nullopt, 5, platform::Language::english, true);
    game.playDrivingLines(kDefeats);
    const auto& list = platform::instanceOf<Player>().recordList;
    ASSERT_FALSE(list.empty());
    const std::optional<std::string> kept = ReplayRecorder::keptReplay(game.runtime().store(), list, 0);
    ASSERT_TRUE(kept);
    game.driver().scene()->suspend();

    const OtherBuild looks([](std::string& scene) {
        replaceOnce(scene, "\"text\": \"Watch\"", "\"text\": \"Look\"");
        replaceOnce(scene, "\"fontSize\": 34", "\"fontSize\": 36");
        replaceOnce(scene, "[236, 190, 96, 255]", "[240, 180, 90, 255]");
        scene.insert(scene.find('{') + 1, "\n\n   ");
    });
    const OtherBuild moved([](std::string& scene) {
        replaceOnce(scene, "\"name\": \"OpenReplayBtn\", \"pos\": [240, 410]", "\"name\": \"OpenReplayBtn\", \"pos\": [230, 410]");
    });
    std::string error;
    const std::string mine = rulesFingerprintOf(test::assets().folder(), error);
    EXPECT_EQ(rulesFingerprintOf(looks.folder.string(), error), mine) << error;
    EXPECT_NE(rulesFingerprintOf(moved.folder.string(), error), mine) << error;
    {
        ReplayWatch watch(*kept, looks.folder.string(), {});
        watchToTheEnd(watch);
        EXPECT_EQ(watch.failure(), "");
        ASSERT_TRUE(watch.player());
        EXPECT_TRUE(watch.player()->ended());
        EXPECT_EQ(watch.player()->dump()["store"]["killCount"]["value"], list[0].killCount);
    }
    {
        ReplayWatch watch(*kept, moved.folder.string(), {});
        EXPECT_NE(watch.failure().find(kReplayOtherVersion), std::string::npos) << watch.failure();
        EXPECT_FALSE(watch.checking()) << "refused before any of it is played";
        const auto* status = dynamic_cast<const platform::TextNode*>(watch.bar().find("Status"));
        ASSERT_TRUE(status);
        EXPECT_NE(status->text().find(kReplayOtherVersion), std::string::npos);
    }
    game.driver().scene()->resume();
}

// A kept replay of another version says so on its row, in the player's language, instead of
// offering a Watch that would fail; the others keep their Watch.
TEST(ReplayUpdate, ARowWhoseReplayDoesNotPlaySaysSo) {
    for (const auto& [language, note, watch] :
         {std::tuple{platform::Language::english, "made by an older version", "Watch"},
          std::tuple{platform::Language::korean, "이전 버전에서 만든 기록", "다시 보기"}}) {
        test::DriverSession game(std::nullopt, 5, language, true);
        game.playDrivingLines(kDefeats);
        const std::vector<Record> list = platform::instanceOf<Player>().recordList;  // the scene is made again below
        ASSERT_GE(list.size(), 2u);
        // The second row's replay was made by a build with other rules.
        const std::string key = ReplayRecorder::keptKey(list, 1);
        std::string text = game.runtime().store().getString(key);
        const std::string_view mine = replayFingerprint(text);
        ASSERT_FALSE(mine.empty());
        replaceOnce(text, mine, "r0-0123456789abcdef");
        game.runtime().store().setString(key, text);
        game.play("restart\ntap LoadBtn\nadvance 0.4\ntap RecordBtn");
        auto shown = [&](const std::string& path) {
            return game.json("get RecordGridBox/RecordGrid/" + path)["shown"].get<bool>();
        };
        auto textOf = [&](const std::string& path) {
            return game.json("get RecordGridBox/RecordGrid/" + path)["text"].get<std::string>();
        };
        EXPECT_TRUE(shown("1/WatchBtn"));
        EXPECT_FALSE(shown("1/ReplayNote"));
        EXPECT_EQ(textOf("1/WatchBtn/Text"), watch);
        EXPECT_FALSE(shown("2/WatchBtn"));
        EXPECT_TRUE(shown("2/ReplayNote"));
        EXPECT_EQ(textOf("2/ReplayNote"), note);

        // The session's recording marks the row, so that its replay shows the box as it was.
        const std::string live = game.runtime().recorder()->liveText();
        EXPECT_NE(live.find("K " + escapeReplayText(key) + " s old\n"), std::string::npos);
        EXPECT_NE(live.find("K " + escapeReplayText(ReplayRecorder::keptKey(list, 0)) + " s ~\n"), std::string::npos);
    }
}
