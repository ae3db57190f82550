// Flood fill on a canvas of its own: region shapes, whole canvases of every size, agreement with a literal point-stack fill, its memory, the no-op refill, one fill per press as one exact undo step that saves only what the fill reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "paint/colours.h"
#include "paint/fill.h"
#include "paint_fixture.h"

namespace {

// The fill as the algorithm states it, one pixel read and written at a time
// through SDL's colour mapping, with a point stack; false when the stack
// grew past limit and the fill stopped there.
bool referenceFill(SDL_Surface* s, int cx, int cy, SDL_Color target, Rgb colour,
                   size_t limit) {
    if (cx < 0 || cx >= s->w || cy < 0 || cy >= s->h) return true;
    const Uint32 paint = SDL_MapRGB(s->format, colour.r, colour.g, colour.b);
    Uint8 r, g, b;
    SDL_GetRGB(paint, s->format, &r, &g, &b);
    if (r == target.r && g == target.g && b == target.b) return true;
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
        if (stack.size() > limit) return false;
    }
    return true;
}

// The limit of the earlier point-stack fill, which stopped silently there.
constexpr size_t kOldStackLimit = 150000;

// Sets noise percent of the pixels to colour.
void sprinkle(SDL_Surface* s, int percent, Rgb colour, uint32_t seed) {
    const Uint32 value = SDL_MapRGB(s->format, colour.r, colour.g, colour.b);
    seedRandom(seed);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (nextRandom() % 100 < percent) writeRawPixel(s, x, y, value);
}

int countRaw(const SDL_Surface* s, Uint32 value) {
    int n = 0;
    for (int y = 0; y < s->h; ++y) {
        if (s->format->BytesPerPixel == 2) {  // the canvas: read rows directly
            const auto* row = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(s->pixels) +
                                                              y * s->pitch);
            n += static_cast<int>(std::count(row, row + s->w, static_cast<Uint16>(value)));
            continue;
        }
        for (int x = 0; x < s->w; ++x) n += readRawPixel(s, x, y) == value;
    }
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
const Rgb kBlue{0, 0, 255};

}  // namespace

class FillTest : public PaintEngineTest {
protected:
    Uint32 mapped(Rgb c) const { return SDL_MapRGB(canvas.surface->format, c.r, c.g, c.b); }
    bool fillAt(int x, int y, Rgb colour) {
        return floodFill(canvas, x, y, surfacePixel(canvas.surface, x, y), paintWith(canvas, colour));
    }
    // A press of the fill tool at canvas point (x, y), scrolled into view.
    RecordOutcome toolFillAt(int x, int y, Rgb colour) {
        pen.firstColor = colour;
        canvas.scrollX = x - 10;
        canvas.scrollY = y - 10;
        pointer.x = pointer.y = 10;
        press();
        return step(TOOL_FILL).record;
    }
    SDL_Surface* snapshot() const { return SDL_ConvertSurface(canvas.surface, canvas.surface->format, 0); }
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

// One-colour canvases of every size up to the largest, filled from corners,
// borders and the centre, are covered whole.
// An ink other than plain paint gets the fill's runs through its own call:
// the same pixels, each run once.
TEST_F(FillTest, AnInkThatIsNotPlainPutsTheSameRuns) {
    ASSERT_TRUE(canvas.newCanvas(64, 48));
    sprinkle(canvas.surface, 35, kBlue, 5);
    SDL_Surface* noisy = SDL_DisplayFormat(canvas.surface);
    ASSERT_NE(noisy, nullptr);
    ASSERT_TRUE(fillAt(30, 20, kRed));
    SDL_Surface* plain = SDL_DisplayFormat(canvas.surface);
    ASSERT_NE(plain, nullptr);
    SDL_BlitSurface(noisy, nullptr, canvas.surface, nullptr);
    static int runs, pixels;
    runs = pixels = 0;
    Ink counting = paintWith(canvas, kRed);
    counting.plain = false;
    counting.apply = [](const Ink& ink, int64_t y, int64_t from, int64_t to) {
        ++runs;
        pixels += static_cast<int>(to - from + 1);
        paintRun(ink, y, from, to);
    };
    ASSERT_TRUE(floodFill(canvas, 30, 20, surfacePixel(noisy, 30, 20), counting));
    EXPECT_EQ(countDifferences(canvas.surface, plain), 0);
    EXPECT_GT(runs, 10);
    EXPECT_EQ(pixels, countRaw(canvas.surface, mapped(kRed)));
    SDL_FreeSurface(noisy);
    SDL_FreeSurface(plain);
}

TEST_F(FillTest, WholeCanvasOfAnySizeFromAnyPoint) {
    struct Case { int w, h; std::vector<std::pair<int, int>> starts; };
    const Case cases[] = {
        {1, 1, {{0, 0}}},
        {1, 300, {{0, 150}, {0, 0}}},
        {300, 1, {{299, 0}, {0, 0}}},
        {320, 240, {{0, 0}, {160, 120}, {319, 239}}},
        {640, 480, {{0, 0}, {320, 240}, {639, 17}}},
        {4096, 4096, {{0, 4095}, {4095, 1234}}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(canvas.newCanvas(c.w, c.h));
        for (size_t i = 0; i < c.starts.size(); ++i) {
            const auto [x, y] = c.starts[i];
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " from " << x << "," << y);
            const Rgb colour = i % 2 == 0 ? kWhite : kRed;
            ASSERT_TRUE(fillAt(x, y, colour));
            EXPECT_EQ(countRaw(canvas.surface, mapped(colour)), c.w * c.h);
        }
    }
}

// Wherever the literal point-stack fill finishes within its old limit, the
// result is the same pixel for pixel; where that limit stopped it, the fill
// still equals the literal algorithm run without a limit. Covers starts on
// the border, regions cut into many pieces, a start pixel that does not
// match the target, and surfaces of 2, 3 and 4 bytes per pixel.
TEST_F(FillTest, MatchesTheLiteralAlgorithmPixelForPixel) {
    struct Case {
        int w, h, x, y;
        int noise;                 // percent of the pixels in a second colour
        bool oldLimitFinishes;     // whether the old limit let the literal fill finish
        bool representableTarget;  // false: a target no pixel reports
    };
    const Case cases[] = {
        {320, 240, 100, 100, 35, true, true},
        {320, 240, 7, 200, 55, true, true},
        {320, 240, 0, 0, 30, true, true},
        {320, 240, 319, 120, 30, true, true},
        {320, 240, 160, 239, 20, true, true},
        {320, 240, 50, 50, 0, true, false},  // only the start pixel is painted
        {640, 480, 0, 0, 0, false, true},
        {640, 480, 320, 240, 0, false, true},
        {1024, 768, 1023, 400, 25, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " from " << c.x << "," << c.y);
        ASSERT_TRUE(canvas.newCanvas(c.w, c.h));
        sprinkle(canvas.surface, c.noise, kBlue, 11);
        SDL_Surface* expected = SDL_DisplayFormat(canvas.surface);
        ASSERT_NE(expected, nullptr);
        SDL_Color target = surfacePixel(canvas.surface, c.x, c.y);
        if (!c.representableTarget) target = SDL_Color{128, 128, 128, 0};
        const bool finished = referenceFill(expected, c.x, c.y, target, kRed,
                                            c.oldLimitFinishes ? kOldStackLimit : SIZE_MAX);
        ASSERT_TRUE(finished);
        floodFill(canvas, c.x, c.y, target, paintWith(canvas, kRed));
        EXPECT_EQ(countDifferences(canvas.surface, expected), 0);
        if (!c.representableTarget) {
            EXPECT_EQ(countRaw(canvas.surface, mapped(kRed)), 1);
        }
        SDL_FreeSurface(expected);
    }

    // The same fills on surfaces of other depths.
    for (int bits : {16, 24, 32}) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        SDL_Surface* s =
            bits == 16 ? SDL_CreateRGBSurface(0, 150, 100, 16, 0x7C00, 0x03E0, 0x001F, 0)
                       : SDL_CreateRGBSurface(0, 150, 100, bits, redMask, greenMask, blueMask, 0);
        ASSERT_NE(s, nullptr);
        sprinkle(s, 35, kBlue, 5);
        SDL_Surface* expected = SDL_ConvertSurface(s, s->format, 0);
        ASSERT_NE(expected, nullptr);
        const SDL_Color target = surfacePixel(s, 75, 50);
        ASSERT_TRUE(referenceFill(expected, 75, 50, target, kRed, kOldStackLimit));
        EXPECT_GT(fillSurface(s, 75, 50, target, SDL_MapRGB(s->format, 255, 0, 0)), 0u);
        EXPECT_EQ(countDifferences(s, expected), 0);
        SDL_FreeSurface(expected);
        SDL_FreeSurface(s);
    }
}

// The runs waiting to be scanned stay within the canvas's width plus height
// on pictures where a depth-first order piles them up: dotted regions, and a
// corridor winding down the canvas.
TEST_F(FillTest, WaitingRunsStayWithinWidthPlusHeight) {
    ASSERT_TRUE(canvas.newCanvas(2048, 1536));
    SDL_Surface* s = canvas.surface;
    const Uint32 wall = mapped(kBlue);
    const Uint32 red = mapped(kRed);
    for (int percent : {0, 10, 20, 30}) {
        SCOPED_TRACE(testing::Message() << percent << " % dots");
        SDL_FillRect(s, nullptr, 0);
        sprinkle(s, percent, kBlue, 3);
        writeRawPixel(s, 0, 0, 0);
        const size_t peak = fillSurface(s, 0, 0, SDL_Color{0, 0, 0, 0}, red);
        EXPECT_GT(peak, 0u);
        EXPECT_LE(peak, static_cast<size_t>(s->w + s->h));
        EXPECT_EQ(readRawPixel(s, 0, 0), red);
    }
    // Every other row is a wall with a gap at alternating ends.
    SDL_FillRect(s, nullptr, 0);
    for (int y = 1; y < s->h; y += 2)
        for (int x = 0; x < s->w; ++x)
            if (x != ((y / 2) % 2 == 0 ? 0 : s->w - 1)) writeRawPixel(s, x, y, wall);
    const size_t peak = fillSurface(s, 1024, 0, SDL_Color{0, 0, 0, 0}, red);
    EXPECT_LE(peak, 4u);
    EXPECT_EQ(countRaw(s, red), s->w * s->h / 2 + s->h / 2);
}

TEST_F(FillTest, RefillWithTheStoredColourDoesNothing) {
    ASSERT_TRUE(canvas.newCanvas(64, 64));
    const Rgb grey{128, 128, 128};
    ASSERT_TRUE(fillAt(3, 3, grey));
    SDL_Color read = surfacePixel(canvas.surface, 3, 3);
    const SDL_Color stored = storedColour(canvas.surface->format, 128, 128, 128);
    EXPECT_EQ(read.r, stored.r);
    EXPECT_EQ(read.g, stored.g);
    EXPECT_EQ(read.b, stored.b);
    EXPECT_NE(read.r, 128);  // the low bits are filled in: not what was asked
    EXPECT_FALSE(fillAt(10, 10, grey));
    EXPECT_FALSE(floodFill(canvas, -1, 0, read, paintWith(canvas, kRed)));
    EXPECT_FALSE(floodFill(canvas, 0, 64, read, paintWith(canvas, kRed)));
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

// Undo and redo of a fill give back the pixels before and after it exactly,
// whatever tiles its region crosses: a 1x1 canvas, whole canvases whose
// sides are not tile multiples, dotted regions reaching irregularly into
// many tiles, a corridor winding through every row.
TEST_F(FillTest, UndoAndRedoOfAFillAreExact) {
    struct Case { int w, h, noise, x, y; bool corridor; };
    const Case cases[] = {
        {1, 1, 0, 0, 0, false},
        {200, 150, 0, 199, 0, false},
        {700, 300, 35, 350, 150, false},
        {1000, 700, 40, 3, 690, false},
        {300, 257, 0, 150, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " from " << c.x << "," << c.y);
        ASSERT_TRUE(canvas.newCanvas(c.w, c.h));
        history.clear();
        sprinkle(canvas.surface, c.noise, kBlue, 7);
        if (c.corridor)
            for (int y = 1; y < c.h; y += 2)
                for (int x = 0; x < c.w; ++x)
                    if (x != ((y / 2) % 2 == 0 ? 0 : c.w - 1))
                        writeRawPixel(canvas.surface, x, y, mapped(kBlue));
        writeRawPixel(canvas.surface, c.x, c.y, 0);  // the start is in the background
        SDL_Surface* before = snapshot();
        ASSERT_EQ(toolFillAt(c.x, c.y, kRed), RecordOutcome::Recorded);
        SDL_Surface* after = snapshot();
        EXPECT_GT(countDifferences(before, after), 0);
        EXPECT_EQ(history.undo(canvas), UndoOutcome::Undone);
        EXPECT_EQ(countDifferences(canvas.surface, before), 0);
        EXPECT_EQ(history.redo(canvas), UndoOutcome::Redone);
        EXPECT_EQ(countDifferences(canvas.surface, after), 0);
        EXPECT_EQ(history.undo(canvas), UndoOutcome::Undone);
        EXPECT_EQ(countDifferences(canvas.surface, before), 0);
        SDL_FreeSurface(before);
        SDL_FreeSurface(after);
    }
}

// A small fill on a big canvas asks memory for the tiles its region
// touches only; when that memory is refused part-way, the fill still
// covers its region, says so once, and the older steps stay.
TEST_F(FillTest, AFillSavesOnlyTheTilesItReaches) {
    ASSERT_TRUE(canvas.newCanvas(1024, 1024));
    SDL_Rect frame{499, 499, 102, 102};  // 100x100 inside, over 3x3 tiles
    SDL_FillRect(canvas.surface, &frame, mapped(kBlue));
    SDL_Rect inside{500, 500, 100, 100};
    SDL_FillRect(canvas.surface, &inside, 0);
    size_t asked = 0;
    history.setMemoryGate([&](size_t bytes) {
        asked += bytes;
        return true;
    });
    ASSERT_EQ(toolFillAt(550, 550, kWhite), RecordOutcome::Recorded);
    EXPECT_LE(asked, 9u * History::kTile * History::kTile * 2);
    EXPECT_EQ(countRaw(canvas.surface, mapped(kWhite)), 100 * 100);

    int allowed = 4;
    history.setMemoryGate([&](size_t) { return allowed-- > 0; });
    testing::internal::CaptureStderr();
    EXPECT_EQ(toolFillAt(550, 550, kRed), RecordOutcome::NoMemory);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "_Can't keep the last action for undo: not enough memory\n");
    EXPECT_EQ(countRaw(canvas.surface, mapped(kRed)), 100 * 100);
    EXPECT_EQ(history.steps(), 1u);
    history.setMemoryGate(nullptr);
    EXPECT_EQ(history.undo(canvas), UndoOutcome::Undone);  // the white fill's step
    EXPECT_EQ(readRawPixel(canvas.surface, 550, 550), 0u);
}
