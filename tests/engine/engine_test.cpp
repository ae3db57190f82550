// The engine core: the window and its enlargement, a start that fails,
// the frame limiter and frame counting, flips, the full-screen keys,
// the termination signals and the wait for events with a time-out.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/scaler.h"
#include "engine/input.h"
#include "engine/touch.h"
#include "support/test_support.h"

namespace {

// Each test gets a fake clock, built with 5000, which the engine's waits move forward, and a
// ResourceManager to open engines with. The constructor body runs after both members are built, so
// the headless drivers are chosen before any test opens an Engine.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : clock(5000) { useHeadlessDrivers(); }
    clockseam::FakeClock clock;
    ResourceManager resources;
};

}  // namespace

TEST_F(EngineTest, OpensTheWindowAndRuns) {
    // The second argument is the enlargement factor (3 gives a 960x720 window further down). 1
    // keeps the window at the 320x240, 16-bit screen, and the text becomes the window caption.
    const std::unique_ptr<Engine> held = openEngine(resources, 1, "Mirsel");
    ASSERT_NE(held, nullptr);
    Engine& engine = *held;
    ASSERT_NE(engine.getScreen(), nullptr);
    EXPECT_EQ(engine.screenWidth(), 320);
    EXPECT_EQ(engine.screenHeight(), 240);
    EXPECT_EQ(engine.getScreen()->format->BitsPerPixel, 16);
    EXPECT_TRUE(engine.isRunning());
    char* title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    EXPECT_STREQ(title, "Mirsel");
    // isRunning follows stop at once, with no flip or poll in between.
    engine.stop();
    EXPECT_FALSE(engine.isRunning());
}

// A start that fails hands its one line back and reports nothing itself;
// SDL is shut down again, so a later start succeeds.
TEST_F(EngineTest, AFailedStartIsHandedBackAndLeavesSDLClosed) {
    // The real driver is kept so it can be put back straight after the failing open, before the
    // second open, which needs it.
    const std::string driver = std::getenv("SDL_VIDEODRIVER");
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string error;
    // Capturing stderr around the open shows that it prints nothing. The reason arrives only in
    // error.
    testing::internal::CaptureStderr();
    std::unique_ptr<Engine> engine = Engine::open(resources, EngineConfig{}, error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    EXPECT_EQ(engine, nullptr);
    // rfind with position 0 can only match at the start, so this is a starts-with check on the
    // message.
    EXPECT_EQ(error.rfind("_Can't initialize SDL :", 0), 0u) << error;
    EXPECT_GT(error.size(), std::string("_Can't initialize SDL :").size()) << "no reason given";
    // A zero mask from SDL_WasInit means every subsystem the failed open started was shut down
    // again.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    engine = Engine::open(resources, EngineConfig{}, error);
    ASSERT_NE(engine, nullptr) << error;
    EXPECT_EQ(engine->screenWidth(), 320);
}

// frameMs is the frame length, 1000 / rate, so 60 gives 16.67 ms. Rates outside 1..200 return -1
// and leave the rate at 60. The two bounds give 5 ms and 1000 ms.
TEST_F(EngineTest, FrameRateBounds) {
    const std::unique_ptr<Engine> held = openEngine(resources);
    ASSERT_NE(held, nullptr);
    Engine& engine = *held;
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
    const std::unique_ptr<Engine> held = openEngine(resources);
    ASSERT_NE(held, nullptr);
    Engine& engine = *held;
    const uint32_t start = engine.frameStartTicks;
    // Due times are counted from the frame start, not added one frame at a time. n * 1000 / 60,
    // truncated, gives 16, 33, 50, 66, 83, 100, where adding 16 each frame would drift to 96 by
    // the sixth.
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
    // The new anchor makes the next frame due one frame (16 ms) after the late time, not on the
    // old schedule.
    EXPECT_EQ(clock.now() - late, 16u);
}

TEST_F(EngineTest, FramesPerSecondCountsWholeWindows) {
    const std::unique_ptr<Engine> held = openEngine(resources);
    ASSERT_NE(held, nullptr);
    Engine& engine = *held;
    // The first 30 calls fall inside one 1000 ms window (the last comes 870 ms after the first),
    // so each reports 0: no window has closed yet.
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(engine.framesPerSecond(1000), 0);
        clock.advance(30);
    }
    clock.advance(200);  // the window closes on this call: 31 frames
    // Thirty calls 30 ms apart end at 900 ms. The extra 200 ms puts this call at 1100 ms, past the
    // window, and it is counted as the 31st frame.
    EXPECT_EQ(engine.framesPerSecond(1000), 31);
    // The count of the last closed window is repeated until the next window closes.
    EXPECT_EQ(engine.framesPerSecond(1000), 31);
}

TEST_F(EngineTest, FlipPausesOnlyWhenAsked) {
    const std::unique_ptr<Engine> held = openEngine(resources);
    ASSERT_NE(held, nullptr);
    Engine& engine = *held;
    uint32_t before = clock.now();
    engine.flip(0);
    EXPECT_EQ(clock.now(), before);
    EXPECT_EQ(engine.timeSinceFlip(1), 0u);
    engine.flip(20);
    EXPECT_EQ(clock.now(), before + 20);
    // Both flips were called at before, so the 20 ms pause counts: 20 ms in units of 10 gives 2.
    EXPECT_EQ(engine.timeSinceFlip(10), 2u);
}

namespace {

Uint16 screenValue(SDL_Surface* s, int x, int y) {
    // pitch is in bytes, so halving it gives the row length in 16-bit pixels. This reads 16-bit
    // surfaces only.
    return static_cast<const Uint16*>(s->pixels)[y * s->pitch / 2 + x];
}

// An enlarged window has 32-bit pixels (8-8-8).
Uint32 windowValue(SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
}

}  // namespace

TEST_F(EngineTest, EnlargedWindowShowsTheScreenAndMapsTheMouseBack) {
    {
        const std::unique_ptr<Engine> automaticHeld = openEngine(resources, 0);
        ASSERT_NE(automaticHeld, nullptr);
        Engine& automatic = *automaticHeld;
        // The desktop the video driver reports: none under classic SDL's
        // dummy driver (factor 1: the screen is the window), 1024x768 over SDL 2.
        const int factor = automatic.desktopWidth == 0
                               ? 1
                               : automaticScale(automatic.desktopWidth, automatic.desktopHeight, 320, 240);
        EXPECT_EQ(automatic.scaleFactor(), factor);
        // An unenlarged engine draws straight into the window. Any other factor keeps a separate
        // 320x240 screen.
        EXPECT_EQ(automatic.getScreen() == automatic.window, factor == 1);
    }
    // Factor 3 multiplies each side, so the window is 960x720 while the program still draws on a
    // 320x240 screen.
    const std::unique_ptr<Engine> held = openEngine(resources, 3);
    ASSERT_NE(held, nullptr);
    Engine& engine = *held;
    SDL_Surface* screen = engine.getScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->w, 320);
    EXPECT_EQ(screen->h, 240);
    ASSERT_NE(engine.window, nullptr);
    EXPECT_EQ(engine.window->w, 960);
    EXPECT_EQ(engine.window->h, 720);
    EXPECT_EQ(engine.scaleFactor(), 3);

    EXPECT_EQ(screen->format->BitsPerPixel, 16);
    EXPECT_EQ(engine.window->format->BitsPerPixel, 32);

    // Pure red on the 16-bit 5-6-5 screen is 31 << 11 = 0xF800. After the flip, the window block
    // from (300, 150) to (302, 152) holds it as 0xF8 in the red byte: the five bits are shifted up
    // with zeros below.
    engine.putPixel(100, 50, 255, 0, 0, 1);
    engine.flip(0);
    EXPECT_EQ(screenValue(screen, 100, 50), 0xF800);
    const Uint32 red = 0xF80000;
    for (int y = 150; y < 153; ++y)
        for (int x = 300; x < 303; ++x) EXPECT_EQ(windowValue(engine.window, x, y), red) << x << "," << y;
    // The pixels just left of, right of and below the block stay unpainted, so each screen pixel
    // fills exactly 3x3.
    EXPECT_NE(windowValue(engine.window, 299, 150), red);
    EXPECT_NE(windowValue(engine.window, 303, 152), red);
    EXPECT_NE(windowValue(engine.window, 300, 153), red);

    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 302;
    press.button.y = 152;
    // Input maps through the layout it is given, none by default.
    Input unmapped;
    SDL_PushEvent(&press);
    // An Input with no engine attached hands back the window coordinate 302 as it came.
    ASSERT_EQ(unmapped.poll(), 1);
    EXPECT_EQ(unmapped.getEvent().button.x, 302);
    EXPECT_EQ(unmapped.trueEventPoint().x, 302);
    Input input;
    // Once attached, window coordinates are divided by the factor with integer division: 302 / 3 =
    // 100 and 152 / 3 = 50.
    input.attach(&engine);
    SDL_PushEvent(&press);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 959;
    motion.motion.y = 719;
    motion.motion.xrel = 3;
    motion.motion.yrel = 0;
    SDL_PushEvent(&motion);
    ASSERT_EQ(input.poll(), 1);
    EXPECT_EQ(input.getEvent().button.x, 100);
    EXPECT_EQ(input.getEvent().button.y, 50);
    EXPECT_EQ(input.trueEventPoint().x, 100);
    EXPECT_EQ(input.trueEventPoint().y, 50);
    // The motion to the window's last pixel maps to the screen's last, 959 / 3 = 319 and 719 / 3 =
    // 239. The relative move shrinks too: 3 / 3 = 1.
    ASSERT_EQ(input.poll(), 1);
    EXPECT_EQ(input.getEvent().motion.x, 319);
    EXPECT_EQ(input.getEvent().motion.y, 239);
    EXPECT_EQ(input.getEvent().motion.xrel, 1);
    EXPECT_EQ(input.getEvent().motion.yrel, 0);

    TouchDevice pointer;
    pointer.attach(&engine);
    // warp takes screen coordinates and puts the real pointer in the middle of that pixel's block,
    // 100 * 3 + 1 = 301 and 50 * 3 + 1 = 151, while the device reads back 100 and 50.
    pointer.warp(100, 50);
    int rawX = 0, rawY = 0;
    SDL_GetMouseState(&rawX, &rawY);
    EXPECT_EQ(rawX, 301);
    EXPECT_EQ(rawY, 151);
    EXPECT_EQ(pointer.getMouseX(), 100);
    EXPECT_EQ(pointer.getMouseY(), 50);
    EXPECT_EQ(pointer.getPosition()->x, 100);
}

TEST_F(EngineTest, FullScreenKeysToggleAtTheNextFlipAndKeepThePicture) {
    const std::unique_ptr<Engine> held = openEngine(resources, 3);
    ASSERT_NE(held, nullptr);
    Engine& engine = *held;
    engine.putPixel(100, 50, 255, 0, 0, 1);
    const Uint16 red = screenValue(engine.getScreen(), 100, 50);
    auto key = [](SDLKey sym, SDLMod mod, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    };
    // The request is the attached Engine's: an Input serving none takes
    // the keys and asks nothing of this one.
    Input unattached;
    key(SDLK_F11, KMOD_NONE, true);
    EXPECT_EQ(unattached.poll(), 0);
    EXPECT_FALSE(engine.fullscreenRequested);
    Input input;
    input.attach(&engine);

    key(SDLK_F11, KMOD_NONE, true);
    key(SDLK_F11, KMOD_NONE, false);
    EXPECT_EQ(input.poll(), 0);  // the program never sees them
    // The request waits for the next flip, and until then the window mode is unchanged.
    EXPECT_EQ(engine.fullscreen, 0);
    engine.flip(0);
    EXPECT_EQ(engine.fullscreen, 1);
    ASSERT_NE(engine.window, nullptr);
    EXPECT_TRUE(engine.window->flags & SDL_FULLSCREEN);
    // Full screen takes the desktop's size: unknown under classic SDL's
    // dummy driver (the screen alone), 1024x768 over SDL 2.
    EXPECT_EQ(engine.scaleFactor(),
              engine.desktopWidth == 0
                  ? 1
                  : fullscreenLayout(engine.desktopWidth, engine.desktopHeight, 320, 240).factor);
    // The screen's contents survive the mode change: the pixel drawn before still holds its red.
    EXPECT_EQ(screenValue(engine.getScreen(), 100, 50), red);

    // Left Alt with Return is the other toggle key and is taken. The plain Return after it reaches
    // the program as the one event polled.
    key(SDLK_RETURN, KMOD_LALT, true);
    key(SDLK_RETURN, KMOD_NONE, true);  // Return alone is the program's
    EXPECT_EQ(input.poll(), 1);
    EXPECT_EQ(input.getKey(), SDLK_RETURN);
    engine.flip(0);
    EXPECT_EQ(engine.fullscreen, 0);
    // Back in a window, the factor 3 asked for at open returns, and the flip redraws the block at
    // (301, 151) from the kept screen.
    EXPECT_EQ(engine.window->w, 960);
    EXPECT_EQ(engine.scaleFactor(), 3);
    EXPECT_EQ(screenValue(engine.getScreen(), 100, 50), red);
    EXPECT_EQ(windowValue(engine.window, 301, 151), 0xF80000u);

    // The engine's own interface: (0, 0, 0) toggles as the keys do; a size
    // sets that exact mode, not enlarged.
    ASSERT_NE(engine.toggleFullscreen(0, 0, 0), nullptr);
    EXPECT_EQ(engine.fullscreen, 1);
    // With a size, the call toggles out of full screen here and returns the new 640-wide window
    // itself, unenlarged.
    SDL_Surface* exact = engine.toggleFullscreen(640, 480, 16);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(engine.fullscreen, 0);
    EXPECT_EQ(exact, engine.window);
    EXPECT_EQ(exact->w, 640);
    EXPECT_EQ(engine.scaleFactor(), 1);
}

TEST_F(EngineTest, TerminationSignalsEndTheLoopAndAreHandedBackAfterwards) {
    // Each signal is tried on a fresh engine, so the flag must start clear in each round even
    // after the previous signal set it.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        {
            const std::unique_ptr<Engine> held = openEngine(resources);
            ASSERT_NE(held, nullptr);
            Engine& engine = *held;
            EXPECT_TRUE(engine.isRunning());
            EXPECT_FALSE(Engine::terminationRequested());
            // raise runs the handler before it returns, so the flag is set by the next line.
            std::raise(sig);
            EXPECT_TRUE(Engine::terminationRequested());
            EXPECT_FALSE(engine.isRunning());
        }
        struct sigaction now {};
        // A null new action only reads the current one. SIG_DFL shows that the engine put the
        // default back when it was destroyed.
        sigaction(sig, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
}

TEST_F(EngineTest, WaitForEventEndsAtItsTimeOutOrAtOnceForAQueuedEvent) {
    const std::unique_ptr<Engine> engine = openEngine(resources);
    ASSERT_NE(engine, nullptr);
    Input input;
    // Drains events already queued, which would otherwise end the waits below at once.
    while (input.poll() == 1) {
    }
    std::vector<uint32_t> sleeps;
    // Each sleep is recorded and moves the fake clock by its length, so the waits take no real
    // time.
    clockseam::setSleeper([&](uint32_t ms) {
        sleeps.push_back(ms);
        clock.advance(ms);
    });
    uint32_t before = clock.now();
    // Nothing arrives, so the wait looks every 10 ms, trims the last sleep to the 5 ms left and
    // ends exactly at 35 ms with false.
    EXPECT_FALSE(input.waitForEvent(35));
    EXPECT_EQ(clock.now(), before + 35);
    EXPECT_EQ(sleeps, (std::vector<uint32_t>{10, 10, 10, 5}));  // looks every 10 ms
    // A zero time-out returns false at once without moving the clock.
    EXPECT_FALSE(input.waitForEvent(0));
    EXPECT_EQ(clock.now(), before + 35);

    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
    before = clock.now();
    // A queued event ends the wait before any sleep. The wait only looks, so the event is still
    // there for poll.
    EXPECT_TRUE(input.waitForEvent(1000));
    EXPECT_EQ(clock.now(), before);
    ASSERT_EQ(input.poll(), 1);  // still queued
    EXPECT_EQ(input.getType(), SDL_USEREVENT);
}
