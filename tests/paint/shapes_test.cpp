// The shapes tool's figures against plain references (Bresenham's line, the
// engine's own stamps along a one-pixel path, the geometry of a filled
// ellipse), and its step: the rubber band, the two ways of painting it, and
// the undo step it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <set>
#include <utility>
#include <vector>

#include "paint/shapes.h"
#include "paint_fixture.h"

namespace {

using Point = std::pair<int, int>;

const Rgb kWhite{255, 255, 255};

// The lit (non-black) pixels of a surface.
std::set<Point> litPixels(const SDL_Surface* s) {
    std::set<Point> lit;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (readRawPixel(s, x, y) != 0) lit.insert({x, y});
    return lit;
}

// The textbook integer line: one pixel per step of the longer axis, the
// other axis stepping when the error passes half a pixel.
std::set<Point> bresenham(int x0, int y0, int x1, int y1) {
    std::set<Point> out;
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    int err = 2 * minor - major;
    int x = x0, y = y0;
    for (int i = 0; i <= major; ++i) {
        out.insert({x, y});
        if (err >= 0) {
            if (xMajor) y += sy;
            else x += sx;
            err -= 2 * major;
        }
        err += 2 * minor;
        if (xMajor) x += sx;
        else y += sy;
    }
    return out;
}

}  // namespace

class Shapes : public PaintEngineTest {
protected:
    void SetUp() override {
        PaintEngineTest::SetUp();
        canvas.newCanvas(120, 90);
        canvas.scrollX = canvas.scrollY = 0;
    }
    SDL_Surface* blank(int w, int h) {
        SDL_Surface* s = SDL_DisplayFormat(canvas.surface);
        SDL_Surface* sized = SDL_CreateRGBSurface(0, w, h, s->format->BitsPerPixel, s->format->Rmask,
                                                  s->format->Gmask, s->format->Bmask, 0);
        SDL_FreeSurface(s);
        SDL_FillRect(sized, nullptr, 0);
        return sized;
    }
    // The figure painted on a fresh black canvas of w x h.
    std::set<Point> painted(const Figure& f, const StampShape& pen, int w = 120, int h = 90) {
        Canvas c;
        c.newCanvas(w, h);
        SDL_FillRect(c.surface, nullptr, 0);
        History hist;
        paintFigure(c, hist, f, pen, paintWith(c, kWhite));
        std::set<Point> lit = litPixels(c.surface);
        hist.clear();
        c.release();
        return lit;
    }
};

// Every 1-pixel line between two points is Bresenham's, in all octants and
// whichever end it starts from.
TEST_F(Shapes, OnePixelLinesAreBresenhams) {
    int checked = 0;
    for (int dx = -13; dx <= 13; ++dx)
        for (int dy = -9; dy <= 9; ++dy) {
            const Figure f{ShapeKind::Line, 50, 40, 50 + dx, 40 + dy};
            EXPECT_EQ(painted(f, kPixelPen), bresenham(50, 40, 50 + dx, 40 + dy)) << dx << "," << dy;
            ++checked;
        }
    EXPECT_EQ(checked, 27 * 19);
}

// Lines and outlines with any pen are the pencil's own stamps (the engine's
// rectangles and circles) at each point of their one-pixel path.
TEST_F(Shapes, OutlinesAreThePensStampsAlongTheOnePixelPath) {
    struct PenCase {
        PenShape shape;
        int size;  // box side or circle radius
    };
    const PenCase pens[] = {{PenShape::Box, 1},           {PenShape::Box, 3},
                            {PenShape::BoxOutline, 3},    {PenShape::BoxOutline, 5},
                            {PenShape::Circle, 2},        {PenShape::Circle, 5},
                            {PenShape::CircleOutline, 1}, {PenShape::CircleOutline, 4}};
    const Figure figures[] = {{ShapeKind::Line, 20, 20, 90, 47},  {ShapeKind::Line, 80, 60, 30, 15},
                              {ShapeKind::Rect, 60, 50, 25, 20},  {ShapeKind::Rect, 40, 40, 40, 40},
                              {ShapeKind::Ellipse, 20, 15, 95, 60}, {ShapeKind::Ellipse, 50, 30, 57, 33}};
    for (const PenCase& p : pens) {
        PenSettings pencil;
        pencil.shape = p.shape;
        pencil.boxFilled = p.shape == PenShape::Box;
        pencil.circleFilled = p.shape == PenShape::Circle;
        pencil.boxWidth = pencil.boxHeight = p.size;
        pencil.circleRadius = p.size;
        for (const Figure& f : figures) {
            SCOPED_TRACE(testing::Message() << "pen " << static_cast<int>(p.shape) << " size " << p.size
                                            << ", figure " << static_cast<int>(f.kind) << " " << f.x0
                                            << "," << f.y0);
            const std::set<Point> path = painted(f, kPixelPen);
            ASSERT_FALSE(path.empty());
            SDL_Surface* reference = blank(120, 90);
            for (const Point& q : path) engineStamp(reference, pencil, q.first, q.second, kWhite);
            EXPECT_EQ(painted(f, stampShapeOf(false, pencil)), litPixels(reference));
            SDL_FreeSurface(reference);
        }
    }
}

// Rectangles and filled rectangles are the box of the two points, both included.
TEST_F(Shapes, RectanglesAreTheBoxOfTheTwoPoints) {
    std::set<Point> box, frame;
    for (int y = 12; y <= 30; ++y)
        for (int x = 7; x <= 40; ++x) {
            box.insert({x, y});
            if (x == 7 || x == 40 || y == 12 || y == 30) frame.insert({x, y});
        }
    EXPECT_EQ(painted({ShapeKind::FilledRect, 40, 12, 7, 30}, kPixelPen), box);
    EXPECT_EQ(painted({ShapeKind::Rect, 7, 30, 40, 12}, kPixelPen), frame);
    EXPECT_EQ(painted({ShapeKind::Rect, 9, 9, 9, 9}, kPixelPen), (std::set<Point>{{9, 9}}));
}

// A filled ellipse: each row one run, centred, the same as its mirror row,
// never wider than the rows nearer the middle, inside its box and touching
// all four sides. Its outline covers its edge without a gap.
TEST_F(Shapes, EllipsesAreSymmetricInsideTheirBoxAndOutlinesHaveNoGaps) {
    const int sizes[] = {1, 2, 3, 4, 5, 7, 10, 16, 33, 80};
    for (int w : sizes)
        for (int h : sizes) {
            if (h > 80) continue;
            SCOPED_TRACE(testing::Message() << w << "x" << h);
            const int left = 5, top = 4, right = left + w - 1, bottom = top + h - 1;
            const std::set<Point> filled =
                painted({ShapeKind::FilledEllipse, right, bottom, left, top}, kPixelPen);
            std::vector<std::pair<int, int>> rows(static_cast<size_t>(h), {1 << 20, -1});
            for (const Point& p : filled) {
                ASSERT_TRUE(p.first >= left && p.first <= right && p.second >= top && p.second <= bottom);
                auto& row = rows[static_cast<size_t>(p.second - top)];
                row.first = std::min(row.first, p.first);
                row.second = std::max(row.second, p.first);
            }
            int widest = 0;
            for (int j = 0; j < h; ++j) {
                const auto& row = rows[static_cast<size_t>(j)];
                ASSERT_LE(row.first, row.second) << "row " << j << " is empty";
                EXPECT_EQ(row.second - row.first + 1,
                          static_cast<int>(std::count_if(filled.begin(), filled.end(), [&](const Point& p) {
                              return p.second == top + j;
                          })));                                           // one run
                EXPECT_EQ(row.first - left, right - row.second);       // centred
                EXPECT_EQ(row, rows[static_cast<size_t>(h - 1 - j)]);  // mirrored
                const int width = row.second - row.first + 1;
                if (j <= (h - 1) / 2) {
                    EXPECT_GE(width, widest);  // widening to the middle
                }
                widest = std::max(widest, width);
            }
            EXPECT_EQ(widest, w);  // touches the left and right sides; top and bottom rows are lit

            const std::set<Point> outline = painted({ShapeKind::Ellipse, left, top, right, bottom}, kPixelPen);
            // Inside the filled ellipse, and on every pixel of it with a
            // neighbour outside.
            for (const Point& p : outline) EXPECT_TRUE(filled.count(p)) << p.first << "," << p.second;
            for (const Point& p : filled) {
                const bool edge = !filled.count({p.first - 1, p.second}) || !filled.count({p.first + 1, p.second}) ||
                                  !filled.count({p.first, p.second - 1}) || !filled.count({p.first, p.second + 1});
                if (edge) {
                    EXPECT_TRUE(outline.count(p)) << p.first << "," << p.second;
                }
            }
            // One piece: every pixel reached from the first through 8-neighbours.
            std::set<Point> reached{*outline.begin()};
            std::queue<Point> todo;
            todo.push(*outline.begin());
            while (!todo.empty()) {
                const Point p = todo.front();
                todo.pop();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const Point n{p.first + dx, p.second + dy};
                        if (outline.count(n) && reached.insert(n).second) todo.push(n);
                    }
            }
            EXPECT_EQ(reached.size(), outline.size());
            if (w >= 5 && h >= 5) {
                EXPECT_LT(outline.size(), filled.size());  // hollow
            }
        }
}

// Points off the picture clip: the part on the canvas is what the same
// figure paints there on a larger picture.
TEST_F(Shapes, FiguresOffThePictureClip) {
    PenSettings pencil;
    pencil.shape = PenShape::Circle;
    pencil.circleRadius = 3;
    const Figure figures[] = {{ShapeKind::Line, -30, -10, 70, 100}, {ShapeKind::Rect, -5, 20, 130, 95},
                              {ShapeKind::Ellipse, -40, -40, 60, 50}, {ShapeKind::FilledEllipse, 100, 60, 200, 150},
                              {ShapeKind::FilledRect, -9, -9, -1, -1}};
    for (const Figure& f : figures) {
        SCOPED_TRACE(static_cast<int>(f.kind));
        const Figure moved{f.kind, f.x0 + 100, f.y0 + 100, f.x1 + 100, f.y1 + 100};
        std::set<Point> cut;
        for (const Point& p : painted(moved, stampShapeOf(false, pencil), 320, 290))
            if (p.first >= 100 && p.first < 220 && p.second >= 100 && p.second < 190)
                cut.insert({p.first - 100, p.second - 100});
        EXPECT_EQ(painted(f, stampShapeOf(false, pencil)), cut);
    }
}

TEST_F(Shapes, ShiftKeepsLinesTo45DegreesAndBoxesSquare) {
    struct Case {
        ShapeKind kind;
        int x1, y1;      // end, from (10, 10)
        int cx1, cy1;    // kept end
    };
    const Case cases[] = {
        {ShapeKind::Line, 40, 15, 40, 10},   {ShapeKind::Line, 13, -20, 10, -20},
        {ShapeKind::Line, 30, 28, 30, 30},   {ShapeKind::Line, -10, 27, -10, 30},
        {ShapeKind::Line, 10, 10, 10, 10},   {ShapeKind::Rect, 40, 20, 40, 40},
        {ShapeKind::FilledRect, 0, 30, -10, 30}, {ShapeKind::Ellipse, 5, -20, -20, -20},
        {ShapeKind::FilledEllipse, 12, 11, 12, 12},
    };
    for (const Case& c : cases) {
        int64_t x1 = c.x1, y1 = c.y1;
        constrainEnd(c.kind, 10, 10, x1, y1);
        EXPECT_EQ(x1, c.cx1) << static_cast<int>(c.kind) << " " << c.x1 << "," << c.y1;
        EXPECT_EQ(y1, c.cy1) << static_cast<int>(c.kind) << " " << c.x1 << "," << c.y1;
    }
}

// A drag: the figure follows the pointer on the preview layer and the
// picture stays untouched until the release paints it as one undo step
// holding only what it changed; undo takes it all back.
TEST_F(Shapes, ADragShowsTheBandThenPaintsOneUndoStep) {
    canvas.newCanvas(640, 480);
    canvas.scrollX = canvas.scrollY = 0;
    SDL_FillRect(canvas.surface, nullptr, 0);
    pen.shapeKind = ShapeKind::FilledEllipse;
    pointer.x = 30;
    pointer.y = 20;
    press();
    step(TOOL_SHAPES);
    for (int x = 40; x <= 100; x += 20) {
        pointer.x = x;
        pointer.y = x / 2;
        step(TOOL_SHAPES);
        ASSERT_EQ(preview.shapes.size(), 1u);
        const PreviewShape& shown = preview.shapes[0];
        EXPECT_EQ(shown.kind, PreviewKind::FilledEllipse);
        EXPECT_EQ(shown.x0, 30);
        EXPECT_EQ(shown.y0, 20);
        EXPECT_EQ(shown.x1, x);
        EXPECT_EQ(shown.y1, x / 2);
        EXPECT_TRUE(litPixels(canvas.surface).empty());
        EXPECT_FALSE(history.changing());
    }
    pointer.pressed = false;
    const ToolResult released = step(TOOL_SHAPES);
    EXPECT_EQ(released.record, RecordOutcome::Recorded);
    EXPECT_TRUE(preview.empty());
    EXPECT_FALSE(band.out);
    EXPECT_EQ(litPixels(canvas.surface), painted({ShapeKind::FilledEllipse, 30, 20, 100, 50}, kPixelPen, 640, 480));
    EXPECT_EQ(history.steps(), 1u);
    // 71 x 31 pixels of 2 bytes, and a little bookkeeping.
    EXPECT_LE(history.bytesHeld(), 71u * 31u * 2u + 1024u);
    EXPECT_GE(history.bytesHeld(), 71u * 31u);
    history.undo(canvas);
    EXPECT_TRUE(litPixels(canvas.surface).empty());
}

// With the A button: a press sets the first point, its release paints
// nothing, the band follows the pointer, and the next press paints it.
// Another tool takes a band in unpainted.
TEST_F(Shapes, TheAButtonTakesTwoPressesAndAnotherToolDropsTheBand) {
    SDL_FillRect(canvas.surface, nullptr, 0);
    pen.shapeKind = ShapeKind::Rect;
    auto pressA = [&] {
        press();
        pointer.byButton = true;
        step(TOOL_SHAPES);
        pointer.pressed = false;
    };
    pointer.x = 10;
    pointer.y = 12;
    pressA();
    step(TOOL_SHAPES);
    for (int i = 0; i < 5; ++i) {
        pointer.x += 4;
        pointer.y += 3;
        step(TOOL_SHAPES);
    }
    EXPECT_TRUE(band.out);
    EXPECT_EQ(preview.shapes.size(), 1u);
    EXPECT_TRUE(litPixels(canvas.surface).empty());
    pressA();
    EXPECT_FALSE(band.out);
    EXPECT_EQ(litPixels(canvas.surface), painted({ShapeKind::Rect, 10, 12, 30, 27}, kPixelPen));
    EXPECT_EQ(history.steps(), 1u);

    // A band dropped by choosing the pencil paints nothing.
    SDL_FillRect(canvas.surface, nullptr, 0);
    pressA();
    pointer.x = 60;
    step(TOOL_SHAPES);
    EXPECT_TRUE(band.out);
    step(TOOL_PENCIL);
    EXPECT_FALSE(band.out);
    EXPECT_TRUE(preview.empty());
    EXPECT_TRUE(litPixels(canvas.surface).empty());
    EXPECT_EQ(history.steps(), 1u);
}

// Shift+click with the pencil or the eraser: a line from the last stroke's end.
TEST_F(Shapes, ShiftClickDrawsALineFromTheLastStrokesEnd) {
    SDL_FillRect(canvas.surface, nullptr, 0);
    pointer.x = 10;
    pointer.y = 10;
    press();
    step(TOOL_PENCIL);
    pointer.pressed = false;
    step(TOOL_PENCIL);
    pointer.x = 40;
    pointer.y = 22;
    pointer.constrain = true;
    press();
    step(TOOL_PENCIL);
    pointer.pressed = false;
    step(TOOL_PENCIL);
    EXPECT_EQ(litPixels(canvas.surface), bresenham(10, 10, 40, 22));
    EXPECT_EQ(history.steps(), 2u);
    // Without Shift a click is a dot.
    pointer.constrain = false;
    pointer.x = 60;
    pointer.y = 50;
    press();
    step(TOOL_PENCIL);
    EXPECT_EQ(litPixels(canvas.surface).size(), bresenham(10, 10, 40, 22).size() + 1);
}
