// The controllers: how a tool's input becomes points, and what the tool's
// point shape and ink are then asked to do with them. Freehand strokes of
// stamps are joined along a line in canvas coordinates and recorded for
// undo part by part; a figure between two points rides on the preview
// layer until it is painted as one undo step.
#include <algorithm>
#include <cstdlib>

#include "paint/canvas.h"
#include "paint/stamps.h"
#include "paint/tools.h"

namespace {

// One pass of a stroke of stamps at pointer: a stamp there, joined to the
// stroke's last stamp when join is set and the pointer moved.
void strokeTo(const ToolContext& t, const PointerState& pointer, const Ink& ink,
              const StampShape& shape, bool join) {
    Stroke& stroke = t.stroke;
    if (!paintingCondition(t.pen, pointer, t.rows)) {
        stroke.hasLast = false;  // the next stamp starts afresh
        return;
    }
    const CanvasPoint p = t.canvas.screenToCanvas(pointer.x, pointer.y);
    const bool joined = join && stroke.hasLast && (stroke.lastX != p.x || stroke.lastY != p.y);
    if (joined) {
        const Area a = stampArea(shape, std::min(stroke.lastX, p.x), std::min(stroke.lastY, p.y));
        t.history.aboutToChange(a.x, a.y, a.w + std::abs(static_cast<int64_t>(p.x) - stroke.lastX),
                                a.h + std::abs(static_cast<int64_t>(p.y) - stroke.lastY));
        stampLine(ink, shape, stroke.lastX, stroke.lastY, p.x, p.y);
    } else {
        const Area a = stampArea(shape, p.x, p.y);
        t.history.aboutToChange(a.x, a.y, a.w, a.h);
        stampAt(ink, shape, p.x, p.y);
    }
    stroke.hasLast = stroke.hasEnd = true;
    stroke.lastX = stroke.endX = p.x;
    stroke.lastY = stroke.endY = p.y;
}

// One pass of a stroke of stamps under way.
void strokeOfStamps(const ToolContext& t, const Ink& ink, const StampShape& stamp) {
    Stroke& stroke = t.stroke;
    const PointerState& pointer = t.pointer;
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
        strokeTo(t, atPress, ink, stamp, true);
        fromEnd = false;
    }
    strokeTo(t, pointer, ink, stamp, stroke.join || fromEnd);
}

// The figure from the rubber band's first point to the canvas point under
// the pointer, kept square or to 45 degrees while Shift is held.
Figure bandFigure(const ToolContext& t, const RubberBand& band) {
    const CanvasPoint end = t.canvas.screenToCanvas(t.pointer.x, t.pointer.y);
    int64_t x1 = end.x, y1 = end.y;
    if (t.pointer.constrain) constrainEnd(t.pen.shapeKind, band.x0, band.y0, x1, y1);
    return Figure{t.pen.shapeKind, band.x0, band.y0, x1, y1};
}

}  // namespace

ToolResult immediateStep(const ToolRow& row, const ToolContext& t) {
    return row.pointShape->put(t, inkOf(row, t), CanvasPoint{0, 0});
}

// Once a press, when it begins on the canvas area above the toolbar's rows
// (shown or not) with the right button clear.
ToolResult onePointStep(const ToolRow& row, const ToolContext& t) {
    const PointerState& p = t.pointer;
    if (!p.pressBegan || p.origin != PressOrigin::Canvas || p.rightHeld || p.y >= t.rows.toolbarTop)
        return {};
    return row.pointShape->put(t, inkOf(row, t), t.canvas.screenToCanvas(p.x, p.y));
}

// Each pass the painting condition holds.
ToolResult heldPointStep(const ToolRow& row, const ToolContext& t) {
    if (!paintingCondition(t.pen, t.pointer, t.rows)) return {};
    return row.pointShape->put(t, inkOf(row, t),
                               t.canvas.screenToCanvas(t.pointer.x, t.pointer.y));
}

ToolResult freehandStep(const ToolRow& row, const ToolContext& t) {
    const PointShape& shape = *row.pointShape;
    // A shape other than a stamp is put each pass (the spray makes its
    // random draws while the pen is up too) and paints only within a
    // stroke: it has the ink only then. It scatters round the pointer in
    // fractions of canvas pixels: it is given no canvas point.
    if (shape.stamp == nullptr)
        return shape.put(t, t.stroke.active ? inkOf(row, t) : Ink{}, CanvasPoint{0, 0});
    if (t.stroke.active) strokeOfStamps(t, inkOf(row, t), shape.stamp(t.pen));
    return {};
}

// A press on the canvas sets the first point, the figure follows the
// pointer on the preview layer, and the release (or, with the A button, a
// second press) paints it as one undo step.
ToolResult twoPointsStep(const ToolRow& row, const ToolContext& t) {
    RubberBand& band = t.band;
    const PointerState& p = t.pointer;
    ToolResult result;
    const bool press = p.pressBegan && p.origin == PressOrigin::Canvas &&
                       (t.pen.activeColour == 2 || !p.rightHeld);
    const bool paintNow = band.out && (band.twoPresses ? press : !p.pressed);
    if (!paintNow && press) {
        const CanvasPoint first = t.canvas.screenToCanvas(p.pressX, p.pressY);
        band.out = true;
        band.twoPresses = p.byButton;
        band.x0 = first.x;
        band.y0 = first.y;
    }
    if (!band.out) return result;
    const Figure figure = bandFigure(t, band);
    const StampShape pen = row.pointShape->stamp(t.pen);
    // A click that came and went within one pass paints at once.
    if (paintNow || (!band.twoPresses && !p.pressed)) {
        dropRubberBand(band, t.preview);
        result.record = paintFigure(t.canvas, t.history, figure, pen, inkOf(row, t));
        return result;
    }
    t.preview.clear();
    t.preview.add(previewKindOf(figure.kind), static_cast<int>(figure.x0),
                  static_cast<int>(figure.y0), static_cast<int>(figure.x1),
                  static_cast<int>(figure.y1), t.pen.colorInUse(), pen);
    return result;
}
