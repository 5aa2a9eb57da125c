// The desktop loop's timing: when a frame is drawn, and how long the loop sleeps before the next.

#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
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

// The event wait counts whole milliseconds, rounded down; the rest is slept out after it, so the
// loop wakes on its deadline, neither before nor a millisecond after.
TEST(FramePacerWait, WaitsWholeMillisecondsAndSleepsOutTheRest) {
    struct Case {
        std::optional<Micros> wake;
        Micros now;
        std::optional<int> millis;
        Micros rest;  // after the event wait has run out, at now + millis
    };
    const std::vector<Case> cases = {
        {std::nullopt, 0, std::nullopt, 0}, {1'000, 0, 1, 0},          {1'001, 0, 1, 1},
        {16'666, 0, 16, 666},               {5'000, 5'000, 0, 0},      {4'000, 5'000, 0, 0},
        {400'000, 100'500, 299, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(FramePacer::waitMillis(c.wake, c.now), c.millis);
        EXPECT_EQ(FramePacer::restMicros(c.wake, c.now + 1000 * c.millis.value_or(0)), c.rest);
    }
}

// The window's loop on simulated time through a busy stretch (a battle): each frame's work takes
// 2 to 9 ms, the event wait wakes up to 0.3 ms late and the sleep after it up to 0.06 ms late, and
// now and then a frame takes 40 ms. The slots are absolute, so none of it slows the rate.
TEST(FramePacerRate, ABusyLoopBeginsSixtyFramesASecondWithGapsWithinASlotAndAMillisecond) {
    FramePacer pacer(60);
    std::mt19937 random(7);
    std::uniform_int_distribution<Micros> work(2'000, 9'000);
    std::uniform_int_distribution<Micros> late(0, 300);
    std::uniform_int_distribution<Micros> sleepLate(0, 60);
    std::vector<Micros> begins;
    Micros t = 0;
    for (int frame = 0; t < 10'000'000; ++frame) {
        pacer.frameBegan(t);
        begins.push_back(t);
        t += frame % 150 == 149 ? 40'000 : work(random);
        const std::optional<Micros> wake = pacer.nextWake(/*busy=*/true, std::nullopt);
        ASSERT_TRUE(wake);
        t += 1000 * FramePacer::waitMillis(wake, t).value_or(0) + late(random);
        t += FramePacer::restMicros(wake, t) + sleepLate(random);
    }
    // The frames begun in the middle eight seconds.
    const auto frames = std::count_if(begins.begin(), begins.end(),
                                      [](Micros b) { return b >= 1'000'000 && b < 9'000'000; });
    EXPECT_NEAR(static_cast<double>(frames) / 8, 60.0, 0.5);
    std::vector<Micros> gaps;
    for (std::size_t i = 1; i < begins.size(); ++i) {
        gaps.push_back(begins[i] - begins[i - 1]);
    }
    std::sort(gaps.begin(), gaps.end());
    const Micros median = gaps[gaps.size() / 2];
    const Micros p99 = gaps[gaps.size() * 99 / 100];
    EXPECT_NEAR(static_cast<double>(median), 16'667.0, 400.0);
    EXPECT_LE(p99, 18'000) << "the slow frames are one in 150; the gaps after them are not the 99th";
}

// A frame woken early by an event (the mouse) keeps the slot it was waiting for; a frame begun
// long after its slot (after an idle wait) starts the slots again from itself.
TEST(FramePacerRate, AnEventBeforeTheSlotKeepsItAndALateFrameStartsTheGridAgain) {
    FramePacer pacer(60);
    pacer.frameBegan(0);
    EXPECT_EQ(pacer.nextWake(true, std::nullopt), 16'666);
    pacer.frameBegan(5'000);  // a mouse move
    EXPECT_EQ(pacer.nextWake(true, std::nullopt), 16'666);
    pacer.frameBegan(16'900);  // on its slot, a little late
    EXPECT_EQ(pacer.nextWake(true, std::nullopt), 33'332);
    pacer.frameBegan(2'000'000);  // after an idle wait
    EXPECT_EQ(pacer.nextWake(true, std::nullopt), 2'016'666);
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
