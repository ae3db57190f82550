// The shapes tool's figures (line, rectangle, ellipse, outlined or filled)
// as runs of canvas pixels, painted with the pen's stamp and an ink, and
// the rubber band that shows a figure on the preview layer until it is
// painted. Plain functions on numbers and an ink; the tool's two-point
// controller is in paint/controllers.cpp.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <vector>
#include "paint/history.h"
#include "paint/pens.h"
#include "paint/preview.h"
#include "paint/stamps.h"

class Canvas;
struct Ink;

// The status line's name of a figure ("Line.", ...) and its icon's picture name.
const char* shapeMessage(ShapeKind kind);
const char* shapeIcon(ShapeKind kind);
// The next (step 1) or previous (step -1) figure, wrapping round.
void stepShapeKind(PenSettings& pen, int step);

// A figure between two canvas points: a line from one to the other, or a
// rectangle or ellipse in the box they are corners of (both included).
struct Figure {
    ShapeKind kind;
    int64_t x0, y0, x1, y1;
};

// Canvas pixels from..to of row y.
struct PixelRun {
    int64_t y, from, to;
};

// The pixels of the figure inside window, row by row from the top, left to
// right, runs neither overlapping nor touching. Lines and outlines are the
// pen's stamps at each point of their one-pixel path (a line's points are
// Bresenham's from (x0, y0) to (x1, y1)); filled figures are their pixels.
void figureRuns(const Figure& figure, const StampShape& pen, const Area& window,
                std::vector<PixelRun>& out);
// Half the columns an ellipse of width x height leaves out at each end of
// its row j (0 at the top): the rows are symmetric, and the middle row (or
// two) spans the whole width.
int64_t ellipseInset(int64_t width, int64_t height, int64_t j);
// The end point (x1, y1) kept to what Shift asks for: a line to a multiple
// of 45 degrees, a rectangle to a square, an ellipse to a circle.
void constrainEnd(ShapeKind kind, int64_t x0, int64_t y0, int64_t& x1, int64_t& y1);
// Paints the figure on the canvas with ink as one undo step holding only
// the parts it changed; what lies off the canvas is cut.
RecordOutcome paintFigure(Canvas& canvas, History& history, const Figure& figure,
                          const StampShape& pen, const Ink& ink);
// How the preview layer shows a figure of kind.
PreviewKind previewKindOf(ShapeKind kind);

// A figure being drawn: its first point is set by a press on the canvas, and
// until it is painted it follows the pointer on the preview layer.
struct RubberBand {
    bool out = false;         // the first point is set
    bool twoPresses = false;  // set by the A button: the next press paints the
                              // figure; otherwise the press's release does
    int x0 = 0, y0 = 0;       // canvas: the first point
};

// Takes the rubber band in without painting it.
void dropRubberBand(RubberBand& band, PreviewLayer& preview);
