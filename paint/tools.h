// The tools: one row each in the tool table (id, name and icon, pointer,
// size, and the parts it is made of), and the one tool step that runs the
// row of the tool in use. A tool is composed of a controller (how input
// becomes points), a point shape (what is put at a point; a figure or a
// stroke's line joins points) and an ink (how the pixels change).
// The controllers are in paint/controllers.cpp; the point shapes with their
// kind: the stamp (paint/stamps.cpp), the spray (paint/airbrush.cpp), the
// fill (paint/fill.cpp), the picker and the inversion (paint/colours.cpp);
// the inks in paint/inks.cpp, the figures in paint/shapes.cpp. A row's
// input hooks let the tool answer input the shell hands it (the zoom's in
// paint/zoom_tool.cpp, the shapes tool's in paint/shapes.cpp).
#pragma once
#include <SDL.h>
#include <string>
#include "paint/history.h"
#include "paint/inks.h"
#include "paint/pens.h"
#include "paint/preview.h"
#include "paint/shapes.h"

class Canvas;
class Engine;

// The tools' ids: their rows in the tool table, in toolbar order.
enum ToolId {
    TOOL_PENCIL = 0,
    TOOL_PICKER = 1,
    TOOL_ERASER = 2,
    TOOL_ZOOM = 3,
    TOOL_COLORS = 4,
    TOOL_UNDOREDO = 5,
    TOOL_FILL = 6,
    TOOL_INVERT = 7,
    TOOL_AIRBRUSH = 8,
    TOOL_SHAPES = 9,
    TOOL_COUNT  // not a tool: how many there are
};
constexpr int kToolCount = TOOL_COUNT;

// A stroke of a stroking tool (pencil, eraser, airbrush): from a press on
// the canvas area to its release, one undo step. A new press, another tool
// or an overlay ends it.
struct Stroke {
    bool active = false;      // a stroke is under way
    int tool = -1;            // the tool painting it
    bool hasLast = false;     // where the last stamp went is known
    int lastX = 0;            // canvas point of the last stamp
    int lastY = 0;
    bool join = true;         // joinStrokes: each stamp is joined to the last by a line
    bool hasEnd = false;      // where the pencil or the eraser stamped last is known:
    int endX = 0;             // Shift+click draws a line from there
    int endY = 0;
};

// What one tool step reads and paints on.
struct ToolContext {
    Engine& engine;
    Canvas& canvas;
    PenSettings& pen;               // the picker changes the colour in use
    const PointerState& pointer;
    PaintRows rows;                 // the screen rows the tools act on
    Stroke& stroke;                 // the stroke under way
    History& history;               // where the tools' changes are recorded
    RubberBand& band;               // the shape being drawn
    PreviewLayer& preview;          // shown over the view, never painted into the picture
};

// What a tool step did that the shell must follow up.
enum class ToolOutcome {
    None,               // painted, or nothing to do
    Picked,             // the picker took ToolResult::picked
    OpenPaletteEditor,  // the colours tool asks for the palette editor
    Undone,             // the undo tool ran (ToolResult::undo); back to the previous tool
    Inverted,           // the invert tool ran; back to the previous tool
};

struct ToolResult {
    ToolOutcome outcome = ToolOutcome::None;
    UndoOutcome undo{};  // for Undone
    Rgb picked;          // for Picked
    // A step that ended in this step: a stroke, a fill or an inversion.
    RecordOutcome record = RecordOutcome::Nothing;
};

// The size VOL+ and VOL- change in tool size mode: the value, another that
// moves with it (or null), and the message's words before the number.
struct ToolSize {
    int* value;
    int* follower;
    const char* label;
};

// How a tool's input becomes points.
enum class Controller {
    None,       // the tool takes no input here (the zoom: the shell's own)
    Immediate,  // acts once, on being chosen, without a point (palette, undo, invert)
    OnePoint,   // a press on the canvas area gives one point (the fill)
    HeldPoint,  // the point under the pen, each pass it is down (the picker)
    Freehand,   // a stroke from press to release, one point a pass; stamps are
                // joined to the last by the stroke's line (pencil, eraser, airbrush)
    TwoPoints,  // press to release, or two presses: a figure between the two
                // points, kept square while Shift is held (the shapes tool)
};

// What a tool puts at a point.
struct PointShape {
    // The stamp, from the pen: put at each point of a stroke and joined
    // along its line, swept along a figure's path. Null for the others.
    StampShape (*stamp)(const PenSettings& pen);
    // What the others do at canvas point at, changing pixels with ink (a
    // tool that acts on being chosen ignores the point). Null for stamps.
    ToolResult (*put)(const ToolContext& context, const Ink& ink, CanvasPoint at);
};

// What a tool's input hooks act on: the view, the pen, and what a tool
// holds unfinished (the shape being drawn).
struct ToolInput {
    Canvas& canvas;         // the view: its zoom and scroll
    PenSettings& pen;       // the pen and the shapes tool's figure
    RubberBand& band;       // the shape being drawn
    PreviewLayer& preview;  // where unfinished work shows
};

// The console buttons a tool may take before the shell's own use of them
// (the shell hands X and Y, and their desktop keys, over as these).
enum class ToolButton { X, Y };

// A mouse button let go on a desktop, where the pointer is.
struct ToolClick {
    bool secondary;   // the right button; else the left
    int x, y;         // screen pixels
    bool overCanvas;  // on the screen, above the toolbar
};

// What an input hook did.
struct ToolReply {
    bool taken = false;   // the tool took the input: the shell's own use of it does not follow
    std::string message;  // for the status line; empty: none
};

struct ToolRow {
    ToolId id;
    const char* name;        // its icon's picture name (a row of assets/pictures.h)
    const char* hint;        // what it is and does, as the toolbar names it
    double pointerAngle;     // the pointer shows the icon turned by this many degrees
    bool strokes;            // a press on the canvas begins a stroke (one undo step)
    bool readout;            // the toolbar shows the canvas point under the pointer
    ToolSize (*size)(PenSettings& pen);  // what tool size mode changes, or null
    Controller controller;          // how its input becomes points
    const PointShape* pointShape;   // what it puts at a point, or null
    InkMaker ink;                   // how it changes pixels, or null (it paints nothing)
    const char* (*icon)(const PenSettings& pen);     // the icon now, when it changes; or null
    // Input hooks, each null for a tool without one. The shell offers an
    // input to the overlay in front first, then to these, then to its own
    // shortcuts.
    // Drops what the tool holds unfinished (Escape, another tool chosen, an
    // overlay opened); true when it held something.
    bool (*cancel)(const ToolInput& input) = nullptr;
    // VOL+ (1) or VOL- (-1) in pen-type mode, and the toolbar's pen.
    ToolReply (*penStep)(const ToolInput& input, int step) = nullptr;
    // X or Y pressed, before their control modes.
    ToolReply (*button)(const ToolInput& input, ToolButton button) = nullptr;
    // A mouse button let go (the left, or the right: the secondary click).
    ToolReply (*click)(const ToolInput& input, const ToolClick& click) = nullptr;
    // Chosen on the toolbar; again: it was the tool in use already.
    ToolReply (*chosen)(const ToolInput& input, bool again) = nullptr;
};

// The row of tool id (0 .. kToolCount - 1).
const ToolRow& toolRow(int id);
// Whether tool id only looks at the picture (the zoom): choosing a colour
// leaves it for the pencil.
bool looksOnly(int id);
// Whether id names a tool.
constexpr bool isTool(int id) { return id >= 0 && id < kToolCount; }
// The picture name of tool id's icon as the pen settings make it now.
const char* toolIcon(int id, const PenSettings& pen);

// Every tool but keep (-1: every tool) drops what it holds unfinished. A
// tool holds unfinished work only while the preview layer shows it, so
// this costs nothing while the layer shows no shape.
void cancelHeldTools(int keep, const ToolInput& input);
inline void cancelTools(int keep, const ToolInput& input) {
    if (!input.preview.shapes.empty()) cancelHeldTools(keep, input);
}

// The tools' own input hooks.
bool shapesCancel(const ToolInput& input);                            // paint/shapes.cpp
ToolReply shapesPenStep(const ToolInput& input, int step);            // paint/shapes.cpp
ToolReply shapesChosen(const ToolInput& input, bool again);           // paint/shapes.cpp
ToolReply zoomButton(const ToolInput& input, ToolButton button);      // paint/zoom_tool.cpp
ToolReply zoomClick(const ToolInput& input, const ToolClick& click);  // paint/zoom_tool.cpp
// "Zoom 3×", "Zoom 1.5×": a new zoom as the status line says it.
std::string zoomMessage(double zoom);

// One application of tool (the caller skips it while an overlay is open,
// and ends the stroke instead): its controller run with its point shape
// and ink.
ToolResult toolStep(int tool, const ToolContext& context);
// Ends the stroke under way, if any, and records it.
RecordOutcome endStroke(Stroke& stroke, History& history);

// The controllers (paint/controllers.cpp): one pass of row's tool. Each
// makes the row's ink only when it is about to paint, so that a pass that
// paints nothing costs nothing more.
ToolResult immediateStep(const ToolRow& row, const ToolContext& context);
ToolResult onePointStep(const ToolRow& row, const ToolContext& context);
ToolResult heldPointStep(const ToolRow& row, const ToolContext& context);
ToolResult freehandStep(const ToolRow& row, const ToolContext& context);
ToolResult twoPointsStep(const ToolRow& row, const ToolContext& context);
// Row's ink for this step; one that must not be used for a row without.
inline Ink inkOf(const ToolRow& row, const ToolContext& context) {
    return row.ink != nullptr ? row.ink(context.canvas, context.pen) : Ink{};
}

// The point shapes.
extern const PointShape kPencilStamp;     // the pencil's pen (paint/stamps.cpp)
extern const PointShape kEraserStamp;     // the eraser's square (paint/stamps.cpp)
extern const PointShape kSpray;           // airbrush dots (paint/airbrush.cpp)
extern const PointShape kFloodFill;       // paint/fill.cpp
extern const PointShape kPick;            // takes the colour under the point (paint/colours.cpp)
extern const PointShape kWholeInversion;  // inverts the picture (paint/colours.cpp)
extern const PointShape kPaletteEditor;   // asks for the palette editor (paint/tools.cpp)
extern const PointShape kUndoRedo;        // the undo tool (paint/tools.cpp)

// The airbrush's random value: lo + (hi - lo) * (r * 2^-31) in single
// precision, r from nextRandom().
float randomFloat(float lo, float hi);
// The spray's put: one airbrush dot near the pointer, put with ink while a
// stroke is under way; the two random draws are made in every call,
// painted or not. It scatters round the pointer itself, in fractions of
// canvas pixels, and takes no canvas point.
ToolResult sprayDot(const ToolContext& context, const Ink& ink, CanvasPoint = {});
