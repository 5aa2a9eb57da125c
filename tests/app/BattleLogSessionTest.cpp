// The battle log as a player reads it after a long battle: scrolled back to its first row by keys,
// wheel and drag, and exported as text to the clipboard and beside the save.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/DriverSession.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace deepdeck {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Seed 224 and the Red Dragon (a = 4, b = 5, the first monster) make a level-1 battle of 39 rows,
// more than twice what the log shows at once. The log opens over the result card.
constexpr std::uint64_t kLongBattleSeed = 224;
constexpr std::string_view kLongBattle = R"(tap NewGameBtn
advance 0.5
rolls 4 5 0
tap BackCard
advance 0.6
swipe MainOpenCard right
advance 30
tap LogButton)";

// One row and the gap under it, and the grid's height: the scene's battleLogGrid.
constexpr float kRowStep = 67;
constexpr float kGridHeight = 752;

float offset(test::DriverSession& game) {
    return game.json("get battleLogGrid")["scroll"]["offset"];
}

// The top and bottom edges of a row on screen, and of the grid's box.
float top(const json& node, float height) {
    return node["screen"][1].get<float>() + height / 2;
}
float bottom(const json& node, float height) {
    return node["screen"][1].get<float>() - height / 2;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

TEST(BattleLogScroll, ALongBattleOpensAtItsNewestRowAndEveryInputReachesTheFirst) {
    test::DriverSession game(std::nullopt, kLongBattleSeed);
    game.play(kLongBattle);
    const json grid = game.json("get battleLogGrid");
    const int rows = grid["children"];
    ASSERT_GE(rows, 37);
    const float max = grid["scroll"]["max"];
    EXPECT_FLOAT_EQ(max, rows * kRowStep - 3 - kGridHeight);
    // Followed to the end during the battle: the newest row sits at the bottom of the box.
    EXPECT_TRUE(grid["scroll"]["atEnd"].get<bool>());
    EXPECT_FLOAT_EQ(bottom(game.json("get battleLogGrid/" + std::to_string(rows - 1)), 64),
                    bottom(grid, kGridHeight));

    struct Step {
        const char* command;
        float expected;
    };
    const float page = kGridHeight - kRowStep;
    const std::vector<Step> steps{
        {"key up", max - kRowStep},
        {"key pageup", max - kRowStep - page},
        {"key end", max},
        {"scroll battleLogGrid -1", max - 3 * kRowStep},
        {"drag battleLogGrid 360,400 360,200", max - 3 * kRowStep - 200},
        {"drag battleLogGrid 360,200 360,250", max - 3 * kRowStep - 150},
        {"key home", 0},
        {"key up", 0},  // no further than the first row
        {"key down", kRowStep},
        {"key pagedown", kRowStep + page},
        {"scroll battleLogGrid 50", max},                    // no further than the last
        {"drag battleLogGrid 360,1100 360,200", max - 900},  // the rows follow the finger down
        {"drag battleLogGrid 360,1200 360,100", 0},
    };
    for (const Step& step : steps) {
        game.play(step.command);
        EXPECT_FLOAT_EQ(offset(game), step.expected) << step.command;
    }
    // At the top, row 1 stands at the top of the box, whole and in view.
    EXPECT_FLOAT_EQ(top(game.json("get battleLogGrid/0"), 64), top(grid, kGridHeight));
    EXPECT_FALSE(game.json("get battleLogGrid")["scroll"]["atEnd"].get<bool>());
}

TEST(BattleLogScroll, KeysScrollOnlyWhileTheLogShows) {
    test::DriverSession game(std::nullopt, kLongBattleSeed);
    game.play(kLongBattle);
    game.play("tap LogButton");  // back to the result card
    const float before = offset(game);
    game.play("key home\nscroll battleLogGrid -3");
    EXPECT_FLOAT_EQ(offset(game), before);
    // Left and Right are no scroll keys: the log stays where it is, open.
    game.play("tap LogButton\nkey home\nkey right\nkey left\nadvance 0.5");
    EXPECT_FLOAT_EQ(offset(game), 0);
    EXPECT_TRUE(game.json("get BattleLogPanel")["shown"].get<bool>());
}

TEST(BattleLogExport, TheWholeBattleGoesToTheClipboardAndBesideTheSaveOneLinePerRow) {
    test::TempDir dir("log");
    const fs::path store = dir.path / "store.sqlite";
    test::DriverSession game(store.string(), kLongBattleSeed);
    game.play(kLongBattle);
    game.play("key home");  // the export takes every row, wherever the log is scrolled
    game.play("tap LogExportBtn");

    const json copied = game.json("clipboard");
    ASSERT_TRUE(copied.is_string());
    const std::string text = copied;
    EXPECT_EQ(test::readBytes(dir.path / "battle-log.txt"), text);
    EXPECT_EQ(game.json("get LogExportStatus")["text"], "Copied, saved battle-log.txt");

    const int rows = game.json("get battleLogGrid")["children"];
    const std::vector<std::string> got = lines(text);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(rows));
    // Each line is its row, in the order of the battle, with the side that acted.
    for (int i : {0, 1, rows - 1}) {
        const std::string row = "get battleLogGrid/" + std::to_string(i);
        const auto field = [&](const char* name) {
            return game.json(row + "/" + name)["text"].get<std::string>();
        };
        const std::string line = got[static_cast<std::size_t>(i)];
        const std::string number = std::to_string(i + 1) + ". ";
        const std::string side = line.starts_with(number + "Hero: ") ? "Hero" : "Red Dragon";
        const std::string des = field("SkillDes");
        const std::string combo = field("SkillCombo");
        EXPECT_EQ(line, number + side + ": " + field("SkillName") + (des.empty() ? "" : " " + des) +
                            (combo.empty() ? "" : " " + combo) + " | Hero " + field("PlayerHp") +
                            " | Red Dragon " + field("MonsterHp"));
    }
    // The hero acts first; the battle's second row is the monster's.
    EXPECT_TRUE(got[0].starts_with("1. Hero: ")) << got[0];
    EXPECT_TRUE(got[1].starts_with("2. Red Dragon: ")) << got[1];

    // A second export replaces the file rather than adding to it.
    game.play("tap LogExportBtn");
    EXPECT_EQ(test::readBytes(dir.path / "battle-log.txt"), text);
}

TEST(BattleLogExport, AFileThatCannotBeWrittenLeavesTheLogOnTheClipboardAndSaysSo) {
    test::TempDir dir("log");
    // Something that is not a file stands where the log would go: it is left as it is.
    fs::create_directories(dir.path / "battle-log.txt" / "kept");
    test::DriverSession game((dir.path / "store.sqlite").string(), kLongBattleSeed);
    game.play(kLongBattle);
    game.play("tap LogExportBtn");
    EXPECT_TRUE(game.json("clipboard").is_string());
    EXPECT_EQ(game.json("get LogExportStatus")["text"], "Copied");
    EXPECT_TRUE(fs::is_directory(dir.path / "battle-log.txt" / "kept"));
    EXPECT_FALSE(fs::exists(dir.path / "battle-log.txt.partial"));
    const std::string log = game.json("dump")["log"].dump();
    EXPECT_NE(log.find("battle log: cannot write"), std::string::npos) << log.substr(0, 400);
}

TEST(BattleLogExport, InKoreanWithNoFileStoreTheLogIsCopiedOnly) {
    test::DriverSession game(std::nullopt, kLongBattleSeed, platform::Language::korean);
    game.play(kLongBattle);
    EXPECT_EQ(game.json("get LogExportBtn/Text")["text"], "로그 복사");
    EXPECT_TRUE(game.json("clipboard").is_null());
    game.play("tap LogExportBtn");
    const std::string text = game.json("clipboard");
    EXPECT_TRUE(text.starts_with("1. 용사: ")) << text.substr(0, 80);
    EXPECT_NE(text.find("| 용사 "), std::string::npos);
    EXPECT_EQ(game.json("get LogExportStatus")["text"], "복사했습니다");
}

}  // namespace
}  // namespace deepdeck
