// Flood fill on a canvas of its own: region shapes, the stack limit against a literal reading of the algorithm, the no-op refill, the 500 ms repeat.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "paint/colours.h"
#include "paint/fill.h"
#include "paint_fixture.h"

namespace {

// The fill as the algorithm states it, one pixel read and written at a time
// through SDL's colour mapping.
void referenceFill(SDL_Surface* s, int cx, int cy, SDL_Color target, Rgb colour) {
    if (cx < 0 || cx >= s->w || cy < 0 || cy >= s->h) return;
    const Uint32 paint = SDL_MapRGB(s->format, colour.r, colour.g, colour.b);
    Uint8 r, g, b;
    SDL_GetRGB(paint, s->format, &r, &g, &b);
    if (r == target.r && g == target.g && b == target.b) return;
    auto matches = [&](int x, int y) {
        SDL_Color c = surfacePixel(s, x, y);
        return c.r == target.r && c.g == target.g && c.b == target.b;
    };
    std::vector<std::pair<int, int>> stack{{cx, cy}};
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        writeRawPixel(s, x, y, paint);
        const bool right = x + 1 < s->w && matches(x + 1, y);
        const bool left = x - 1 >= 0 && matches(x - 1, y);
        const bool below = y + 1 < s->h && matches(x, y + 1);
        const bool above = y - 1 >= 0 && matches(x, y - 1);
        if (right) stack.push_back({x + 1, y});
        if (left) stack.push_back({x - 1, y});
        if (below) stack.push_back({x, y + 1});
        if (above) stack.push_back({x, y - 1});
        if (stack.size() > 150000) break;
    }
}

int countRaw(const SDL_Surface* s, Uint32 value) {
    int n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) n += readRawPixel(s, x, y) == value;
    return n;
}

int countDifferences(const SDL_Surface* a, const SDL_Surface* b) {
    int n = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) n += readRawPixel(a, x, y) != readRawPixel(b, x, y);
    return n;
}

const Rgb kWhite{255, 255, 255};
const Rgb kRed{255, 0, 0};

}  // namespace

class FillTest : public PaintEngineTest {
protected:
    Uint32 mapped(Rgb c) const { return SDL_MapRGB(canvas.surface->format, c.r, c.g, c.b); }
    bool fillAt(int x, int y, Rgb colour) {
        return floodFill(canvas, x, y, surfacePixel(canvas.surface, x, y), colour);
    }
};

TEST_F(FillTest, ClosedOutlineFillsOnlyItsInside) {
    ASSERT_TRUE(canvas.newCanvas(40, 30));
    for (int x = 5; x <= 20; ++x) {
        writeRawPixel(canvas.surface, x, 5, mapped(kWhite));
        writeRawPixel(canvas.surface, x, 15, mapped(kWhite));
    }
    for (int y = 5; y <= 15; ++y) {
        writeRawPixel(canvas.surface, 5, y, mapped(kWhite));
        writeRawPixel(canvas.surface, 20, y, mapped(kWhite));
    }
    ASSERT_TRUE(fillAt(10, 10, kRed));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x > 5 && x < 20 && y > 5 && y < 15;
            const bool outline = !inside && x >= 5 && x <= 20 && y >= 5 && y <= 15;
            const Uint32 want = inside ? mapped(kRed) : outline ? mapped(kWhite) : 0;
            ASSERT_EQ(readRawPixel(canvas.surface, x, y), want) << x << "," << y;
        }
}

TEST_F(FillTest, DiagonalStaircaseHoldsTheFill) {
    ASSERT_TRUE(canvas.newCanvas(50, 50));
    for (int i = 0; i < 50; ++i) writeRawPixel(canvas.surface, i, i, mapped(kWhite));
    ASSERT_TRUE(fillAt(40, 5, kRed));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            const Uint32 want = x == y ? mapped(kWhite) : x > y ? mapped(kRed) : 0;
            ASSERT_EQ(readRawPixel(canvas.surface, x, y), want) << x << "," << y;
        }
}

TEST_F(FillTest, WholeSmallCanvasFromCornerOrCentre) {
    for (auto start : {std::pair{0, 0}, std::pair{160, 120}, std::pair{319, 239}}) {
        ASSERT_TRUE(canvas.newCanvas(320, 240));
        ASSERT_TRUE(fillAt(start.first, start.second, kWhite));
        EXPECT_EQ(countRaw(canvas.surface, mapped(kWhite)), 320 * 240);
    }
}

// The stack limit makes the result depend on the exact push order, so the
// fill must agree pixel for pixel with the literal algorithm.
TEST_F(FillTest, MatchesTheLiteralAlgorithmPixelForPixel) {
    struct Case { int w, h, x, y; int noise; bool representableTarget; };
    const Case cases[] = {
        {640, 480, 0, 0, 0, true},        // stopped by the limit
        {640, 480, 320, 240, 0, true},    // stopped by the limit
        {320, 240, 100, 100, 35, true},   // 35 % of the pixels in a second colour
        {320, 240, 7, 200, 55, true},
        {320, 240, 50, 50, 0, false},     // a target no pixel reports: one pixel painted
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(canvas.newCanvas(c.w, c.h));
        seedRandom(11);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (nextRandom() % 100 < c.noise)
                    writeRawPixel(canvas.surface, x, y, mapped(Rgb{0, 0, 255}));
        SDL_Surface* expected = SDL_DisplayFormat(canvas.surface);
        ASSERT_NE(expected, nullptr);
        SDL_Color target = surfacePixel(canvas.surface, c.x, c.y);
        if (!c.representableTarget) target = SDL_Color{128, 128, 128, 0};
        referenceFill(expected, c.x, c.y, target, kRed);
        floodFill(canvas, c.x, c.y, target, kRed);
        EXPECT_EQ(countDifferences(canvas.surface, expected), 0)
            << c.w << "x" << c.h << " from " << c.x << "," << c.y;
        const int painted = countRaw(canvas.surface, mapped(kRed));
        if (c.w == 640) {
            EXPECT_GT(painted, c.w * c.h / 4);
            EXPECT_LT(painted, c.w * c.h * 3 / 4);
        }
        if (!c.representableTarget) {
            EXPECT_EQ(painted, 1);
        }
        SDL_FreeSurface(expected);
    }
}

TEST_F(FillTest, RefillWithTheStoredColourDoesNothing) {
    ASSERT_TRUE(canvas.newCanvas(64, 64));
    const Rgb grey{128, 128, 128};
    ASSERT_TRUE(fillAt(3, 3, grey));
    SDL_Color read = surfacePixel(canvas.surface, 3, 3);
    EXPECT_EQ(read.r, 132);
    EXPECT_EQ(read.g, 130);
    EXPECT_EQ(read.b, 132);
    EXPECT_FALSE(fillAt(10, 10, grey));
    EXPECT_FALSE(floodFill(canvas, -1, 0, read, kRed));
    EXPECT_FALSE(floodFill(canvas, 0, 64, read, kRed));
}

// One fill per press, each one undo step holding only what it painted; a
// fill that would change nothing records nothing.
TEST_F(FillTest, TheToolFillsOncePerPressAsOneUndoStep) {
    ASSERT_TRUE(canvas.newCanvas(320, 240));
    const Palette palette = startPalette();
    SDL_Rect wall{100, 0, 1, 240};
    SDL_FillRect(canvas.surface, &wall, mapped(kRed));
    pointer.x = 10;
    pointer.y = 10;
    press();
    EXPECT_EQ(step(TOOL_FILL).record, RecordOutcome::Recorded);
    EXPECT_EQ(surfacePixel(canvas.surface, 99, 200).g, 255);  // white left of the wall
    EXPECT_EQ(surfacePixel(canvas.surface, 101, 0).g, 0);
    EXPECT_LE(history.bytesHeld(), 100u * 240 * 2 + 4096);  // the filled part only
    chooseSwatch(pen, palette, 11);  // blue, still held: no second fill
    step(TOOL_FILL);
    EXPECT_EQ(surfacePixel(canvas.surface, 10, 10).b, 255);
    EXPECT_EQ(surfacePixel(canvas.surface, 10, 10).r, 255);
    press();
    step(TOOL_FILL);
    EXPECT_EQ(surfacePixel(canvas.surface, 10, 10).r, 0);
    EXPECT_EQ(history.steps(), 2u);
    press();  // blue on blue: no step
    EXPECT_EQ(step(TOOL_FILL).record, RecordOutcome::Nothing);
    EXPECT_EQ(history.steps(), 2u);
    EXPECT_EQ(history.undo(canvas), UndoOutcome::Undone);
    EXPECT_EQ(surfacePixel(canvas.surface, 10, 10).r, 255);

    // Right button held, the pointer below row 212 (toolbar hidden or not),
    // or a press that began on the toolbar: no fill.
    pointer.rightHeld = true;
    press();
    step(TOOL_FILL);
    pointer.rightHeld = false;
    toolbarShown = false;
    pointer.y = 213;
    press();
    step(TOOL_FILL);
    pointer.y = 10;
    press();
    pointer.origin = PressOrigin::Toolbar;
    step(TOOL_FILL);
    EXPECT_EQ(surfacePixel(canvas.surface, 10, 10).b, 255);
    EXPECT_EQ(surfacePixel(canvas.surface, 10, 10).r, 255);
    pointer.y = 212;
    press();
    step(TOOL_FILL);
    EXPECT_EQ(surfacePixel(canvas.surface, 10, 10).r, 0);
}
