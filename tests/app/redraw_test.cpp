// Which passes draw and flip (input, window events, the full-screen keys, held buttons, timers, messages, clicks; what the screen shows, not how it came) and how the idle loop sleeps until input, a timer or the recovery copy is due.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "app/controls.h"
#include "app/toolbar.h"
#include "engine/platform.h"
#include "imagefiles/recovery.h"
#include "support/app_harness.h"

namespace {

// Passes until one draws nothing; false if that does not happen soon.
bool settle(AppHarness& h) {
    for (int i = 0; i < 5; ++i)
        if (!h.app.runPass()) return true;
    return false;
}

// Screen pixels in the box that are not black.
int litPixels(const AppHarness& h, int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const SDL_Color c = h.screenPixel(x, y);
            if (c.r || c.g || c.b) ++lit;
        }
    return lit;
}

bool samePixel(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

TEST(Redraw, APassWithNothingToDrawNeitherDrawsNorFlips) {
    AppHarness h;
    h.app.status.visible = false;
    ASSERT_TRUE(h.app.runPass());  // the first pass always draws
    const SDL_Color toolbar = h.screenPixel(0, kToolbarTop);
    ASSERT_TRUE(settle(h));

    SDL_Surface* screen = h.app.engine->getScreen();
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 0, 255));
    const uint32_t flipped = h.app.engine->lastFlipTicks;
    h.clock.advance(60 * 60 * 1000);
    EXPECT_FALSE(h.app.runPass());
    EXPECT_EQ(h.app.engine->lastFlipTicks, flipped);
    EXPECT_TRUE(samePixel(h.screenPixel(0, kToolbarTop), SDL_Color{255, 0, 255, 0}));

    h.app.requestRedraw();
    EXPECT_TRUE(h.app.runPass());
    EXPECT_EQ(h.app.engine->lastFlipTicks, h.clock.now());
    EXPECT_TRUE(samePixel(h.screenPixel(0, kToolbarTop), toolbar));
}

TEST(Redraw, EveryKindOfChangeDraws) {
    struct Case {
        const char* what;
        std::function<void(AppHarness&)> change;
        bool goesOn;  // the passes after it draw as well
    };
    const Case cases[] = {
        {"a key that does nothing", [](AppHarness& h) { h.pushKey(SDLK_z); }, false},
        {"the mouse moved onto the toolbar, with no event (the readout goes)",
         [](AppHarness& h) {
             SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
             h.app.touch.warp(50, kToolbarTop + 5);
             SDL_EventState(SDL_MOUSEMOTION, SDL_ENABLE);
         },
         false},
        {"the D-pad held", [](AppHarness& h) { h.pushJoy(BTN_RIGHT, true); }, true},
        {"the pen held with the airbrush",
         [](AppHarness& h) {
             h.app.tools.current = TOOL_AIRBRUSH;
             h.app.pointer.x = 100;
             h.app.pointer.y = 100;
             h.pushMouse(SDL_BUTTON_LEFT, true);
         },
         true},
        {"a new-image size button held",
         [](AppHarness& h) {
             h.app.overlays.open(Overlay::NewImageDialog);
             h.pushJoy(BTN_L, true);
         },
         true},
        {"the window exposed",
         [](AppHarness&) {
             SDL_Event e{};
             e.type = SDL_VIDEOEXPOSE;
             SDL_PushEvent(&e);
         },
         false},
        {"the window's focus lost",
         [](AppHarness&) {
             SDL_Event e{};
             e.type = SDL_ACTIVEEVENT;
             e.active.gain = 0;
             e.active.state = SDL_APPINPUTFOCUS;
             SDL_PushEvent(&e);
         },
         false},
        {"the full-screen key, which the program never sees",
         [](AppHarness& h) {
             h.pushKey(SDLK_F11, true);
             h.pushKey(SDLK_F11, false);
         },
         false},
        {"a new message", [](AppHarness& h) { h.app.showStatus("Hello"); }, false},
        {"the view zoomed from outside", [](AppHarness& h) { h.app.document.canvas.zoom = 2.0; }, false},
        {"a redraw asked for", [](AppHarness& h) { h.app.requestRedraw(); }, false},
        {"a one-shot tool that returns to itself",
         [](AppHarness& h) { h.app.tools.current = h.app.tools.previous = TOOL_INVERT; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness h;
        h.app.status.visible = false;
        ASSERT_TRUE(settle(h));
        c.change(h);
        EXPECT_TRUE(h.app.runPass());
        EXPECT_EQ(h.app.runPass(), c.goesOn);
        if (!c.goesOn) {
            EXPECT_FALSE(h.app.runPass());
        }
    }
}

TEST(Redraw, TheStatusLinesEndDrawsItsLastShowingThenTheScreenWithoutIt) {
    AppHarness h;
    ASSERT_TRUE(settle(h));
    ASSERT_GT(litPixels(h, 18, 0, 300, 16), 0);
    h.clock.advance(StatusLine::kShownMs - 1);
    EXPECT_FALSE(h.app.runPass());
    h.clock.advance(1);
    EXPECT_TRUE(h.app.runPass());
    EXPECT_FALSE(h.app.status.visible);
    EXPECT_TRUE(h.app.runPass());
    EXPECT_EQ(litPixels(h, 18, 0, 300, 16), 0);
    EXPECT_FALSE(h.app.runPass());
}

// The pass compares what the screen shows: a mouse that moves over the
// canvas while the D-pad drives the pointer changes nothing shown.
TEST(Redraw, AChangeThatShowsNothingDrawsNothing) {
    AppHarness h;
    h.app.status.visible = false;
    ASSERT_TRUE(settle(h));
    ASSERT_LT(h.app.touch.getMouseY(), kToolbarTop);
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_WarpMouse(50, 60);
    SDL_EventState(SDL_MOUSEMOTION, SDL_ENABLE);
    EXPECT_FALSE(h.app.runPass());
}

// Clicks act before anything is drawn: the pass of the click that closes a
// dialog already shows the screen without it.
TEST(Redraw, AClickThatClosesADialogShowsInItsOwnPass) {
    AppHarness h;
    h.app.status.visible = false;
    h.app.overlays.requestQuit();
    ASSERT_TRUE(settle(h));
    const SDL_Color panel = h.screenPixel(150, 130);
    ASSERT_FALSE(samePixel(panel, SDL_Color{0, 0, 0, 0}));
    h.clickAt(205, 125);  // the close icon
    ASSERT_FALSE(h.app.overlays.any());
    EXPECT_TRUE(samePixel(h.screenPixel(150, 130), SDL_Color{0, 0, 0, 0}));
    h.release();  // the pen lifted: held no more
    EXPECT_FALSE(h.app.runPass());
}

TEST(RedrawLoop, SleepsUntilTheStatusLinesEndThenUntilInput) {
    uint32_t inputAt = 0;
    AppHarness h;
    const uint32_t shown = h.app.status.timer.startTicks;
    inputAt = shown + 60000;
    clockseam::setSleeper([&h, &inputAt](uint32_t ms) {
        const bool before = h.clock.now() < inputAt;
        h.clock.advance(ms);
        if (before && h.clock.now() >= inputAt) h.pushKey(SDLK_z);
    });
    // Loop steps until one draws; the number of those that drew nothing. A
    // loop that spun instead of sleeping would never get there.
    auto idleSteps = [&h] {
        int steps = 0;
        while (!h.app.loopStep() && steps < 100000) ++steps;
        return steps;
    };

    EXPECT_TRUE(h.app.loopStep());  // the first pass, then the frame limiter
    EXPECT_EQ(h.app.msUntilDue(), shown + StatusLine::kShownMs - h.clock.now());
    // Asleep until the status line's end, looking at the running flag every
    // 250 ms; then its last showing.
    EXPECT_EQ(idleSteps(), 12);
    EXPECT_EQ(h.app.engine->lastFlipTicks, shown + StatusLine::kShownMs);
    EXPECT_FALSE(h.app.status.visible);
    EXPECT_TRUE(h.app.loopStep());  // the screen without it
    EXPECT_EQ(h.app.msUntilDue(), kNothingDue);
    // Asleep until the key comes; its event is seen within 10 ms.
    EXPECT_LE(idleSteps(), 57000 / 250 + 1);
    EXPECT_GE(h.app.engine->lastFlipTicks, inputAt);
    EXPECT_LE(h.app.engine->lastFlipTicks, inputAt + 10);
}

// On a desktop, the mouse moving alone over the canvas is drawn 30 times a
// second; with the button held (a stroke), 60.
TEST(RedrawLoop, ThePointerAloneIsDrawnAtHalfTheFrameRate) {
    if (consoleBuild()) GTEST_SKIP() << "the console's passes keep its own pace";
    AppHarness h;
    clockseam::setSleeper([&h](uint32_t ms) { h.clock.advance(ms); });
    h.app.status.visible = false;
    while (h.app.loopStep()) {
    }
    // Clock time of 60 loop steps, each after one move of the mouse.
    auto sixtyMoves = [&h](int y) {
        const uint32_t start = h.clock.now();
        for (int i = 0; i < 60; ++i) {
            h.pushMotion(40 + i * 3, y + i % 2);
            EXPECT_TRUE(h.app.loopStep());
        }
        return h.clock.now() - start;
    };
    const uint32_t moving = sixtyMoves(60);
    EXPECT_TRUE(h.app.redraw.pointerOnly);
    EXPECT_GE(moving, 1950u);
    EXPECT_LE(moving, 2020u);
    h.pushMouseAt(SDL_BUTTON_LEFT, true, 40, 120);
    EXPECT_TRUE(h.app.loopStep());
    const uint32_t painting = sixtyMoves(120);
    EXPECT_FALSE(h.app.redraw.pointerOnly);
    EXPECT_GE(painting, 980u);
    EXPECT_LE(painting, 1020u);
    clockseam::setSleeper({});
}

TEST(RedrawLoop, WakesForTheRecoveryCopyAndWritesItWithoutDrawing) {
    AppHarness h;
    clockseam::setSleeper([&h](uint32_t ms) { h.clock.advance(ms); });
    h.app.status.visible = false;
    while (h.app.loopStep()) {
    }
    EXPECT_EQ(h.app.msUntilDue(), kNothingDue);
    // A change of the canvas (as a stroke leaves it), then nothing more.
    const uint32_t flipped = h.app.engine->lastFlipTicks;
    ++h.app.document.history.canvasEdits;
    const uint32_t changed = h.clock.now();
    EXPECT_FALSE(h.app.runPass());
    EXPECT_EQ(h.app.msUntilDue(), RecoverySchedule::kQuietMs);
    int steps = 0;
    while (!h.app.document.recovery.writer.busy() && !recoveryCopyExists() && steps < 1000) {
        EXPECT_FALSE(h.app.loopStep());
        ++steps;
    }
    // Idle steps of 250 ms at most until the copy was due: the loop slept,
    // it did not spin, and it drew nothing.
    EXPECT_GE(steps, static_cast<int>(RecoverySchedule::kQuietMs / 250));
    EXPECT_LE(steps, static_cast<int>(RecoverySchedule::kQuietMs / 250) + 1);
    EXPECT_GE(h.clock.now() - changed, RecoverySchedule::kQuietMs);
    // The writer's thread ends in its own time; then the loop has nothing
    // more to wake for.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (h.app.document.recovery.writer.busy() && std::chrono::steady_clock::now() < deadline) {
        EXPECT_FALSE(h.app.loopStep());
    }
    EXPECT_FALSE(h.app.loopStep());  // collects the finished write
    EXPECT_TRUE(recoveryCopyExists());
    EXPECT_EQ(h.app.engine->lastFlipTicks, flipped);
    EXPECT_EQ(h.app.msUntilDue(), kNothingDue);
    clockseam::setSleeper({});
}
