// The palette and the colour tools: swatches, the two colours in use, the
// picker and the inversion of the whole picture (their point shapes), and
// palette editing.
#include "paint/colours.h"

#include "engine/engine.h"
#include "paint/canvas.h"
#include "paint/tools.h"

Palette startPalette() {
    return Palette{{{0, 0, 0},
                    {255, 255, 255},
                    {128, 128, 128},
                    {192, 192, 192},
                    {128, 0, 0},
                    {255, 0, 0},
                    {128, 128, 0},
                    {255, 255, 0},
                    {0, 128, 0},
                    {0, 255, 0},
                    {0, 0, 128},
                    {0, 0, 255},
                    {128, 0, 128},
                    {255, 0, 255},
                    {128, 64, 0},
                    {255, 128, 0}}};
}

// Rejects any i outside 0..size-1 (with 16 entries, i = 16 returns false); otherwise writes
// whichever of the two colours colorInUse selects.
bool chooseSwatch(PenSettings& pen, const Palette& palette, int i) {
    if (i < 0 || i >= static_cast<int>(palette.size())) return false;
    pen.colorInUse() = palette[static_cast<size_t>(i)];
    return true;
}

// Any value other than 1, including 0, becomes 1; so a first toggle from an unset state selects
// colour 1.
void toggleColour(PenSettings& pen) { pen.activeColour = pen.activeColour == 1 ? 2 : 1; }

// contains is false without a picture, so pixelColour only reads real pixels; channels narrower
// than 8 bits come back widened.
bool pickColor(const Canvas& canvas, PenSettings& pen, int cx, int cy) {
    if (!canvas.contains(cx, cy)) return false;
    pen.colorInUse() = canvas.pixelColour(cx, cy);
    return true;
}

void editPaletteEntry(Palette& palette, int entry, SDL_Color colour) {
    if (entry < 0 || entry > 15) return;
    palette[static_cast<size_t>(entry)] = Rgb{colour.r, colour.g, colour.b};
}

namespace {

// Off the canvas the result keeps its default outcome and no picked colour, so the caller changes
// nothing.
ToolResult pick(const ToolContext& t, const Ink&, CanvasPoint at) {
    ToolResult result;
    if (pickColor(t.canvas, t.pen, at.x, at.y)) {
        result.outcome = ToolOutcome::Picked;
        result.picked = t.pen.colorInUse();
    }
    return result;
}

// The whole picture inverted as one undo step (see History::invertPicture).
ToolResult invertWhole(const ToolContext& t, const Ink&, CanvasPoint) {
    // The outcome is Inverted even when invertPicture fails; whatever it records is passed on
    // unchanged.
    ToolResult result;
    result.outcome = ToolOutcome::Inverted;
    result.record = t.history.invertPicture(t.canvas, t.engine.getScreen());
    return result;
}

}  // namespace

// No stamp function: the controller calls put directly instead of stamping along a stroke.
const PointShape kPick{nullptr, pick};
const PointShape kWholeInversion{nullptr, invertWhole};
