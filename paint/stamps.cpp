// The stamp: one box or circle put with an ink, or the union of the stamps
// along a stroke's joining line put row by row.
#include "paint/stamps.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/drawing.h"
#include "paint/canvas.h"
#include "paint/inks.h"
#include "paint/tools.h"

namespace {

// Whether the box (x, y, w, h) touches the canvas.
bool touchesCanvas(const Canvas& canvas, int64_t x, int64_t y, int64_t w, int64_t h) {
    return w > 0 && h > 0 && x < canvas.width() && y < canvas.height() && x + w > 0 && y + h > 0;
}

// Half the width of each row of the engine's filled circle of radius r, by
// distance from the centre row, as its midpoint loop draws them.
std::vector<int64_t> circleHalfWidths(int r) {
    std::vector<int64_t> half(static_cast<size_t>(r) + 1, -1);
    midpointCircle(r, [&](int x, int y) {
        half[static_cast<size_t>(y)] = std::max<int64_t>(half[static_cast<size_t>(y)], x);
        half[static_cast<size_t>(x)] = std::max<int64_t>(half[static_cast<size_t>(x)], y);
    });
    return half;
}

// The union of filled stamps at the points of a line (its first point left
// out), one run a row: each row of a filled box or circle is one run, and
// along a line the runs of successive stamps on a row overlap or touch.
void fillStampRuns(const Ink& ink, const StampShape& shape, int64_t x0, int64_t y0, int64_t x1,
                   int64_t y1) {
    const Canvas& canvas = *ink.canvas;
    const int64_t above = shape.circle ? shape.radius : 0;
    const int64_t below = shape.circle ? shape.radius : shape.h - 1;
    const int64_t top = std::max<int64_t>(std::min(y0, y1) - above, 0);
    const int64_t bottom = std::min<int64_t>(std::max(y0, y1) + below, canvas.height() - 1);
    if (top > bottom || below < -above) return;
    const size_t rows = static_cast<size_t>(bottom - top + 1);
    std::vector<int64_t> left(rows, INT64_MAX), right(rows, INT64_MIN);
    const std::vector<int64_t> half =
        shape.circle ? circleHalfWidths(shape.radius) : std::vector<int64_t>();
    bool first = true;
    linePoints(x0, y0, x1, y1, [&](int64_t px, int64_t py) {
        if (first) {
            first = false;
            return;
        }
        const int64_t from = std::max(py - above, top), to = std::min(py + below, bottom);
        for (int64_t y = from; y <= to; ++y) {
            int64_t lo = px, hi = px + shape.w - 1;
            if (shape.circle) {
                const int64_t hw = half[static_cast<size_t>(std::llabs(y - py))];
                if (hw < 0) continue;
                lo = px - hw;
                hi = px + hw;
            }
            const size_t i = static_cast<size_t>(y - top);
            left[i] = std::min(left[i], lo);
            right[i] = std::max(right[i], hi);
        }
    });
    for (size_t i = 0; i < rows; ++i) {
        const int64_t lo = std::max<int64_t>(left[i], 0);
        const int64_t hi = std::min<int64_t>(right[i], canvas.width() - 1);
        if (lo > hi) continue;
        ink.run(top + static_cast<int64_t>(i), lo, hi);
    }
}

}  // namespace

StampShape stampShapeOf(bool eraser, const PenSettings& pen) {
    if (eraser) return {false, true, pen.eraserSize, pen.eraserSize, 0};
    if (isBoxShape(pen.shape)) return {false, pen.boxFilled, pen.boxWidth, pen.boxHeight, 0};
    return {true, pen.circleFilled, 0, 0, pen.circleRadius};
}

std::vector<StampRun> stampRuns(const StampShape& shape) {
    std::vector<StampRun> runs;
    if (!shape.circle) {
        const int64_t w = shape.w, h = shape.h;
        if (w <= 0 || h <= 0) return runs;
        for (int64_t dy = 0; dy < h; ++dy) {
            // An outline's top and bottom rows are whole; between them, its two sides.
            if (shape.filled || dy == 0 || dy == h - 1) {
                runs.push_back({dy, 0, w - 1});
            } else {
                runs.push_back({dy, 0, 0});
                runs.push_back({dy, w - 1, w - 1});
            }
        }
        return runs;
    }
    const int r = shape.radius;
    if (r < 0) return runs;
    if (shape.filled) {
        const std::vector<int64_t> half = circleHalfWidths(r);
        for (int64_t dy = -r; dy <= r; ++dy) {
            const int64_t hw = half[static_cast<size_t>(std::llabs(dy))];
            if (hw >= 0) runs.push_back({dy, -hw, hw});
        }
        return runs;
    }
    // The ring: the midpoint loop's points in their eight mirror images.
    midpointCircle(r, [&runs](int x, int y) {
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                runs.push_back({int64_t{sy} * y, int64_t{sx} * x, int64_t{sx} * x});
                runs.push_back({int64_t{sy} * x, int64_t{sx} * y, int64_t{sx} * y});
            }
    });
    return runs;
}

Area stampArea(const StampShape& shape, int64_t cx, int64_t cy) {
    if (!shape.circle) return {cx, cy, shape.w, shape.h};
    const int64_t r = shape.radius;
    return {cx - r, cy - r, 2 * r + 1, 2 * r + 1};
}

void stampAt(const Ink& ink, const StampShape& shape, int64_t cx, int64_t cy) {
    const Area a = stampArea(shape, cx, cy);
    if (shape.circle && shape.radius < 0) return;
    if (!touchesCanvas(*ink.canvas, a.x, a.y, a.w, a.h)) return;
    if (!shape.circle) {
        const int64_t right = cx + shape.w - 1, bottom = cy + shape.h - 1;
        if (shape.filled) {
            for (int64_t y = cy; y <= bottom; ++y) ink.run(y, cx, right);
            return;
        }
        // The top and bottom rows, then the sides strictly between them.
        ink.run(cy, cx, right);
        ink.run(bottom, cx, right);
        for (int64_t y = cy + 1; y < bottom; ++y) {
            ink.pixel(cx, y);
            ink.pixel(right, y);
        }
        return;
    }
    midpointCircle(shape.radius, [&](int x, int y) {
        if (shape.filled) {
            ink.run(cy - y, cx - x, cx + x);
            ink.run(cy + y, cx - x, cx + x);
            ink.run(cy - x, cx - y, cx + y);
            ink.run(cy + x, cx - y, cx + y);
            return;
        }
        ink.pixel(cx + x, cy + y);
        ink.pixel(cx + y, cy + x);
        ink.pixel(cx - x, cy + y);
        ink.pixel(cx - y, cy + x);
        ink.pixel(cx + x, cy - y);
        ink.pixel(cx + y, cy - x);
        ink.pixel(cx - x, cy - y);
        ink.pixel(cx - y, cy - x);
    });
}

void stampLine(const Ink& ink, const StampShape& shape, int64_t x0, int64_t y0, int64_t x1,
               int64_t y1) {
    if (!ink.canvas->hasPicture()) return;
    if (shape.circle ? shape.radius < 0 : (shape.w <= 0 || shape.h <= 0)) return;
    if (shape.filled) {
        fillStampRuns(ink, shape, x0, y0, x1, y1);
        return;
    }
    bool first = true;
    linePoints(x0, y0, x1, y1, [&](int64_t px, int64_t py) {
        if (first) {
            first = false;
            return;
        }
        stampAt(ink, shape, px, py);
    });
}

namespace {

StampShape pencilStamp(const PenSettings& pen) { return stampShapeOf(false, pen); }
StampShape eraserStamp(const PenSettings& pen) { return stampShapeOf(true, pen); }

}  // namespace

const PointShape kPencilStamp{pencilStamp, nullptr};
const PointShape kEraserStamp{eraserStamp, nullptr};
