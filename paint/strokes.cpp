// The pencil's and the eraser's step: a stroke of stamps from a press on
// the canvas area to its release, each stamp joined to the last along a
// line in canvas coordinates, the parts it paints recorded for undo.
#include "paint/tools.h"

#include <algorithm>
#include <cstdlib>

#include "paint/canvas.h"
#include "paint/stamps.h"

namespace {

void stampAt(const ToolContext& t, int tool, int cx, int cy, Rgb colour) {
    if (tool == TOOL_PENCIL) stampPencil(t.engine, t.canvas.surface, t.pen, cx, cy, colour);
    else stampEraser(t.engine, t.canvas.surface, t.pen, cx, cy, colour);
}

// One pass of the pencil or the eraser in a stroke: a stamp at the pointer,
// joined to the stroke's last stamp when join is set and the pointer moved.
void paintStroke(const ToolContext& t, int tool, bool join) {
    Stroke& stroke = t.stroke;
    if (!paintingCondition(t.pen, t.pointer, t.rows)) {
        stroke.hasLast = false;  // the next stamp starts afresh
        return;
    }
    const CanvasPoint p = t.canvas.screenToCanvas(t.pointer.x, t.pointer.y);
    const Rgb colour = t.pen.colorInUse();
    const StampShape shape = stampShapeOf(tool == TOOL_ERASER, t.pen);
    const bool joined = join && stroke.hasLast && (stroke.lastX != p.x || stroke.lastY != p.y);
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
    stroke.hasLast = stroke.hasEnd = true;
    stroke.lastX = stroke.endX = p.x;
    stroke.lastY = stroke.endY = p.y;
}

}  // namespace

ToolResult strokeStep(const ToolContext& t) {
    Stroke& stroke = t.stroke;
    const PointerState& pointer = t.pointer;
    if (!stroke.active) return {};
    // Shift+click: the stroke begins with a line from where the last one ended.
    bool fromEnd = false;
    if (pointer.pressBegan && pointer.constrain && stroke.hasEnd) {
        stroke.hasLast = fromEnd = true;
        stroke.lastX = stroke.endX;
        stroke.lastY = stroke.endY;
    }
    if (pointer.pressBegan && (stroke.join || fromEnd) &&
        (pointer.pressX != pointer.x || pointer.pressY != pointer.y)) {
        // The pointer moved on after the press within this pass (a quick
        // drag, a slow pass): the stroke starts at the press.
        PointerState atPress = pointer;
        atPress.x = pointer.pressX;
        atPress.y = pointer.pressY;
        paintStroke(ToolContext{t.engine, t.canvas, t.pen, atPress, t.rows, t.stroke, t.history,
                                t.band, t.preview},
                    stroke.tool, true);
        fromEnd = false;
    }
    paintStroke(t, stroke.tool, stroke.join || fromEnd);
    return {};
}
