#include <gtest/gtest.h>
#include "engine/clock.h"
#include "engine/timer.h"

TEST(Timer, ElapsedAcrossTheWrap) {
    clockseam::FakeClock clock(4294967290u);
    Timer t;
    clock.set(10);
    EXPECT_EQ(t.elapsed(), 16);
}
