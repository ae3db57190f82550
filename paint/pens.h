// Pen settings, the per-pass tool step and the stamping tools.
#pragma once
#include <SDL.h>

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct PenSettings {
    Rgb firstColor{255, 255, 255};
    Rgb secondColor{0, 0, 0};
    int activeSlot = 1;
    int penType = 0;
    int boxWidth = 1;
    int boxHeight = 1;
    bool boxFilled = true;
    int circleRadius = 4;
    bool circleFilled = true;
    int eraserSize = 5;
    int airbrushSize = 4;

    // firstColor for activeSlot 1, secondColor for 2.
    Rgb& colourInUse() { return activeSlot == 2 ? secondColor : firstColor; }
    const Rgb& colourInUse() const { return activeSlot == 2 ? secondColor : firstColor; }
};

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

class Engine;
struct Application;

// The painting condition of the pencil, eraser, picker and airbrush.
bool paintingCondition(const Application& app);
// One application of the current tool (nothing while an overlay is open).
void toolStep(Application& app);
void stampPencil(Engine& engine, SDL_Surface* canvas, const PenSettings& pen, int cx, int cy,
                 Rgb colour);
void stampEraser(Engine& engine, SDL_Surface* canvas, const PenSettings& pen, int cx, int cy,
                 Rgb colour);
// lo + (hi - lo) * (r * 2^-31) in single precision, r from nextRandom().
float randomFloat(float lo, float hi);
void sprayDot(Application& app);
