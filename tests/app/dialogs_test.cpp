// The overlays on the real Application: new-image dialog and its size repeat, palette editor, quit.
#include <gtest/gtest.h>

#include "app/controls.h"
#include "support/app_harness.h"

namespace {

struct Dialogs : ::testing::Test {
    AppHarness h;
    Application& app = h.app;
    void clickAt(int x, int y) { h.clickAt(x, y); }
};

}  // namespace

TEST_F(Dialogs, SizeRepeatFollowsTheHeldButtons) {
    app.overlays.open(Overlay::NewImageDialog);
    h.pushJoy(BTN_L, true);
    for (int i = 0; i < 100; ++i) {  // one second of passes 10 ms apart
        h.clock.advance(10);
        h.pass();
    }
    EXPECT_GE(app.newImage.width - 320, 15);
    EXPECT_LE(app.newImage.width - 320, 17);
    h.pushJoy(BTN_VOLUP, true);  // height and width together: only the height changes
    int width = app.newImage.width;
    for (int i = 0; i < 50; ++i) {
        h.clock.advance(10);
        h.pass();
    }
    EXPECT_EQ(app.newImage.width, width);
    EXPECT_GT(app.newImage.height, 240);
    h.pushJoy(BTN_VOLUP, false);
    h.pushJoy(BTN_L, false);
    h.pushJoy(BTN_R, true);
    for (int i = 0; i < 2000; ++i) {
        h.clock.advance(60);
        h.pass();
    }
    EXPECT_EQ(app.newImage.width, 1);  // never below 1
}

TEST_F(Dialogs, SizesStopAtTheLimit) {
    app.newImage.width = kMaxCanvasSide;
    app.newImage.heightStep = SizeStep::Grow;
    app.newImage.height = kMaxCanvasSide - 1;
    for (int i = 0; i < 5; ++i) {
        h.clock.advance(60);
        h.pass();
    }
    EXPECT_EQ(app.newImage.height, kMaxCanvasSide);
    app.newImage.heightStep = SizeStep::None;
    app.newImage.widthStep = SizeStep::Grow;
    h.clock.advance(60);
    h.pass();
    EXPECT_EQ(app.newImage.width, kMaxCanvasSide);
}

// config.xml's sizes for the dialog are held to the sizes a picture can have.
TEST(NewImageSettings, AreClampedToPictureSizes) {
    struct Case { const char* width; const char* height; int wantWidth, wantHeight; };
    const Case cases[] = {{"-5", "-7", 1, 1},
                          {"0", "4096", 1, 4096},
                          {"2147483647", "99999", kMaxCanvasSide, kMaxCanvasSide},
                          {"64", "48", 64, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + "x" + c.height);
        AppHarness h(std::string("<?xml version=\"1.0\" ?><settings><option name=\"newImageWidth\" value=\"") +
                     c.width + "\"/><option name=\"newImageHeight\" value=\"" + c.height +
                     "\"/></settings>");
        EXPECT_EQ(h.app.newImage.width, c.wantWidth);
        EXPECT_EQ(h.app.newImage.height, c.wantHeight);
    }
}

TEST_F(Dialogs, NewImageReplacesTheCanvasAndUndoBringsItBack) {
    app.engine->putPixel(app.document.canvas.surface, 5, 5, 255, 255, 255, 1);
    app.newImage.width = 100;
    app.newImage.height = 100;
    app.overlays.open(Overlay::NewImageDialog);
    uint32_t before = h.clock.now();
    clickAt(110, 125);  // the create icon
    EXPECT_FALSE(app.overlays.is(Overlay::NewImageDialog));
    EXPECT_EQ(h.clock.now() - before, 100u);
    EXPECT_EQ(app.status.text, "New image 100x100 created");
    EXPECT_EQ(app.document.canvas.width(), 100);
    EXPECT_EQ(app.document.canvas.scrollX, -110);
    h.pushKey(SDLK_u);
    h.pass();
    EXPECT_EQ(app.document.canvas.width(), 320);
    // The picture of another size is shown as a load shows it: re-centred.
    EXPECT_EQ(app.document.canvas.scrollX, 0);
    EXPECT_EQ(app.document.canvas.scrollY, 0);
    EXPECT_EQ(h.canvasPixel(5, 5).r, 255);
}

TEST_F(Dialogs, NewImageCloseChangesNothing) {
    app.overlays.open(Overlay::NewImageDialog);
    clickAt(216, 136);
    EXPECT_FALSE(app.overlays.is(Overlay::NewImageDialog));
    EXPECT_EQ(app.document.canvas.width(), 320);
    EXPECT_EQ(app.document.history.steps(), 0u);
}

TEST_F(Dialogs, PaletteEditorEditsTheChosenEntryOnly) {
    app.tools.current = TOOL_COLORS;
    app.tools.previous = TOOL_ERASER;
    h.pass();
    ASSERT_TRUE(app.overlays.is(Overlay::PaletteEditor));
    EXPECT_EQ(app.editedEntry, kNoPaletteEntry);
    clickAt(120, 60);  // chart clicked with no entry chosen: nothing changes
    EXPECT_EQ(app.palette, startPalette());
    clickAt(13 + 12, 13 * 3 + 5);  // column 1 at x 13c + 12: the outline, nothing chosen
    EXPECT_EQ(app.editedEntry, kNoPaletteEntry);
    clickAt(13 + 2, 13 * 3 + 5);  // entry 8 + 3
    EXPECT_EQ(app.editedEntry, 11);
    clickAt(120, 60);
    // The chart is drawn at (40, 2); the arrow pointer now covers that screen pixel.
    SDL_Color chart = surfacePixel(app.resources.getImage("colors"), 120 - 40, 60 - 2);
    EXPECT_EQ(app.palette[11], (Rgb{chart.r, chart.g, chart.b}));
    EXPECT_EQ(app.scratchColor.r, chart.r);
    clickAt(10, 180);  // close
    EXPECT_FALSE(app.overlays.is(Overlay::PaletteEditor));
    EXPECT_EQ(app.editedEntry, kNoPaletteEntryAfterClose);
    EXPECT_EQ(app.tools.current, TOOL_ERASER);
    EXPECT_EQ(app.palette[11], (Rgb{chart.r, chart.g, chart.b}));
}

TEST_F(Dialogs, QuitEndsTheLoopAfterThePass) {
    h.pushKey(SDLK_ESCAPE);
    h.pass();
    ASSERT_TRUE(app.overlays.is(Overlay::QuitConfirm));
    clickAt(210, 130);  // close: back to painting
    EXPECT_FALSE(app.overlays.is(Overlay::QuitConfirm));
    EXPECT_TRUE(app.engine->isRunning());
    h.pushKey(SDLK_ESCAPE);
    h.pass();
    clickAt(110, 130);  // quit
    EXPECT_FALSE(app.engine->isRunning());
    // The pass that chose quit was drawn to the end: the confirmation is on screen.
    EXPECT_GT(h.screenPixel(150, 135).r, 200);
}

// A quit request over the palette editor or the new-image dialog waits
// behind it, and shows once that overlay closes.
TEST_F(Dialogs, QuitRequestWaitsBehindTheOpenOverlay) {
    app.tools.current = TOOL_COLORS;
    app.tools.previous = TOOL_PENCIL;
    h.pass();
    ASSERT_TRUE(app.overlays.is(Overlay::PaletteEditor));
    h.pushKey(SDLK_ESCAPE);
    h.pass();
    EXPECT_TRUE(app.overlays.is(Overlay::PaletteEditor));
    EXPECT_TRUE(app.overlays.waiting(Overlay::QuitConfirm));
    clickAt(10, 180);  // the editor's close
    EXPECT_TRUE(app.overlays.is(Overlay::QuitConfirm));
    app.pointer.pressed = false;
    h.pass();
    EXPECT_GT(h.screenPixel(150, 135).r, 200);  // the confirmation's panel
    clickAt(210, 130);  // its close: back to painting
    EXPECT_FALSE(app.overlays.any());

    app.overlays.open(Overlay::NewImageDialog);
    h.pushJoy(BTN_START, true);
    h.pass();
    EXPECT_TRUE(app.overlays.is(Overlay::NewImageDialog));
    h.pushJoy(BTN_L, true);  // the dialog still takes the size buttons
    h.pass();
    EXPECT_EQ(app.newImage.widthStep, SizeStep::Grow);
    clickAt(210, 130);
    EXPECT_TRUE(app.overlays.is(Overlay::QuitConfirm));
}

// The new-image dialog's +/- marks by mouse: a tap steps once; held, a
// mark repeats faster and faster, so 64x64 from 320x240 takes under three
// seconds, and lands on 64 exactly; the hold ends when the pen leaves the mark.
TEST_F(Dialogs, HeldMarksSpeedUpAndTapsStepOnce) {
    auto press = [&](int x, int y, bool down) {
        SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
        h.pushMouseAt(SDL_BUTTON_LEFT, down, x, y);
        h.pass();
    };
    app.overlays.open(Overlay::NewImageDialog);
    struct Mark { int x, y, dw, dh; };
    const Mark taps[] = {{129, 128, -1, 0}, {142, 128, 1, 0}, {177, 128, 0, -1}, {190, 128, 0, 1}};
    for (const Mark& m : taps) {
        const int w = app.newImage.width, hgt = app.newImage.height;
        press(m.x, m.y, true);
        h.clock.advance(100);
        press(m.x, m.y, false);
        EXPECT_EQ(app.newImage.width, w + m.dw) << m.x;
        EXPECT_EQ(app.newImage.height, hgt + m.dh) << m.x;
    }
    ASSERT_EQ(app.newImage.width, 320);
    ASSERT_EQ(app.newImage.height, 240);

    // Held at 60 passes a second until the number shows 64.
    uint32_t heldMs = 0;
    auto holdUntil64 = [&](int x, int y, const int& value) {
        press(x, y, true);
        while (value > 64 && heldMs < 10000) {
            h.clock.advance(16);
            heldMs += 16;
            h.pass();
        }
        press(x, y, false);
    };
    holdUntil64(129, 128, app.newImage.width);
    holdUntil64(177, 128, app.newImage.height);
    EXPECT_EQ(app.newImage.width, 64);
    EXPECT_EQ(app.newImage.height, 64);
    EXPECT_LT(heldMs, 3000u);

    // The pen slides off the mark: the repeat stops.
    press(142, 128, true);
    h.clock.advance(1000);
    h.pass();
    const int reached = app.newImage.width;
    EXPECT_GT(reached, 65);
    SDL_WarpMouse(160, 110);
    h.pass();
    h.clock.advance(1000);
    h.pass();
    EXPECT_EQ(app.newImage.width, reached);
    press(160, 110, false);
    // The D-pad's buttons still drive it.
    h.pushJoy(BTN_L, true);
    h.clock.advance(60);
    h.pass();
    h.pushJoy(BTN_L, false);
    h.pass();
    EXPECT_EQ(app.newImage.width, reached + 1);
}
