// The per-pass tool step and the stamping tools: pencil box or circle,
// eraser square, airbrush dots, plus the fill trigger and the one-shot
// tools (palette editor, undo, invert), whose follow-up the step returns.
#include "paint/pens.h"

#include <cmath>
#include <cstdint>

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/timer.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "paint/fill.h"
#include "paint/undo.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr int kLowestPaintRow = kToolbarTop - 1;
constexpr int32_t kFillRepeatMs = 500;

uint16_t component(int v) { return static_cast<uint16_t>(v); }

// Whether the box (x, y, w, h) touches the surface. A stamp that does not is
// skipped, so that coordinates far off the canvas never wrap around in the
// 16-bit rectangle fields and land on it.
bool touchesSurface(const SDL_Surface* s, int64_t x, int64_t y, int64_t w, int64_t h) {
    return w > 0 && h > 0 && x < s->w && y < s->h && x + w > 0 && y + h > 0;
}

void fillStep(const ToolContext& t) {
    const PointerState& p = t.pointer;
    if (!p.pressed || p.rightHeld || p.y > kLowestPaintRow) return;
    if (t.repeatTimer.elapsed() < kFillRepeatMs) return;
    const CanvasPoint c = t.canvas.screenToCanvas(p.x, p.y);
    SDL_Color target{0, 0, 0, 0};
    t.engine.getPixel(t.canvas.surface, c.x, c.y, 1, target);
    floodFill(t.canvas, c.x, c.y, target, t.pen.colourInUse());
    t.repeatTimer.reset();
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
    if (!pointer.pressed) return false;
    if (pen.activeSlot == 1 && pointer.rightHeld) return false;
    return !toolbarShown || pointer.y <= kLowestPaintRow;
}

ToolResult toolStep(int tool, const ToolContext& t) {
    ToolResult result;
    Canvas& canvas = t.canvas;
    if (canvas.surface == nullptr) return result;
    switch (tool) {
        case TOOL_PENCIL:
        case TOOL_PICKER:
        case TOOL_ERASER: {
            if (!paintingCondition(t.pen, t.pointer, t.toolbarShown)) break;
            const CanvasPoint p = canvas.screenToCanvas(t.pointer.x, t.pointer.y);
            const Rgb colour = t.pen.colourInUse();
            if (tool == TOOL_PENCIL) {
                stampPencil(t.engine, canvas.surface, t.pen, p.x, p.y, colour);
            } else if (tool == TOOL_ERASER) {
                stampEraser(t.engine, canvas.surface, t.pen, p.x, p.y, colour);
            } else if (pickColor(t.engine, canvas.surface, t.pen, p.x, p.y)) {
                result.outcome = ToolOutcome::Picked;
                result.picked = t.pen.colourInUse();
            }
            break;
        }
        case TOOL_ZOOM:
            break;
        case TOOL_COLORS:
            result.outcome = ToolOutcome::OpenPaletteEditor;
            break;
        case TOOL_UNDOREDO:
            result.outcome = ToolOutcome::Undone;
            result.undo = undo(canvas);
            break;
        case TOOL_FILL:
            fillStep(t);
            break;
        case TOOL_INVERT:
            takeBackup(canvas, canvas.surface);
            invertSurface(canvas.surface);
            result.outcome = ToolOutcome::Inverted;
            break;
        case TOOL_AIRBRUSH:
            sprayDot(t);
            break;
        default:
            break;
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
    const Rgb colour = t.pen.colourInUse();
    t.engine.putPixel(s, static_cast<uint16_t>(x), static_cast<uint16_t>(y), component(colour.r),
                      component(colour.g), component(colour.b), 1);
}
