// Presses on the real Application: one press is one action and one undo step, acting only where it began, never lost within a pass.
#include <gtest/gtest.h>

#include <fstream>

#include "app/controls.h"
#include "app/toolbar.h"
#include "engine/scaler.h"
#include "support/app_harness.h"

namespace {

struct Presses : ::testing::Test {
    AppHarness h;
    Application& app = h.app;

    // The mouse as the touchscreen (key b).
    void mouseMode() {
        h.pushJoy(BTN_B, false);
        h.pass();
        ASSERT_TRUE(app.modes.touchPointer);
    }
    // A dot of the pencil at (x, y) with a click of the pen.
    void dot(int x, int y) {
        h.clickAt(x, y);
        h.release();
        ASSERT_EQ(h.canvasPixel(x, y).r, 255);
    }
    // The pen held for ms milliseconds, a pass every 10 ms.
    void hold(int ms) {
        for (int t = 0; t < ms; t += 10) {
            h.clock.advance(10);
            h.pass();
        }
    }
    // The left mouse button held for ms milliseconds where the mouse is.
    void penHeld(int ms) {
        h.pushMouse(SDL_BUTTON_LEFT, true);
        h.pass();
        hold(ms);
        h.pushMouse(SDL_BUTTON_LEFT, false);
        h.pass();
        h.pass();
    }
    void pressU() {
        h.pushKey(SDLK_u);
        h.pass();
    }
};

}  // namespace

// A mouse stroke begun after more than 4 s without painting is undone
// whole, its first dot too.
// A press that begins on the toolbar's top row and is dragged onto the
// canvas paints nothing and records no step, through the events a mouse
// standing in for the touchscreen sends.
TEST_F(Presses, APressBegunOnTheToolbarsTopRowNeverPaints) {
    mouseMode();
    app.status.visible = false;
    const std::vector<uint16_t> before = pixelsOf(app.document.canvas.surface);
    // Events come in the window's pixels, whatever its factor.
    const ScreenPoint top = screenToWindow(app.engine->layout, 260, kToolbarTop);
    const ScreenPoint end = screenToWindow(app.engine->layout, 260, 50);
    app.touch.warp(260, kToolbarTop);
    h.pushMouseAt(SDL_BUTTON_LEFT, true, top.x, top.y);
    h.pass();
    ASSERT_TRUE(app.pointer.pressed);
    ASSERT_EQ(app.pointer.y, kToolbarTop);
    for (int y = kToolbarTop - 10; y > 50; y -= 20) {
        app.touch.warp(260, static_cast<Uint16>(y));
        h.pass();
    }
    h.pushMouseAt(SDL_BUTTON_LEFT, false, end.x, end.y);
    h.pass(2);
    EXPECT_EQ(pixelsOf(app.document.canvas.surface), before);
    EXPECT_EQ(app.document.history.steps(), 0u);
}

// At window factor 3, one click of a mouse standing in for the touchscreen
// lights exactly one canvas pixel: its press and its release are both
// mapped from the window to the screen.
TEST(PressesInAnEnlargedWindow, OneClickLightsExactlyOneCanvasPixel) {
    AppHarness h("<?xml version=\"1.0\" ?><settings><option name=\"windowScale\" value=\"3\"/></settings>");
    Application& app = h.app;
    ASSERT_EQ(app.engine->scaleFactor(), 3);
    h.pushJoy(BTN_B, false);
    h.pass();
    ASSERT_TRUE(app.modes.touchPointer);
    // Unmapped, the window's point would lie on the canvas area too.
    app.touch.warp(60, 50);
    h.pass();
    h.pushMouseAt(SDL_BUTTON_LEFT, true, 3 * 60 + 1, 3 * 50 + 1);
    h.pass();
    h.pushMouseAt(SDL_BUTTON_LEFT, false, 3 * 60 + 1, 3 * 50 + 1);
    h.pass(3);
    const CanvasPoint at = app.document.canvas.screenToCanvas(60, 50);
    int lit = 0;
    for (int y = 0; y < app.document.canvas.height(); ++y)
        for (int x = 0; x < app.document.canvas.width(); ++x) lit += h.canvasPixel(x, y).r != 0;
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(h.canvasPixel(at.x, at.y).r, 255);
}

TEST_F(Presses, AMouseStrokeAfterAPauseIsUndoneWhole) {
    mouseMode();
    h.clock.advance(4200);
    SDL_WarpMouse(60, 100);
    h.pass();
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pass();
    for (int x = 64; x <= 120; x += 4) {
        SDL_WarpMouse(static_cast<Uint16>(x), 100);
        h.clock.advance(16);
        h.pass();
    }
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass();
    for (int x = 60; x <= 120; ++x) ASSERT_EQ(h.canvasPixel(x, 100).r, 255) << x;
    pressU();
    for (int x = 60; x <= 120; ++x) EXPECT_EQ(h.canvasPixel(x, 100).r, 0) << x;
}

// The pen (the mouse as the touchscreen) held on a dialog's icon past the
// closing pause paints nothing under it and leaves the undo steps alone.
TEST_F(Presses, APenHeldOnADialogIconNeverPaints) {
    mouseMode();
    SDL_WarpMouse(20, 20);
    h.pass();
    penHeld(0);  // a dot
    ASSERT_EQ(h.canvasPixel(20, 20).r, 255);
    app.newImage.width = 100;
    app.newImage.height = 100;
    app.overlays.open(Overlay::NewImageDialog);
    SDL_WarpMouse(110, 125);  // create
    h.pass();
    penHeld(500);
    EXPECT_EQ(app.document.canvas.width(), 100);
    EXPECT_EQ(h.canvasPixel(0, 55).r, 0);  // the canvas point under the icon
    pressU();  // the picture before the new image
    EXPECT_EQ(app.document.canvas.width(), 320);
    EXPECT_EQ(h.canvasPixel(20, 20).r, 255);

    app.tools.current = TOOL_COLORS;
    app.tools.previous = TOOL_PENCIL;
    h.pass();
    ASSERT_TRUE(app.overlays.is(Overlay::PaletteEditor));
    SDL_WarpMouse(10, 180);  // the editor's close
    h.pass();
    penHeld(500);
    EXPECT_FALSE(app.overlays.any());
    EXPECT_EQ(h.canvasPixel(10, 180).r, 0);

    h.pushKey(SDLK_ESCAPE);
    h.pass();
    SDL_WarpMouse(210, 130);  // the quit confirmation's close
    h.pass();
    penHeld(500);
    EXPECT_FALSE(app.overlays.any());
    EXPECT_EQ(h.canvasPixel(210, 130).r, 0);
    EXPECT_EQ(app.document.history.steps(), 2u);  // the dot, and the new image undone
    EXPECT_EQ(app.document.history.position(), 1u);
}

// A one-shot tool icon held past the toolbar's 400 ms acts once.
TEST_F(Presses, AHeldOneShotIconActsOnce) {
    mouseMode();
    h.clock.advance(400);
    SDL_WarpMouse(188, 232);  // invert
    h.pass();
    penHeld(500);
    EXPECT_EQ(h.canvasPixel(5, 5).r, 255);
    EXPECT_EQ(app.document.history.steps(), 1u);
    h.clock.advance(400);
    SDL_WarpMouse(175, 232);  // undo/redo: undoes, and does not redo
    h.pass();
    penHeld(500);
    EXPECT_EQ(h.canvasPixel(5, 5).r, 0);
    EXPECT_EQ(app.tools.current, TOOL_PENCIL);
}

// The paint button pressed over an overlay, or with a tool that does not
// change the canvas, takes no undo step.
TEST_F(Presses, PressesThatChangeNothingTakeNoStep) {
    app.pointer.x = 20;
    app.pointer.y = 20;
    h.pressJoy(BTN_A);
    h.pass();
    ASSERT_EQ(h.canvasPixel(20, 20).r, 255);
    app.tools.current = TOOL_COLORS;
    app.tools.previous = TOOL_PENCIL;
    h.pass();
    ASSERT_TRUE(app.overlays.is(Overlay::PaletteEditor));
    app.pointer.x = 100;
    app.pointer.y = 100;
    for (int i = 0; i < 3; ++i) {
        h.clock.advance(500);
        h.pressJoy(BTN_A);
        h.pass();
    }
    app.pointer.x = 10;
    app.pointer.y = 180;
    h.pressJoy(BTN_A);  // close
    h.pass();
    ASSERT_FALSE(app.overlays.any());
    for (int tool : {TOOL_PICKER, TOOL_ZOOM}) {
        app.tools.current = tool;
        app.pointer.x = 150;
        app.pointer.y = 150;
        h.clock.advance(500);
        h.pressJoy(BTN_A);
        h.pass();
    }
    EXPECT_EQ(app.document.history.steps(), 1u);
    pressU();
    EXPECT_EQ(h.canvasPixel(20, 20).r, 0);
}

// A wheel notch is no press: nothing painted, no step, no switch to the
// mouse, and a stroke under way goes on. It zooms where the mouse is, as the
// zoom tool's clicks do, whatever the tool; on the toolbar it changes the
// tool's size instead, and under an overlay nothing.
TEST_F(Presses, WheelNotchesZoomAndNeverPaint) {
    auto notch = [&](int button, int y) {
        h.pushMouseAt(button, true, 60, y);
        h.pushMouseAt(button, false, 60, y);
        h.pass();
    };
    dot(20, 20);
    app.pointer.x = 60;
    app.pointer.y = 60;
    notch(SDL_BUTTON_WHEELUP, 60);
    notch(SDL_BUTTON_WHEELUP, 60);
    EXPECT_EQ(app.document.canvas.zoom, 2.0);
    notch(SDL_BUTTON_WHEELDOWN, 60);
    EXPECT_EQ(app.document.canvas.zoom, 1.5);
    const int size = app.pen.boxWidth;
    notch(SDL_BUTTON_WHEELUP, kToolbarTop);  // on the toolbar
    EXPECT_EQ(app.document.canvas.zoom, 1.5);
    EXPECT_EQ(app.pen.boxWidth, size + 1);
    app.pen.boxWidth = app.pen.boxHeight = size;
    app.document.canvas.scrollX = 40;
    notch(SDL_BUTTON_WHEELDOWN, 60);
    notch(SDL_BUTTON_WHEELDOWN, 60);  // at zoom 1: the whole picture, centred
    EXPECT_EQ(app.document.canvas.zoom, 1.0);
    EXPECT_EQ(app.document.canvas.scrollX, 0);
    app.overlays.open(Overlay::QuitConfirm);
    notch(SDL_BUTTON_WHEELUP, 60);
    EXPECT_EQ(app.document.canvas.zoom, 1.0);
    app.overlays.close(Overlay::QuitConfirm);
    EXPECT_FALSE(app.modes.touchPointer);
    EXPECT_EQ(h.canvasPixel(60, 60).r, 0);
    EXPECT_EQ(app.document.history.steps(), 1u);
    pressU();
    EXPECT_EQ(h.canvasPixel(20, 20).r, 0);

    h.clickAt(80, 80);
    notch(SDL_BUTTON_WHEELUP, 200);
    notch(SDL_BUTTON_WHEELDOWN, 200);
    app.pointer.x = 90;
    h.pass();
    h.release();
    EXPECT_EQ(h.canvasPixel(85, 80).r, 255);  // one joined stroke
    EXPECT_EQ(app.document.history.steps(), 1u);
}

// A press and its release handled in the same pass still act: on the
// canvas and on the toolbar.
TEST_F(Presses, AFastClickIsNeverLost) {
    mouseMode();
    SDL_WarpMouse(50, 60);
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass();
    EXPECT_EQ(h.canvasPixel(50, 60).r, 255);
    h.pass();  // the pen lifts at the next reading
    EXPECT_EQ(app.document.history.steps(), 1u);
    h.clock.advance(400);
    SDL_WarpMouse(188, 232);  // the invert tool, applied in the next pass
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass();
    h.pass();
    EXPECT_EQ(h.canvasPixel(5, 5).r, 255);
    EXPECT_EQ(h.canvasPixel(50, 60).r, 0);
    EXPECT_EQ(app.document.history.steps(), 2u);
}

// The file buttons act once per press: a held save writes once, a held
// folder button opens the gallery once (it would close it again).
TEST_F(Presses, HeldFileButtonsActOnce) {
    h.clickAt(313, 232);  // save
    ASSERT_TRUE(std::ifstream("save/img_0.bmp").good());
    std::remove("save/img_0.bmp");
    hold(500);
    h.release();
    EXPECT_FALSE(std::ifstream("save/img_0.bmp").good());

    h.clickAt(313, 232);
    h.release();
    h.clickAt(301, 232);  // the gallery, which a held press does not close
    hold(500);
    h.release();
    ASSERT_TRUE(app.overlays.is(Overlay::Gallery));
    h.pressJoy(BTN_A);  // load
    h.pass();
    ASSERT_EQ(app.status.text, "Image \"save/img_0.bmp\" loaded.");
    EXPECT_EQ(app.document.history.steps(), 1u);
}

// A load is an undo step: undo brings back the picture it replaced, redo
// the loaded one.
TEST_F(Presses, ALoadIsUndone) {
    dot(20, 20);
    h.clickAt(313, 232);  // save the picture with one dot
    h.release();
    dot(40, 20);
    h.loadSlotFromGallery();  // load it over the picture with two
    EXPECT_EQ(h.canvasPixel(40, 20).r, 0);
    pressU();
    EXPECT_EQ(h.canvasPixel(40, 20).r, 255);
    EXPECT_EQ(app.status.text, "Last action recovered.");
    pressU();
    EXPECT_EQ(h.canvasPixel(40, 20).r, 0);
    EXPECT_EQ(h.canvasPixel(20, 20).r, 255);
}
