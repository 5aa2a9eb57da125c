#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/flow/FlowScene.h"
#include "game/flow/MainCard.h"
#include "game/flow/SecondCard.h"
#include "game/flow/ThirdCard.h"

namespace deepdeck {
namespace {

using test::FlowScene;
using Screens = std::vector<std::string>;

TEST(CardDispatch, AGoldCardAtFullGoldShowsTheNextCardAndStartsTheFullCharge) {
    FlowScene f;
    f.newGame();
    // One short of full: the gold card adds 1, 5 + 1 = 6, and the swipe then finds the gold full.
    f.player().gold(5);
    // A first draw of 1 gives a gold card whatever the second is; the third value picks its sound.
    f.draws({1, 6, 0});
    f.tapBackCard();
    ASSERT_EQ(f.player().gold(), 6);
    // Scripted only now, after the tap has used its own three values, because the charge draws
    // during the swipe.
    f.draws({5, 1, 1});  // the charge's three draws: armor only
    f.swipe();
    f.expectScriptUsed();
    EXPECT_EQ(f.shownScreens(), (Screens{"MainPagePanel", "MainPagePanel/BackCard", "GoldChargePanel"}));
    // The charge spends the whole six, so the next gold card counts from zero again.
    EXPECT_EQ(f.player().gold(), 0);
}

TEST(CardDispatch, AManaOrHealCardGivesWayToTheNextCardAtOnce) {
    FlowScene f;
    f.newGame();
    // With MP at its maximum a mana card would be redrawn and the script would no longer fit. From
    // 1, the drawn amount 3 has room.
    f.player().playerMp(1);
    f.draws({2, 1, 3});
    f.tapBackCard();
    f.swipe();
    EXPECT_EQ(f.shownScreens(), (Screens{"MainPagePanel", "MainPagePanel/BackCard"}));
    // No deal is needed: the card is already there.
    f.ts().effects.takeRecent();
    f.wait(1);
    EXPECT_EQ(f.ts().effects.takeRecent(), std::vector<std::string>{});
    f.expectScriptUsed();
}

TEST(CardDispatch, AMonsterCardStartsTheBattleOnTheSecondPage) {
    FlowScene f;
    f.newGame();
    f.openMonsterCard();
    f.draws({0});  // the battle music; the first turn runs on the seeded draws
    f.swipe();
    // The swipe must clear the flag as well as change the page, because it marks the opened card
    // as a monster.
    EXPECT_FALSE(f.pc().monsterCheck);
    EXPECT_FALSE(f.shown("MainPagePanel"));
    EXPECT_FALSE(f.shown("MainPagePanel/BackCard"));
    EXPECT_FALSE(f.shown("MainPagePanel/MainOpenCard"));
    EXPECT_TRUE(f.shown("SecondPagePanel"));
    EXPECT_EQ(f.text("LoadSecondCardPanel/LoadSecondCardTitle"), "Battle");
    EXPECT_EQ(f.text("SecondPagePanel/PageTitle"), "BATTLE");
}

TEST(CardDispatch, AScrollOpensTheLevelUpCardAndItsSwipeReturnsToTheMainPage) {
    FlowScene f;
    f.newGame();
    // A first draw of 4 gives the scroll only for a second draw of 1 to 3; from 4 on it would be a
    // monster.
    f.draws({4, 1});
    f.tapBackCard();
    ASSERT_TRUE(f.pc().levelUpCardCheck);
    f.draws({1});  // the second of the hero's skills: Heal
    f.swipe();
    EXPECT_FALSE(f.pc().levelUpCardCheck);
    EXPECT_EQ(f.shownScreens(), (Screens{"SecondPagePanel", "SecondPagePanel/LevelUpCardPanel"}));
    EXPECT_EQ(f.text("LevelUpCardPanel/LevelUpCardTitle"), "Heal");

    // Moves the card off its place, as a drag would, so that the position check after the second
    // swipe can fail if the card is not put back.
    f.pc().LevelUpCardPanel->setScreenPosition({-400, 0});
    f.swipe();
    EXPECT_EQ(f.shownScreens(), Screens{"MainPagePanel"});
    EXPECT_EQ(f.pc().LevelUpCardPanel->screenPosition(), f.pc().cardPosition);
    f.expectScriptUsed();
}

TEST(CardDispatch, TheOpenedCardWinsOverEveryOtherShowingCard) {
    FlowScene f;
    f.newGame();
    f.draws({1, 1, 0});
    f.tapBackCard();
    // Sets up rivals for the dispatch: two more cards showing and a won battle. The opened card
    // has to be handled first, and winCheck still being true afterwards shows that the winning
    // branch was not taken.
    f.pc().SecondCardPanel->setShown(true);
    f.pc().LevelUpCardPanel->setShown(true);
    f.dc().winCheck = true;
    f.pc().CardSwipeManager();
    EXPECT_FALSE(f.shown("MainPagePanel/MainOpenCard"));
    EXPECT_TRUE(f.pc().SecondCardPanel->shown());
    EXPECT_TRUE(f.pc().LevelUpCardPanel->shown());
    EXPECT_TRUE(f.dc().winCheck);
    f.expectScriptUsed();
}

TEST(CardDispatch, WithNoCardShowingTheDispatchDoesNothing) {
    FlowScene f;
    f.newGame();
    // Taken before the call, so the comparison covers whatever a new game shows without listing it
    // here.
    const Screens before = f.shownScreens();
    f.dc().winCheck = true;
    f.pc().CardSwipeManager();
    EXPECT_EQ(f.shownScreens(), before);
    EXPECT_TRUE(f.dc().winCheck);
    f.expectScriptUsed();
}

TEST(CardDispatch, ARewardCardReturnsToTheMainPageAtTheCardPosition) {
    for (const char* card : {"ThirdPagePanel/ThirdCardPanel", "ThirdPagePanel/ThirdGreyCardPanel"}) {
        FlowScene f;
        f.newGame();
        // The reward page is assembled by hand instead of playing a battle, with the face-down
        // card hidden too, so that only the main page can be left showing at the end.
        f.pc().MainPagePanel->setShown(false);
        f.pc().BackCard->setShown(false);
        f.pc().ThirdPagePanel->setShown(true);
        f.node(card)->setShown(true);
        // A place far from cardPosition stands for a card that has flown out; the dispatch has to
        // bring it back for its next use.
        f.node(card)->setScreenPosition({1400, 640});
        f.pc().CardSwipeManager();
        EXPECT_EQ(f.shownScreens(), Screens{"MainPagePanel"}) << card;
        EXPECT_EQ(f.node(card)->screenPosition(), f.pc().cardPosition) << card;
    }
}

// One arrangement of showing cards, given by their node paths, and the one expected to disappear.
struct HideCase {
    std::vector<const char*> showing;
    const char* hidden;  // the one card CardActiveFalseManager hides
};

TEST(CardDispatch, CardActiveFalseManagerHidesOnlyTheFirstShowingCard) {
    // Each of the first four cases pairs a card with the next in priority: opened card, level-up
    // card, battle card, reward card, grey reward card. Together the pairs fix the whole order,
    // and the last case shows that the grey card is hidden when nothing precedes it.
    const std::vector<HideCase> cases{
        {{"MainPagePanel/MainOpenCard", "SecondPagePanel/LevelUpCardPanel"}, "MainPagePanel/MainOpenCard"},
        {{"SecondPagePanel/LevelUpCardPanel", "SecondPagePanel/SecondCardPanel"},
         "SecondPagePanel/LevelUpCardPanel"},
        {{"SecondPagePanel/SecondCardPanel", "ThirdPagePanel/ThirdCardPanel"},
         "SecondPagePanel/SecondCardPanel"},
        {{"ThirdPagePanel/ThirdCardPanel", "ThirdPagePanel/ThirdGreyCardPanel"},
         "ThirdPagePanel/ThirdCardPanel"},
        {{"ThirdPagePanel/ThirdGreyCardPanel"}, "ThirdPagePanel/ThirdGreyCardPanel"},
    };
    for (const HideCase& c : cases) {
        FlowScene f;
        for (const char* card : c.showing) {
            f.node(card)->setShown(true);
        }
        f.pc().CardActiveFalseManager();
        for (const char* card : c.showing) {
            // One side is made a std::string so that the text is compared; two const char pointers
            // would compare addresses.
            EXPECT_EQ(f.shown(card), card != std::string(c.hidden)) << card;
        }
    }
}

TEST(CardDispatch, ResetPanelHidesTheGamesCardsButNotTheMainPageTheSoundPanelOrTheAdOffer) {
    FlowScene f;
    for (const char* panel :
         {"MainPagePanel", "MainPagePanel/BackCard", "MainPagePanel/MainOpenCard", "SecondPagePanel",
          "SecondPagePanel/LoadSecondCardPanel", "SecondPagePanel/SecondCardPanel",
          "SecondPagePanel/LevelUpCardPanel", "SecondPagePanel/BattleLogPanel",
          "SecondPagePanel/BattleLogBtn", "ThirdPagePanel", "ThirdPagePanel/ThirdCardPanel",
          "ThirdPagePanel/ThirdGreyCardPanel", "GoldChargePanel", "AdsRewardPanel", "SkillBox", "ItemBox",
          "RecordGridBox", "SetBox", "IntroPagePanel/SoundPanel"}) {
        f.node(panel)->setShown(true);
    }
    f.pc().ResetPanel();
    // IntroPagePanel was not switched on above: it shows from the start of the scene and the reset
    // leaves it alone. The main page stays, but its two cards are gone.
    EXPECT_EQ(f.shownScreens(),
              (Screens{"IntroPagePanel", "IntroPagePanel/SoundPanel", "MainPagePanel", "AdsRewardPanel"}));
}

TEST(FaceDownCardDeal, TheMainPageWithoutACardGetsOneDealtAfterAShortPause) {
    FlowScene f;
    f.newGame();
    // After a reward, say: the main page alone.
    f.pc().BackCard->setShown(false);
    f.ts().effects.takeRecent();
    f.frame();
    // The two waits bracket the pause: 0.05 s before its end no card may show, and 0.1 s later,
    // 0.05 s past it, the card must be there.
    f.wait(PanelController::kDealSeconds - 0.05);
    EXPECT_FALSE(f.pc().BackCard->shown());
    f.wait(0.1);
    EXPECT_TRUE(f.pc().BackCard->shown());
    EXPECT_EQ(f.ts().effects.takeRecent(), std::vector<std::string>{"card1"});
    // Dealt once: the card stays and nothing more plays.
    f.wait(1);
    EXPECT_EQ(f.ts().effects.takeRecent(), std::vector<std::string>{});
}

TEST(FaceDownCardDeal, FullGoldIsChargedAsTheCardIsDealt) {
    FlowScene f;
    f.newGame();
    f.pc().BackCard->setShown(false);
    f.player().gold(6);
    f.draws({3, 3, 1});  // MP, then armor
    f.wait(PanelController::kDealSeconds + 0.05);
    EXPECT_TRUE(f.pc().BackCard->shown());
    // Gold was set to 6 without a gold card, so it is the deal itself that notices the full bar
    // and spends it.
    EXPECT_EQ(f.player().gold(), 0);
    EXPECT_TRUE(f.gold().GoldChargePanel->shown());
    f.expectScriptUsed();
}

TEST(FaceDownCardDeal, NoCardIsDealtWhileACardIsOpenOrThePageHasChanged) {
    FlowScene f;
    f.newGame();
    // The fly-out of a swipe: the opened card still shows while the face-down one is hidden.
    f.draws({1, 1, 0});
    f.tapBackCard();
    // The opened card is still showing, so this hides the face-down one, and the second that
    // follows must not bring it back.
    f.pc().PreventMainCardOpen();
    f.wait(1);
    EXPECT_FALSE(f.pc().BackCard->shown());

    // A deal that finds the main page gone (a monster card swiped meanwhile) deals nothing.
    f.pc().MainOpenCard->setShown(false);
    // The frame comes between the two changes on purpose. With the main page up and no card on it
    // a deal can begin, and hiding the page afterwards tests that the deal looks again when its
    // pause is over.
    f.frame();
    f.pc().MainPagePanel->setShown(false);
    f.wait(1);
    EXPECT_FALSE(f.pc().BackCard->shown());
    f.expectScriptUsed();
}

TEST(FaceDownCardDeal, TheTitlePageDealsNothing) {
    // No game is started, so a full second must pass without a card or a main page appearing.
    FlowScene f;
    f.wait(1);
    EXPECT_EQ(f.shownScreens(), Screens{"IntroPagePanel"});
}

}  // namespace
}  // namespace deepdeck
