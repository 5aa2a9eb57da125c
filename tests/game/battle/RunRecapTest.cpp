// The run recap: filed the moment a battle is lost, so that a swipe right after the defeat (which
// resets the run) or a closed game loses nothing of it.
#include <gtest/gtest.h>

#include <string>

#include "support/DriverSession.h"

namespace deepdeck {
namespace {

using nlohmann::json;
using test::DriverSession;

// A run of 11 kills at hero level 3, its hero on the last hit point with no armor, meets the Red
// Dragon (a = 4, b = 5, monster 0, its one skill): the hero misses (a = 5), the monster hits for 1
// (a = 1, b = 1) and the hero is dead. The best record, from an earlier game, is 23.
constexpr std::string_view kDefeat =
    R"(store set recordData string {"Items": [{"killCount": 23, "recordDate": "2026/12/19 21:14:05"}]}
restart
tap NewGameBtn
advance 0.4
store set killCount int 11
store set playerLevel int 3
store set playerHp int 1
store set playerArmor int 0
rolls 4 5 0 0
tap BackCard
swipe MainOpenCard right
rolls 1  5 1 2  1 1
advance 0.35
advance 0.4)";

constexpr std::string_view kEnglishRecap =
    "Kills: 11\nBest record: 23\nMonster level: 1\nHero level: 3\nTurns: 1\n"
    "Slain by: Red Dragon\nLast blow: Monster Attack 1";

std::string text(DriverSession& game, const std::string& path) {
    return game.json("get " + path)["text"].get<std::string>();
}
bool shown(DriverSession& game, const std::string& path) {
    return game.json("get " + path)["visible"];
}
// The node's rectangle on screen, from the scene's layout: centre and size.
struct Box {
    float x0, y0, x1, y1;
};
Box boxOf(DriverSession& game, const std::string& path) {
    const json n = game.json("get " + path);
    const platform::Node* node = game.driver().scene()->scene().find(path);
    const float w = node ? node->size().x : 0;
    const float h = node ? node->size().y : 0;
    const float x = n["screen"][0], y = n["screen"][1];
    return {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}
bool overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

TEST(RunRecap, ADefeatShowsTheRunsSummaryOnTheResultCardAndKeepsItUnderItsOwnKeys) {
    DriverSession game;
    game.play(kDefeat);
    ASSERT_EQ(text(game, "SecondCardPanel/GreyCardTitle"), "Lose");
    EXPECT_TRUE(shown(game, "SecondCardPanel/CardRecap"));
    EXPECT_EQ(text(game, "CardRecapText"), kEnglishRecap);
    // The recap makes room for the lost card's picture: both show, neither covers the other.
    EXPECT_TRUE(shown(game, "SecondCardPanel/GreyCardImg"));
    EXPECT_FALSE(overlap(boxOf(game, "SecondCardPanel/GreyCardImg"), boxOf(game, "SecondCardPanel/CardRecap")));

    const json store = game.json("dump")["store"];
    int recapKeys = 0;
    for (const auto& [key, value] : store.items()) {
        recapKeys += key.starts_with("recap.") ? 1 : 0;
    }
    EXPECT_EQ(recapKeys, 8);
    EXPECT_EQ(store["recap.kills"]["value"], 11);
    EXPECT_EQ(store["recap.slainBy"]["value"], "Red Dragon");
    EXPECT_EQ(store["recap.lastBlow"]["value"], "Monster Attack 1");
    // The record is filed as it always was, beside the recap.
    EXPECT_NE(store["recordData"]["value"].get<std::string>().find("\"killCount\": 11"), std::string::npos);
}

TEST(RunRecap, ASwipeRightAfterTheDefeatAndARestartKeepTheLastRunInTheRecordsBox) {
    DriverSession game;
    game.play(kDefeat);
    // The swipe that starts the new run, as soon as the result card is there.
    game.play("swipe SecondCardPanel right\nadvance 0.4");
    ASSERT_EQ(game.json("store get killCount")["value"], nullptr) << "the run was reset";
    for (const char* step : {"the new run", "a restart"}) {
        SCOPED_TRACE(step);
        game.play("tap RecordBtn");
        ASSERT_TRUE(shown(game, "RecordGridBox"));
        EXPECT_TRUE(shown(game, "RecordGridBox/LastRunPanel"));
        EXPECT_EQ(text(game, "LastRunTitle"), "Last run");
        const std::string last = text(game, "LastRunText");
        EXPECT_TRUE(last.ends_with(kEnglishRecap)) << last;
        EXPECT_EQ(last.find(game.json("store get recap.date")["value"].get<std::string>() + "\n"), 0u)
            << last;
        game.play("tap RecordBtn\nrestart\ntap NewGameBtn\nadvance 0.5");
    }
}

TEST(RunRecap, NoLastRunBeforeTheFirstDefeatAndAWonBattleShowsNone) {
    DriverSession game;
    game.play("tap NewGameBtn\nadvance 0.4\ntap RecordBtn");
    EXPECT_FALSE(shown(game, "RecordGridBox/LastRunPanel"));
    game.play("tap RecordBtn");
    game.play(kDefeat);
    game.play("swipe SecondCardPanel right\nadvance 0.4");
    // A won battle of the next run: its result card is the win's, without the recap.
    game.play(R"(advance 0.5
rolls 4 5 0 0
tap BackCard
store set monsterHp int 1
swipe MainOpenCard right
rolls 0  1 1 0
advance 0.35
rolls 0
advance 0.4)");
    ASSERT_EQ(text(game, "SecondCardPanel/GreyCardTitle"), "win");
    EXPECT_FALSE(shown(game, "SecondCardPanel/CardRecap"));
    EXPECT_GE(boxOf(game, "SecondCardPanel/GreyCardImg").x1 - boxOf(game, "SecondCardPanel/GreyCardImg").x0, 200)
        << "with no recap the picture has its whole window back";
    EXPECT_EQ(game.json("store get recap.kills")["value"], 11) << "a win leaves the last run alone";
    EXPECT_EQ(game.json("store get recap.runTurns")["value"], 1) << "the won battle's turn counts for the run";
}

// The turns are the whole run's: those of its earlier battles, kept over a restart, and the last
// battle's; a new game that abandons a run starts counting again.
TEST(RunRecap, TheTurnsAreTheWholeRunsAndANewGameCountsAfresh) {
    DriverSession game;
    std::string run(kDefeat);
    // Seven turns of earlier battles, then a restart in the middle of the run.
    const std::string earlier = "store set killCount int 11\n";
    run.replace(run.find(earlier), earlier.size(), earlier + "store set recap.runTurns int 7\nrestart\ntap LoadBtn\nadvance 0.4\n");
    game.play(run);
    EXPECT_EQ(game.json("store get recap.turns")["value"], 8);
    EXPECT_EQ(game.json("store get recap.runTurns"), nullptr) << "the next run starts from none";

    game.play("store set recap.runTurns int 5\nrestart\ntap NewGameBtn\nadvance 0.4");
    EXPECT_EQ(game.json("store get recap.runTurns"), nullptr) << "the abandoned run's turns were kept";
}

// A count the game never writes (edited by hand, or damaged) is no reason to show a negative one.
TEST(RunRecap, ANegativeStoredTurnCountShowsNoTurns) {
    DriverSession game;
    std::string run(kDefeat);
    const std::string earlier = "store set killCount int 11\n";
    run.replace(run.find(earlier), earlier.size(), earlier + "store set recap.runTurns int -5\n");
    game.play(run);
    ASSERT_EQ(text(game, "SecondCardPanel/GreyCardTitle"), "Lose");
    const std::string recap = text(game, "CardRecapText");
    EXPECT_NE(recap.find("\nTurns: 0\n"), std::string::npos) << recap;
}

TEST(RunRecap, InKoreanTheSummaryIsInKorean) {
    DriverSession game(std::nullopt, 1, platform::Language::korean);
    game.play(kDefeat);
    const std::string recap = text(game, "CardRecapText");
    EXPECT_TRUE(recap.starts_with("처치 수: 11\n최고 기록: 23\n")) << recap;
    EXPECT_NE(recap.find("마지막 일격: 몬스터 공격 1"), std::string::npos) << recap;
    EXPECT_EQ(game.json("store get recap.lastBlow")["value"], "몬스터 공격 1");
}

}  // namespace
}  // namespace deepdeck
