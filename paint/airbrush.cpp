// The spray, the airbrush's point shape: one random dot a pass in a disc
// round the pointer, put with the tool's ink while a stroke is under way.
#include <cmath>

#include "engine/random.h"
#include "paint/canvas.h"
#include "paint/tools.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

}  // namespace

const PointShape kSpray{nullptr, sprayDot};

float randomFloat(float lo, float hi) {
    const float r = static_cast<float>(nextRandom());
    return lo + (hi - lo) * (r * (1.0f / 2147483648.0f));
}

ToolResult sprayDot(const ToolContext& t, const Ink& ink, CanvasPoint) {
    // Both draws happen in every call, painted or not.
    const float a = randomFloat(0.0f, kTwoPi);
    const int d = static_cast<int>(randomFloat(0.0f, static_cast<float>(t.pen.airbrushSize)));
    if (!paintingCondition(t.pen, t.pointer, t.rows)) return {};
    const Canvas& canvas = t.canvas;
    const double zoom = canvas.zoom;
    const double angle = a;
    const int x = truncToInt(t.pointer.x / zoom + canvas.scrollX / zoom + d * std::cos(angle));
    const int y = truncToInt(t.pointer.y / zoom + canvas.scrollY / zoom + d * std::sin(angle));
    if (!canvas.contains(x, y) || !t.stroke.active) return {};
    t.history.aboutToChange(x, y, 1, 1);
    ink.pixel(x, y);
    return {};
}
