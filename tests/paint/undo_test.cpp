// One level of undo: exchange with the canvas, messages, sizes, and copies
// that cannot be made.
#include <gtest/gtest.h>

#include "paint/undo.h"
#include "paint_fixture.h"

TEST(Undo, TogglesAStroke) {
    AppHarness h;
    Application& app = h.app;
    ASSERT_TRUE(takeBackup(app.canvas, app.canvas.surface));
    app.currentTool = TOOL_PENCIL;
    app.paintPressed = true;
    app.pointerX = 20;
    app.pointerY = 30;
    h.pass();
    app.paintPressed = false;
    ASSERT_EQ(h.canvasPixel(20, 30).r, 255);
    undo(app);
    EXPECT_EQ(h.canvasPixel(20, 30).r, 0);
    EXPECT_EQ(app.statusText, "Last action recovered.");
    undo(app);
    EXPECT_EQ(h.canvasPixel(20, 30).r, 255);

    // Through the tool: back to the previous tool, pen up.
    app.previousTool = TOOL_ERASER;
    app.currentTool = TOOL_UNDOREDO;
    app.paintPressed = true;
    h.pass();
    EXPECT_EQ(h.canvasPixel(20, 30).r, 0);
    EXPECT_EQ(app.currentTool, TOOL_ERASER);
    EXPECT_FALSE(app.paintPressed);
}

TEST(Undo, WithoutACopyChangesNothing) {
    AppHarness h;
    Application& app = h.app;
    SDL_Surface* before = app.canvas.surface;
    undo(app);
    EXPECT_EQ(app.statusText, "Last action don't available.");
    EXPECT_EQ(app.canvas.surface, before);
    EXPECT_EQ(app.canvas.backup, nullptr);
}

TEST(Undo, NewImageThenUndoKeepsTheView) {
    AppHarness h;
    Application& app = h.app;
    SDL_Rect r{7, 8, 1, 1};
    SDL_FillRect(app.canvas.surface, &r, SDL_MapRGB(app.canvas.surface->format, 255, 255, 255));
    ASSERT_TRUE(takeBackup(app.canvas, app.canvas.surface));
    ASSERT_TRUE(app.canvas.newCanvas(100, 100));
    EXPECT_EQ(app.canvas.scrollX, -110);
    EXPECT_EQ(app.canvas.scrollY, -70);
    undo(app);
    EXPECT_EQ(app.canvas.width(), 320);
    EXPECT_EQ(app.canvas.height(), 240);
    EXPECT_EQ(h.canvasPixel(7, 8).r, 255);
    EXPECT_EQ(app.canvas.scrollX, -110);
    EXPECT_EQ(app.canvas.scrollY, -70);
    EXPECT_EQ(app.canvas.zoom, 1.0);
    ASSERT_NE(app.canvas.backup, nullptr);
    EXPECT_EQ(app.canvas.backup->w, 100);
    h.pass();  // the 320x240 picture drawn at the old offsets
    EXPECT_EQ(h.screenPixel(110 + 7, 70 + 8).r, 255);
}

// With no video mode no display-format copy can be made: both pictures must
// stay as they were and the user is told.
TEST(Undo, FailedCopiesKeepBothPictures) {
    ASSERT_EQ(SDL_GetVideoSurface(), nullptr);
    Application app;
    app.canvas.surface = SDL_CreateRGBSurface(0, 8, 8, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* surface = app.canvas.surface;
    ASSERT_NE(surface, nullptr);
    EXPECT_FALSE(takeBackup(app.canvas, surface));
    EXPECT_EQ(app.canvas.backup, nullptr);

    app.canvas.backup = SDL_CreateRGBSurface(0, 4, 4, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* backup = app.canvas.backup;
    EXPECT_FALSE(takeBackup(app.canvas, surface));
    EXPECT_EQ(app.canvas.backup, backup);
    undo(app);
    EXPECT_EQ(app.statusText, "Not enough memory to undo.");
    EXPECT_EQ(app.canvas.surface, surface);
    EXPECT_EQ(app.canvas.backup, backup);
}
