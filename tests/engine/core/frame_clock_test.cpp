/*
 * Feeds FrameClock.Tick millisecond times and checks realTick, the seconds since the previous
 * tick, and averageTick, which is set from five frames, capped at 50 s, and survives the timer
 * wrapping.
 */
#include <gtest/gtest.h>

#include "engine/core/FrameClock.h"

namespace {

TEST(FrameClock, FirstFourFramesHaveNoAverageAndTheFifthSetsIt) {
    FrameClock clock;
    // Gaps of 0, 10, 20, 30 and 40 ms sum to 0.1 s, so the fifth tick averages 0.1 / 5 = 0.02 s
    // and empties both accumulators.
    const DWORD times[] = {1000, 1010, 1030, 1060, 1100};
    const double realTicks[] = {0.0, 0.010, 0.020, 0.030, 0.040};
    for (int i = 0; i < 5; ++i) {
        clock.Tick(times[i]);
        EXPECT_DOUBLE_EQ(clock.realTick, realTicks[i]) << "frame " << i;
        if (i < 4) EXPECT_EQ(clock.averageTick, 0.0) << "frame " << i;
    }
    EXPECT_NEAR(clock.averageTick, 0.1 / 5.0, 1e-12);
    EXPECT_EQ(clock.frameCount, 0);
    EXPECT_EQ(clock.frameTimeSum, 0.0);
}

TEST(FrameClock, AverageIsCappedAtFiftySeconds) {
    FrameClock clock;
    clock.Tick(0);
    clock.Tick(300000);  // a five-minute pause: the mean of the five frames is 60 s
    clock.Tick(300001);
    clock.Tick(300002);
    clock.Tick(300003);
    EXPECT_DOUBLE_EQ(clock.averageTick, 50.0);
}

TEST(FrameClock, ClockWrapGivesTheSmallDifference) {
    FrameClock clock;
    clock.Tick(0xFFFFFFF0u);
    clock.Tick(0x00000010u);
    EXPECT_DOUBLE_EQ(clock.realTick, 0.032);
}

}  // namespace
