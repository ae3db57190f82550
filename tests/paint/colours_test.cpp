// The colour tools: palette, swatches, slots, picker, inversion and
// palette editing.
#include <gtest/gtest.h>

#include "engine/random.h"
#include "paint/colours.h"
#include "paint_fixture.h"

using InvertTest = PaintEngineTest;

TEST_F(InvertTest, InvertsColoursAndTwiceRestores) {
    ASSERT_TRUE(canvas.newCanvas(97, 61));
    seedRandom(5);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x)
            writeRawPixel(canvas.surface, x, y, static_cast<uint32_t>(nextRandom()) & 0xFFFF);
    writeRawPixel(canvas.surface, 0, 0, 0);
    writeRawPixel(canvas.surface, 1, 0, SDL_MapRGB(canvas.surface->format, 255, 0, 0));
    SDL_Surface* original = SDL_DisplayFormat(canvas.surface);
    ASSERT_NE(original, nullptr);

    ASSERT_TRUE(invertSurface(canvas.surface));
    SDL_Color black = surfacePixel(canvas.surface, 0, 0);
    SDL_Color red = surfacePixel(canvas.surface, 1, 0);
    EXPECT_EQ((std::array<int, 3>{black.r, black.g, black.b}), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ((std::array<int, 3>{red.r, red.g, red.b}), (std::array<int, 3>{0, 255, 255}));
    ASSERT_TRUE(invertSurface(canvas.surface));
    int differences = 0;
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x)
            differences += readRawPixel(canvas.surface, x, y) != readRawPixel(original, x, y);
    EXPECT_EQ(differences, 0);
    SDL_FreeSurface(original);
}

TEST(InvertTool, InvertsOnceWithUndoCopyAndReturnsToThePreviousTool) {
    AppHarness h;
    Application& app = h.app;
    app.previousTool = TOOL_ERASER;
    app.currentTool = TOOL_INVERT;
    app.paintPressed = true;
    app.pointerY = 100;
    h.pass();
    EXPECT_EQ(app.currentTool, TOOL_ERASER);
    EXPECT_FALSE(app.paintPressed);
    EXPECT_EQ(h.canvasPixel(5, 5).r, 255);
    ASSERT_NE(app.canvas.backup, nullptr);
    EXPECT_EQ(surfacePixel(app.canvas.backup, 5, 5).r, 0);
    h.pass();
    EXPECT_EQ(h.canvasPixel(5, 5).r, 255);
}

TEST(Picker, TakesTheColourAsTheCanvasStoresIt) {
    struct Case { Rgb painted, picked; };
    const Case cases[] = {{{128, 128, 128}, {132, 130, 132}},
                          {{255, 255, 255}, {255, 255, 255}},
                          {{255, 0, 0}, {255, 0, 0}}};
    AppHarness h;
    Application& app = h.app;
    app.currentTool = TOOL_PICKER;
    app.pointerX = 30;
    app.pointerY = 40;
    for (const Case& c : cases) {
        SDL_Rect r{30, 40, 1, 1};
        SDL_FillRect(app.canvas.surface, &r,
                     SDL_MapRGB(app.canvas.surface->format, c.painted.r, c.painted.g, c.painted.b));
        app.pen.firstColor = Rgb{1, 2, 3};
        app.paintPressed = true;
        h.pass();
        EXPECT_EQ(app.pen.firstColor, c.picked) << c.painted.r << "," << c.painted.g;
        // The toolbar and status line reuse scratchColor within a pass: pick directly.
        app.scratchColor = SDL_Color{1, 2, 3, 0};
        pickColor(app, 30, 40);
        EXPECT_EQ(app.scratchColor.r, c.picked.r);
        EXPECT_EQ(app.scratchColor.g, c.picked.g);
        EXPECT_EQ(app.scratchColor.b, c.picked.b);
    }
    // Off the canvas: nothing changes.
    ASSERT_TRUE(app.canvas.newCanvas(200, 100));
    app.pointerX = 10;
    app.pointerY = 10;
    h.pass();
    EXPECT_EQ(app.pen.firstColor, (Rgb{255, 0, 0}));
}

TEST(Swatches, PaletteSlotsAndZoomTool) {
    AppHarness h;
    Application& app = h.app;
    const Palette p = startPalette();
    EXPECT_EQ(p[0], (Rgb{0, 0, 0}));
    EXPECT_EQ(p[2], (Rgb{128, 128, 128}));
    EXPECT_EQ(p[14], (Rgb{128, 64, 0}));
    EXPECT_EQ(p[15], (Rgb{255, 128, 0}));

    app.pen.activeSlot = 2;
    chooseSwatch(app, 5);
    EXPECT_EQ(app.pen.secondColor, (Rgb{255, 0, 0}));
    EXPECT_EQ(app.pen.firstColor, (Rgb{255, 255, 255}));

    app.previousTool = TOOL_FILL;
    app.currentTool = TOOL_ZOOM;
    chooseSwatch(app, 11);
    EXPECT_EQ(app.currentTool, TOOL_PENCIL);
    EXPECT_EQ(app.previousTool, TOOL_FILL);
    app.currentTool = TOOL_ERASER;
    chooseSwatch(app, 9);
    EXPECT_EQ(app.currentTool, TOOL_ERASER);

    toggleSlot(app);
    EXPECT_EQ(app.pen.activeSlot, 1);
    EXPECT_EQ(app.statusText, "First color selected.");
    toggleSlot(app);
    EXPECT_EQ(app.pen.activeSlot, 2);
    EXPECT_EQ(app.statusText, "Second color selected.");
}

TEST(PaletteEditing, TakesTheScreenPixelOnlyForAChosenEntry) {
    AppHarness h;
    Application& app = h.app;
    SDL_Surface* screen = app.engine->getScreen();
    SDL_Rect r{100, 100, 1, 1};
    SDL_FillRect(screen, &r, SDL_MapRGB(screen->format, 0, 255, 0));
    const Palette before = app.palette;
    editPaletteEntry(app, 100, 100);  // entry 18: none chosen
    EXPECT_EQ(app.palette, before);
    selectEditedEntry(app, 3);
    EXPECT_EQ(app.editedEntry, 3);
    editPaletteEntry(app, 100, 100);
    EXPECT_EQ(app.palette[3], (Rgb{0, 255, 0}));
    editPaletteEntry(app, 400, 100);  // off the screen
    EXPECT_EQ(app.palette[3], (Rgb{0, 255, 0}));
    selectEditedEntry(app, 17);
    editPaletteEntry(app, 0, 0);
    EXPECT_EQ(app.palette[3], (Rgb{0, 255, 0}));
}
