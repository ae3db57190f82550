// Inks: painting with a colour, one run at a time through the canvas.
#include "paint/inks.h"

void paintRun(const Ink& ink, int64_t y, int64_t from, int64_t to) {
    ink.canvas->fillRun(y, from, to, ink.value);
}

Ink paintInk(Canvas& canvas, const PenSettings& pen) { return paintWith(canvas, pen.colorInUse()); }
