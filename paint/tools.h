// The tools: one row each in the tool table (id, name and icon, pointer,
// size, step function, input hooks), and the per-pass tool step that runs
// the row of the tool in use. A tool's own step and hooks live with its
// kind: strokes (paint/strokes.cpp), the airbrush (paint/airbrush.cpp), the
// fill (paint/fill.cpp), the colour tools (paint/colours.cpp), the shapes
// (paint/shapes.cpp), the zoom (paint/zoom_tool.cpp).
#pragma once
#include <SDL.h>
#include <string>
#include "paint/history.h"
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

// What a tool's input hooks act on: the view, the pen, and what the shapes
// tool holds unfinished.
struct ToolInput {
    Canvas& canvas;         // the view: its zoom and scroll
    PenSettings& pen;       // the pen and the shapes tool's figure
    RubberBand& band;       // the shape being drawn
    PreviewLayer& preview;  // where the shape shows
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
    ToolResult (*step)(const ToolContext& context);  // one pass of the tool, or null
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
};

// The row of tool id (0 .. kToolCount - 1).
const ToolRow& toolRow(int id);
// Whether id names a tool.
constexpr bool isTool(int id) { return id >= 0 && id < kToolCount; }
// The picture name of tool id's icon as the pen settings make it now.
const char* toolIcon(int id, const PenSettings& pen);

// One application of tool (the caller skips it while an overlay is open,
// and ends the stroke instead).
ToolResult toolStep(int tool, const ToolContext& context);
// Ends the stroke under way, if any, and records it.
RecordOutcome endStroke(Stroke& stroke, History& history);

// The tools' own steps.
ToolResult strokeStep(const ToolContext& context);    // pencil, eraser (paint/strokes.cpp)
ToolResult airbrushStep(const ToolContext& context);  // paint/airbrush.cpp
ToolResult fillStep(const ToolContext& context);      // paint/fill.cpp
ToolResult pickerStep(const ToolContext& context);    // paint/colours.cpp
ToolResult invertStep(const ToolContext& context);    // paint/colours.cpp
ToolResult shapesStep(const ToolContext& context);    // paint/shapes.cpp

// The tools' own input hooks.
bool shapesCancel(const ToolInput& input);                    // paint/shapes.cpp
ToolReply shapesPenStep(const ToolInput& input, int step);    // paint/shapes.cpp
ToolReply zoomButton(const ToolInput& input, ToolButton button);  // paint/zoom_tool.cpp
ToolReply zoomClick(const ToolInput& input, const ToolClick& click);  // paint/zoom_tool.cpp
// "Zoom 3×", "Zoom 1.5×": a new zoom as the status line says it.
std::string zoomMessage(double zoom);

// The airbrush's random value: lo + (hi - lo) * (r * 2^-31) in single
// precision, r from nextRandom().
float randomFloat(float lo, float hi);
// One airbrush dot near the pointer; the two random draws are made in every
// call, painted or not.
void sprayDot(const ToolContext& context);
