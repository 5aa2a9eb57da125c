#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameScene.h"
#include "support/TestServices.h"
#include "ui/swipe/SwipeScene.h"
#include "ui/swipe/Swipeable.h"

namespace deepdeck {
namespace {

using test::scriptWin;

using platform::Color;
using platform::Vec2;
using platform::Vec3;
using test::SwipeScene;

// The opened event card, as it rests on the main page: screen (360, 625), local (0, -15, 0).
struct OpenedCard : SwipeScene {
    OpenedCard() {
        newGame();
        draws({1, 1, 0});  // a gold card and its pick-up sound
        tapBackCard();
        ts().effects.takeRecent();
    }
    Swipeable& s = swipeable("MainOpenCard");
    platform::Node& c = card("MainOpenCard");
};

struct LineCase {
    const char* what;
    bool right;
    float past;  // how far beyond the line the card is let go
    bool fliesOut;
    Vec3 landing;
};
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.what;
}

class BufferLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(BufferLines, ACardLetGoOnALineComesBackAndOneLetGoBeyondItFliesOut) {
    const LineCase& c = GetParam();
    OpenedCard f;
    // Twice the start x is the screen width: the lines lie at 30 % and 70 % of it.
    ASSERT_EQ(f.s.startPosition, (Vec2{360, 625}));
    EXPECT_FLOAT_EQ(f.s.leftBufferPosition, 216);
    EXPECT_FLOAT_EQ(f.s.rightBufferPosition, 504);
    const float line = c.right ? f.s.rightBufferPosition : f.s.leftBufferPosition;
    const float x = line + (c.right ? c.past : -c.past);

    f.dragTo(f.c, {x});
    ASSERT_EQ(f.c.screenPosition().x, x);
    EXPECT_EQ(f.bannerUp("MainOpenCard"), c.fliesOut);
    f.release(f.c);
    f.wait(0.35);

    EXPECT_EQ(f.c.position(), c.landing);
    EXPECT_EQ(f.c.rotation(), 0);
    EXPECT_EQ(f.played("page1"), c.fliesOut ? 1 : 0);
    // Only an accepted swipe reaches the dispatch, which leaves the gold card for the next one.
    EXPECT_EQ(f.pc().MainOpenCard->shown(), !c.fliesOut);
    EXPECT_TRUE(f.pc().BackCard->shown());
}

INSTANTIATE_TEST_SUITE_P(Swipe, BufferLines,
                         ::testing::Values(LineCase{"on the right line", true, 0, false, {0, -15, 0}},
                                           LineCase{"past the right line", true, 1, true, {920, 0, 0}},
                                           LineCase{"on the left line", false, 0, false, {0, -15, 0}},
                                           LineCase{"past the left line", false, 1, true, {-720, 0, 0}}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             for (char& ch : name) {
                                 ch = ch == ' ' ? '_' : ch;
                             }
                             return name;
                         });

TEST(Swipe, TheCardFollowsTheFingerSidewaysOnlyAndLeansTheWayItGoes) {
    OpenedCard f;
    // Grabbed off its centre: the card keeps that offset, sideways.
    f.c.beginDrag({400, 700});
    EXPECT_FALSE(f.c.animator()->enabled()) << "an animation would fight the finger";
    struct Step {
        Vec2 pointer;
        float x;
        float tilt;
    };
    for (const Step& step : {Step{{440, 1200}, 400, (360 - 400) / 360.0f * 20}, Step{{40, 20}, 0, 20},
                             Step{{760, 625}, 720, -20}, Step{{400, 300}, 360, 0}}) {
        f.c.dragTo(step.pointer);
        f.frame();
        EXPECT_EQ(f.c.screenPosition(), (Vec2{step.x, 625}))
            << "pointer " << step.pointer.x << "," << step.pointer.y;
        EXPECT_FLOAT_EQ(f.c.rotation(), step.tilt) << "card x " << step.x;
        EXPECT_EQ(f.s.currentPosition, (step.pointer - Vec2{40, 75}));
    }
    f.release(f.c);
    f.wait(0.25);
    EXPECT_EQ(f.c.position(), (Vec3{0, -15, 0}));
    EXPECT_EQ(f.played("page1"), 0);
}

struct BlipCase {
    const char* what;
    std::vector<float> xs;
    long blips;
    bool bannerUp;
};
void PrintTo(const BlipCase& c, std::ostream* out) {
    *out << c.what;
}

class BannerBlips : public ::testing::TestWithParam<BlipCase> {};

TEST_P(BannerBlips, TheBannerSoundPlaysOncePerCrossingOfALine) {
    const BlipCase& c = GetParam();
    OpenedCard f;
    f.dragTo(f.c, c.xs);
    EXPECT_EQ(f.played("uiTight22"), c.blips) << c.what;
    EXPECT_EQ(f.bannerUp("MainOpenCard"), c.bannerUp) << c.what;
    if (c.bannerUp) {
        EXPECT_EQ(f.s.yesNoBanner->color(), f.s.yesColor) << c.what;
    }
    // Back between the lines the banner goes down, and letting go there swipes nothing.
    f.c.dragTo({360, 625});
    EXPECT_FALSE(f.bannerUp("MainOpenCard"));
    f.release(f.c);
    f.wait(0.35);
    EXPECT_EQ(f.played("uiTight22"), c.blips) << c.what;
    EXPECT_EQ(f.played("page1"), 0) << c.what;
    EXPECT_TRUE(f.pc().MainOpenCard->shown());
}

INSTANTIATE_TEST_SUITE_P(
    Swipe, BannerBlips,
    ::testing::Values(BlipCase{"between the lines", {300, 420, 250, 480}, 0, false},
                      BlipCase{"staying beyond the right line", {560, 620, 680, 520}, 1, true},
                      BlipCase{"right, back, then left", {600, 360, 100}, 2, true},
                      BlipCase{"out and back twice, then left", {600, 360, 620, 300, 80}, 3, true},
                      BlipCase{"straight across from right to left", {600, 100}, 1, true}));

struct IconCase {
    bool monsterCheck;
    bool winCheck;
    const char* sprite;
};
void PrintTo(const IconCase& c, std::ostream* out) {
    *out << "monsterCheck " << c.monsterCheck << ", winCheck " << c.winCheck;
}

class BannerIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(BannerIcon, TellsWhereTheSwipeLeadsAndABattleWinsOverAReward) {
    const IconCase& c = GetParam();
    OpenedCard f;
    EXPECT_EQ(f.s.yesNoHeartImage->color(), Color::clear()) << "the icon is hidden until a banner shows";
    f.pc().monsterCheck = c.monsterCheck;
    f.dc().winCheck = c.winCheck;
    for (float x : {600.0f, 120.0f}) {
        f.dragTo(f.c, {x});
        EXPECT_EQ(f.s.yesNoHeartImage->sprite().path(), c.sprite) << "card at " << x;
        EXPECT_EQ(f.s.yesNoHeartImage->color(), Color::white());
        EXPECT_EQ(f.s.yesNoBanner->color(), f.s.yesColor);
        f.dragTo(f.c, {360});
        f.release(f.c);
        f.wait(0.25);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Swipe, BannerIcon,
    ::testing::Values(IconCase{true, false, "IconBronze/Icons_nobg/Weapon_Spell_01_no_BG"},
                      IconCase{false, true, "Icons/Chest_01"}, IconCase{false, false, "Icons/Heart_01"},
                      IconCase{true, true, "IconBronze/Icons_nobg/Weapon_Spell_01_no_BG"}));

TEST(Swipe, TheIconIsChosenAgainOnEveryMoveBeyondALine) {
    OpenedCard f;
    f.pc().monsterCheck = true;
    f.dragTo(f.c, {600});
    EXPECT_EQ(f.s.yesNoHeartImage->sprite().path(), "IconBronze/Icons_nobg/Weapon_Spell_01_no_BG");
    f.pc().monsterCheck = false;
    f.dc().winCheck = true;
    f.c.dragTo({620, 625});
    EXPECT_EQ(f.s.yesNoHeartImage->sprite().path(), "Icons/Chest_01");
    EXPECT_EQ(f.played("uiTight22"), 1);
}

class FlyOut : public ::testing::TestWithParam<bool> {};

TEST_P(FlyOut, BothWaysThrowTheCardOffAndHandTheSwipeOverAfterThreeTenths) {
    const bool right = GetParam();
    OpenedCard f;
    const Vec3 target = right ? Vec3{920, 0, 0} : Vec3{-720, 0, 0};
    f.swipeAway(f.c, right);

    // At the release: the swipe sound, the face-down card out of reach, the banner gone.
    EXPECT_EQ(f.ts().effects.takeRecent(), (std::vector<std::string>{"uiTight22", "page1"}));
    EXPECT_FALSE(f.pc().BackCard->shown());
    EXPECT_FALSE(f.bannerUp("MainOpenCard"));
    EXPECT_EQ(f.s.yesNoBanner->color(), Color::clear());
    EXPECT_EQ(f.s.yesNoHeartImage->color(), Color::clear());

    int landedAt = 0;
    int frames = 0;
    while (f.pc().MainOpenCard->shown() && frames < 60) {
        f.frame();
        ++frames;
        if (landedAt == 0 && f.c.position() == target) {
            landedAt = frames;
            EXPECT_EQ(f.c.rotation(), 0);
        }
    }
    // 60 frames a second: the card lands after 12, the dispatch runs after 18.
    EXPECT_EQ(landedAt, 12);
    EXPECT_EQ(frames, 18);
    EXPECT_TRUE(f.pc().BackCard->shown()) << "the gold card gives way to the next one";
    EXPECT_EQ(f.c.position(), target) << "the card stays where it flew until it is shown again";
    EXPECT_TRUE(f.ts().effects.takeRecent().empty());
}

INSTANTIATE_TEST_SUITE_P(Swipe, FlyOut, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "right" : "left"); });

// A scene on a clock of its own frame rate.
struct ClockedScene {
    explicit ClockedScene(int fps) : clock(fps) { scene.start(); }
    void frame() {
        clock.beginFrame();
        scene.update();
        routines.tick();
        scene.scene().collectGarbage();
    }

    test::TestServices ts;
    platform::VirtualFrameClock clock;
    platform::RoutineScheduler routines{clock, ts.log};
    platform::Services services{ts.store, clock,  routines,    ts.random, ts.sprites,          ts.effects,
                                ts.music, ts.ads, ts.dateTime, ts.log,    ts.services.language};
    GameScene scene{services, test::sceneFile()};
};

class FrameRates : public ::testing::TestWithParam<int> {};

TEST_P(FrameRates, TheCardStandsExactlyOnItsTargetUprightAfterTwoTenthsOfTheFrameClock) {
    ClockedScene f(GetParam());
    Swipeable& s = *f.scene.swipeable("MainOpenCard");
    platform::Node& card = *s.card;
    for (auto [x, target] : {std::pair{600.0f, Vec3{920, 0, 0}}, std::pair{450.0f, Vec3{0, -15, 0}}}) {
        card.beginDrag(card.screenPosition());
        card.dragTo({x, 625});
        f.frame();
        card.endDrag({x, 625});
        const platform::Micros release = f.clock.now();
        bool tilted = false;
        for (;;) {
            f.frame();
            if (f.clock.now() >= release + platform::secondsToMicros(0.2)) {
                break;
            }
            EXPECT_NE(card.position(), target) << GetParam() << " fps: landed early";
            tilted = tilted || card.rotation() != 0;
        }
        EXPECT_EQ(card.position(), target) << GetParam() << " fps";
        EXPECT_EQ(card.rotation(), 0) << GetParam() << " fps";
        EXPECT_TRUE(tilted) << GetParam() << " fps: the card should lean on its way";
        // Long enough for the hand-over too, before the next drag.
        for (int i = 0; i < GetParam(); ++i) {
            f.frame();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Swipe, FrameRates, ::testing::Values(24, 60, 144));

TEST(Swipe, EveryCardOfARunIsSwipedAwayByDragging) {
    SwipeScene f;
    f.newGame();

    // A gold card gives way to the next face-down card.
    f.draws({1, 1, 0});
    f.tapBackCard();
    f.swipeAway(f.card("MainOpenCard"), true);
    f.wait(0.35);
    EXPECT_TRUE(f.pc().BackCard->shown());
    EXPECT_FALSE(f.pc().MainOpenCard->shown());

    // A scroll opens the level-up card, whose swipe returns to the main page.
    f.draws({4, 1});
    f.tapBackCard();
    f.draws({1});  // the hero's second skill
    f.swipeAway(f.card("MainOpenCard"), false);
    f.wait(0.35);
    ASSERT_TRUE(f.pc().LevelUpCardPanel->shown());
    f.swipeAway(f.card("LevelUpCardPanel"), true);
    f.wait(0.35);
    EXPECT_FALSE(f.pc().LevelUpCardPanel->shown());
    EXPECT_TRUE(f.pc().MainPagePanel->shown());
    f.wait(PanelController::kDealSeconds + 0.05);
    ASSERT_TRUE(f.pc().BackCard->shown());

    // A monster: its banner promises a battle; the won battle's card a reward.
    f.openMonsterCard();
    scriptWin(f);
    f.dragTo(f.card("MainOpenCard"), {600});
    EXPECT_EQ(f.swipeable("MainOpenCard").yesNoHeartImage->sprite().path(),
              "IconBronze/Icons_nobg/Weapon_Spell_01_no_BG");
    f.release(f.card("MainOpenCard"));
    f.wait(0.35);
    ASSERT_TRUE(f.pc().LoadSecondCardPanel->shown());
    for (int i = 0; i < 40 && !f.pc().SecondCardPanel->shown(); ++i) {
        f.wait(0.4);
    }
    ASSERT_TRUE(f.pc().SecondCardPanel->shown()) << "the battle did not end";
    ASSERT_TRUE(f.dc().winCheck);
    f.draws({2, 4, 0});  // a grey card of gold
    f.dragTo(f.card("SecondCardPanel"), {100});
    EXPECT_EQ(f.swipeable("SecondCardPanel").yesNoHeartImage->sprite().path(), "Icons/Chest_01");
    f.release(f.card("SecondCardPanel"));
    f.wait(0.35);
    EXPECT_FALSE(f.dc().winCheck);
    ASSERT_TRUE(f.pc().ThirdGreyCardPanel->shown());

    // The reward card: back to the main page.
    f.swipeAway(f.card("ThirdGreyCardPanel"), true);
    f.wait(0.35);
    EXPECT_FALSE(f.pc().ThirdPagePanel->shown());
    EXPECT_TRUE(f.pc().MainPagePanel->shown());
    // Each flown card waits at the opened card's place for its next showing.
    for (const char* name : {"SecondCardPanel", "LevelUpCardPanel", "ThirdGreyCardPanel"}) {
        EXPECT_EQ(f.card(name).screenPosition(), f.pc().cardPosition) << name;
    }
    f.expectScriptUsed();
}

}  // namespace
}  // namespace deepdeck
