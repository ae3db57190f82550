// Pen settings and the pointer as the tools see it.
#pragma once
#include <SDL.h>

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The screen rows the tools act on: the pencil, eraser, picker and
// airbrush do not paint on the toolbar's rows while it is shown; the fill
// never acts there. Where the toolbar lies is the shell's to say.
struct PaintRows {
    int toolbarTop;     // the toolbar's first screen row
    bool toolbarShown;
};

// The pencil's shapes, in the order VOL+ steps through them.
enum class PenShape { Box, Circle, CircleOutline, BoxOutline };

constexpr bool isBoxShape(PenShape s) { return s == PenShape::Box || s == PenShape::BoxOutline; }

// The shapes tool's figures, in the order a click on its icon or VOL+
// steps through them.
enum class ShapeKind { Line, Rect, FilledRect, Ellipse, FilledEllipse };
constexpr int kShapeKinds = 5;

struct PenSettings {
    Rgb firstColor{255, 255, 255};  // the first colour
    Rgb secondColor{0, 0, 0};       // the second colour
    int activeColour = 1;           // 1 or 2: the colour painted with
    PenShape shape = PenShape::Box; // the pencil's shape
    int boxWidth = 1;               // the pencil box's size
    int boxHeight = 1;
    bool boxFilled = true;          // box shapes: filled or outline
    int circleRadius = 4;           // the pencil circle's radius
    bool circleFilled = true;       // circle shapes: filled or outline
    int eraserSize = 5;             // side of the eraser square
    int airbrushSize = 4;           // largest distance of a dot from the pointer
    ShapeKind shapeKind = ShapeKind::Line;  // what the shapes tool draws

    // firstColor for activeColour 1, secondColor for 2.
    Rgb& colorInUse() { return activeColour == 2 ? secondColor : firstColor; }
    const Rgb& colorInUse() const { return activeColour == 2 ? secondColor : firstColor; }
};

// The next (step 1) or previous (step -1) pencil shape, wrapping round; the
// chosen shape's fill flag follows it (a box or circle filled, an outline not).
void stepPenShape(PenSettings& pen, int step);

// Where a press of the pen began. A press acts only there: one that began
// on the toolbar or on an overlay never paints, however long it is held;
// one off the screen (None) does nothing.
enum class PressOrigin { None, Canvas, Toolbar, Overlay };

// The program's screen, in its own pixels.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

// The pointer as one pass sees it.
struct PointerState {
    int x = 0;               // screen column and row; the mouse may take them
    int y = 0;               // off the screen (a drag beyond the window)
    bool pressed = false;    // the pen is down (A button, a mouse button or touchscreen)
    bool rightHeld = false;  // the right mouse button is held
    bool pressBegan = false; // a press began in this pass, even if it also ended in it
    int pressX = 0;          // where the latest press began (screen); the pointer
    int pressY = 0;          // may have moved on within the pass
    PressOrigin origin = PressOrigin::None;  // where the latest press began
    bool byButton = false;   // the latest press came from the A button (the D-pad
                             // drives the pointer): a shape takes two presses
    bool constrain = false;  // Shift is held (desktops): shapes keep to 45 degrees,
                             // squares and circles; a click draws a line from the
                             // last stroke's end
};

inline bool onScreen(const PointerState& p) {
    return p.x >= 0 && p.y >= 0 && p.x < kScreenWidth && p.y < kScreenHeight;
}

// The painting condition of the pencil, eraser, picker and airbrush: the
// pen down on a press that began on the canvas area, the right button
// clear unless painting with the second colour, the pointer above the
// shown toolbar.
bool paintingCondition(const PenSettings& pen, const PointerState& pointer, const PaintRows& rows);
