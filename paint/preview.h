// The preview layer: what is shown over the view and never painted into the
// picture (a shape's rubber band, later a grid or a selection). Its shapes
// are in canvas coordinates and are drawn through the view's mapping, so a
// shape lands on the screen exactly over the canvas pixels it names.
#pragma once
#include <SDL.h>
#include <memory>
#include <vector>
#include "paint/pens.h"
#include "paint/stamps.h"

enum class PreviewKind {
    Run,         // the canvas pixels x0..x1 of row y0
    Line,        // the line from (x0, y0) to (x1, y1), both ends included
    Rect,        // the outline of the box with corners (x0, y0) and (x1, y1)
    FilledRect,  // that box filled
    Ellipse,     // the outline of the ellipse in that box
    FilledEllipse,  // that ellipse filled
};

struct PreviewShape {
    PreviewKind kind = PreviewKind::Run;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Rgb colour;
    StampShape pen = kPixelPen;  // lines and outlines: the stamp at each of their points
    bool operator==(const PreviewShape& o) const {
        return kind == o.kind && x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1 &&
               colour == o.colour && pen == o.pen;
    }
};

// The pixel grid's colour.
constexpr Rgb kGridColour{128, 128, 128};

// What drawPreview works its shapes out in (paint/preview.cpp).
struct PreviewScratch;

// Empty unless a tool or a view aid puts something on it.
struct PreviewLayer {
    std::vector<PreviewShape> shapes;
    bool grid = false;  // a one-pixel line along the first screen row and
                        // column of every canvas pixel, under the shapes
    // Made by the first add() and shared by the layer's copies (the screen's
    // snapshots), so that drawing them allocates nothing once it has grown.
    std::shared_ptr<PreviewScratch> scratch;

    bool empty() const { return shapes.empty() && !grid; }
    // Takes the shapes away; the grid stays.
    void clear() { shapes.clear(); }
    void add(PreviewKind kind, int x0, int y0, int x1, int y1, Rgb colour,
             const StampShape& pen = kPixelPen);
    // What is shown: the scratch space is not.
    bool operator==(const PreviewLayer& o) const { return grid == o.grid && shapes == o.shapes; }
};

// Draws the layer on screen over the view of a picture of width x height
// pixels seen at (scrollX, scrollY) and zoom; what lies off the picture or
// off the screen is cut. Only screen pixels are written. Lines, rectangles
// and ellipses land on the very pixels the shapes tool paints them on
// (paint/shapes.h).
void drawPreview(SDL_Surface* screen, const PreviewLayer& layer, int width, int height,
                 int scrollX, int scrollY, double zoom);
