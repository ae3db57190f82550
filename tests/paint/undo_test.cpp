// One level of undo on a canvas of its own: exchange with the canvas, outcomes, sizes, and copies that cannot be made.
#include <gtest/gtest.h>

#include "paint/undo.h"
#include "paint_fixture.h"

using UndoTest = PaintEngineTest;

// Undo swaps the picture and its backup, so a second undo brings the stroke back: the pixel at
// (20, 30) reads 255, then 0, then 255.
TEST_F(UndoTest, TogglesAStroke) {
    ASSERT_TRUE(canvas.newCanvas(320, 240));
    // The copy is taken before the stroke, so it holds the black pixel that the first undo
    // restores.
    ASSERT_TRUE(takeBackup(canvas, canvas.surface));
    pointer.pressed = true;
    pointer.x = 20;
    pointer.y = 30;
    step(TOOL_PENCIL);
    pointer.pressed = false;
    ASSERT_EQ(surfacePixel(canvas.surface, 20, 30).r, 255);
    EXPECT_EQ(undo(canvas), UndoOutcome::Recovered);
    EXPECT_EQ(surfacePixel(canvas.surface, 20, 30).r, 0);
    EXPECT_EQ(undo(canvas), UndoOutcome::Recovered);
    EXPECT_EQ(surfacePixel(canvas.surface, 20, 30).r, 255);

    // Through the tool.
    pointer.pressed = true;
    // With the pointer pressed, one step of the undo tool makes the same exchange and reports both
    // outcomes; the stroke was showing, so it turns black again.
    const ToolResult result = step(TOOL_UNDOREDO);
    EXPECT_EQ(result.outcome, ToolOutcome::Undone);
    EXPECT_EQ(result.undo, UndoOutcome::Recovered);
    EXPECT_EQ(surfacePixel(canvas.surface, 20, 30).r, 0);
}

TEST_F(UndoTest, WithoutACopyChangesNothing) {
    ASSERT_TRUE(canvas.newCanvas(320, 240));
    SDL_Surface* before = canvas.surface;
    // With no backup, undo reports NoCopy both directly and through the tool, and neither pointer
    // changes.
    EXPECT_EQ(undo(canvas), UndoOutcome::NoCopy);
    EXPECT_EQ(step(TOOL_UNDOREDO).undo, UndoOutcome::NoCopy);
    EXPECT_EQ(canvas.surface, before);
    EXPECT_EQ(canvas.backup, nullptr);
}

TEST_F(UndoTest, NewImageThenUndoKeepsTheView) {
    ASSERT_TRUE(canvas.newCanvas(320, 240));
    SDL_Rect r{7, 8, 1, 1};
    SDL_FillRect(canvas.surface, &r, SDL_MapRGB(canvas.surface->format, 255, 255, 255));
    ASSERT_TRUE(takeBackup(canvas, canvas.surface));
    // The new picture is centred: -110 = (100 - 320) / 2 and -70 = (100 - 240) / 2.
    ASSERT_TRUE(canvas.newCanvas(100, 100));
    EXPECT_EQ(canvas.scrollX, -110);
    EXPECT_EQ(canvas.scrollY, -70);
    // Undo brings back the 320x240 picture but keeps scroll and zoom, and the 100x100 picture
    // becomes the backup.
    EXPECT_EQ(undo(canvas), UndoOutcome::Recovered);
    EXPECT_EQ(canvas.width(), 320);
    EXPECT_EQ(canvas.height(), 240);
    EXPECT_EQ(surfacePixel(canvas.surface, 7, 8).r, 255);
    EXPECT_EQ(canvas.scrollX, -110);
    EXPECT_EQ(canvas.scrollY, -70);
    EXPECT_EQ(canvas.zoom, 1.0);
    ASSERT_NE(canvas.backup, nullptr);
    EXPECT_EQ(canvas.backup->w, 100);
    engine->clearScreen(0, 0, 0);
    canvas.drawView(*engine);  // the 320x240 picture drawn at the old offsets
    // At the kept offsets, canvas pixel (7, 8) lands on screen pixel (117, 78).
    EXPECT_EQ(surfacePixel(engine->getScreen(), 110 + 7, 70 + 8).r, 255);
}

// With no video mode no display-format copy can be made: both pictures must
// stay as they were.
TEST(Undo, FailedCopiesKeepBothPictures) {
    ASSERT_EQ(SDL_GetVideoSurface(), nullptr);
    Canvas canvas;
    canvas.surface = SDL_CreateRGBSurface(0, 8, 8, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* surface = canvas.surface;
    ASSERT_NE(surface, nullptr);
    // A failed copy leaves no backup behind.
    EXPECT_FALSE(takeBackup(canvas, surface));
    EXPECT_EQ(canvas.backup, nullptr);

    canvas.backup = SDL_CreateRGBSurface(0, 4, 4, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* backup = canvas.backup;
    // An existing backup survives a failed copy unchanged.
    EXPECT_FALSE(takeBackup(canvas, surface));
    EXPECT_EQ(canvas.backup, backup);
    // Undo reports OutOfMemory and swaps neither picture.
    EXPECT_EQ(undo(canvas), UndoOutcome::OutOfMemory);
    EXPECT_EQ(canvas.surface, surface);
    EXPECT_EQ(canvas.backup, backup);
}
