#include "platform/PointerRouter.h"

#include <gtest/gtest.h>

#include "platform/ButtonNode.h"
#include "platform/Scene.h"
#include "platform/SliderNode.h"

using namespace deepdeck::platform;

namespace {

// A card and a button on a page, and a box that may open over both.
struct Pointer : ::testing::Test {
    // The card covers x 160 to 560 and y 340 to 940; the button covers x 260 to 460 and y 90 to
    // 190, clear of the card. The box is added last, so it lies over both once shown.
    Pointer() {
        Node& root = scene.root();
        root.setSize({720, 1280});
        card = root.add<Node>("Card");
        card->setSize({400, 600});
        card->onDragBegin([this](Vec2) { events += "begin "; });
        card->onDrag([this](Vec2) { events += "drag "; });
        card->onDragEnd([this](Vec2) { events += "end "; });
        button = root.add<ButtonNode>("Btn");
        button->setPosition({0, -500, 0});
        button->setSize({200, 100});
        button->onPress([this] { events += "press "; });
        box = root.add<Node>("Box");
        box->setSize({720, 1280});
        box->setStyle({Color{0, 0, 0, 200}, std::nullopt, 0, 0, false});
        box->setShown(false);
    }
    Scene scene;  // before the router, which holds its root
    Node* card;
    ButtonNode* button;
    Node* box;
    std::string events;
    PointerRouter router{scene.root()};
};

}  // namespace

// The drag begins on the press itself, not on the first move. The last release lands on the card,
// but gives no event there because the press began on the button.
TEST_F(Pointer, ADragFollowsThePressedCardAndAButtonNeedsPressAndReleaseOnIt) {
    router.pointerDown({360, 640});
    router.pointerMove({500, 640});
    router.pointerUp({600, 640});
    router.pointerDown({360, 140});
    router.pointerUp({360, 140});
    router.pointerDown({360, 140});
    router.pointerUp({360, 400});  // released off the button: no press
    EXPECT_EQ(events, "begin drag end press ");
}

TEST_F(Pointer, AFilledSurfaceOnTopHidesWhatLiesUnderIt) {
    box->setShown(true);
    router.pointerDown({360, 640});
    router.pointerMove({500, 640});
    router.pointerUp({500, 640});
    router.pointerDown({360, 140});
    router.pointerUp({360, 140});
    EXPECT_EQ(events, "");
}

TEST_F(Pointer, AFilledSurfaceInsideACardOrButtonIsPartOfIt) {
    // The band is centred at y 640 + 250 = 890, inside the card. Being filled, it would block the
    // press if only siblings' rules applied, yet the drag must still reach its parent.
    Node* band = card->add<Node>("TitleBand");
    band->setPosition({0, 250, 0});
    band->setSize({380, 60});
    band->setStyle({Color{90, 110, 140, 255}, std::nullopt, 0, 12, false});
    Node* plate = button->add<Node>("Plate");
    plate->setSize({180, 80});
    plate->setStyle({Color{40, 30, 20, 255}, std::nullopt, 0, 8, false});
    router.pointerDown({360, 890});  // on the band
    router.pointerMove({500, 890});
    router.pointerUp({500, 890});
    router.pointerDown({360, 140});  // on the plate
    router.pointerUp({360, 140});
    box->setShown(true);  // an open box still hides both, decorations and all
    router.pointerDown({360, 890});
    router.pointerUp({360, 890});
    router.pointerDown({360, 140});
    router.pointerUp({360, 140});
    EXPECT_EQ(events, "begin drag end press ");
}

TEST_F(Pointer, APressWhileACardIsDraggedEndsThatDragWhereItWasFirst) {
    Vec2 endedAt;
    card->onDragEnd([&endedAt](Vec2 at) { endedAt = at; });
    router.pointerDown({360, 640});
    router.pointerMove({520, 650});
    router.pointerDown({360, 140});  // the release was lost; the next press is on the button
    EXPECT_EQ(events, "begin drag end ");
    EXPECT_EQ(endedAt.x, 520);
    EXPECT_EQ(endedAt.y, 650);
    EXPECT_FALSE(router.dragging());
    router.pointerUp({360, 140});
    EXPECT_EQ(events, "begin drag end press ");
}

TEST_F(Pointer, ACardDestroyedMidDragIsForgottenSafely) {
    router.pointerDown({360, 640});
    card->destroy();
    // From here the router cannot ask the card whether it was destroyed. It must neither call the
    // handlers again nor send an end event for the lost drag.
    scene.collectGarbage();  // the card's memory is gone now
    router.pointerMove({500, 640});
    router.pointerUp({500, 640});
    EXPECT_EQ(events, "begin ");
}

TEST_F(Pointer, ASliderWithAListenerTakesPressesAndDragsAndOneWithoutIsDecoration) {
    auto* volume = scene.root().add<SliderNode>("Volume");
    volume->setPosition({0, 300, 0});
    volume->setSize({400, 40});  // the track runs from x 160 to 560
    std::vector<float> heard;
    volume->onValueChanged([&heard](float v) { heard.push_back(v); });
    auto* health = scene.root().add<SliderNode>("Health");
    health->setPosition({0, 400, 0});
    health->setSize({400, 40});

    // The value follows x alone: (260 - 160) / 400 = 0.25, then (460 - 160) / 400 = 0.75 although
    // y changed. At x 900 the result is held at 1, and the release there adds no further event.
    router.pointerDown({260, 940});  // a quarter along
    router.pointerMove({460, 950});
    router.pointerMove({900, 940});  // off the slider, past its end: held at the top
    router.pointerUp({900, 940});
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f, 1}));
    EXPECT_TRUE(PointerRouter::isControl(*volume));

    // The same x would set 0.25 if this slider took the press.
    router.pointerDown({260, 1040});
    router.pointerUp({260, 1040});
    EXPECT_EQ(health->value(), 0) << "a slider nobody listens to only shows a value";
    EXPECT_FALSE(PointerRouter::isControl(*health));
}

// A control smaller than a finger takes presses over kFingerSize each way about its centre; where two
// such areas meet the nearer control takes the press, and a surface drawn over the area hides it.
TEST_F(Pointer, ASmallControlReachesAFingerSizedAreaAndTheNearerOfTwoWins) {
    auto* small = scene.root().add<ButtonNode>("Small");
    small->setPosition({-300, 450, 0});  // at 60, 1090, clear of the card
    small->setSize({40, 40});
    small->onPress([this] { events += "small "; });
    auto* next = scene.root().add<ButtonNode>("Next");
    next->setPosition({-300, 380, 0});  // 70 below: the two areas overlap by 18
    next->setSize({40, 40});
    next->onPress([this] { events += "next "; });
    const auto pressAt = [this](Vec2 at) {
        router.pointerDown(at);
        router.pointerUp(at);
    };
    pressAt({60 + 42, 1090});  // outside its rectangle, inside its finger area
    pressAt({60, 1090 + 43});
    pressAt({60 + 46, 1090});  // beyond the finger area
    pressAt({60, 1090 - 30});  // in both areas, nearer Small
    pressAt({60, 1090 - 40});  // in both areas, nearer Next
    EXPECT_EQ(events, "small small small next ");
    Node* cover = scene.root().add<Node>("Cover");  // drawn after both
    cover->setSize({720, 1280});
    cover->setStyle({Color{0, 0, 0, 200}, std::nullopt, 0, 0, false});
    pressAt({60 + 42, 1090});
    EXPECT_EQ(events, "small small small next ");
}
