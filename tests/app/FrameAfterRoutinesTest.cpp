// A frame whose routines change the scene is followed by another: the per-frame step runs before the
// routines, so what it shows in answer to their change (the "Tap to open" hint on the card a routine
// dealt) comes only with the next frame. A front end that sleeps until input would keep the old
// picture until the mouse moved.

#include <gtest/gtest.h>

#include "support/DriverSession.h"

namespace deepdeck {
namespace {

TEST(FrameAfterRoutines, TheLoopSaysWhenTheStepHasNotSeenTheFramesChange) {
    test::DriverSession game;
    game.play("tap NewGameBtn");
    GameLoop& loop = game.driver().loop();
    // Frame by frame until the routine deals the face-down card (0.4 s after the tap).
    int frames = 0;
    while (!game.json("get BackCard")["shown"].get<bool>()) {
        ASSERT_LT(++frames, 600) << "the face-down card was never dealt";
        loop.frame();
    }
    EXPECT_TRUE(loop.changedAfterStep()) << "the deal came after the step, which has not shown its hint";
    EXPECT_FALSE(game.json("get HintPanel")["shown"].get<bool>());
    loop.frame();
    EXPECT_TRUE(game.json("get HintPanel")["shown"].get<bool>()) << "the next frame's step shows the hint";
    // Nothing moves by itself any more: no frame is owed.
    for (int i = 0; i < 120 && loop.changedAfterStep(); ++i) {
        loop.frame();
    }
    EXPECT_FALSE(loop.changedAfterStep());
}

}  // namespace
}  // namespace deepdeck
