// The shapes tool's figures: runs of pixels (the pen's stamps swept along
// each run of a one-pixel path, merged row by row) painted with an ink as
// one undo step, and the rubber band's figure on the preview layer. The
// tool's two-point controller is in paint/controllers.cpp; its hooks, here,
// drop a band that is out and step through the figures.
#include "paint/shapes.h"

#include <algorithm>
#include <cmath>

#include "paint/canvas.h"
#include "paint/inks.h"
#include "paint/tools.h"

namespace {

struct ShapeRow {
    const char* message;
    const char* icon;
};

// In ShapeKind's order.
const ShapeRow kShapes[] = {
    {"Line.", "shape-line"},
    {"Rectangle.", "shape-rect"},
    {"Filled rectangle.", "shape-filledrect"},
    {"Ellipse.", "shape-ellipse"},
    {"Filled ellipse.", "shape-filledellipse"},
};
static_assert(sizeof(kShapes) / sizeof(kShapes[0]) == kShapeKinds, "one row for every figure");

bool filledKind(ShapeKind kind) {
    return kind == ShapeKind::FilledRect || kind == ShapeKind::FilledEllipse;
}

bool byRowThenColumn(const PixelRun& a, const PixelRun& b) {
    return a.y != b.y ? a.y < b.y : a.from < b.from;
}

}  // namespace

PreviewKind previewKindOf(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Line: return PreviewKind::Line;
        case ShapeKind::Rect: return PreviewKind::Rect;
        case ShapeKind::FilledRect: return PreviewKind::FilledRect;
        case ShapeKind::Ellipse: return PreviewKind::Ellipse;
        case ShapeKind::FilledEllipse: break;
    }
    return PreviewKind::FilledEllipse;
}

const char* shapeMessage(ShapeKind kind) { return kShapes[static_cast<int>(kind)].message; }
const char* shapeIcon(ShapeKind kind) { return kShapes[static_cast<int>(kind)].icon; }

void stepShapeKind(PenSettings& pen, int step) {
    const int kind = static_cast<int>(pen.shapeKind);
    pen.shapeKind = static_cast<ShapeKind>((kind + (step > 0 ? 1 : kShapeKinds - 1)) % kShapeKinds);
}

int64_t ellipseInset(int64_t width, int64_t height, int64_t j) {
    const int64_t twiceDy = 2 * j - (height - 1);  // from the middle, in half pixels
    if (twiceDy >= -1 && twiceDy <= 1) return 0;
    // The pixel centres inside the ellipse that touches the box's edges.
    const double q = static_cast<double>(twiceDy) / static_cast<double>(height);
    const double span = static_cast<double>(width) * std::sqrt(std::max(0.0, 1.0 - q * q));
    const int64_t inset =
        static_cast<int64_t>(std::ceil((static_cast<double>(width - 1) - span) / 2.0 - 1e-9));
    return std::clamp<int64_t>(inset, 0, (width - 1) / 2);
}

void figureRuns(const Figure& f, const StampShape& pen, const Area& window,
                std::vector<PixelRun>& out) {
    static thread_local std::vector<int64_t> insets;  // kept from call to call
    out.clear();
    if (window.w <= 0 || window.h <= 0) return;
    const bool filled = filledKind(f.kind);
    const std::vector<StampRun> stamp = filled ? std::vector<StampRun>{{0, 0, 0}} : stampRuns(pen);
    if (stamp.empty()) return;
    int64_t dyMin = stamp.front().dy, dyMax = stamp.front().dy;
    for (const StampRun& s : stamp) {
        dyMin = std::min(dyMin, s.dy);
        dyMax = std::max(dyMax, s.dy);
    }
    const int64_t top = window.y, bottom = window.y + window.h - 1;
    const int64_t left = window.x, right = window.x + window.w - 1;
    // The path's rows whose stamps reach the window.
    const int64_t rowFrom = top - dyMax, rowTo = bottom - dyMin;
    // The stamp swept along columns a..b of path row y covers, on each of
    // its rows, one run.
    auto path = [&](int64_t y, int64_t a, int64_t b) {
        if (y < rowFrom || y > rowTo) return;
        for (const StampRun& s : stamp) {
            const int64_t row = y + s.dy;
            if (row < top || row > bottom) continue;
            const int64_t from = std::max(a + s.from, left), to = std::min(b + s.to, right);
            if (from <= to) out.push_back({row, from, to});
        }
    };
    const int64_t l = std::min(f.x0, f.x1), r = std::max(f.x0, f.x1);
    const int64_t t = std::min(f.y0, f.y1), b = std::max(f.y0, f.y1);
    const int64_t firstRow = std::max(t, rowFrom), lastRow = std::min(b, rowTo);
    switch (f.kind) {
        case ShapeKind::Line: {
            // Successive points on one row make one run of the path.
            bool any = false;
            int64_t runY = 0, runA = 0, runB = 0;
            linePoints(f.x0, f.y0, f.x1, f.y1, [&](int64_t x, int64_t y) {
                if (any && y == runY) {
                    runA = std::min(runA, x);
                    runB = std::max(runB, x);
                    return;
                }
                if (any) path(runY, runA, runB);
                any = true;
                runY = y;
                runA = runB = x;
            });
            path(runY, runA, runB);
            break;
        }
        case ShapeKind::Rect:
        case ShapeKind::FilledRect:
            for (int64_t y = firstRow; y <= lastRow; ++y) {
                if (filled || y == t || y == b) {
                    path(y, l, r);
                } else {
                    path(y, l, l);
                    path(y, r, r);
                }
            }
            break;
        case ShapeKind::Ellipse:
        case ShapeKind::FilledEllipse: {
            const int64_t w = r - l + 1, h = b - t + 1;
            if (firstRow > lastRow) break;
            // Each row's inset once, with the rows either side of those needed.
            const int64_t from = std::max(firstRow - 1, t), to = std::min(lastRow + 1, b);
            insets.resize(static_cast<size_t>(to - from + 1));
            for (int64_t y = from; y <= to; ++y)
                insets[static_cast<size_t>(y - from)] = ellipseInset(w, h, y - t);
            auto inset = [&](int64_t y) { return insets[static_cast<size_t>(y - from)]; };
            for (int64_t y = firstRow; y <= lastRow; ++y) {
                const int64_t k = inset(y);
                if (filled || y == t || y == b) {
                    path(y, l + k, r - k);
                    continue;
                }
                // The outline: the pixels of the filled row with a neighbour
                // (left, right, above or below) outside the ellipse. Rows
                // nearer the middle are never narrower, so the row further
                // out decides.
                const int64_t inner = std::max(k + 1, std::max(inset(y - 1), inset(y + 1)));
                if (l + inner > r - inner) {
                    path(y, l + k, r - k);
                } else {
                    path(y, l + k, l + inner - 1);
                    path(y, r - inner + 1, r - k);
                }
            }
            break;
        }
    }
    // Rows come in order, but for a line drawn upwards (backwards) or the
    // rows of a pen's stamp.
    if (!std::is_sorted(out.begin(), out.end(), byRowThenColumn)) {
        if (std::is_sorted(out.rbegin(), out.rend(), byRowThenColumn))
            std::reverse(out.begin(), out.end());
        else
            std::sort(out.begin(), out.end(), byRowThenColumn);
    }
    // Merge the runs of a row that overlap or touch.
    size_t kept = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (kept > 0 && out[kept - 1].y == out[i].y && out[i].from <= out[kept - 1].to + 1) {
            out[kept - 1].to = std::max(out[kept - 1].to, out[i].to);
        } else {
            out[kept++] = out[i];
        }
    }
    out.resize(kept);
}

void constrainEnd(ShapeKind kind, int64_t x0, int64_t y0, int64_t& x1, int64_t& y1) {
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    const int64_t side = std::max(adx, ady);
    if (kind == ShapeKind::Line) {
        // Within 22.5 degrees (tan 22.5 = 0.414) of an axis: along it.
        if (ady * 1000 <= adx * 414) {
            y1 = y0;
            return;
        }
        if (adx * 1000 <= ady * 414) {
            x1 = x0;
            return;
        }
    }
    x1 = x0 + (dx < 0 ? -side : side);
    y1 = y0 + (dy < 0 ? -side : side);
}

RecordOutcome paintFigure(Canvas& canvas, History& history, const Figure& figure,
                          const StampShape& pen, const Ink& ink) {
    if (!canvas.hasPicture()) return RecordOutcome::Nothing;
    std::vector<PixelRun> runs;
    figureRuns(figure, pen, Area{0, 0, canvas.width(), canvas.height()}, runs);
    if (runs.empty()) return RecordOutcome::Nothing;
    // Each run is announced before it is painted: only the tiles the figure
    // reaches are saved for undo.
    history.beginChange(canvas);
    for (const PixelRun& run : runs) {
        history.aboutToChange(run.from, run.y, run.to - run.from + 1, 1);
        ink.run(run.y, run.from, run.to);
    }
    return history.endChange();
}

void dropRubberBand(RubberBand& band, PreviewLayer& preview) {
    band.out = false;
    preview.clear();
}

bool shapesCancel(const ToolInput& input) {
    if (!input.band.out) return false;
    dropRubberBand(input.band, input.preview);
    return true;
}

ToolReply shapesPenStep(const ToolInput& input, int step) {
    stepShapeKind(input.pen, step);
    return {true, shapeMessage(input.pen.shapeKind)};
}

ToolReply shapesChosen(const ToolInput& input, bool again) {
    // Chosen again: the next figure. Either way the figure is named.
    if (again) stepShapeKind(input.pen, 1);
    return {false, shapeMessage(input.pen.shapeKind)};
}
