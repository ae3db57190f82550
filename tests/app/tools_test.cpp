// How the real Application follows up a tool step: one-shot tools, undo messages, the picker's colour.
#include <gtest/gtest.h>

#include "support/app_harness.h"

TEST(ToolFollowUp, InvertOnceWithUndoCopyAndBackToThePreviousTool) {
    AppHarness h;
    Application& app = h.app;
    app.tools.previous = TOOL_ERASER;
    app.tools.current = TOOL_INVERT;
    app.pointer.pressed = true;
    app.pointer.y = 100;
    h.pass();
    EXPECT_EQ(app.tools.current, TOOL_ERASER);
    EXPECT_FALSE(app.pointer.pressed);
    EXPECT_EQ(h.canvasPixel(5, 5).r, 255);
    ASSERT_NE(app.canvas.backup, nullptr);
    EXPECT_EQ(surfacePixel(app.canvas.backup, 5, 5).r, 0);
    h.pass();
    EXPECT_EQ(h.canvasPixel(5, 5).r, 255);
}

TEST(ToolFollowUp, UndoToolAndKeyShowTheOutcome) {
    AppHarness h;
    Application& app = h.app;
    h.pushKey(SDLK_u);
    h.pass();
    EXPECT_EQ(app.status.text, "Last action don't available.");

    app.tools.current = TOOL_PENCIL;
    h.pushMouse(SDL_BUTTON_LEFT, true);  // a press with the pencil takes the undo copy
    app.pointer.x = 20;
    app.pointer.y = 30;
    h.pass();
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass();
    ASSERT_EQ(h.canvasPixel(20, 30).r, 255);
    app.tools.previous = TOOL_ERASER;
    app.tools.current = TOOL_UNDOREDO;
    app.pointer.pressed = true;
    h.pass();
    EXPECT_EQ(h.canvasPixel(20, 30).r, 0);
    EXPECT_EQ(app.status.text, "Last action recovered.");
    EXPECT_EQ(app.tools.current, TOOL_ERASER);
    EXPECT_FALSE(app.pointer.pressed);
    h.pushKey(SDLK_u);
    h.pass();
    EXPECT_EQ(h.canvasPixel(20, 30).r, 255);
    EXPECT_EQ(undoMessage(UndoOutcome::OutOfMemory), std::string("Not enough memory to undo."));
}

// The picked colour is also left in scratchColor, seen when nothing drawn
// later in the pass sets it.
TEST(ToolFollowUp, PickerLeavesTheColourInScratchColor) {
    AppHarness h;
    Application& app = h.app;
    app.modes.toolbarShown = false;
    app.status.visible = false;
    app.tools.current = TOOL_PICKER;
    SDL_Rect r{30, 40, 1, 1};
    SDL_FillRect(app.canvas.surface, &r, SDL_MapRGB(app.canvas.surface->format, 128, 128, 128));
    app.pointer.x = 30;
    app.pointer.y = 40;
    app.pointer.pressed = true;
    app.scratchColor = SDL_Color{1, 2, 3, 0};
    h.pass();
    EXPECT_EQ(app.pen.firstColor, (Rgb{132, 130, 132}));
    EXPECT_EQ(app.scratchColor.r, 132);
    EXPECT_EQ(app.scratchColor.g, 130);
    EXPECT_EQ(app.scratchColor.b, 132);
}
