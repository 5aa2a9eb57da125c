// The end of a battle comes 0.4 s after its last blow. A game closed at any frame in between must
// still get that end when it is continued: the kill counted (with its ad offer and level-ups) or the
// defeat's record filed.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "support/DriverSession.h"

namespace deepdeck {
namespace {

using test::DriverSession;

struct Outcome {
    const char* name;
    // From the title page to the frame of the swipe's hand-over, the last blow's draws queued.
    const char* untilTheSwipe;
    const char* lastBlowKey;  // the side's hit points, 0 from the last blow on
    const char* resultTitle;
    const char* resultDescription;
};

const Outcome kOutcomes[] = {
    // The ninth kill done, a monster on its last hit point: the hero's first blow is the last.
    {"won",
     "tap NewGameBtn\nadvance 0.4\nstore set killCount int 9\nrolls 4 5 0 0\ntap BackCard\n"
     "store set monsterHp int 1\nswipe MainOpenCard right\nrolls 0 1 1 0 0",
     "monsterHp", "win", ""},
    // An elite (a (6, 6) at monster level 2), whose flag lives in memory only: its result card says
    // so and its reward is the full charge.
    {"won elite",
     "tap NewGameBtn\nadvance 0.4\nstore set killCount int 3\nstore set monsterLevel int 2\n"
     "rolls 4 5 0 6 6 0 1\ntap BackCard\nstore set monsterHp int 1\nswipe MainOpenCard right\nrolls 0 1 1 0 0",
     "monsterHp", "win", "Elite - Fully Charge"},
    // A first run, never a record: the hero on its last hit point, hit by the monster's first blow.
    {"lost",
     "tap NewGameBtn\nadvance 0.4\nstore set playerHp int 1\nstore set playerArmor int 0\nrolls 4 5 0 0\n"
     "tap BackCard\nswipe MainOpenCard right\nrolls 1 5 1 2 1 1",
     "playerHp", "Lose", "Warrior, try again!"},
};

void PrintTo(const Outcome& outcome, std::ostream* os) { *os << outcome.name; }

struct Result {
    std::string title, description;
    nlohmann::json killCount, monsterLevel, playerLevel, records;
    bool offerShown = false;
};

Result resultOf(DriverSession& game) {
    Result r;
    r.title = game.json("get SecondCardPanel/GreyCardTitle").value("text", "");
    r.description = game.json("get SecondCardPanel/GreyCardDes").value("text", "");
    EXPECT_TRUE(game.json("get SecondCardPanel").value("visible", false)) << "the result card is not showing";
    r.killCount = game.json("store get killCount");
    r.monsterLevel = game.json("store get monsterLevel");
    r.playerLevel = game.json("store get playerLevel");
    const nlohmann::json records = game.json("store get recordData");
    if (records.is_object()) {
        // The date differs from run to run; the kill counts do not.
        const nlohmann::json parsed = nlohmann::json::parse(records["value"].get<std::string>());
        for (const auto& item : parsed["Items"]) {
            r.records.push_back(item["killCount"]);
        }
    }
    r.offerShown = game.json("get AdsRewardPanel").value("shown", false);
    return r;
}

bool sideHasFallen(DriverSession& game, const char* key) {
    const nlohmann::json v = game.json(std::string("store get ") + key);
    return v.is_object() && v["value"].get<int>() <= 0;
}

class BattleEndAfterAClose : public ::testing::TestWithParam<Outcome> {};

TEST_P(BattleEndAfterAClose, AGameClosedAtAnyFrameAfterTheLastBlowGetsTheBattlesEndWhenContinued) {
    const Outcome& outcome = GetParam();

    // Uninterrupted: the frame of the last blow, and the end everything is held to. One game at a
    // time: the reference is gone before the closed games begin.
    int lastBlow = 0;
    int resultFrame = 0;
    Result want;
    {
        DriverSession reference;
        reference.play(outcome.untilTheSwipe);
        while (!sideHasFallen(reference, outcome.lastBlowKey) && lastBlow < 60) {
            reference.play("frames 1");
            ++lastBlow;
        }
        ASSERT_TRUE(sideHasFallen(reference, outcome.lastBlowKey)) << "no last blow within a second";
        resultFrame = lastBlow;
        while (!reference.json("get SecondCardPanel").value("shown", false) && resultFrame < lastBlow + 60) {
            reference.play("frames 1");
            ++resultFrame;
        }
        want = resultOf(reference);
    }
    ASSERT_EQ(want.title, outcome.resultTitle);
    ASSERT_EQ(want.description, outcome.resultDescription);
    ASSERT_GT(resultFrame, lastBlow) << "the end is meant to come after a pause";

    for (int close = lastBlow; close < resultFrame; ++close) {
        SCOPED_TRACE("closed " + std::to_string(close - lastBlow) + " frames after the last blow");
        DriverSession game;
        game.play(outcome.untilTheSwipe);
        game.play("frames " + std::to_string(close));
        ASSERT_TRUE(sideHasFallen(game, outcome.lastBlowKey));
        game.play("restart");
        EXPECT_EQ(game.json("get LoadBtn").value("interactable", false), true)
            << "the title page offers nothing to continue";
        game.play("tap LoadBtn\nadvance 0.1");
        const Result got = resultOf(game);
        EXPECT_EQ(got.title, want.title);
        EXPECT_EQ(got.description, want.description);
        EXPECT_EQ(got.killCount, want.killCount);
        EXPECT_EQ(got.monsterLevel, want.monsterLevel);
        EXPECT_EQ(got.playerLevel, want.playerLevel);
        EXPECT_EQ(got.records, want.records);
        EXPECT_EQ(got.offerShown, want.offerShown);

        // The result card leads on as it would have: a defeat to a new run, a win to its reward.
        game.play("swipe SecondCardPanel right\nadvance 0.35");
        const bool won = outcome.resultTitle == std::string("win");
        if (won) {
            EXPECT_TRUE(game.json("get ThirdPagePanel").value("shown", false));
        } else {
            EXPECT_TRUE(game.json("get MainPagePanel").value("shown", false));
            EXPECT_EQ(game.json("store get playerHp"), nullptr) << "the new run starts from the defaults";
        }
        // Once ended, the battle is not ended again by the next close.
        game.play("restart\ntap LoadBtn\nadvance 0.1");
        EXPECT_FALSE(game.json("get SecondCardPanel").value("shown", false));
        EXPECT_EQ(game.json("store get killCount"), won ? want.killCount : nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, BattleEndAfterAClose, ::testing::ValuesIn(kOutcomes),
                         [](const ::testing::TestParamInfo<Outcome>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(BattleEnd, ANewGameAfterAClosedDefeatStillFilesItsRecord) {
    DriverSession game;
    game.play(kOutcomes[2].untilTheSwipe);
    game.play("store set killCount int 4\nadvance 0.35\nrestart\ntap NewGameBtn\nadvance 0.1");
    const nlohmann::json records = game.json("store get recordData");
    ASSERT_TRUE(records.is_object()) << "no record was filed";
    EXPECT_EQ(nlohmann::json::parse(records["value"].get<std::string>())["Items"][0]["killCount"], 4);
    EXPECT_EQ(game.json("store get killCount"), nullptr);
    // Its recap too, shown as the last run in the records box.
    EXPECT_EQ(game.json("store get recap.kills")["value"], 4);
    EXPECT_EQ(game.json("store get recap.best")["value"], 4);
    game.play("tap RecordBtn");
    EXPECT_TRUE(game.json("get RecordGridBox/LastRunPanel").value("shown", false));
}

TEST(BattleEnd, ABattleBothSidesSurvivedIsNotContinued) {
    DriverSession game;
    // Both miss in the first turn; the game closes in the pause before the second. (One kill, so
    // the title page has a run to continue.)
    game.play("tap NewGameBtn\nadvance 0.4\nstore set killCount int 1\nrolls 4 5 0 0\ntap BackCard\nswipe MainOpenCard right\n"
              "rolls 0 5 1 0 5 5\nadvance 0.35\nrestart\ntap LoadBtn\nadvance 0.5");
    EXPECT_TRUE(game.json("get MainPagePanel").value("shown", false));
    EXPECT_FALSE(game.json("get SecondPagePanel").value("shown", false));
    EXPECT_EQ(game.json("store get battleUnderWay"), nullptr);
}

}  // namespace
}  // namespace deepdeck
