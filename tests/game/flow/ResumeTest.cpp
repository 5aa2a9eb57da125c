// A run continued after a close comes back to the page it was on: the opened card, the result card
// and the reward page it leads to, the level-up card, with the offer the player had not answered.
// Each case closes the game on one page, continues it, and holds it to the same run never closed:
// what shows, the card's face, the offer and every stored number; then plays on in both.

#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "support/DriverSession.h"

namespace deepdeck {
namespace {

using test::DriverSession;

// A new run with its face-down card dealt.
constexpr const char* kNewRun = "tap NewGameBtn\nadvance 0.4\n";
// A monster card (a = 4, b = 5, the Red Dragon with its one skill) left on 1 HP, swiped: the hero's
// first blow (a = 1, b = 1) ends the battle, whose result shows 0.4 s later.
constexpr const char* kWonBattle =
    "rolls 4 5 0 0\ntap BackCard\nstore set monsterHp int 1\nswipe MainOpenCard right\nrolls 0 1 1 0\n"
    "advance 0.35\nrolls 0\nadvance 0.4\n";

struct Case {
    std::string name;
    std::string untilThePage;  // from a new run to the page the game is closed on
    bool battle;               // a battle under way is not continued: the main page instead
    std::string next;          // what the player does next, in both games
};

const Case kCases[] = {
    // clang-format off
    {"gold card open", "store set gold int 2\nrolls 1 1\ntap BackCard\nadvance 0.5", false,
     "swipe MainOpenCard right\nadvance 0.5"},
    {"monster card open", "rolls 4 5 0 0\ntap BackCard\nadvance 0.5", false,
     "swipe MainOpenCard right\nrolls 0 5 1 0 5 5\nadvance 0.35"},
    {"scroll card open", "rolls 4 1\ntap BackCard\nadvance 0.5", false,
     "swipe MainOpenCard right\nrolls 0\nadvance 0.5"},
    {"battle", "store set killCount int 1\nrolls 4 5 0 0\ntap BackCard\nswipe MainOpenCard right\nrolls 0 5 1 0 5 5\nadvance 0.35", true,
     "advance 0.5"},
    {"won result card", kWonBattle, false, "swipe SecondCardPanel right\nrolls 1 1 3\nadvance 0.5"},
    {"won elite result card",
     "store set monsterLevel int 2\nrolls 4 5 0 6 6 0 1\ntap BackCard\nstore set monsterHp int 1\n"
     "swipe MainOpenCard right\nrolls 0 1 1 0\nadvance 0.35\nrolls 0\nadvance 0.4",
     false, "swipe SecondCardPanel right\nrolls 1 1 2\nadvance 0.5"},
    {"lost result card",
     "store set playerHp int 1\nstore set playerArmor int 0\nstore set killCount int 3\nrolls 4 5 0 0\n"
     "tap BackCard\nswipe MainOpenCard right\nrolls 1 5 1 2 1 1\nadvance 0.35\nrolls 0\nadvance 0.4",
     false, "swipe SecondCardPanel right\nadvance 0.5"},
    {"reward page (grey card)", std::string(kWonBattle) + "swipe SecondCardPanel right\nrolls 1 1 3\nadvance 0.5",
     false, "swipe ThirdGreyCardPanel right\nadvance 0.5"},
    {"reward page (skill card)", std::string(kWonBattle) + "swipe SecondCardPanel right\nrolls 6 4 0\nadvance 0.5",
     false, "swipe ThirdCardPanel right\nadvance 0.5"},
    {"level-up card", "rolls 4 1\ntap BackCard\nswipe MainOpenCard right\nrolls 0\nadvance 0.5", false,
     "swipe LevelUpCardPanel right\nadvance 0.5"},
    {"offer open over the tenth win", std::string("store set killCount int 9\n") + kWonBattle, false,
     "tap AdsRewardCloseBtn\nswipe SecondCardPanel right\nrolls 1 1 3\nadvance 0.5"},
    {"info panel of a full charge", "store set killCount int 1\nstore set gold int 5\nrolls 1 1\ntap BackCard\nswipe MainOpenCard right\nrolls 1 1 1\nadvance 0.5",
     false, "advance 2"},
    // clang-format on
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// What the player sees and what the store holds. Left out: the info panel, an announcement that is
// over in 1.5 s and not shown again; the rows of the battle log, which live in memory; and when an
// animation was played. A kill record's date is the wall clock's; its kill count is compared.
nlohmann::json seen(DriverSession& game) {
    nlohmann::json state = game.visibleState();
    nlohmann::json nodes = nlohmann::json::object();
    for (const auto& [path, node] : state["nodes"].items()) {
        if (path.rfind("GoldChargePanel", 0) == 0 || path.find("BattleLogPanel") != std::string::npos) {
            continue;
        }
        nodes[path] = node;
        if (node.contains("animator")) {
            nodes[path]["animator"].erase("playedAt");
        }
    }
    nlohmann::json& store = state["store"];
    if (store.contains("recordData")) {
        nlohmann::json records = nlohmann::json::parse(store["recordData"]["value"].get<std::string>());
        for (auto& item : records["Items"]) {
            item.erase("recordDate");
        }
        store["recordData"] = records;
    }
    // The recap's date is the wall clock's, like the records' dates: two runs may be a second apart.
    store.erase("recap.date");
    return {{"nodes", nodes}, {"store", store}};
}

// The differences between two states, one line each, for a readable failure.
std::string differences(const nlohmann::json& want, const nlohmann::json& got) {
    std::string out;
    for (const auto& change : nlohmann::json::diff(want, got)) {
        out += "  " + change.dump() + "\n";
        if (out.size() > 4000) {
            out += "  ...\n";
            break;
        }
    }
    return out;
}

class ClosedOnAPage : public ::testing::TestWithParam<Case> {};

TEST_P(ClosedOnAPage, ContinuesOnThatPageAsIfNeverClosed) {
    const Case& c = GetParam();
    // The run never closed, then the one closed and continued: one game at a time.
    nlohmann::json want, wantNext;
    {
        DriverSession reference;
        reference.play(kNewRun + c.untilThePage);
        nlohmann::json atClose = seen(reference);
        // Once the announcements are over.
        reference.play("advance 2");
        want = seen(reference);
        if (c.battle) {
            // A battle is not continued: the main page, with the stats the battle had reached.
            atClose["store"].erase("battleUnderWay");
            want = atClose;
        } else {
            reference.play(c.next);
            wantNext = seen(reference);
        }
    }

    DriverSession game;
    game.play(kNewRun + c.untilThePage);
    game.play("restart");
    EXPECT_TRUE(game.json("get LoadBtn").value("interactable", false)) << "nothing to continue";
    game.play("tap LoadBtn\nadvance 2");
    const nlohmann::json got = seen(game);
    if (c.battle) {
        EXPECT_TRUE(game.json("get MainPagePanel").value("shown", false));
        EXPECT_FALSE(game.json("get SecondPagePanel").value("shown", false));
        EXPECT_EQ(got["store"], want["store"]) << differences(want["store"], got["store"]);
        return;
    }
    EXPECT_EQ(got, want) << differences(want, got);
    EXPECT_EQ(got["nodes"].contains("AdsRewardPanel"), c.name.find("offer") != std::string::npos);

    // And it leads on as the run never closed does.
    game.play(c.next);
    const nlohmann::json gotNext = seen(game);
    EXPECT_EQ(gotNext, wantNext) << differences(wantNext, gotNext);
}

INSTANTIATE_TEST_SUITE_P(Pages, ClosedOnAPage, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

// A store from before pages were kept, and one whose page this game never wrote: both continue on
// the main page with every stat as stored, the second with a line in the log.
TEST(ClosedOnAPage, AStoreWithoutAPageOrWithADamagedOneContinuesOnTheMainPage) {
    const struct {
        const char* name;
        const char* page;  // null: no page kept
        bool logged;
    } cases[] = {
        {"no page", nullptr, false},
        {"an unknown page", "card dragon 3", true},
        {"a card the catalog lacks", "card monster 999 0", true},
        {"a reward with no amount", "reward armor", true},
        {"a result with a living hero's defeat", "lost", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DriverSession game;
        game.play(std::string(kNewRun) + kWonBattle);
        ASSERT_TRUE(game.json("get SecondCardPanel").value("shown", false));
        game.play(c.page ? std::string("store set runPage string ") + c.page
                         : std::string("store del runPage"));
        const nlohmann::json store = game.json("dump")["store"];
        game.play("restart\ntap LoadBtn\nadvance 0.5");
        EXPECT_TRUE(game.json("get MainPagePanel").value("shown", false));
        EXPECT_FALSE(game.json("get SecondPagePanel").value("shown", false));
        EXPECT_TRUE(game.json("get BackCard").value("shown", false));
        const nlohmann::json after = game.json("dump");
        EXPECT_EQ(after["store"], store);
        const std::string log = after["log"].dump();
        EXPECT_EQ(log.find("run page:") != std::string::npos, c.logged) << log;
    }
}

}  // namespace
}  // namespace deepdeck
