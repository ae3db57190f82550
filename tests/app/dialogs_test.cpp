#include <gtest/gtest.h>

#include "app/controls.h"
#include "support/test_support.h"

namespace {

struct Dialogs : ::testing::Test {
    AppHarness h;
    Application& app = h.app;
    void clickAt(int x, int y) { h.clickAt(x, y); }
};

}  // namespace

TEST_F(Dialogs, SizeRepeatFollowsTheHeldButtons) {
    app.newImageDialogOpen = true;
    h.pushJoy(BTN_L, true);
    for (int i = 0; i < 100; ++i) {  // one second of passes 10 ms apart
        h.clock.advance(10);
        h.pass();
    }
    EXPECT_GE(app.newImageWidth - 320, 15);
    EXPECT_LE(app.newImageWidth - 320, 17);
    h.pushJoy(BTN_VOLUP, true);  // height and width together: only the height changes
    int width = app.newImageWidth;
    for (int i = 0; i < 50; ++i) {
        h.clock.advance(10);
        h.pass();
    }
    EXPECT_EQ(app.newImageWidth, width);
    EXPECT_GT(app.newImageHeight, 240);
    h.pushJoy(BTN_VOLUP, false);
    h.pushJoy(BTN_L, false);
    h.pushJoy(BTN_R, true);
    for (int i = 0; i < 2000; ++i) {
        h.clock.advance(60);
        h.pass();
    }
    EXPECT_EQ(app.newImageWidth, 1);  // never below 1
}

TEST_F(Dialogs, SizesStopAtTheLimit) {
    app.newImageWidth = kMaxCanvasSide;
    app.heightAdjust = 2;
    app.newImageHeight = kMaxCanvasSide - 1;
    for (int i = 0; i < 5; ++i) {
        h.clock.advance(60);
        h.pass();
    }
    EXPECT_EQ(app.newImageHeight, kMaxCanvasSide);
    app.heightAdjust = 0;
    app.widthAdjust = 2;
    h.clock.advance(60);
    h.pass();
    EXPECT_EQ(app.newImageWidth, kMaxCanvasSide);
}

TEST_F(Dialogs, NewImageReplacesTheCanvasAndUndoBringsItBack) {
    app.engine->putPixel(app.canvas.surface, 5, 5, 255, 255, 255, 1);
    app.newImageWidth = 100;
    app.newImageHeight = 100;
    app.newImageDialogOpen = true;
    uint32_t before = h.clock.now();
    clickAt(110, 125);  // the create icon
    EXPECT_FALSE(app.newImageDialogOpen);
    EXPECT_FALSE(app.paintPressed);
    EXPECT_EQ(h.clock.now() - before, 100u);
    EXPECT_EQ(app.statusText, "New image 100x100 created");
    EXPECT_EQ(app.canvas.width(), 100);
    EXPECT_EQ(app.canvas.scrollX, -110);
    h.pushKey(SDLK_u);
    h.pass();
    EXPECT_EQ(app.canvas.width(), 320);
    EXPECT_EQ(app.canvas.scrollX, -110);  // the view stays
    EXPECT_EQ(h.canvasPixel(5, 5).r, 255);
}

TEST_F(Dialogs, NewImageCloseChangesNothing) {
    app.newImageDialogOpen = true;
    clickAt(216, 136);
    EXPECT_FALSE(app.newImageDialogOpen);
    EXPECT_EQ(app.canvas.width(), 320);
    EXPECT_EQ(app.canvas.backup, nullptr);
}

TEST_F(Dialogs, PaletteEditorEditsTheChosenEntryOnly) {
    app.currentTool = TOOL_COLORS;
    app.previousTool = TOOL_ERASER;
    h.pass();
    ASSERT_TRUE(app.paletteEditorOpen);
    EXPECT_EQ(app.editedEntry, 18);
    clickAt(120, 60);  // chart clicked with no entry chosen: nothing changes
    EXPECT_EQ(app.palette, startPalette());
    clickAt(13 + 12, 13 * 3 + 5);  // column 1 at x 13c + 12: the outline, nothing chosen
    EXPECT_EQ(app.editedEntry, 18);
    clickAt(13 + 2, 13 * 3 + 5);  // entry 8 + 3
    EXPECT_EQ(app.editedEntry, 11);
    clickAt(120, 60);
    // The chart is drawn at (40, 2); the arrow pointer now covers that screen pixel.
    SDL_Color chart = surfacePixel(app.resources.getImage("colors"), 120 - 40, 60 - 2);
    EXPECT_EQ(app.palette[11], (Rgb{chart.r, chart.g, chart.b}));
    EXPECT_EQ(app.scratchColor.r, chart.r);
    clickAt(10, 180);  // close
    EXPECT_FALSE(app.paletteEditorOpen);
    EXPECT_EQ(app.editedEntry, 17);
    EXPECT_EQ(app.currentTool, TOOL_ERASER);
    EXPECT_EQ(app.palette[11], (Rgb{chart.r, chart.g, chart.b}));
}

TEST_F(Dialogs, QuitEndsTheLoopAfterThePass) {
    h.pushKey(SDLK_ESCAPE);
    h.pass();
    ASSERT_TRUE(app.quitConfirmOpen);
    clickAt(210, 130);  // close: back to painting
    EXPECT_FALSE(app.quitConfirmOpen);
    EXPECT_TRUE(app.engine->isRunning());
    h.pushKey(SDLK_ESCAPE);
    h.pass();
    clickAt(110, 130);  // quit
    EXPECT_FALSE(app.engine->isRunning());
    // The pass that chose quit was drawn to the end: the confirmation is on screen.
    EXPECT_GT(h.screenPixel(150, 135).r, 200);
}
