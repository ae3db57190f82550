// Millisecond timers across the 32-bit wrap, the pause that input ends, and the numeric utilities.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>

#include "engine/clock.h"
#include "engine/timer.h"

TEST(Timer, ElapsedCountsFromConstructionAndReset) {
    clockseam::FakeClock clock(1000);
    Timer t;
    EXPECT_EQ(t.elapsed(), 0);
    clock.advance(250);
    EXPECT_EQ(t.elapsed(), 250);
    t.reset();
    clock.advance(7);
    EXPECT_EQ(t.elapsed(), 7);
}

TEST(Timer, ElapsedAcrossTheWrap) {
    clockseam::FakeClock clock(4294967290u);
    Timer t;
    clock.set(10);
    EXPECT_EQ(t.elapsed(), 16);
}

TEST(Clock, APauseThatInputEnds) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Input waiting: the pause ends at once (a ten-minute pause would
    // otherwise outlast the test's time limit).
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_TRUE(clockseam::sleepOrUntilReadable(10 * 60 * 1000, fds[0]));
    {
        // On a fake clock the pause is the fake one, input or not.
        clockseam::FakeClock clock(1000);
        EXPECT_TRUE(clockseam::sleepOrUntilReadable(40, fds[0]));
        EXPECT_EQ(clock.now(), 1040u);
        EXPECT_TRUE(clockseam::sleepOrUntilReadable(25, -1));
        EXPECT_EQ(clock.now(), 1065u);
    }
    close(fds[0]);
    close(fds[1]);
}

TEST(NumericUtilities, PowersOfTwo) {
    const std::pair<int, int> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {1025, 2048},
                                         {1 << 30, 1 << 30}};
    for (auto [n, expected] : cases) EXPECT_EQ(nextPowerOfTwo(n), expected) << n;
}

TEST(NumericUtilities, Interpolation) {
    EXPECT_DOUBLE_EQ(interpolateLinear(2, 4, 0.5), 3.0);
    EXPECT_DOUBLE_EQ(interpolateLinear(2, 4, 7), 4.0);
    EXPECT_DOUBLE_EQ(interpolateLinear(2, 4, -1), 0.0);
    EXPECT_DOUBLE_EQ(interpolateCubic(0, 1, 2, 3, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(interpolateCubic(0, 1, 2, 3, 0.5), 1.5);
    EXPECT_DOUBLE_EQ(interpolateCubic(0, 1, 2, 3, 1.0), 2.0);
    EXPECT_DOUBLE_EQ(interpolateCubic(0, 1, 2, 3, 0.25), 1.34375);
    EXPECT_DOUBLE_EQ(radiansToDegrees(3.141592653589793), 180.0);
    EXPECT_DOUBLE_EQ(degreesToRadians(90), 3.141592653589793 / 2);
}
