// Pen stamps, pen shapes, the painting condition and the airbrush, on a canvas of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "engine/random.h"
#include "paint/pens.h"
#include "paint/stamps.h"
#include "paint/tools.h"
#include "paint_fixture.h"

namespace {

// Counts the pixels that are not zero and keeps their bounding box. The minimums start at 1 << 30
// and the maximums at -1, so the first lit pixel sets all four. On a blank surface they stay at
// those values, so a width taken from them only means something when count is above zero.
struct Lit {
    int count = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

// Scans every pixel row by row. Any pixel whose raw value is not zero counts as lit, whatever its
// colour, since each test starts on a fresh canvas that reads as zero.
Lit litPixels(const SDL_Surface* s) {
    Lit l;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (readRawPixel(s, x, y) != 0) {
                ++l.count;
                l.minX = std::min(l.minX, x);
                l.minY = std::min(l.minY, y);
                l.maxX = std::max(l.maxX, x);
                l.maxY = std::max(l.maxY, y);
            }
    return l;
}

// Uses the same lit test as litPixels but keeps the coordinates, so two paintings can be compared
// point for point rather than only by count and box.
std::set<std::pair<int, int>> litSet(const SDL_Surface* s) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (readRawPixel(s, x, y) != 0) out.insert({x, y});
    return out;
}

const Rgb kWhite{255, 255, 255};

}  // namespace

using StampTest = PaintEngineTest;

TEST_F(StampTest, PencilAndEraserShapes) {
    // count is the expected number of lit pixels and width the expected bounding-box width. Types
    // follow PenShape's order, which the stepping test below walks: 0 box, 1 circle, 2 circle
    // outline, 3 box outline.
    struct Case { int penType, size; bool filled; int count, width; };
    const Case cases[] = {
        {3, 1, false, 1, 1}, {3, 2, false, 4, 2}, {3, 3, false, 8, 3}, {0, 3, true, 9, 3},
        {1, 4, true, 61, 9}, {2, 4, false, 24, 9}, {1, 0, true, 1, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(canvas.newCanvas(40, 40));
        pen = PenSettings{};
        // Both the box and the circle sizes get the same value, so whichever one the shape reads,
        // the case's size applies. For example, a filled circle of radius 4 lights 61 pixels
        // across 2 * 4 + 1 = 9 columns.
        pen.shape = static_cast<PenShape>(c.penType);
        pen.boxWidth = pen.boxHeight = c.size;
        pen.boxFilled = c.filled;
        pen.circleRadius = c.size;
        pen.circleFilled = c.filled;
        stampPen(pen, 20, 20, kWhite);
        Lit l = litPixels(canvas.surface);
        EXPECT_EQ(l.count, c.count) << "type " << c.penType << " size " << c.size;
        EXPECT_EQ(l.maxX - l.minX + 1, c.width);
        // Boxes grow from their top-left corner, circles around their centre.
        const bool box = c.penType == 0 || c.penType == 3;
        // A 3-pixel box at (20, 20) spans 20..22. A radius-4 circle at (20, 20) spans 16..24. A
        // radius-0 circle gives 20 either way.
        EXPECT_EQ(l.minX, box ? 20 : 20 - c.size);
        EXPECT_EQ(l.minY, box ? 20 : 20 - c.size);
        if (c.penType == 3 && c.size == 3) {
            EXPECT_EQ(readRawPixel(canvas.surface, 21, 21), 0u);  // the ring's centre
        }
        if (c.penType == 2) {
            EXPECT_EQ(readRawPixel(canvas.surface, 20, 20), 0u);
        }
    }

    // The eraser's square is filled and starts at its top-left corner. With the default settings
    // it covers 10..14 on both axes, 25 pixels, in the colour passed in, here red.
    ASSERT_TRUE(canvas.newCanvas(40, 40));
    pen = PenSettings{};
    stampPen(pen, 10, 10, Rgb{255, 0, 0}, true);
    Lit l = litPixels(canvas.surface);
    EXPECT_EQ(l.count, 25);
    EXPECT_EQ(l.minX, 10);
    EXPECT_EQ(l.maxX, 14);
    EXPECT_EQ(l.minY, 10);
    EXPECT_EQ(l.maxY, 14);
    EXPECT_EQ(surfacePixel(canvas.surface, 12, 12).r, 255);
    EXPECT_EQ(surfacePixel(canvas.surface, 12, 12).g, 0);
}

// Stamps put through the canvas are the engine's rectangles and circles
// pixel for pixel, for every pen, in the middle and across each edge.
TEST_F(StampTest, StampsAreTheEnginesRectanglesAndCircles) {
    const Rgb colour{200, 100, 50};
    // The points are the middle, the top-left corner, partly off the left, hard against the
    // bottom-right, partly off the top, and wholly off the right of a 40-pixel canvas.
    const int points[][2] = {{20, 20}, {0, 0}, {-2, 15}, {38, 39}, {15, -3}, {41, 20}};
    Canvas reference;
    for (int shape = 0; shape < 5; ++shape) {  // PenShape's four, then the eraser
        for (int size : {0, 1, 2, 3, 6}) {
            PenSettings with;
            with.shape = static_cast<PenShape>(shape % 4);
            with.boxFilled = with.shape == PenShape::Box;
            with.circleFilled = with.shape == PenShape::Circle;
            with.boxWidth = size;
            // Boxes are one row taller than they are wide, so width and height cannot stand in for
            // each other and still match the reference.
            with.boxHeight = size + 1;
            with.circleRadius = size;
            with.eraserSize = size;
            for (const auto& p : points) {
                ASSERT_TRUE(canvas.newCanvas(40, 40));
                ASSERT_TRUE(reference.newCanvas(40, 40));
                stampPen(with, p[0], p[1], colour, shape == 4);
                engineStamp(reference.surface, with, p[0], p[1], colour, shape == 4);
                int differ = 0, lit = 0;
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 40; ++x) {
                        differ += readRawPixel(canvas.surface, x, y) != readRawPixel(reference.surface, x, y);
                        lit += readRawPixel(canvas.surface, x, y) != 0;
                    }
                EXPECT_EQ(differ, 0) << "shape " << shape << " size " << size << " at " << p[0]
                                     << "," << p[1];
                // Only at (20, 20) with a size above zero is the stamp wholly on the canvas and
                // visible. This keeps two blank canvases from passing the comparison trivially.
                if (p[0] == 20 && size > 0) {
                    EXPECT_GT(lit, 0);
                }
            }
        }
    }
}

// A canvas point far outside must not wrap round in 16-bit coordinates.
TEST_F(StampTest, FarOffCanvasStampsNothing) {
    ASSERT_TRUE(canvas.newCanvas(40, 40));
    pen.boxWidth = pen.boxHeight = 3;
    // 65536 + 10 is 10 once cut to 16 bits, so any wrap would light pixels near (10, 10) on this
    // canvas.
    stampPen(pen, 65536 + 10, 10, kWhite);
    stampPen(pen, 10, -65536 + 10, kWhite, true);
    pen.shape = PenShape::Circle;
    stampPen(pen, 10, 65536 + 10, kWhite);
    EXPECT_EQ(litPixels(canvas.surface).count, 0);
}

// A joined line of stamps paints exactly the stamps at each of its points
// but the first, for every pen, in every direction, partly off the canvas.
// The points are those a 1-pixel outline box marks one by one: one a step
// of the longer axis, ending at the end point.
TEST_F(StampTest, LinesPaintTheirPointsStamps) {
    struct Pen { int tool; PenShape shape; int size; };
    const Pen pens[] = {{TOOL_PENCIL, PenShape::Box, 1},        {TOOL_PENCIL, PenShape::Box, 4},
                        {TOOL_PENCIL, PenShape::BoxOutline, 3}, {TOOL_PENCIL, PenShape::Circle, 0},
                        {TOOL_PENCIL, PenShape::Circle, 5},     {TOOL_PENCIL, PenShape::CircleOutline, 4},
                        {TOOL_ERASER, PenShape::Box, 5},        {TOOL_PENCIL, PenShape::Box, 0}};
    const int ends[][2] = {{30, 0}, {30, 7}, {11, 25}, {0, 30}, {-9, 28},
                           {-30, -4}, {-6, -30}, {17, -17}, {0, 0}};
    for (const auto& end : ends) {
        // With x0 at 2, the ends with a negative x carry the line past the left edge. For example,
        // -30 ends at x = -28.
        for (int x0 : {20, 2}) {  // in the middle, and crossing the left edge
            const int y0 = 30, x1 = x0 + end[0], y1 = y0 + end[1];
            // The marks, on a larger canvas with the line moved by (80, 80).
            ASSERT_TRUE(canvas.newCanvas(200, 200));
            PenSettings marker;
            marker.shape = PenShape::BoxOutline;
            marker.boxFilled = false;
            stampLine(paintWith(canvas, kWhite), stampShapeOf(false, marker), x0 + 80, y0 + 80,
                      x1 + 80, y1 + 80);
            std::set<std::pair<int, int>> points;
            for (auto q : litSet(canvas.surface)) points.insert({q.first - 80, q.second - 80});
            // The start point is not marked, so a line of (30, 7) gives 30 marks and the (0, 0)
            // end gives none. The joined line must then paint nothing.
            EXPECT_EQ(points.size(), static_cast<size_t>(std::max(std::abs(end[0]), std::abs(end[1]))));
            if (!points.empty()) {
                EXPECT_EQ(points.count({x1, y1}), 1u);
            }
            for (const Pen& p : pens) {
                pen = PenSettings{};
                pen.shape = p.shape;
                pen.boxFilled = p.shape == PenShape::Box;
                pen.circleFilled = p.shape == PenShape::Circle;
                pen.boxWidth = pen.boxHeight = p.size;
                pen.circleRadius = p.size;
                pen.eraserSize = p.size;
                ASSERT_TRUE(canvas.newCanvas(60, 60));
                // The joined line is painted first. The same pen is then stamped at each marked
                // point alone on a fresh canvas, and the two sets of lit pixels must be equal.
                stampLine(paintWith(canvas, kWhite), stampShapeOf(p.tool == TOOL_ERASER, pen), x0,
                          y0, x1, y1);
                const std::set<std::pair<int, int>> joined = litSet(canvas.surface);
                ASSERT_TRUE(canvas.newCanvas(60, 60));
                for (auto q : points) {
                    stampPen(pen, q.first, q.second, kWhite, p.tool == TOOL_ERASER);
                }
                EXPECT_EQ(joined, litSet(canvas.surface))
                    << "tool " << p.tool << " shape " << static_cast<int>(p.shape) << " size "
                    << p.size << " to " << end[0] << "," << end[1] << " from x " << x0;
            }
        }
    }
}

// From the default box, -1 wraps round to the box outline and +1 walks box, circle, circle
// outline. Each step sets the fill flag of the shape it lands on and leaves the other flag alone,
// so boxFilled is still true at the end.
TEST(PenShapes, StepRoundBothWaysAndSetTheFillFlags) {
    PenSettings pen;
    stepPenShape(pen, -1);
    EXPECT_EQ(pen.shape, PenShape::BoxOutline);
    EXPECT_FALSE(pen.boxFilled);
    stepPenShape(pen, 1);
    EXPECT_EQ(pen.shape, PenShape::Box);
    EXPECT_TRUE(pen.boxFilled);
    stepPenShape(pen, 1);
    EXPECT_EQ(pen.shape, PenShape::Circle);
    EXPECT_TRUE(pen.circleFilled);
    stepPenShape(pen, 1);
    EXPECT_EQ(pen.shape, PenShape::CircleOutline);
    EXPECT_FALSE(pen.circleFilled);
    EXPECT_TRUE(pen.boxFilled);
}

using ToolStepTest = PaintEngineTest;

TEST_F(ToolStepTest, PaintingConditionRowColourAndRightButton) {
    struct Case { bool toolbar; int y; int colour; bool right; bool painted; };
    // Row 212 paints and row 213, the toolbar's top, does not, unless the toolbar is hidden.
    // Holding the right button blocks colour 1 only. Colour 2 paints whether or not it is held.
    const Case cases[] = {
        {true, 212, 1, false, true},  {true, 213, 1, false, false}, {false, 213, 1, false, true},
        {true, 100, 1, true, false},  {true, 100, 2, true, true},   {true, 100, 2, false, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(canvas.newCanvas(320, 240));
        toolbarShown = c.toolbar;
        pointer.x = 50;
        pointer.y = c.y;
        pen.activeColour = c.colour;
        pen.secondColor = Rgb{255, 0, 0};
        pointer.rightHeld = c.right;
        press();
        EXPECT_EQ(step(TOOL_PENCIL).outcome, ToolOutcome::None);
        Lit l = litPixels(canvas.surface);
        EXPECT_EQ(l.count, c.painted ? 1 : 0) << "y " << c.y << " colour " << c.colour;
        if (c.painted) {
            EXPECT_EQ(l.minX, 50);
            EXPECT_EQ(l.minY, c.y);
            // Green tells the two colours apart: 255 for colour 1 and 0 for the red second colour.
            EXPECT_EQ(surfacePixel(canvas.surface, 50, c.y).g, c.colour == 1 ? 255 : 0);
        }
        pointer.pressed = false;
        step(TOOL_PENCIL);  // the stroke ends with its press
        EXPECT_FALSE(stroke.active);
        // A step is kept only for a stroke that painted. The history is cleared so each case
        // counts from zero.
        EXPECT_EQ(history.steps(), c.painted ? 1u : 0u);
        history.clear();
    }
    pointer.y = 20;
    ASSERT_TRUE(canvas.newCanvas(320, 240));
    // The pointer is not pressed here, since the last case released it, so these steps paint
    // nothing.
    step(TOOL_PENCIL);
    step(TOOL_ERASER);
    // Held down on a press that began elsewhere: nothing either.
    pointer.pressed = true;
    pointer.origin = PressOrigin::Toolbar;
    step(TOOL_PENCIL);
    step(TOOL_ERASER);
    step(TOOL_AIRBRUSH);
    EXPECT_EQ(litPixels(canvas.surface).count, 0);
}

TEST_F(ToolStepTest, AirbrushSizeOneLandsOnThePoint) {
    ASSERT_TRUE(canvas.newCanvas(320, 240));
    canvas.zoom = 2.0;
    canvas.scrollX = 10;
    canvas.scrollY = 4;
    pen.airbrushSize = 1;
    press();
    pointer.x = 31;
    pointer.y = 41;
    for (int i = 0; i < 50; ++i) step(TOOL_AIRBRUSH);
    auto lit = litSet(canvas.surface);
    ASSERT_EQ(lit.size(), 1u);
    // The canvas point is the screen point plus the scroll, over the zoom: (31 + 10) / 2 = 20.5
    // truncates to 20, and (41 + 4) / 2 = 22.5 to 22. With size 1, all 50 sprays land on that one
    // pixel.
    EXPECT_EQ(*lit.begin(), std::make_pair(20, 22));  // trunc(15.5 + 5), trunc(20.5 + 2)
}

// Dots are predicted from the same random draws; the draws are made in every
// call, also while the pen is up; dots left of or above the canvas are dropped.
TEST_F(ToolStepTest, AirbrushAtTheCornerDropsNegativeDots) {
    ASSERT_TRUE(canvas.newCanvas(320, 240));
    canvas.resetScroll();
    pen.airbrushSize = 4;
    pointer.x = 0;
    pointer.y = 0;
    seedRandom(7);
    std::set<std::pair<int, int>> expected;
    // The expected dots are rebuilt from the same seed: one angle draw and one distance draw per
    // call. Truncating the distance keeps it in 0..3.
    for (int i = 0; i < 400; ++i) {
        const float a = randomFloat(0.0f, 6.2831855f);
        const int d = static_cast<int>(randomFloat(0.0f, 4.0f));
        // The draws above come before this skip, matching sprayDot, which draws even while the pen
        // is up, so the sequence stays in step.
        if (i % 3 == 2) continue;  // pen up
        const int x = static_cast<int>(d * std::cos(static_cast<double>(a)));
        const int y = static_cast<int>(d * std::sin(static_cast<double>(a)));
        // Casting to int truncates toward zero, so a dot that would land left of or above the
        // canvas has a negative coordinate and is dropped.
        if (x >= 0 && y >= 0) expected.insert({x, y});
    }
    // Reseeding lines up the real run's draws with the prediction. The stroke and the canvas
    // origin are set directly instead of through press().
    seedRandom(7);
    stroke.active = true;
    stroke.tool = TOOL_AIRBRUSH;
    pointer.origin = PressOrigin::Canvas;
    for (int i = 0; i < 400; ++i) {
        pointer.pressed = i % 3 != 2;
        sprayDot(context(), paintWith(canvas, pen.colorInUse()));
    }
    auto lit = litSet(canvas.surface);
    EXPECT_EQ(lit, expected);
    EXPECT_GT(lit.size(), 4u);
    // With distances below 4 from the corner, every dot must lie within 0..3 on both axes.
    for (auto p : lit) EXPECT_TRUE(p.first <= 3 && p.second <= 3);
}

TEST(Airbrush, RandomFloatFollowsTheGenerator) {
    seedRandom(3);
    const int32_t r = nextRandom();
    seedRandom(3);
    // After reseeding, the first randomFloat must be the first nextRandom scaled by 2^31 into the
    // span: 2 + 4 * r / 2147483648. So each randomFloat uses exactly one draw.
    EXPECT_EQ(randomFloat(2.0f, 6.0f), 2.0f + 4.0f * (static_cast<float>(r) / 2147483648.0f));
    for (int i = 0; i < 10000; ++i) {
        const float v = randomFloat(-1.0f, 1.0f);
        ASSERT_TRUE(v >= -1.0f && v <= 1.0f) << v;
    }
}
