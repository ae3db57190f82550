// Pen settings, the pointer as the tools see it, strokes, the per-pass tool
// step and the stamping tools. Depends on the engine's drawing, the canvas
// and the undo history only.
#pragma once
#include <SDL.h>
#include "paint/history.h"

class Canvas;
class Engine;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The first screen row of the toolbar. The pencil, eraser, picker and
// airbrush do not paint from there down while the toolbar is shown; the
// fill never does.
constexpr int kToolbarTop = 213;

// The pencil's shapes, in the order VOL+ steps through them.
enum class PenShape { Box, Circle, CircleOutline, BoxOutline };

constexpr bool isBoxShape(PenShape s) { return s == PenShape::Box || s == PenShape::BoxOutline; }

struct PenSettings {
    Rgb firstColor{255, 255, 255};  // colour slot 1
    Rgb secondColor{0, 0, 0};       // colour slot 2
    int activeSlot = 1;             // 1 or 2: the slot painted with
    PenShape shape = PenShape::Box; // the pencil's shape
    int boxWidth = 1;               // the pencil box's size
    int boxHeight = 1;
    bool boxFilled = true;          // box shapes: filled or outline
    int circleRadius = 4;           // the pencil circle's radius
    bool circleFilled = true;       // circle shapes: filled or outline
    int eraserSize = 5;             // side of the eraser square
    int airbrushSize = 4;           // largest distance of a dot from the pointer

    // firstColor for activeSlot 1, secondColor for 2.
    Rgb& colourInUse() { return activeSlot == 2 ? secondColor : firstColor; }
    const Rgb& colourInUse() const { return activeSlot == 2 ? secondColor : firstColor; }
};

// The next (step 1) or previous (step -1) pencil shape, wrapping round; the
// chosen shape's fill flag follows it (a box or circle filled, an outline not).
void stepPenShape(PenSettings& pen, int step);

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
};

// Where a press of the pen began. A press acts only there: one that began
// on the toolbar or on an overlay never paints, however long it is held.
enum class PressOrigin { None, Canvas, Toolbar, Overlay };

// The pointer as one pass sees it.
struct PointerState {
    int x = 0;               // screen column
    int y = 0;               // screen row
    bool pressed = false;    // the pen is down (A button, a mouse button or touchscreen)
    bool rightHeld = false;  // the right mouse button is held
    bool pressBegan = false; // a press began in this pass, even if it also ended in it
    int pressX = 0;          // where the latest press began (screen); the pointer
    int pressY = 0;          // may have moved on within the pass
    PressOrigin origin = PressOrigin::None;  // where the latest press began
};

// A stroke of the pencil, eraser or airbrush: from a press on the canvas
// area to its release, one undo step. A new press, another tool or an
// overlay ends it.
struct Stroke {
    bool active = false;      // a stroke is under way
    int tool = -1;            // the tool painting it
    bool hasLast = false;     // where the last stamp went is known
    int lastX = 0;            // canvas point of the last stamp
    int lastY = 0;
    bool join = true;         // joinStrokes: each stamp is joined to the last by a line
};

// What one tool step reads and paints on.
struct ToolContext {
    Engine& engine;
    Canvas& canvas;
    PenSettings& pen;               // the picker changes the colour in use
    const PointerState& pointer;
    bool toolbarShown;              // the toolbar's rows are then not painted on
    Stroke& stroke;                 // the stroke under way
    History& history;               // where the tools' changes are recorded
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

// The painting condition of the pencil, eraser, picker and airbrush: the
// pen down on a press that began on the canvas area, the right button
// clear unless painting with the second colour, the pointer above the
// shown toolbar.
bool paintingCondition(const PenSettings& pen, const PointerState& pointer, bool toolbarShown);
// One application of tool (the caller skips it while an overlay is open,
// and ends the stroke instead).
ToolResult toolStep(int tool, const ToolContext& context);
// Ends the stroke under way, if any, and records it.
RecordOutcome endStroke(Stroke& stroke, History& history);
void stampPencil(Engine& engine, SDL_Surface* canvas, const PenSettings& pen, int cx, int cy,
                 Rgb colour);
void stampEraser(Engine& engine, SDL_Surface* canvas, const PenSettings& pen, int cx, int cy,
                 Rgb colour);
// Stamps of tool (pencil or eraser) at every point of the line from
// (x0, y0) to (x1, y1) but the first, which the last stamp covered. Filled
// pens paint the union of their stamps row by row, each pixel once.
void stampLine(Engine& engine, SDL_Surface* canvas, int tool, const PenSettings& pen, int x0,
               int y0, int x1, int y1, Rgb colour);
// lo + (hi - lo) * (r * 2^-31) in single precision, r from nextRandom().
float randomFloat(float lo, float hi);
// One airbrush dot near the pointer; the two random draws are made in every
// call, painted or not.
void sprayDot(const ToolContext& context);
