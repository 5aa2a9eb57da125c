/*
 * Checks how random draws become the opened card, and what that card shows and changes. Two draws
 * choose the kind and later ones its sound, amount or monster, so each script has to match the
 * card it leads to. A table of the 36 pairs at four hero levels is walked in full, and single
 * cases then cover redraws at full stats, caps, leftovers of an earlier card, the flip animation
 * and the resting position. The last tests call BackCardActive and PreventMainCardOpen on their
 * own, for the face-down card.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/flow/FlowScene.h"
#include "ui/hud/Header.h"

namespace deepdeck {
namespace {

using test::FlowScene;

// The ordinary title colour, compared after a redraw has had to replace a red one.
constexpr platform::Color kTitleBrown{92, 56, 35, 255};

// What the opened card turned out to be: G gold, U unicorn (mana), H heal, S scroll, X monster.
char cardKind(PanelController& pc) {
    // The flag is asked before the title, since a monster card is not recognised by any of the
    // titles below. A flag left over from an earlier card would therefore hide the real kind.
    if (pc.monsterCheck) {
        return 'X';
    }
    // The titles are the English ones, so this helper belongs to scenes in English.
    const std::string& title = pc.CardTitle->text();
    if (title == "Gold") {
        return 'G';
    }
    if (title == "Unicorn") {
        return 'U';
    }
    if (title == "Big Fish") {
        return 'H';
    }
    if (title == "Scroll") {
        return 'S';
    }
    // This letter is not in the table, so an unknown title fails the comparison and adds an
    // unexpected key to the counts.
    return '?';
}

// The draws that follow the two card draws: the gold sound, the mana or heal amount, the monster's
// catalog entry and its one fighting skill; the scroll draws nothing more.
std::vector<int> followUp(char kind) {
    // The number of values matters as much as their content: one too many or too few would shift
    // the draws of the next card. The amount 2 fits under the cap when the stat starts at 2.
    switch (kind) {
        case 'G':
            return {0};
        case 'U':
        case 'H':
            return {2};
        case 'X':
            return {0, 0};
        default:
            return {};
    }
}

// The card each (a, b) gives at one hero level: row a, column b.
struct LevelTable {
    int level;
    std::vector<std::string> rows;  // a = 1 .. 6, each b = 1 .. 6
    std::map<char, int> in36ths;    // how many of the 36 pairs give each card
};

// Between levels only the fifth row changes: the monsters there fill b = 1 up to level + 2, three
// at level 1 and six at level 4, and heal cards take the rest. Each step therefore moves one pair
// from H to X, from 9 and 10 at level 1 to 6 and 13 at level 4.
const std::vector<LevelTable> kDrawTable{
    {1,
     {"GGGGGG", "UUUUUU", "HHHHHH", "SSSXXX", "XXXHHH", "UUXXXX"},
     {{'G', 6}, {'U', 8}, {'H', 9}, {'S', 3}, {'X', 10}}},
    {2,
     {"GGGGGG", "UUUUUU", "HHHHHH", "SSSXXX", "XXXXHH", "UUXXXX"},
     {{'G', 6}, {'U', 8}, {'H', 8}, {'S', 3}, {'X', 11}}},
    {3,
     {"GGGGGG", "UUUUUU", "HHHHHH", "SSSXXX", "XXXXXH", "UUXXXX"},
     {{'G', 6}, {'U', 8}, {'H', 7}, {'S', 3}, {'X', 12}}},
    {4,
     {"GGGGGG", "UUUUUU", "HHHHHH", "SSSXXX", "XXXXXX", "UUXXXX"},
     {{'G', 6}, {'U', 8}, {'H', 6}, {'S', 3}, {'X', 13}}},
};

TEST(EventCardDraw, EveryPairOfDrawsGivesTheCardOfTheTableAtEachLevel) {
    for (const LevelTable& table : kDrawTable) {
        FlowScene f;
        f.newGame();
        f.player().playerLevel(table.level);
        std::map<char, int> counts;
        for (int a = 1; a <= 6; ++a) {
            for (int b = 1; b <= 6; ++b) {
                // Draws run from 1 and the strings from 0, hence the subtractions. At level 1, a =
                // 4 and b = 3 reads 'S', while b = 4 reads 'X'.
                const char want =
                    table.rows[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(b - 1)];
                // Neither mana nor hit points full, so no card is redrawn.
                f.player().playerHp(2);
                f.player().playerMp(2);
                // No swipe happens between the cards of this loop, so both flags are cleared by
                // hand. The checks below then see what this draw set, not what an earlier monster
                // or scroll left.
                f.pc().monsterCheck = false;
                f.pc().levelUpCardCheck = false;
                f.draws({a, b});
                // The further values go in behind the pair, in the order the card will take them.
                for (int v : followUp(want)) {
                    f.ts().random.push(v);
                }
                f.pc().mainEvent();
                const char got = cardKind(f.pc());
                EXPECT_EQ(got, want) << "level " << table.level << ", a " << a << ", b " << b;
                EXPECT_EQ(f.pc().levelUpCardCheck, got == 'S');
                EXPECT_TRUE(f.pc().MainOpenCard->shown());
                ++counts[got];
            }
        }
        // Maps compare by key as well as by count, so a kind that turned up but is not in the
        // table fails here too.
        EXPECT_EQ(counts, table.in36ths) << "level " << table.level;
        f.expectScriptUsed();
    }
}

TEST(EventCardDraw, FullStatCardsAreNeverShownAndEachRedrawMakesTwoNewDraws) {
    FlowScene f;
    f.newGame();
    // Both stats must start full, or the first heal or mana card would be accepted and use the
    // script differently.
    ASSERT_EQ(f.player().playerHp(), f.player().playerMaxHp());
    ASSERT_EQ(f.player().playerMp(), f.player().playerMaxMp());
    f.ts().effects.takeRecent();
    // An elite's red title from an earlier card must not survive the redraws.
    f.pc().CardTitle->setColor({255, 0, 0, 255});
    // heal at full HP, mana at full MP (both ways to a mana card), then gold with its sound.
    f.draws({3, 5, 2, 1, 6, 2, 1, 4, 0});
    // The nine values are taken as (3, 5), (2, 1), (6, 2), (1, 4) and the sound 0. The three
    // rejected cards draw no amount; if one did, the later pairs would be out of step.
    f.pc().mainEvent();
    EXPECT_EQ(f.pc().CardTitle->text(), "Gold");
    EXPECT_EQ(f.pc().CardTitle->color(), kTitleBrown);
    EXPECT_EQ(f.ts().effects.takeRecent(), std::vector<std::string>{"pickUpGold1"});
    EXPECT_EQ(f.player().playerHp(), 6);
    f.expectScriptUsed();
}

TEST(EventCardDraw, TheGoldCardShowsAtFullGoldAndClearsWhatAMonsterCardLeft) {
    FlowScene f;
    f.newGame();
    // A monster card first, to fill the fields that the gold card has to clear. The assertion on
    // CardHp makes sure there is something to clear; otherwise the empty texts below would prove
    // nothing.
    f.openMonsterCard();
    ASSERT_TRUE(f.pc().monsterCheck);
    ASSERT_FALSE(f.pc().CardHp->text().empty());
    f.pc().monsterCheck = false;

    f.player().gold(6);
    // The third value picks the sound: 2 gives "coins1" here, where 0 gave "pickUpGold1" in the
    // test above.
    f.draws({1, 3, 2});
    f.pc().mainEvent();
    EXPECT_EQ(f.text("MainOpenCard/CardTitle"), "Gold");
    EXPECT_EQ(f.text("MainOpenCard/CardDes"), "+1 Gold");
    for (const char* empty : {"MainOpenCard/BossDes", "MainOpenCard/CardValue", "MainOpenCard/CardHp",
                              "MainOpenCard/CardLevel"}) {
        EXPECT_EQ(f.text(empty), "") << empty;
    }
    for (const char* hidden :
         {"MainOpenCard/CardDmgBg", "MainOpenCard/CardHpBg", "MainOpenCard/CardSkillGrid"}) {
        EXPECT_FALSE(f.shown(hidden)) << hidden;
    }
    EXPECT_EQ(f.pc().MainCardImage->sprite().path(), "IconBronze/Icons/Gold_Parts");
    // The card still says "+1 Gold", but at 6 the amount is capped, and the bar has to keep six
    // marks as well.
    EXPECT_EQ(f.player().gold(), 6);
    EXPECT_EQ(Header::instance->GoldBarGrid->childCount(), 6u);
    EXPECT_EQ(f.ts().effects.played().back(), "coins1");
    f.expectScriptUsed();
}

// One stat card: the first draw that leads to it and what it must show and play.
struct StatCard {
    int a;
    const char* title;
    const char* des;
    const char* sprite;
    const char* sound;
};

class StatCards : public ::testing::TestWithParam<StatCard> {};

TEST_P(StatCards, ShowTheDrawnAmountEvenWhenTheCapLetsLessThrough) {
    const StatCard& c = GetParam();
    FlowScene f;
    f.newGame();
    // At 5 of 6 neither stat is full, so the card is not redrawn, yet a drawn 4 goes over the cap
    // by 3.
    f.player().playerHp(5);
    f.player().playerMp(5);
    f.ts().effects.takeRecent();
    f.draws({c.a, 1, 4});
    f.pc().mainEvent();
    EXPECT_EQ(f.text("MainOpenCard/CardTitle"), c.title);
    EXPECT_EQ(f.text("MainOpenCard/CardDes"), c.des);
    EXPECT_EQ(f.pc().MainCardImage->sprite().path(), c.sprite);
    EXPECT_EQ(f.ts().effects.takeRecent(), std::vector<std::string>{c.sound});
    // 5 + 4 capped at 6, and the bar redrawn to match.
    const bool mana = c.a == 2;
    EXPECT_EQ(mana ? f.player().playerMp() : f.player().playerHp(), 6);
    EXPECT_EQ((mana ? Header::instance->MpBarGrid : Header::instance->HpBarGrid)->childCount(), 6u);
    // The stat that the card does not concern must keep its 5.
    EXPECT_EQ(mana ? f.player().playerHp() : f.player().playerMp(), 5);
    f.expectScriptUsed();
}

INSTANTIATE_TEST_SUITE_P(
    EventCardDraw, StatCards,
    ::testing::Values(StatCard{2, "Unicorn", "+ 4 MP", "MedievalSigns/unicorn", "magic1"},
                      StatCard{3, "Big Fish", "+ 4 HP", "MedievalSigns/fish", "foodEat1"}),
    [](const ::testing::TestParamInfo<StatCard>& info) {
        // Names the two instances in the test report. GoogleTest needs unique names within a
        // suite, so a third kind of card would need a name of its own here.
        return info.param.a == 2 ? std::string("Mana") : std::string("Heal");
    });

TEST(EventCardDraw, TheScrollChangesNoStatUntilItIsSwiped) {
    FlowScene f(platform::Language::korean);
    f.newGame();
    // Copied before the tap, to show afterwards that opening the scroll has upgraded nothing yet.
    const std::string upgrades = f.player().playerUpgradeSkillId();
    f.ts().effects.takeRecent();
    // The second draw 3 is the last that still gives a scroll at this level.
    f.draws({4, 3});
    f.tapBackCard();
    EXPECT_EQ(f.text("MainOpenCard/CardTitle"), "Scroll");
    EXPECT_EQ(f.text("MainOpenCard/CardDes"), "무작위 스킬을 레벨업시킵니다");
    EXPECT_EQ(f.pc().MainCardImage->sprite().path(), "MedievalSigns/magic");
    EXPECT_EQ(f.ts().effects.takeRecent(), std::vector<std::string>{"spell1"});
    EXPECT_EQ(f.player().playerUpgradeSkillId(), upgrades);
    // The tap also flips the card open.
    EXPECT_EQ(f.pc().MainOpenCard->animator()->lastPlayed(), "FlipCard");
    f.expectScriptUsed();
}

TEST(EventCardDraw, TheTapFlipsTheCardAgainAfterADragSwitchedItsAnimationOff) {
    FlowScene f;
    f.newGame();
    platform::Animator& animator = *f.pc().MainOpenCard->animator();
    animator.setEnabled(false);
    // Earlier plays may already be counted, so the check below is for exactly one more than this.
    const auto plays = animator.playCount();
    f.openMonsterCard();
    EXPECT_TRUE(animator.enabled());
    EXPECT_EQ(animator.playCount(), plays + 1);
    EXPECT_EQ(animator.lastPlayed(), "FlipCard");
    // The opened card stands where the scene put it, whatever a swipe did to it before.
    EXPECT_EQ(f.pc().MainOpenCard->screenPosition(), f.pc().cardPosition);
}

TEST(EventCardDraw, TheOpenedCardIsPutBackAtTheCardPositionAfterAFlyOut) {
    FlowScene f;
    const platform::Vec2 rest = f.pc().cardPosition;
    // Where the scene has the card: the main page's centre, 15 units down.
    EXPECT_EQ(rest, (platform::Vec2{360, 625}));
    f.newGame();
    // Leaves the card far to the side and hidden, the state after a fly-out, before the next tap
    // opens it again.
    f.pc().MainOpenCard->setScreenPosition({1300, 640});
    f.pc().MainOpenCard->setShown(false);
    f.draws({1, 1, 0});
    f.tapBackCard();
    EXPECT_EQ(f.pc().MainOpenCard->screenPosition(), rest);
}

TEST(BackCardActive, SpendsFullGoldOnTheChargeBeforeShowingTheCard) {
    FlowScene f;
    f.pc().BackCard->setShown(false);
    // One below full must not start the charge, so only the card appears and the gold stays.
    f.player().gold(5);
    f.pc().BackCardActive();
    EXPECT_TRUE(f.pc().BackCard->shown());
    EXPECT_EQ(f.player().gold(), 5);
    EXPECT_FALSE(f.gold().GoldChargePanel->shown());

    f.pc().BackCard->setShown(false);
    f.player().gold(6);
    // The charge takes three draws, scripted before the call because it runs inside
    // BackCardActive.
    f.draws({1, 1, 1});
    f.pc().BackCardActive();
    EXPECT_TRUE(f.pc().BackCard->shown());
    EXPECT_EQ(f.player().gold(), 0);
    EXPECT_TRUE(f.gold().GoldChargePanel->shown());
    f.expectScriptUsed();
}

TEST(BackCardActive, PreventMainCardOpenHidesTheFaceDownCardOnlyWhileACardIsOpen) {
    FlowScene f;
    f.newGame();
    // With no opened card the call has to leave the face-down one alone, or the main page would
    // have nothing to tap.
    f.pc().PreventMainCardOpen();
    EXPECT_TRUE(f.pc().BackCard->shown());
    f.openMonsterCard();
    f.pc().PreventMainCardOpen();
    EXPECT_FALSE(f.pc().BackCard->shown());
}

}  // namespace
}  // namespace deepdeck
