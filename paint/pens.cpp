// The per-pass tool step and the stamping tools: pencil box or circle,
// eraser square, airbrush dots, plus the fill trigger and the one-shot
// tools (palette editor, undo, invert).
#include "paint/pens.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "app/application.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "paint/colours.h"
#include "paint/fill.h"
#include "paint/undo.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr int kLowestPaintRow = 212;
constexpr int32_t kFillRepeatMs = 500;

uint16_t component(int v) { return static_cast<uint16_t>(v); }

// Whether the box (x, y, w, h) touches the surface. A stamp that does not is
// skipped, so that coordinates far off the canvas never wrap around in the
// 16-bit rectangle fields and land on it.
bool touchesSurface(const SDL_Surface* s, int64_t x, int64_t y, int64_t w, int64_t h) {
    return w > 0 && h > 0 && x < s->w && y < s->h && x + w > 0 && y + h > 0;
}

int truncToInt(double v) {
    if (!(v > static_cast<double>(INT_MIN))) return v != v ? 0 : INT_MIN;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}

void fillStep(Application& app) {
    if (!app.paintPressed || app.rightButtonHeld || app.pointerY > kLowestPaintRow) return;
    if (app.toolTimer.elapsed() < kFillRepeatMs) return;
    const CanvasPoint p = app.canvas.screenToCanvas(app.pointerX, app.pointerY);
    SDL_Color target{0, 0, 0, 0};
    app.engine->getPixel(app.canvas.surface, p.x, p.y, 1, target);
    floodFill(app.canvas, p.x, p.y, target, app.pen.colourInUse());
    app.toolTimer.reset();
}

}  // namespace

bool paintingCondition(const Application& app) {
    if (!app.paintPressed) return false;
    if (app.pen.activeSlot == 1 && app.rightButtonHeld) return false;
    return !app.toolbarShown || app.pointerY <= kLowestPaintRow;
}

void toolStep(Application& app) {
    if (app.overlayOpen() || !app.engine || app.canvas.surface == nullptr) return;
    switch (app.currentTool) {
        case TOOL_PENCIL:
        case TOOL_PICKER:
        case TOOL_ERASER: {
            if (!paintingCondition(app)) break;
            const CanvasPoint p = app.canvas.screenToCanvas(app.pointerX, app.pointerY);
            const Rgb colour = app.pen.colourInUse();
            if (app.currentTool == TOOL_PENCIL)
                stampPencil(*app.engine, app.canvas.surface, app.pen, p.x, p.y, colour);
            else if (app.currentTool == TOOL_ERASER)
                stampEraser(*app.engine, app.canvas.surface, app.pen, p.x, p.y, colour);
            else
                pickColor(app, p.x, p.y);
            break;
        }
        case TOOL_ZOOM:
            break;
        case TOOL_COLORS:
            app.paletteEditorOpen = true;
            break;
        case TOOL_UNDOREDO:
            undo(app);
            app.currentTool = app.previousTool;
            app.paintPressed = false;
            break;
        case TOOL_FILL:
            fillStep(app);
            break;
        case TOOL_INVERT:
            takeBackup(app.canvas, app.canvas.surface);
            invertCanvas(app);
            app.currentTool = app.previousTool;
            break;
        case TOOL_AIRBRUSH:
            sprayDot(app);
            break;
        default:
            break;
    }
}

void stampPencil(Engine& engine, SDL_Surface* canvas, const PenSettings& pen, int cx, int cy,
                 Rgb colour) {
    if (canvas == nullptr) return;
    if (pen.penType == 0 || pen.penType == 3) {
        if (!touchesSurface(canvas, cx, cy, pen.boxWidth, pen.boxHeight)) return;
        engine.drawRect(canvas, Engine::makeRect(cx, cy, pen.boxWidth, pen.boxHeight),
                        component(colour.r), component(colour.g), component(colour.b),
                        pen.boxFilled ? 1 : 0);
    } else if (pen.penType == 1 || pen.penType == 2) {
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

void sprayDot(Application& app) {
    // Both draws happen in every call, painted or not.
    const float a = randomFloat(0.0f, kTwoPi);
    const int d = static_cast<int>(randomFloat(0.0f, static_cast<float>(app.pen.airbrushSize)));
    if (!paintingCondition(app) || !app.engine) return;
    SDL_Surface* s = app.canvas.surface;
    if (s == nullptr) return;
    const double zoom = app.canvas.zoom;
    const double angle = a;
    const int x = truncToInt(app.pointerX / zoom + app.canvas.scrollX / zoom + d * std::cos(angle));
    const int y = truncToInt(app.pointerY / zoom + app.canvas.scrollY / zoom + d * std::sin(angle));
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return;
    const Rgb colour = app.pen.colourInUse();
    app.engine->putPixel(s, static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                         component(colour.r), component(colour.g), component(colour.b), 1);
}
