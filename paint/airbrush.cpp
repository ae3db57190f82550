// The airbrush: one random dot a pass in a disc round the pointer.
#include "paint/tools.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/random.h"
#include "paint/canvas.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

uint16_t component(int v) { return static_cast<uint16_t>(v); }

}  // namespace

float randomFloat(float lo, float hi) {
    const float r = static_cast<float>(nextRandom());
    return lo + (hi - lo) * (r * (1.0f / 2147483648.0f));
}

void sprayDot(const ToolContext& t) {
    // Both draws happen in every call, painted or not.
    const float a = randomFloat(0.0f, kTwoPi);
    const int d = static_cast<int>(randomFloat(0.0f, static_cast<float>(t.pen.airbrushSize)));
    if (!paintingCondition(t.pen, t.pointer, t.rows)) return;
    SDL_Surface* s = t.canvas.surface;
    if (s == nullptr) return;
    const double zoom = t.canvas.zoom;
    const double angle = a;
    const int x = truncToInt(t.pointer.x / zoom + t.canvas.scrollX / zoom + d * std::cos(angle));
    const int y = truncToInt(t.pointer.y / zoom + t.canvas.scrollY / zoom + d * std::sin(angle));
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return;
    if (!t.stroke.active || t.stroke.tool != TOOL_AIRBRUSH) return;
    t.history.aboutToChange(x, y, 1, 1);
    const Rgb colour = t.pen.colorInUse();
    t.engine.putPixel(s, static_cast<uint16_t>(x), static_cast<uint16_t>(y), component(colour.r),
                      component(colour.g), component(colour.b), 1);
}

ToolResult airbrushStep(const ToolContext& t) {
    sprayDot(t);
    return {};
}
