// The stamp, the point shape of the pencil, the eraser and the shapes
// tool: its pixels, and stamps put with an ink alone or along the joining
// line of a stroke; and the points of a line. Plain functions on numbers
// and an ink.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include "paint/pens.h"

struct Ink;

// A rectangle in canvas coordinates, wide enough for points far off the canvas.
struct Area {
    int64_t x, y, w, h;
};

// What one stamp of the pencil or the eraser at (0, 0) covers: a box from
// its top-left corner, or a circle round its centre.
struct StampShape {
    bool circle;
    bool filled;
    int64_t w, h;   // box
    int radius;     // circle
    bool operator==(const StampShape& o) const {
        return circle == o.circle && filled == o.filled && w == o.w && h == o.h && radius == o.radius;
    }
};

// A one-pixel pen: what a plain line or outline is drawn with.
constexpr StampShape kPixelPen{false, true, 1, 1, 0};

// One run of a stamp: the columns from..to of the row dy below the stamp's
// point (both relative to the point).
struct StampRun {
    int64_t dy, from, to;
};
// The pixels a stamp of shape covers, as runs; a row may hold several runs,
// which may overlap. The same pixels stampAt paints.
std::vector<StampRun> stampRuns(const StampShape& shape);

// The stamp of the eraser (eraser true) or of the pencil's pen.
StampShape stampShapeOf(bool eraser, const PenSettings& pen);
// What a stamp of shape at canvas point (cx, cy) covers.
Area stampArea(const StampShape& shape, int64_t cx, int64_t cy);

// The points of the line from (x0, y0) to (x1, y1), both ends included,
// one per step of the longer axis (Bresenham).
template <typename Visit>
void linePoints(int64_t x0, int64_t y0, int64_t x1, int64_t y1, Visit visit) {
    const int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
    const int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    for (;;) {
        visit(x0, y0);
        if (x0 == x1 && y0 == y1) return;
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Puts the stamp of shape at canvas point (cx, cy) with ink: a box's rows
// (an outline's top, bottom and sides), a circle's rows or its ring's
// points as the midpoint loop gives them. A stamp that does not touch the
// canvas is skipped, so that points far off it never reach it.
void stampAt(const Ink& ink, const StampShape& shape, int64_t cx, int64_t cy);
// The joining line of a stroke: stamps of shape at every point of the line
// from (x0, y0) to (x1, y1) but the first, which the last stamp covered.
// Filled stamps are put as their union row by row, each pixel once.
void stampLine(const Ink& ink, const StampShape& shape, int64_t x0, int64_t y0, int64_t x1,
               int64_t y1);
