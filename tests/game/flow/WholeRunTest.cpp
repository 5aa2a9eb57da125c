#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/flow/FlowScene.h"
#include "platform/ButtonNode.h"

namespace deepdeck {
namespace {

using test::FlowScene;
using test::scriptWin;
using Screens = std::vector<std::string>;

// The draws of a battle that the fresh hero loses to a fresh Red Dragon (scriptWin has the win):
// each turn a hero miss (5, 6) and its miss sound, then a monster hit (1, 1).
void scriptDefeat(FlowScene& f) {
    f.draws({0});
    for (int turn = 1; turn <= 7; ++turn) {
        f.draws({5, 6, 0, 1, 1});
        if (turn == 6) {
            f.draws({0});  // the hero's cry at 1 HP without armor
        }
    }
}

// Frames until the result card shows.
void fightToTheEnd(FlowScene& f) {
    for (int i = 0; i < 40 && !f.pc().SecondCardPanel->shown(); ++i) {
        f.wait(0.4);
    }
    ASSERT_TRUE(f.pc().SecondCardPanel->shown()) << "the battle did not end";
}

TEST(WholeRun, FromTheTitleThroughAWinARewardAndADefeatToANewRun) {
    FlowScene f;
    f.scene().findAs<platform::ButtonNode>("IntroPagePanel/NewGameBtn")->press();
    EXPECT_EQ(f.shownScreens(), Screens{"MainPagePanel"});
    f.wait(PanelController::kDealSeconds + 0.05);
    EXPECT_EQ(f.shownScreens(), (Screens{"MainPagePanel", "MainPagePanel/BackCard"}));

    // A monster card, swiped into a battle the hero wins.
    f.openMonsterCard();
    EXPECT_EQ(f.text("MainOpenCard/CardTitle"), "Red Dragon");
    scriptWin(f);
    f.swipe();
    EXPECT_EQ(f.shownScreens(), (Screens{"SecondPagePanel", "SecondPagePanel/LoadSecondCardPanel"}));
    fightToTheEnd(f);
    EXPECT_EQ(f.text("SecondCardPanel/GreyCardTitle"), "win");
    EXPECT_TRUE(f.dc().winCheck);
    EXPECT_EQ(f.player().killCount(), 1);

    // The result card: the reward page with one grey card of gold.
    f.draws({2, 4, 0});
    f.pc().SecondCardPanel->setScreenPosition({1300, 600});
    f.swipe();
    EXPECT_FALSE(f.dc().winCheck);
    EXPECT_EQ(f.shownScreens(), (Screens{"ThirdPagePanel", "ThirdPagePanel/ThirdGreyCardPanel"}));
    EXPECT_EQ(f.text("ThirdGreyCardPanel/GreyCardDes"), "+1 Gold");
    EXPECT_EQ(f.player().gold(), 2);
    EXPECT_EQ(f.pc().SecondCardPanel->screenPosition(), f.pc().cardPosition);

    // The reward card: back to the main page, where the next card is dealt.
    f.swipe();
    EXPECT_EQ(f.shownScreens(), Screens{"MainPagePanel"});
    f.wait(PanelController::kDealSeconds + 0.05);
    EXPECT_EQ(f.shownScreens(), (Screens{"MainPagePanel", "MainPagePanel/BackCard"}));

    // A second monster, and a lost battle: the kill record of the one kill is filed.
    f.openMonsterCard(6, 3);
    scriptDefeat(f);
    f.swipe();
    fightToTheEnd(f);
    EXPECT_EQ(f.text("SecondCardPanel/GreyCardTitle"), "Lose");
    EXPECT_EQ(f.gold().infoText->text(), "[ Lose ]");
    EXPECT_EQ(f.gold().FirstInfoText->text(), "Kill Count : 1");
    EXPECT_EQ(f.ts().music.clip(), "introOfDragons");
    ASSERT_EQ(f.player().recordList.size(), 1u);
    const std::string records = f.ts().store.getString("recordData");

    // The result card of the defeat: a new run on the main page, the records kept.
    f.draws({0});  // the calm music
    f.swipe();
    f.expectScriptUsed();
    EXPECT_EQ(f.shownScreens(), Screens{"MainPagePanel"});
    EXPECT_EQ(f.ts().music.clip(), "medievalRondo");
    EXPECT_EQ(f.player().playerHp(), 6);
    EXPECT_EQ(f.player().killCount(), 0);
    EXPECT_EQ(f.player().gold(), 1);
    EXPECT_FALSE(f.ts().store.hasKey("killCount"));
    EXPECT_EQ(f.ts().store.getString("recordData"), records);
    ASSERT_EQ(f.player().recordList.size(), 1u);
    EXPECT_EQ(f.player().recordList[0].killCount, 1);
    EXPECT_EQ(f.pc().SecondCardPanel->screenPosition(), f.pc().cardPosition);
    EXPECT_EQ(f.scene().find("HeaderPanel/HpBarGrid")->childCount(), 6u);

    // The new run plays on: a card is dealt and opens.
    f.wait(PanelController::kDealSeconds + 0.05);
    ASSERT_TRUE(f.pc().BackCard->shown());
    f.draws({1, 1, 0});
    f.tapBackCard();
    EXPECT_EQ(f.text("MainOpenCard/CardDes"), "+1 Gold");
    f.expectScriptUsed();
}

}  // namespace
}  // namespace deepdeck
