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
    EXPECT_TRUE(random.takeErrors().empty());
}
