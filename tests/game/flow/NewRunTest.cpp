// A run abandoned with the settings box's exit button must leave nothing of itself in memory: after
// the exit, every kind of card plays exactly as it does in a run started from the title page.

#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/flow/PanelController.h"
#include "support/DriverSession.h"

namespace deepdeck {
namespace {

using test::DriverSession;

// What is showing when the player presses the exit button, reached from a new run by scripted
// draws only (so the seeded draws that follow are the same as in a fresh run).
struct OpenState {
    const char* name;
    const char* script;
};

const OpenState kOpenStates[] = {
    {"face-down card", ""},
    {"gold card", "rolls 1 1 0\ntap BackCard"},
    {"scroll card", "rolls 4 1\ntap BackCard"},
    {"monster card", "rolls 4 5 0 0\ntap BackCard"},
    // At monster level 2 a (6, 6) after the catalog draw makes an elite.
    {"elite monster card", "store set monsterLevel int 2\nrolls 4 5 0 6 6 0 1\ntap BackCard"},
    {"level-up card", "rolls 4 1\ntap BackCard\nswipe MainOpenCard right\nrolls 0\nadvance 0.35"},
    // A monster on its last hit point, killed by the hero's first blow.
    {"won result card",
     "rolls 4 5 0 0\ntap BackCard\nstore set monsterHp int 1\nswipe MainOpenCard right\n"
     "rolls 0 1 1 0\nadvance 0.35\nrolls 0\nadvance 0.4"},
    {"won elite result card",
     "store set monsterLevel int 2\nrolls 4 5 0 6 6 0 1\ntap BackCard\nstore set monsterHp int 1\n"
     "swipe MainOpenCard right\nrolls 0 1 1 0\nadvance 0.35\nrolls 0\nadvance 0.4"},
    // A hero on its last hit point without armor: the hero misses, the monster hits.
    {"lost result card",
     "store set playerHp int 1\nstore set playerArmor int 0\nrolls 4 5 0 0\ntap BackCard\n"
     "swipe MainOpenCard right\nrolls 1 5 1 2 1 1\nadvance 0.35\nadvance 0.4"},
    {"reward card",
     "rolls 4 5 0 0\ntap BackCard\nstore set monsterHp int 1\nswipe MainOpenCard right\n"
     "rolls 0 1 1 0\nadvance 0.35\nrolls 0\nadvance 0.4\nswipe SecondCardPanel right\nrolls 1 1 2\n"
     "advance 0.35"},
};

// The next card of the new run, and what it leads to: opened, swiped, and its page under way.
struct NextCard {
    const char* name;
    const char* open;
    const char* afterSwipe;
};

const NextCard kNextCards[] = {
    {"gold", "rolls 1 1 0\ntap BackCard", "advance 0.35"},
    {"mana", "store set playerMp int 1\nrolls 2 1 2\ntap BackCard", "advance 0.35"},
    {"heal", "store set playerHp int 2\nrolls 3 1 2\ntap BackCard", "advance 0.35"},
    {"scroll", "rolls 4 1\ntap BackCard", "rolls 0\nadvance 0.35"},
    // Battle music, then both miss in the first turn.
    {"monster", "rolls 4 5 0 0\ntap BackCard", "rolls 0 5 1 0 5 5\nadvance 0.35"},
};

void PrintTo(const NextCard& next, std::ostream* os) { *os << next.name; }

// The state a player can see, less what outlives a run on purpose (the kill records, the
// monster's armor keys and the options, which the new-game reset keeps, and so the first-run hints
// the player has already followed), the moments
// of animations (the clocks differ), and what the exit itself changes by its rules (new music; the
// settings button keeps its highlight, since the panel reset hides the boxes without recolouring
// their buttons).
nlohmann::json comparable(DriverSession& game) {
    nlohmann::json state = game.visibleState();
    for (const char* kept : {"recordData", "monsterArmor", "monsterMaxArmor"}) {
        state["store"].erase(kept);
    }
    // Options and the last run's recap outlive the run, as the records do.
    for (auto it = state["store"].begin(); it != state["store"].end();) {
        const std::string& key = it.key();
        it = key.starts_with("option.") || key.starts_with("recap.") ? state["store"].erase(it) : std::next(it);
    }
    nlohmann::json nodes = nlohmann::json::object();
    for (auto& [path, node] : state["nodes"].items()) {
        if (path.starts_with("MenuBar/SettingBtn") || path.starts_with("HintPanel")) {
            continue;
        }
        if (node.contains("animator")) {
            node["animator"].erase("playedAt");
        }
        nodes[path] = node;
    }
    state["nodes"] = std::move(nodes);
    // What the card flow holds in memory and the player sees only later (the battle a swipe starts,
    // the chest on the swipe banner, an elite's fight and reward).
    state["memory"] = {{"monsterCheck", PanelController::instance->monsterCheck},
                       {"levelUpCardCheck", PanelController::instance->levelUpCardCheck},
                       {"BossMonster", Monster::instance->BossMonster},
                       {"winCheck", DataCenter::instance->winCheck}};
    return state;
}

struct Snapshots {
    nlohmann::json opened;
    nlohmann::json swiped;
};

Snapshots playNext(DriverSession& game, const NextCard& next) {
    Snapshots out;
    game.play(next.open);
    out.opened = comparable(game);
    game.play("swipe MainOpenCard right");
    game.play(next.afterSwipe);
    out.swiped = comparable(game);
    return out;
}

class NewRunAfterTheExit : public ::testing::TestWithParam<NextCard> {};

TEST_P(NewRunAfterTheExit, TheNextCardPlaysAsInAFreshRunWhateverWasOpen) {
    const NextCard& next = GetParam();
    // One game at a time: the fresh run is gone before the others begin.
    const Snapshots want = [&next] {
        DriverSession fresh;
        fresh.play("tap NewGameBtn\nadvance 0.4");
        return playNext(fresh, next);
    }();

    for (const OpenState& open : kOpenStates) {
        SCOPED_TRACE(std::string("exit from a ") + open.name + ", then a " + next.name + " card");
        DriverSession game;
        game.play("tap NewGameBtn\nadvance 0.4");
        const std::size_t baseDraws = game.unscriptedDraws();
        game.play(open.script);
        ASSERT_EQ(game.pendingDraws(), 0u) << "the open state's script queued draws it did not use";
        ASSERT_EQ(game.unscriptedDraws(), baseDraws) << "the open state's script let the seeded draws move on";
        game.play("tap SettingBtn\nrolls 1\ntap ExitBtn\ntap ExitLeaveBtn\nadvance 0.4");
        const Snapshots got = playNext(game, next);
        EXPECT_TRUE(got.opened == want.opened)
            << "the opened card differs: " << nlohmann::json::diff(want.opened, got.opened);
        EXPECT_TRUE(got.swiped == want.swiped)
            << "after the swipe: " << nlohmann::json::diff(want.swiped, got.swiped);
    }
}

INSTANTIATE_TEST_SUITE_P(NextCards, NewRunAfterTheExit, ::testing::ValuesIn(kNextCards),
                         [](const ::testing::TestParamInfo<NextCard>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace deepdeck
