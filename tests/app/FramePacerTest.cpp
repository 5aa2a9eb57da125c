// The desktop loop's timing: when a frame is drawn, and how long the loop sleeps before the next.

#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/Log.h"
#include "platform/Routine.h"

namespace deepdeck {
namespace {

using platform::Micros;

platform::Routine waitThenNothing(double seconds) { co_await platform::WaitForSeconds(seconds); }
platform::Routine everyFrame() {
    for (;;) {
        co_await platform::NextFrame();
    }
}

// The loop's inputs on a virtual clock at 60 frames a second: the scheduler's deadline is what the
// loop hands the pacer.
struct IdleLoop : ::testing::Test {
    platform::Log log{false};
    platform::VirtualFrameClock clock{60};
    platform::RoutineScheduler routines{clock, log};
    FramePacer pacer{60};

    std::optional<Micros> wake(bool busy = false) {
        pacer.frameBegan(clock.now());
        return pacer.nextWake(busy, routines.nextDeadline());
    }
};

}  // namespace

TEST_F(IdleLoop, WaitsForeverWithNothingScheduled) {
    clock.beginFrame();
    EXPECT_EQ(wake(), std::nullopt);
    EXPECT_EQ(FramePacer::waitMillis(wake(), clock.now()), std::nullopt);
    // A finished routine leaves nothing to wait for either.
    routines.start(this, waitThenNothing(0.1));
    for (int i = 0; i < 7; ++i) {
        clock.beginFrame();
        routines.tick();
    }
    EXPECT_EQ(routines.count(), 0u);
    EXPECT_EQ(wake(), std::nullopt);
}

TEST_F(IdleLoop, WaitsUntilTheEarliestRoutineDeadline) {
    clock.beginFrame();
    const Micros start = clock.now();
    routines.start(this, waitThenNothing(0.4));  // the battle's turn
    routines.start(this, waitThenNothing(0.3));  // the swipe's hand-over
    ASSERT_EQ(wake(), start + 300'000);
    EXPECT_EQ(FramePacer::waitMillis(wake(), start), 300);
    // After the earlier one has run, the later one.
    while (clock.now() < start + 300'000) {
        clock.beginFrame();
        routines.tick();
    }
    EXPECT_EQ(wake(), start + 400'000);
}

TEST_F(IdleLoop, NeverWakesFasterThanTheFrameSlot) {
    clock.beginFrame();
    const Micros slot = clock.now() + pacer.interval();
    // Something moving by itself (a clip, an ad), or a routine waiting for the next frame.
    EXPECT_EQ(wake(/*busy=*/true), slot);
    routines.start(this, everyFrame());
    EXPECT_EQ(wake(), slot);
    EXPECT_EQ(FramePacer(0).interval(), 1'000'000 / 60);  // a display that does not say
    EXPECT_EQ(FramePacer(144).interval(), 1'000'000 / 144);
}

TEST(FramePacerWait, RoundsUpSoTheLoopNeverWakesBeforeItsDeadline) {
    struct Case {
        std::optional<Micros> wake;
        Micros now;
        std::optional<int> millis;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 0, std::nullopt}, {1'000, 0, 1},   {1'001, 0, 2},
        {5'000, 5'000, 0},               {4'000, 5'000, 0}, {400'000, 100'500, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(FramePacer::waitMillis(c.wake, c.now), c.millis);
    }
}

TEST(FramePacerDraw, DrawsTheFirstFrameThenOnlyAChangedPictureOrWhenTheWindowAsks) {
    FramePacer pacer(60);
    const int focusA = 0;
    const int focusB = 0;
    PictureKey key{7, false, 0, &focusA};
    EXPECT_TRUE(pacer.needsDraw(key));
    pacer.presented(key);
    EXPECT_FALSE(pacer.needsDraw(key));

    const std::vector<PictureKey> changed = {
        {8, false, 0, &focusA},  // the scene changed
        {7, true, 0, &focusA},   // the ad overlay came up
        {7, false, 0, &focusB},  // the keyboard moved on
        {7, false, 0, nullptr},  // a click took the focus away
    };
    for (const PictureKey& other : changed) {
        EXPECT_TRUE(pacer.needsDraw(other));
    }
    pacer.invalidate();  // uncovered or resized
    EXPECT_TRUE(pacer.needsDraw(key));
    pacer.presented(key);
    EXPECT_FALSE(pacer.needsDraw(key));
}

}  // namespace deepdeck
