#include "platform/Routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace deepdeck::platform;

namespace {

// A small host that steps a virtual clock and the scheduler the way the main loop does.
struct Frames {
    explicit Frames(int fps = 60) : clock(fps), routines(clock, log) {}
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            clock.beginFrame();
            routines.tick();
        }
    }
    VirtualFrameClock clock;
    Log log{false};
    RoutineScheduler routines;
};

Routine waitThenMark(std::vector<std::string>* marks, std::string name, double seconds, const FrameClock* clock) {
    marks->push_back(name + " start");
    co_await WaitForSeconds(seconds);
    marks->push_back(name + " at " + std::to_string(clock->now()));
}

Routine countFrames(int* counter) {
    for (;;) {
        ++*counter;
        co_await NextFrame();
    }
}

Routine startsAnother(RoutineScheduler* routines, std::vector<std::string>* marks, const FrameClock* clock) {
    co_await NextFrame();
    routines->start(routines, waitThenMark(marks, "inner", 0.1, clock));
    marks->push_back("outer done");
}

Routine throwsAfterFrames(int frames, std::string what) {
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
    }
    if (what.empty()) {
        throw 42;  // not a std::exception
    }
    throw std::runtime_error(what);
}

}  // namespace

TEST(RoutineScheduler, FirstStepRunsAtStartAndWaitEndsOnTheFrameAtOrAfterTheDeadline) {
    struct Case {
        int fps;
        double wait;
        int framesUntilResume;
    };
    // 0.4 s at 60 fps is exactly frame 24; at 144 fps 57.6 frames round up to 58; at 30 fps 12.
    for (Case c : {Case{60, 0.4, 24}, Case{144, 0.4, 58}, Case{30, 0.4, 12}, Case{60, 0.3, 18}, Case{60, 0.0, 1}}) {
        SCOPED_TRACE("fps " + std::to_string(c.fps) + " wait " + std::to_string(c.wait));
        Frames f(c.fps);
        std::vector<std::string> marks;
        f.routines.start(&f, waitThenMark(&marks, "r", c.wait, &f.clock));
        ASSERT_EQ(marks, std::vector<std::string>{"r start"});  // before any frame
        f.run(c.framesUntilResume - 1);
        EXPECT_EQ(marks.size(), 1u) << "resumed early";
        f.run(1);
        ASSERT_EQ(marks.size(), 2u) << "not resumed on the first frame at or after the deadline";
        EXPECT_GE(f.clock.now(), secondsToMicros(c.wait));
        EXPECT_EQ(f.routines.count(), 0u);
    }
}

TEST(RoutineScheduler, ResumesInStartOrderAndNewRoutinesWaitForTheNextFrame) {
    Frames f;
    std::vector<std::string> marks;
    f.routines.start(&f, waitThenMark(&marks, "a", 0.1, &f.clock));
    f.routines.start(&f, startsAnother(&f.routines, &marks, &f.clock));
    f.routines.start(&f, waitThenMark(&marks, "b", 0.1, &f.clock));
    f.run(1);
    // The inner routine ran its first step inside the outer one's resume.
    EXPECT_EQ(marks, (std::vector<std::string>{"a start", "b start", "inner start", "outer done"}));
    f.run(5);
    ASSERT_EQ(marks.size(), 6u);
    EXPECT_EQ(marks[4].substr(0, 1), "a");  // started first, resumed first
    EXPECT_EQ(marks[5].substr(0, 1), "b");
    f.run(1);  // the inner one started a frame later, so its 0.1 s ends a frame later
    ASSERT_EQ(marks.size(), 7u);
    EXPECT_EQ(marks[6].substr(0, 5), "inner");
}

TEST(RoutineScheduler, StoppingAnOwnerDropsOnlyItsRoutines) {
    Frames f;
    int mine = 0;
    int theirs = 0;
    int ownerA = 0;
    int ownerB = 0;
    f.routines.start(&ownerA, countFrames(&mine));
    f.routines.start(&ownerB, countFrames(&theirs));
    f.run(2);
    EXPECT_EQ(mine, 3);
    f.routines.stopAll(&ownerA);
    f.run(2);
    EXPECT_EQ(mine, 3);
    EXPECT_EQ(theirs, 5);
    EXPECT_EQ(f.routines.countFor(&ownerA), 0u);
    EXPECT_EQ(f.routines.count(), 1u);
}

TEST(RoutineScheduler, EveryFailingRoutineIsLoggedAndStoppedWhileTheOthersAndTheCallerGoOn) {
    Frames f;
    int counter = 0;
    // One fails in its first step (inside start), two in the same later frame, one of them with an
    // exception that is not a std::exception.
    EXPECT_EQ(f.routines.start(&f, throwsAfterFrames(0, "at start")), 0u);
    f.routines.start(&f, throwsAfterFrames(1, "first"));
    f.routines.start(&f, countFrames(&counter));
    f.routines.start(&f, throwsAfterFrames(1, ""));
    f.clock.beginFrame();
    EXPECT_NO_THROW(f.routines.tick());
    EXPECT_EQ(counter, 2);  // resumed that frame, between the two failures
    EXPECT_EQ(f.routines.count(), 1u);
    f.run(3);
    EXPECT_EQ(counter, 5);

    std::vector<std::string> failures;
    for (const std::string& line : f.log.lines()) {
        if (line.find("failed") != std::string::npos) {
            failures.push_back(line);
        }
    }
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].find("at start"), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find("first"), std::string::npos) << failures[1];
    EXPECT_NE(failures[2].find("not a std::exception"), std::string::npos) << failures[2];
}
