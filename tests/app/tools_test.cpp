// How the real Application follows up a tool step: one-shot tools, the undo/redo toggle and its messages, the picker's colour.
#include <gtest/gtest.h>

#include "support/app_harness.h"

TEST(ToolFollowUp, InvertOnceWithAnUndoStepAndBackToThePreviousTool) {
    AppHarness h;
    Application& app = h.app;
    app.tools.previous = TOOL_ERASER;
    app.tools.current = TOOL_INVERT;
    app.pointer.y = 100;
    h.pass();
    EXPECT_EQ(app.tools.current, TOOL_ERASER);
    EXPECT_EQ(h.canvasPixel(5, 5).r, 255);
    EXPECT_EQ(app.document.history.steps(), 1u);
    h.pass();
    EXPECT_EQ(h.canvasPixel(5, 5).r, 255);
}

// The toggle (the toolbar's tool and u) undoes the last action and, chosen
// again, redoes it, with the messages of the single undo level; right after
// a step back with Ctrl+Z it redoes.
TEST(ToolFollowUp, UndoToggleKeepsItsBehaviourAndMessages) {
    AppHarness h;
    Application& app = h.app;
    h.pushKey(SDLK_u);
    h.pass();
    EXPECT_EQ(app.status.text, "Last action don't available.");

    for (int x : {20, 40}) {
        h.clickAt(x, 30);
        h.release();
    }
    ASSERT_EQ(h.canvasPixel(20, 30).r, 255);
    ASSERT_EQ(h.canvasPixel(40, 30).r, 255);
    for (int round = 0; round < 2; ++round) {
        app.tools.previous = TOOL_ERASER;
        app.tools.current = TOOL_UNDOREDO;
        h.pass();  // the tool: undo the last stroke only
        EXPECT_EQ(app.tools.current, TOOL_ERASER);
        EXPECT_EQ(app.status.text, "Last action recovered.");
        EXPECT_EQ(h.canvasPixel(40, 30).r, 0);
        EXPECT_EQ(h.canvasPixel(20, 30).r, 255);
        h.pushKey(SDLK_u);  // the key: redo it
        h.pass();
        EXPECT_EQ(h.canvasPixel(40, 30).r, 255);
        EXPECT_EQ(app.status.text, "Last action recovered.");
    }
    h.pushKey(SDLK_z, true, KMOD_LCTRL);
    h.pushKey(SDLK_z, true, KMOD_LCTRL);
    h.pass();
    EXPECT_EQ(h.canvasPixel(20, 30).r, 0);
    h.pushKey(SDLK_u);  // redoes the first stroke, then takes it back again
    h.pass();
    EXPECT_EQ(h.canvasPixel(20, 30).r, 255);
    EXPECT_EQ(h.canvasPixel(40, 30).r, 0);
    h.pushKey(SDLK_u);
    h.pass();
    EXPECT_EQ(h.canvasPixel(20, 30).r, 0);
    EXPECT_EQ(app.status.text, "Last action recovered.");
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
    SDL_FillRect(app.document.canvas.surface, &r, SDL_MapRGB(app.document.canvas.surface->format, 128, 128, 128));
    app.scratchColor = SDL_Color{1, 2, 3, 0};
    h.clickAt(30, 40);
    const SDL_Color stored = storedColour(app.document.canvas.surface->format, 128, 128, 128);
    EXPECT_EQ(app.pen.firstColor, (Rgb{stored.r, stored.g, stored.b}));
    EXPECT_EQ(app.scratchColor.r, stored.r);
    EXPECT_EQ(app.scratchColor.g, stored.g);
    EXPECT_EQ(app.scratchColor.b, stored.b);
}
