#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/flow/GoldFullCharge.h"
#include "game/flow/IntroPage.h"
#include "game/flow/LevelUpCard.h"
#include "game/flow/PanelController.h"
#include "game/flow/ThirdPage.h"
#include "game/state/Player.h"
#include "platform/TextNode.h"
#include "support/TestScene.h"

namespace deepdeck::test {

/// A whole scene through both start-up phases, driven the way the player drives it: the title
/// buttons, the tap on the face-down card, and swipes handed to the dispatch. Frames run the main
/// loop's order (clock, per-frame step, routines, collection) on the 60 fps virtual clock.
///
/// Draws are scripted in the order the game makes them; every test that scripts draws ends with
/// expectScriptUsed(), so a draw made in the wrong place or range shows up.
struct FlowScene {
    explicit FlowScene(platform::Language language = platform::Language::english) : t(language) {}

    TestServices& ts() { return t.ts; }
    platform::Scene& scene() { return t.scene.scene(); }
    Player& player() { return *Player::instance; }
    Monster& monster() { return *Monster::instance; }
    PanelController& pc() { return *PanelController::instance; }
    DataCenter& dc() { return *DataCenter::instance; }
    ThirdPage& page() { return *ThirdPage::instance; }
    LevelUpCard& levelUp() { return *LevelUpCard::instance; }
    GoldFullCharge& gold() { return *GoldFullCharge::instance; }

    void draws(std::initializer_list<int> values) {
        for (int v : values) {
            t.ts.random.push(v);
        }
    }
    void expectScriptUsed() {
        EXPECT_EQ(t.ts.random.pending(), 0u) << "draws scripted but not made";
        EXPECT_EQ(t.ts.random.takeErrors(), std::vector<std::string>{});
    }

    void frame() {
        t.ts.clock.beginFrame();
        t.scene.update();
        t.ts.routines.tick();
        scene().collectGarbage();
    }
    void wait(double seconds) {
        const platform::Micros until = t.ts.clock.now() + platform::secondsToMicros(seconds);
        while (t.ts.clock.now() < until) {
            frame();
        }
    }

    /// The new-game button, then the frames until the face-down card has been dealt.
    void newGame() {
        IntroPage::instance->NewGame();
        wait(PanelController::kDealSeconds + 0.05);
        ASSERT_TRUE(pc().BackCard->shown()) << "the face-down card was not dealt after the new game";
    }
    /// The tap on the face-down card.
    void tapBackCard() { pc().BackCard->tap(pc().BackCard->screenPosition()); }
    /// What a completed swipe does: the face-down card is hidden at once, the dispatch runs 0.3
    /// seconds later.
    void swipe() {
        pc().PreventMainCardOpen();
        wait(0.3);
        pc().CardSwipeManager();
    }
    /// A monster card: the two card draws, then the catalog entry (0 = Red Dragon, whose voice
    /// needs no draw) and one pick of its fighting skills (a level-1 monster fights with one).
    void openMonsterCard(int a = 4, int b = 6) {
        draws({a, b, 0, 0});
        tapBackCard();
    }

    platform::Node* node(const std::string& path) {
        platform::Node* n = scene().find(path);
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    std::string text(const std::string& path) {
        auto* label = scene().findAs<platform::TextNode>(path);
        EXPECT_NE(label, nullptr) << path;
        return label ? label->text() : std::string("<no label " + path + ">");
    }
    bool shown(const std::string& path) {
        platform::Node* n = node(path);
        return n != nullptr && n->shown();
    }
    /// The top-level pages and cards that show, by name, in scene order.
    std::vector<std::string> shownScreens() {
        std::vector<std::string> out;
        for (const char* name : {"IntroPagePanel",
                                 "IntroPagePanel/SoundPanel",
                                 "MainPagePanel",
                                 "MainPagePanel/BackCard",
                                 "MainPagePanel/MainOpenCard",
                                 "SecondPagePanel",
                                 "SecondPagePanel/LoadSecondCardPanel",
                                 "SecondPagePanel/SecondCardPanel",
                                 "SecondPagePanel/LevelUpCardPanel",
                                 "SecondPagePanel/BattleLogPanel",
                                 "SecondPagePanel/BattleLogBtn",
                                 "ThirdPagePanel",
                                 "ThirdPagePanel/ThirdCardPanel",
                                 "ThirdPagePanel/ThirdGreyCardPanel",
                                 "GoldChargePanel",
                                 "AdsRewardPanel",
                                 "SkillBox",
                                 "ItemBox",
                                 "RecordGridBox",
                                 "SetBox"}) {
            if (shown(name)) {
                out.emplace_back(name);
            }
        }
        return out;
    }

    TestScene t;
};

/// The draws of a battle against a fresh Red Dragon (6 HP, no armor, 1 damage) that a fresh hero
/// (6 HP, 1 armor, 1 damage, hit ratio 15) wins: the battle music; each turn a hero hit (1, 1) and
/// its hit sound, then, but for the last, a monster miss (5, 6); the calm music after the win.
inline void scriptWin(FlowScene& f) {
    f.draws({0});
    for (int turn = 1; turn <= 6; ++turn) {
        f.draws({1, 1, 0});
        if (turn < 6) {
            f.draws({5, 6});
        }
    }
    f.draws({0});
}

}  // namespace deepdeck::test
