// The per-pass tool step and the stamping tools: pencil box or circle,
// eraser square, airbrush dots, plus the fill trigger and the one-shot
// tools (palette editor, undo, invert), whose follow-up the step returns.
// A stroke joins its stamps along lines in canvas coordinates and records
// the parts it paints in the undo history.
#include "paint/pens.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/engine.h"
#include "engine/random.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "paint/fill.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr int kLowestPaintRow = kToolbarTop - 1;

uint16_t component(int v) { return static_cast<uint16_t>(v); }

// Whether the box (x, y, w, h) touches the surface. A stamp that does not is
// skipped, so that coordinates far off the canvas never wrap around in the
// 16-bit rectangle fields and land on it.
bool touchesSurface(const SDL_Surface* s, int64_t x, int64_t y, int64_t w, int64_t h) {
    return w > 0 && h > 0 && x < s->w && y < s->h && x + w > 0 && y + h > 0;
}

bool stampingTool(int tool) {
    return tool == TOOL_PENCIL || tool == TOOL_ERASER || tool == TOOL_AIRBRUSH;
}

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
};

StampShape shapeOf(int tool, const PenSettings& pen) {
    if (tool == TOOL_ERASER) return {false, true, pen.eraserSize, pen.eraserSize, 0};
    if (isBoxShape(pen.shape)) return {false, pen.boxFilled, pen.boxWidth, pen.boxHeight, 0};
    return {true, pen.circleFilled, 0, 0, pen.circleRadius};
}

Area stampArea(const StampShape& shape, int64_t cx, int64_t cy) {
    if (!shape.circle) return {cx, cy, shape.w, shape.h};
    const int64_t r = shape.radius;
    return {cx - r, cy - r, 2 * r + 1, 2 * r + 1};
}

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

// Half the width of each row of the engine's filled circle of radius r, by
// distance from the centre row, as its midpoint loop draws them.
std::vector<int64_t> circleHalfWidths(int r) {
    std::vector<int64_t> half(static_cast<size_t>(r) + 1, -1);
    int x = 0, y = r, d = 3 - 2 * r;
    while (y >= x) {
        half[static_cast<size_t>(y)] = std::max<int64_t>(half[static_cast<size_t>(y)], x);
        half[static_cast<size_t>(x)] = std::max<int64_t>(half[static_cast<size_t>(x)], y);
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            y -= 1;
        }
        x += 1;
    }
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

void stampAt(const ToolContext& t, int tool, int cx, int cy, Rgb colour) {
    if (tool == TOOL_PENCIL) stampPencil(t.engine, t.canvas.surface, t.pen, cx, cy, colour);
    else stampEraser(t.engine, t.canvas.surface, t.pen, cx, cy, colour);
}

// One pass of the pencil or the eraser in a stroke: a stamp at the pointer,
// joined to the stroke's last stamp when the pointer moved.
void paintStroke(const ToolContext& t, int tool) {
    Stroke& stroke = t.stroke;
    if (!paintingCondition(t.pen, t.pointer, t.toolbarShown)) {
        stroke.hasLast = false;  // the next stamp starts afresh
        return;
    }
    const CanvasPoint p = t.canvas.screenToCanvas(t.pointer.x, t.pointer.y);
    const Rgb colour = t.pen.colourInUse();
    const StampShape shape = shapeOf(tool, t.pen);
    const bool joined = stroke.join && stroke.hasLast && (stroke.lastX != p.x || stroke.lastY != p.y);
    if (joined) {
        const Area a = stampArea(shape, std::min(stroke.lastX, p.x), std::min(stroke.lastY, p.y));
        t.history.aboutToChange(a.x, a.y, a.w + std::abs(static_cast<int64_t>(p.x) - stroke.lastX),
                                a.h + std::abs(static_cast<int64_t>(p.y) - stroke.lastY));
        stampLine(t.engine, t.canvas.surface, tool, t.pen, stroke.lastX, stroke.lastY, p.x, p.y,
                  colour);
    } else {
        const Area a = stampArea(shape, p.x, p.y);
        t.history.aboutToChange(a.x, a.y, a.w, a.h);
        stampAt(t, tool, p.x, p.y, colour);
    }
    stroke.hasLast = true;
    stroke.lastX = p.x;
    stroke.lastY = p.y;
}

// Whether a fill at canvas point (cx, cy) over target would change a pixel.
bool fillWouldPaint(const SDL_Surface* s, int cx, int cy, SDL_Color target, Rgb colour) {
    if (cx < 0 || cy < 0 || cx >= s->w || cy >= s->h) return false;
    const Uint32 paint = SDL_MapRGB(s->format, static_cast<Uint8>(colour.r & 0xFF),
                                    static_cast<Uint8>(colour.g & 0xFF),
                                    static_cast<Uint8>(colour.b & 0xFF));
    Uint8 r, g, b;
    SDL_GetRGB(paint, s->format, &r, &g, &b);
    return r != target.r || g != target.g || b != target.b;
}

// The fill acts once per press, when the press begins on the canvas area
// with the right button clear.
RecordOutcome fillStep(const ToolContext& t) {
    const PointerState& p = t.pointer;
    if (!p.pressBegan || p.origin != PressOrigin::Canvas || p.rightHeld || p.y > kLowestPaintRow)
        return RecordOutcome::Nothing;
    const CanvasPoint c = t.canvas.screenToCanvas(p.x, p.y);
    SDL_Color target{0, 0, 0, 0};
    t.engine.getPixel(t.canvas.surface, c.x, c.y, 1, target);
    if (!fillWouldPaint(t.canvas.surface, c.x, c.y, target, t.pen.colourInUse()))
        return RecordOutcome::Nothing;
    // The fill announces each run before painting it: only the tiles it
    // reaches are saved for undo.
    t.history.beginChange(t.canvas);
    floodFill(t.canvas, c.x, c.y, target, t.pen.colourInUse(), &t.history);
    return t.history.endChange();
}

// A canvas of 2 or 4 bytes a pixel is inverted in place, and inverting it
// again is its undo. Otherwise the inverted picture replaces the canvas and
// the picture before becomes the undo step; without memory for a copy the
// canvas is inverted in place and the step is not kept. The view stays.
RecordOutcome invertStep(const ToolContext& t) {
    Canvas& canvas = t.canvas;
    if (invertsInPlace(canvas.surface)) return t.history.recordInversion(canvas);
    SDL_Surface* inverted = t.history.copyPicture(canvas.surface);
    if (inverted == nullptr) {
        if (!invertSurface(canvas.surface)) return RecordOutcome::Nothing;
        return t.history.changedWithoutStep();
    }
    if (!invertSurface(inverted)) {
        SDL_FreeSurface(inverted);
        return RecordOutcome::Nothing;
    }
    SDL_Surface* previous = canvas.surface;
    canvas.surface = inverted;
    return t.history.recordReplaced(previous);
}

}  // namespace

void stepPenShape(PenSettings& pen, int step) {
    const int shape = static_cast<int>(pen.shape);
    pen.shape = static_cast<PenShape>(step > 0 ? (shape + 1) % 4 : (shape == 0 ? 3 : shape - 1));
    switch (pen.shape) {
        case PenShape::Box: pen.boxFilled = true; break;
        case PenShape::Circle: pen.circleFilled = true; break;
        case PenShape::CircleOutline: pen.circleFilled = false; break;
        case PenShape::BoxOutline: pen.boxFilled = false; break;
    }
}

bool paintingCondition(const PenSettings& pen, const PointerState& pointer, bool toolbarShown) {
    if (!(pointer.pressed || pointer.pressBegan) || pointer.origin != PressOrigin::Canvas)
        return false;
    if (pen.activeSlot == 1 && pointer.rightHeld) return false;
    return !toolbarShown || pointer.y <= kLowestPaintRow;
}

RecordOutcome endStroke(Stroke& stroke, History& history) {
    if (!stroke.active) return RecordOutcome::Nothing;
    stroke.active = false;
    stroke.hasLast = false;
    return history.endChange();
}

ToolResult toolStep(int tool, const ToolContext& t) {
    ToolResult result;
    Canvas& canvas = t.canvas;
    if (canvas.surface == nullptr) return result;
    Stroke& stroke = t.stroke;
    const PointerState& pointer = t.pointer;
    // A new press or another tool ends the stroke; a press on the canvas
    // area with a stamping tool begins one.
    if (stroke.active && (pointer.pressBegan || stroke.tool != tool))
        result.record = endStroke(stroke, t.history);
    if (pointer.pressBegan && pointer.origin == PressOrigin::Canvas && stampingTool(tool)) {
        stroke.active = true;
        stroke.tool = tool;
        stroke.hasLast = false;
        t.history.beginChange(canvas);
    }
    switch (tool) {
        case TOOL_PENCIL:
        case TOOL_ERASER:
            if (stroke.active && pointer.pressBegan && stroke.join &&
                (pointer.pressX != pointer.x || pointer.pressY != pointer.y)) {
                // The pointer moved on after the press within this pass (a
                // quick drag, a slow pass): the stroke starts at the press.
                PointerState atPress = pointer;
                atPress.x = pointer.pressX;
                atPress.y = pointer.pressY;
                paintStroke(ToolContext{t.engine, t.canvas, t.pen, atPress, t.toolbarShown,
                                        t.stroke, t.history},
                            tool);
            }
            if (stroke.active) paintStroke(t, tool);
            break;
        case TOOL_PICKER:
            if (paintingCondition(t.pen, pointer, t.toolbarShown)) {
                const CanvasPoint p = canvas.screenToCanvas(pointer.x, pointer.y);
                if (pickColor(t.engine, canvas.surface, t.pen, p.x, p.y)) {
                    result.outcome = ToolOutcome::Picked;
                    result.picked = t.pen.colourInUse();
                }
            }
            break;
        case TOOL_ZOOM:
            break;
        case TOOL_COLORS:
            result.outcome = ToolOutcome::OpenPaletteEditor;
            break;
        case TOOL_UNDOREDO:
            result.outcome = ToolOutcome::Undone;
            result.undo = t.history.toggle(canvas);
            break;
        case TOOL_FILL:
            result.record = fillStep(t);
            break;
        case TOOL_INVERT:
            result.record = invertStep(t);
            result.outcome = ToolOutcome::Inverted;
            break;
        case TOOL_AIRBRUSH:
            sprayDot(t);
            break;
        default:
            break;
    }
    // The stroke ends with its press.
    if (stroke.active && !pointer.pressed) {
        const RecordOutcome ended = endStroke(stroke, t.history);
        if (ended != RecordOutcome::Nothing) result.record = ended;
    }
    return result;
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
    const StampShape shape = shapeOf(tool, pen);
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

float randomFloat(float lo, float hi) {
    const float r = static_cast<float>(nextRandom());
    return lo + (hi - lo) * (r * (1.0f / 2147483648.0f));
}

void sprayDot(const ToolContext& t) {
    // Both draws happen in every call, painted or not.
    const float a = randomFloat(0.0f, kTwoPi);
    const int d = static_cast<int>(randomFloat(0.0f, static_cast<float>(t.pen.airbrushSize)));
    if (!paintingCondition(t.pen, t.pointer, t.toolbarShown)) return;
    SDL_Surface* s = t.canvas.surface;
    if (s == nullptr) return;
    const double zoom = t.canvas.zoom;
    const double angle = a;
    const int x = truncToInt(t.pointer.x / zoom + t.canvas.scrollX / zoom + d * std::cos(angle));
    const int y = truncToInt(t.pointer.y / zoom + t.canvas.scrollY / zoom + d * std::sin(angle));
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return;
    if (!t.stroke.active || t.stroke.tool != TOOL_AIRBRUSH) return;
    t.history.aboutToChange(x, y, 1, 1);
    const Rgb colour = t.pen.colourInUse();
    t.engine.putPixel(s, static_cast<uint16_t>(x), static_cast<uint16_t>(y), component(colour.r),
                      component(colour.g), component(colour.b), 1);
}
