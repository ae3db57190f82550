// Inks: how a tool changes the pixels its point shapes cover, one run of a
// row at a time, through the canvas's own pixel functions. Painting with
// the colour in use is the one ink today; others plug in here.
#pragma once
#include <cstdint>
#include "paint/canvas.h"
#include "paint/pens.h"

// An ink made for one tool step: what it changes and with what. Runs may
// lie partly or wholly off the picture; the canvas cuts them.
struct Ink {
    using Apply = void (*)(const Ink& ink, int64_t y, int64_t from, int64_t to);

    Canvas* canvas = nullptr;
    PixelValue value = 0;    // the paint ink's colour as the picture stores it
    Apply apply = nullptr;   // changes pixels from..to of row y
    bool plain = false;      // a run's pixels become value, whatever they were: the
                             // fill's scanner may then write the runs it finds itself

    void run(int64_t y, int64_t from, int64_t to) const { apply(*this, y, from, to); }
    void pixel(int64_t x, int64_t y) const { apply(*this, y, x, x); }
};

// What a tool row names as its ink: made once a step from the pen.
using InkMaker = Ink (*)(Canvas& canvas, const PenSettings& pen);

// The paint ink's run: pixels from..to of row y become ink.value.
void paintRun(const Ink& ink, int64_t y, int64_t from, int64_t to);

// Paints with colour.
inline Ink paintWith(Canvas& canvas, Rgb colour) {
    Ink ink;
    ink.canvas = &canvas;
    ink.value = canvas.hasPicture() ? canvas.valueOf(colour) : 0;
    ink.apply = paintRun;
    ink.plain = true;
    return ink;
}
// Paints with the colour in use (the pencil, the eraser, the airbrush, the
// fill and the shapes).
Ink paintInk(Canvas& canvas, const PenSettings& pen);
