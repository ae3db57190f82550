// The engine core: the window, the missing cursor picture, the frame limiter and frame counting, flips, and the wait for events with a time-out.
#include <gtest/gtest.h>

#include <vector>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "support/test_support.h"

namespace {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : clock(5000) { useHeadlessDrivers(); }
    clockseam::FakeClock clock;
};

}  // namespace

TEST_F(EngineTest, OpensTheWindowAndRuns) {
    Engine engine("Mirsel", 320, 240, 16, false, true, "", 255, 0, 255);
    ASSERT_NE(engine.getScreen(), nullptr);
    EXPECT_EQ(engine.screenWidth(), 320);
    EXPECT_EQ(engine.screenHeight(), 240);
    EXPECT_EQ(engine.getScreen()->format->BitsPerPixel, 16);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_EQ(engine.customCursor, 0);
    char* title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    EXPECT_STREQ(title, "Mirsel");
    engine.stop();
    EXPECT_FALSE(engine.isRunning());
}

TEST_F(EngineTest, MissingCursorPictureIsReportedAndIgnored) {
    testing::internal::CaptureStderr();
    {
        Engine engine("t", 320, 240, 16, false, true, "no-such-cursor.bmp", 255, 0, 255);
        EXPECT_EQ(engine.customCursor, 0);
        engine.drawCursor();
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("_Can't load custom cursor: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST_F(EngineTest, FrameRateBounds) {
    Engine engine("t", 320, 240, 16, false, true, "", 255, 0, 255);
    EXPECT_FLOAT_EQ(engine.frameMs, 1000.0f / 60.0f);
    EXPECT_EQ(engine.setFrameRate(0), -1);
    EXPECT_EQ(engine.setFrameRate(201), -1);
    EXPECT_EQ(engine.getFrameRate(), 60u);
    EXPECT_EQ(engine.setFrameRate(200), 0);
    EXPECT_FLOAT_EQ(engine.frameMs, 5.0f);
    EXPECT_EQ(engine.setFrameRate(1), 0);
    EXPECT_FLOAT_EQ(engine.frameMs, 1000.0f);
}

TEST_F(EngineTest, FrameLimiterKeepsItsScheduleAndReanchors) {
    Engine engine("t", 320, 240, 16, false, true, "", 255, 0, 255);
    const uint32_t start = engine.frameStartTicks;
    const uint32_t due[] = {16, 33, 50, 66, 83, 100};
    for (uint32_t d : due) {
        engine.waitFrame();  // the fake clock's sleep advances it to the due time
        EXPECT_EQ(clock.now() - start, d);
    }
    // Running behind: no wait, and the schedule restarts from now.
    clock.advance(500);
    uint32_t late = clock.now();
    engine.waitFrame();
    EXPECT_EQ(clock.now(), late);
    EXPECT_EQ(engine.frameStartTicks, late);
    engine.waitFrame();
    EXPECT_EQ(clock.now() - late, 16u);
}

TEST_F(EngineTest, FramesPerSecondCountsWholeWindows) {
    Engine engine("t", 320, 240, 16, false, true, "", 255, 0, 255);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(engine.framesPerSecond(1000), 0);
        clock.advance(30);
    }
    clock.advance(200);  // the window closes on this call: 31 frames
    EXPECT_EQ(engine.framesPerSecond(1000), 31);
    EXPECT_EQ(engine.framesPerSecond(1000), 31);
}

TEST_F(EngineTest, FlipPausesOnlyWhenAsked) {
    Engine engine("t", 320, 240, 16, false, true, "", 255, 0, 255);
    uint32_t before = clock.now();
    engine.flip(0);
    EXPECT_EQ(clock.now(), before);
    EXPECT_EQ(engine.timeSinceFlip(1), 0u);
    engine.flip(20);
    EXPECT_EQ(clock.now(), before + 20);
    EXPECT_EQ(engine.timeSinceFlip(10), 2u);
}

TEST_F(EngineTest, WaitForEventEndsAtItsTimeOutOrAtOnceForAQueuedEvent) {
    Engine engine("t", 320, 240, 16, false, true, "", 255, 0, 255);
    Input input;
    while (input.poll() == 1) {
    }
    std::vector<uint32_t> sleeps;
    clockseam::setSleeper([&](uint32_t ms) {
        sleeps.push_back(ms);
        clock.advance(ms);
    });
    uint32_t before = clock.now();
    EXPECT_FALSE(input.waitForEvent(35));
    EXPECT_EQ(clock.now(), before + 35);
    EXPECT_EQ(sleeps, (std::vector<uint32_t>{10, 10, 10, 5}));  // looks every 10 ms
    EXPECT_FALSE(input.waitForEvent(0));
    EXPECT_EQ(clock.now(), before + 35);

    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
    before = clock.now();
    EXPECT_TRUE(input.waitForEvent(1000));
    EXPECT_EQ(clock.now(), before);
    ASSERT_EQ(input.poll(), 1);  // still queued
    EXPECT_EQ(input.getType(), SDL_USEREVENT);
}
