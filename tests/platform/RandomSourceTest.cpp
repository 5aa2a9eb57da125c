/*
 * Checks that scripted draws are served in order with a seeded generator as fallback, and that
 * equal seeds give equal draws.
 */
#include "platform/RandomSource.h"

#include <gtest/gtest.h>

using namespace deepdeck::platform;

TEST(RandomSource, ScriptedValuesComeInOrderAndOutOfRangeIsAnError) {
    SeededRandom seeded(7);
    ScriptedRandom random(seeded);
    random.push(3);
    random.push(6);
    random.push(9);
    EXPECT_EQ(random.range(1, 7), 3);
    EXPECT_EQ(random.range(1, 7), 6);
    const int fallback = random.range(1, 7);  // 9 is outside [1,7): the generator answers instead
    EXPECT_GE(fallback, 1);
    EXPECT_LT(fallback, 7);
    EXPECT_EQ(random.takeErrors(), std::vector<std::string>{"scripted draw 9 outside [1,7)"});
    // Taking the errors also clears them.
    EXPECT_TRUE(random.takeErrors().empty());
}

TEST(RandomSource, SeededDrawsStayInRangeAndReplayFromTheSeed) {
    SeededRandom a(42);
    SeededRandom b(42);
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 600; ++i) {
        const int v = a.range(1, 7);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 7);
        ++seen[static_cast<std::size_t>(v - 1)];
        EXPECT_EQ(v, b.range(1, 7));
    }
    // With 600 draws over six values, each should appear about 100 times; the fixed seed keeps the
    // outcome repeatable.
    for (int count : seen) {
        EXPECT_GT(count, 0);
    }
    // An empty range returns its lower bound.
    EXPECT_EQ(a.range(5, 5), 5);
    EXPECT_EQ(a.range(-2, -1), -2);
}
