// The tool table, each row composed of its parts, and the one tool step
// that runs the row of the tool in use: a press on the canvas area begins
// a stroke for a stroking tool, and a new press, another tool or the
// release ends it; in between, the row's controller runs.
#include "paint/tools.h"

#include "paint/canvas.h"

namespace {

ToolSize pencilSize(PenSettings& pen) {
    if (isBoxShape(pen.shape)) return {&pen.boxWidth, &pen.boxHeight, "Pen size: "};
    return {&pen.circleRadius, nullptr, "Circle size: "};
}
ToolSize eraserSize(PenSettings& pen) { return {&pen.eraserSize, nullptr, "Eraser size: "}; }
ToolSize airbrushSize(PenSettings& pen) { return {&pen.airbrushSize, nullptr, "Airbrush size: "}; }

const char* shapesIcon(const PenSettings& pen) { return shapeIcon(pen.shapeKind); }

ToolResult openPaletteEditor(const ToolContext&, const Ink&, CanvasPoint) {
    ToolResult result;
    result.outcome = ToolOutcome::OpenPaletteEditor;
    return result;
}

ToolResult undoOrRedo(const ToolContext& t, const Ink&, CanvasPoint) {
    ToolResult result;
    result.outcome = ToolOutcome::Undone;
    result.undo = t.history.toggle(t.canvas);
    return result;
}

// In toolbar order. The pointer shows each tool's icon turned a quarter,
// but for the zoom, the fill and the shapes. The shapes tool draws with
// the pencil's pen, and its icon shows the figure in use. The eraser and
// the airbrush paint the colour in use as the pencil does.
constexpr Controller kNone = Controller::None, kImmediate = Controller::Immediate,
                     kOnePoint = Controller::OnePoint, kHeldPoint = Controller::HeldPoint,
                     kFreehand = Controller::Freehand, kTwoPoints = Controller::TwoPoints;
const ToolRow kTools[] = {
    // id, name, hint, pointer angle, strokes, readout, size,
    //   controller, point shape, ink, icon now; then its input hooks, if
    //   any: cancel, pen step, button, click, chosen
    {TOOL_PENCIL, "pencil", "Pencil — click or drag to paint", 90.0, true, true, pencilSize,
     kFreehand, &kPencilStamp, paintInk, nullptr},
    {TOOL_PICKER, "picker", "Picker — click to take a colour", 90.0, false, true, nullptr,
     kHeldPoint, &kPick, nullptr, nullptr},
    {TOOL_ERASER, "eraser", "Eraser — drag to erase", 90.0, true, true, eraserSize,
     kFreehand, &kEraserStamp, paintInk, nullptr},
    {TOOL_ZOOM, "zoom", "Zoom — click to zoom in, right-click out", 0.0, false, false, nullptr,
     kNone, nullptr, nullptr, nullptr, nullptr, nullptr, zoomButton, zoomClick},
    {TOOL_COLORS, "colors", "Palette — edit the 16 colours", 90.0, false, false, nullptr,
     kImmediate, &kPaletteEditor, nullptr, nullptr},
    {TOOL_UNDOREDO, "undoredo", "Undo — undo the last action; again: redo", 90.0, false, true,
     nullptr, kImmediate, &kUndoRedo, nullptr, nullptr},
    {TOOL_FILL, "fill", "Fill — click an area to fill it", 0.0, false, true, nullptr,
     kOnePoint, &kFloodFill, paintInk, nullptr},
    {TOOL_INVERT, "invert", "Invert — invert the whole picture", 90.0, false, true, nullptr,
     kImmediate, &kWholeInversion, nullptr, nullptr},
    {TOOL_AIRBRUSH, "airbrush", "Airbrush — drag to spray", 90.0, true, true, airbrushSize,
     kFreehand, &kSpray, paintInk, nullptr},
    {TOOL_SHAPES, "shape-line", "Shapes — drag to draw; click again: next shape", 0.0, false,
     true, pencilSize, kTwoPoints, &kPencilStamp, paintInk, shapesIcon, shapesCancel, shapesPenStep,
     nullptr, nullptr, shapesChosen},
};
static_assert(sizeof(kTools) / sizeof(kTools[0]) == kToolCount, "one row for every tool");

// Runs row's controller with its point shape and ink.
ToolResult runParts(const ToolRow& row, const ToolContext& t) {
    if (row.pointShape == nullptr) return {};
    switch (row.controller) {
        case Controller::None: break;
        case Controller::Immediate: return immediateStep(row, t);
        case Controller::OnePoint: return onePointStep(row, t);
        case Controller::HeldPoint: return heldPointStep(row, t);
        case Controller::Freehand: return freehandStep(row, t);
        case Controller::TwoPoints: return twoPointsStep(row, t);
    }
    return {};
}

}  // namespace

const PointShape kPaletteEditor{nullptr, openPaletteEditor};
const PointShape kUndoRedo{nullptr, undoOrRedo};

const ToolRow& toolRow(int id) { return kTools[id]; }

const char* toolIcon(int id, const PenSettings& pen) {
    const ToolRow& row = kTools[id];
    return row.icon ? row.icon(pen) : row.name;
}

RecordOutcome endStroke(Stroke& stroke, History& history) {
    if (!stroke.active) return RecordOutcome::Nothing;
    stroke.active = false;
    stroke.hasLast = false;
    return history.endChange();
}

bool looksOnly(int id) { return isTool(id) && kTools[id].controller == Controller::None; }

void cancelHeldTools(int keep, const ToolInput& input) {
    for (int id = 0; id < kToolCount; ++id)
        if (id != keep && kTools[id].cancel != nullptr) kTools[id].cancel(input);
}

ToolResult toolStep(int tool, const ToolContext& t) {
    ToolResult result;
    Canvas& canvas = t.canvas;
    if (!canvas.hasPicture() || !isTool(tool)) return result;
    const ToolRow& row = kTools[tool];
    Stroke& stroke = t.stroke;
    const PointerState& pointer = t.pointer;
    // Another tool takes in what the others hold unfinished (a shape being drawn).
    cancelTools(tool, ToolInput{canvas, t.pen, t.band, t.preview});
    // A new press or another tool ends the stroke; a press on the canvas
    // area with a stroking tool begins one.
    if (stroke.active && (pointer.pressBegan || stroke.tool != tool))
        result.record = endStroke(stroke, t.history);
    if (pointer.pressBegan && pointer.origin == PressOrigin::Canvas && row.strokes) {
        stroke.active = true;
        stroke.tool = tool;
        stroke.hasLast = false;
        t.history.beginChange(canvas);
    }
    {
        const ToolResult stepped = runParts(row, t);
        result.outcome = stepped.outcome;
        result.undo = stepped.undo;
        result.picked = stepped.picked;
        if (stepped.record != RecordOutcome::Nothing) result.record = stepped.record;
    }
    // The stroke ends with its press.
    if (stroke.active && !pointer.pressed) {
        const RecordOutcome ended = endStroke(stroke, t.history);
        if (ended != RecordOutcome::Nothing) result.record = ended;
    }
    return result;
}
