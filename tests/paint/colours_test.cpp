// The colour tools on a canvas of their own: palette, swatches, slots, picker, inversion, palette editing.
#include <gtest/gtest.h>

#include "engine/random.h"
#include "paint/colours.h"
#include "paint_fixture.h"

using InvertTest = PaintEngineTest;

TEST_F(InvertTest, InvertsColoursAndTwiceRestores) {
    ASSERT_TRUE(canvas.newCanvas(97, 61));
    // A fixed seed makes the random 16-bit pixel values the same on every run.
    seedRandom(5);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x)
            writeRawPixel(canvas.surface, x, y, static_cast<uint32_t>(nextRandom()) & 0xFFFF);
    // Two known pixels give exact expectations below: black must become white, and pure red must
    // become cyan (0, 255, 255).
    writeRawPixel(canvas.surface, 0, 0, 0);
    writeRawPixel(canvas.surface, 1, 0, SDL_MapRGB(canvas.surface->format, 255, 0, 0));
    // A copy taken before inverting serves twice: as the source of expected inverses, and as the
    // raw values the second inversion must restore.
    SDL_Surface* original = SDL_DisplayFormat(canvas.surface);
    ASSERT_NE(original, nullptr);

    ASSERT_TRUE(invertSurface(canvas.surface));
    // Every pixel shows the inverse of the colour it showed.
    int wrong = 0;
    // Each pixel's expected inverse is found by reading its colour through the copy's format and
    // mapping 255 minus each channel back through the canvas format, so the check follows the
    // colours the canvas can store rather than a raw bit flip.
    for (int y = 0; y < 61; ++y) {
        for (int x = 0; x < 97; ++x) {
            Uint8 r, g, b;
            SDL_GetRGB(readRawPixel(original, x, y), original->format, &r, &g, &b);
            const Uint32 inverse = SDL_MapRGB(canvas.surface->format, Uint8(255 - r),
                                              Uint8(255 - g), Uint8(255 - b));
            wrong += readRawPixel(canvas.surface, x, y) != inverse;
        }
    }
    EXPECT_EQ(wrong, 0);
    SDL_Color black = surfacePixel(canvas.surface, 0, 0);
    SDL_Color red = surfacePixel(canvas.surface, 1, 0);
    EXPECT_EQ((std::array<int, 3>{black.r, black.g, black.b}), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ((std::array<int, 3>{red.r, red.g, red.b}), (std::array<int, 3>{0, 255, 255}));
    // Inverting a second time must give back every stored value exactly, compared raw rather than
    // by colour.
    ASSERT_TRUE(invertSurface(canvas.surface));
    int differences = 0;
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x)
            differences += readRawPixel(canvas.surface, x, y) != readRawPixel(original, x, y);
    EXPECT_EQ(differences, 0);
    SDL_FreeSurface(original);
}

TEST_F(InvertTest, TheToolInvertsOnceWithAnUndoStep) {
    ASSERT_TRUE(canvas.newCanvas(320, 240));
    canvas.scrollX = 7;
    pointer.y = 100;
    // The new canvas is black, so after one inversion pixel 5,5 reads red 255, and after the undo
    // it reads 0 again; scrollX checks the view is untouched.
    const ToolResult result = step(TOOL_INVERT);
    EXPECT_EQ(result.outcome, ToolOutcome::Inverted);
    EXPECT_EQ(result.record, RecordOutcome::Recorded);
    EXPECT_EQ(surfacePixel(canvas.surface, 5, 5).r, 255);
    EXPECT_EQ(canvas.scrollX, 7);  // the view stays
    EXPECT_EQ(history.undo(canvas), UndoOutcome::Undone);
    EXPECT_EQ(surfacePixel(canvas.surface, 5, 5).r, 0);
}

using ColourToolTest = PaintEngineTest;

TEST_F(ColourToolTest, PickerTakesTheColourAsTheCanvasStoresIt) {
    ASSERT_TRUE(canvas.newCanvas(320, 240));
    // Converts a colour to what the canvas format actually keeps; mid-grey 128 comes back altered,
    // while channels of 0 and 255 survive exactly.
    auto stored = [this](int r, int g, int b) {
        const SDL_Color c = storedColour(canvas.surface->format, Uint8(r), Uint8(g), Uint8(b));
        return Rgb{c.r, c.g, c.b};
    };
    struct Case { Rgb painted, picked; };
    const Case cases[] = {{{128, 128, 128}, stored(128, 128, 128)},
                          {{255, 255, 255}, {255, 255, 255}},
                          {{255, 0, 0}, {255, 0, 0}}};
    pointer.x = 30;
    pointer.y = 40;
    pointer.origin = PressOrigin::Canvas;
    for (const Case& c : cases) {
        SDL_Rect r{30, 40, 1, 1};
        SDL_FillRect(canvas.surface, &r,
                     SDL_MapRGB(canvas.surface->format, c.painted.r, c.painted.g, c.painted.b));
        // A colour no case expects is set before each pick, so a pick that changed nothing fails
        // the check.
        pen.firstColor = Rgb{1, 2, 3};
        pointer.pressed = true;
        const ToolResult result = step(TOOL_PICKER);
        EXPECT_EQ(pen.firstColor, c.picked) << c.painted.r << "," << c.painted.g;
        EXPECT_EQ(result.outcome, ToolOutcome::Picked);
        EXPECT_EQ(result.picked, c.picked);
    }
    // Pen up, or off the canvas: nothing changes.
    pointer.pressed = false;
    EXPECT_EQ(step(TOOL_PICKER).outcome, ToolOutcome::None);
    // A new 200x100 canvas is centred with scroll -60,-70, so screen point 10,10 maps to canvas
    // -50,-60, outside the picture, and the last picked red stays.
    ASSERT_TRUE(canvas.newCanvas(200, 100));
    pointer.pressed = true;
    pointer.x = 10;
    pointer.y = 10;
    EXPECT_EQ(step(TOOL_PICKER).outcome, ToolOutcome::None);
    EXPECT_EQ(pen.firstColor, (Rgb{255, 0, 0}));
    // Column 200 is one past the last column of this canvas.
    EXPECT_FALSE(pickColor(canvas, pen, 200, 0));
    const Canvas none;
    // A canvas with no surface has nothing to pick from.
    EXPECT_FALSE(pickColor(none, pen, 0, 0));
}

TEST(Swatches, PaletteAndTheTwoColours) {
    const Palette p = startPalette();
    EXPECT_EQ(p[0], (Rgb{0, 0, 0}));
    EXPECT_EQ(p[2], (Rgb{128, 128, 128}));
    EXPECT_EQ(p[14], (Rgb{128, 64, 0}));
    EXPECT_EQ(p[15], (Rgb{255, 128, 0}));

    PenSettings pen;
    pen.activeColour = 2;
    // With colour 2 active, the swatch goes to secondColor and firstColor keeps its white.
    EXPECT_TRUE(chooseSwatch(pen, p, 5));
    EXPECT_EQ(pen.secondColor, (Rgb{255, 0, 0}));
    EXPECT_EQ(pen.firstColor, (Rgb{255, 255, 255}));
    // Indices outside 0 to 15 are refused and leave the chosen colour as it was.
    EXPECT_FALSE(chooseSwatch(pen, p, 16));
    EXPECT_FALSE(chooseSwatch(pen, p, -1));
    EXPECT_EQ(pen.secondColor, (Rgb{255, 0, 0}));

    // Toggling alternates the active colour between 1 and 2.
    toggleColour(pen);
    EXPECT_EQ(pen.activeColour, 1);
    toggleColour(pen);
    EXPECT_EQ(pen.activeColour, 2);
}

TEST_F(ColourToolTest, PaletteEditingTakesTheColourOnlyForAnEntry) {
    Palette palette = startPalette();
    const Palette before = palette;
    // 16, 17, 18 and -1 name no palette entry, so editing with them leaves every entry unchanged.
    for (int none : {18, 17, 16, -1}) {
        editPaletteEntry(palette, none, SDL_Color{0, 255, 0, 0});
        EXPECT_EQ(palette, before) << none;
    }
    // An index in range replaces only that entry; its neighbour keeps its starting colour.
    editPaletteEntry(palette, 3, SDL_Color{0, 255, 0, 0});
    EXPECT_EQ(palette[3], (Rgb{0, 255, 0}));
    EXPECT_EQ(palette[2], before[2]);
}
