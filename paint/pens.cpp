// Pen settings: the pencil's shapes and the painting condition.
#include "paint/pens.h"

void stepPenShape(PenSettings& pen, int step) {
    const int shape = static_cast<int>(pen.shape);
    // Any step not above 0, 0 included, moves back: Box (0) stepping back wraps to BoxOutline (3).
    pen.shape = static_cast<PenShape>(step > 0 ? (shape + 1) % 4 : (shape == 0 ? 3 : shape - 1));
    // Only the chosen shape's own flag is set; the other kind's flag keeps its value.
    switch (pen.shape) {
        case PenShape::Box: pen.boxFilled = true; break;
        case PenShape::Circle: pen.circleFilled = true; break;
        case PenShape::CircleOutline: pen.circleFilled = false; break;
        case PenShape::BoxOutline: pen.boxFilled = false; break;
    }
}

bool paintingCondition(const PenSettings& pen, const PointerState& pointer, const PaintRows& rows) {
    // pressBegan lets a press that began and ended within one pass still paint.
    if (!(pointer.pressed || pointer.pressBegan) || pointer.origin != PressOrigin::Canvas)
        return false;
    if (pen.activeColour == 1 && pointer.rightHeld) return false;
    return !rows.toolbarShown || pointer.y < rows.toolbarTop;
}

