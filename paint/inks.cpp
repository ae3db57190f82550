// Inks: painting with a colour, one run at a time through the canvas.
#include "paint/inks.h"

namespace {

void paintRun(const Ink& ink, int64_t y, int64_t from, int64_t to) {
    ink.canvas->fillRun(y, from, to, ink.value);
}

}  // namespace

Ink paintWith(Canvas& canvas, Rgb colour) {
    Ink ink;
    ink.canvas = &canvas;
    ink.value = canvas.surface != nullptr ? canvas.valueOf(colour) : 0;
    ink.apply = paintRun;
    return ink;
}

Ink paintInk(Canvas& canvas, const PenSettings& pen) { return paintWith(canvas, pen.colorInUse()); }
