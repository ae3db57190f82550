// The pencil's and the eraser's stamps: one box or circle, or the union
// of the stamps along a line painted row by row.
#include "paint/stamps.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/drawing.h"
#include "engine/engine.h"
#include "paint/tools.h"

namespace {

uint16_t component(int v) { return static_cast<uint16_t>(v); }

// Whether the box (x, y, w, h) touches the surface. A stamp that does not is
// skipped, so that coordinates far off the canvas never wrap around in the
// 16-bit rectangle fields and land on it.
bool touchesSurface(const SDL_Surface* s, int64_t x, int64_t y, int64_t w, int64_t h) {
    return w > 0 && h > 0 && x < s->w && y < s->h && x + w > 0 && y + h > 0;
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
void fillStampRuns(SDL_Surface* canvas, const StampShape& shape, int64_t x0, int64_t y0,
                   int64_t x1, int64_t y1, Uint32 colour) {
    const int64_t above = shape.circle ? shape.radius : 0;
    const int64_t below = shape.circle ? shape.radius : shape.h - 1;
    const int64_t top = std::max<int64_t>(std::min(y0, y1) - above, 0);
    const int64_t bottom = std::min<int64_t>(std::max(y0, y1) + below, canvas->h - 1);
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
        const int64_t hi = std::min<int64_t>(right[i], canvas->w - 1);
        if (lo > hi) continue;
        SDL_Rect run = Engine::makeRect(static_cast<int>(lo), static_cast<int>(top) + static_cast<int>(i),
                                        static_cast<int>(hi - lo + 1), 1);
        SDL_FillRect(canvas, &run, colour);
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

void stampPencil(Engine& engine, SDL_Surface* canvas, const PenSettings& pen, int cx, int cy,
                 Rgb colour) {
    if (canvas == nullptr) return;
    if (isBoxShape(pen.shape)) {
        if (!touchesSurface(canvas, cx, cy, pen.boxWidth, pen.boxHeight)) return;
        engine.drawRect(canvas, Engine::makeRect(cx, cy, pen.boxWidth, pen.boxHeight),
                        component(colour.r), component(colour.g), component(colour.b),
                        pen.boxFilled ? 1 : 0);
    } else {
        const int64_t r = pen.circleRadius;
        if (r < 0 || !touchesSurface(canvas, cx - r, cy - r, 2 * r + 1, 2 * r + 1)) return;
        engine.drawCircle(canvas, cx, cy, pen.circleRadius, component(colour.r),
                          component(colour.g), component(colour.b), pen.circleFilled ? 1 : 0);
    }
}

void stampEraser(Engine& engine, SDL_Surface* canvas, const PenSettings& pen, int cx, int cy,
                 Rgb colour) {
    if (canvas == nullptr || !touchesSurface(canvas, cx, cy, pen.eraserSize, pen.eraserSize))
        return;
    engine.drawRect(canvas, Engine::makeRect(cx, cy, pen.eraserSize, pen.eraserSize),
                    component(colour.r), component(colour.g), component(colour.b), 1);
}

void stampLine(Engine& engine, SDL_Surface* canvas, int tool, const PenSettings& pen, int x0,
               int y0, int x1, int y1, Rgb colour) {
    if (canvas == nullptr) return;
    const StampShape shape = stampShapeOf(tool == TOOL_ERASER, pen);
    if (shape.circle ? shape.radius < 0 : (shape.w <= 0 || shape.h <= 0)) return;
    if (shape.filled) {
        const Uint32 paint = SDL_MapRGB(canvas->format, static_cast<Uint8>(colour.r & 0xFF),
                                        static_cast<Uint8>(colour.g & 0xFF),
                                        static_cast<Uint8>(colour.b & 0xFF));
        fillStampRuns(canvas, shape, x0, y0, x1, y1, paint);
        return;
    }
    bool first = true;
    linePoints(x0, y0, x1, y1, [&](int64_t px, int64_t py) {
        if (first) {
            first = false;
            return;
        }
        stampPencil(engine, canvas, pen, static_cast<int>(px), static_cast<int>(py), colour);
    });
}

