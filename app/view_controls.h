// The view's controls besides the zoom tool: a desktop's wheel zooms about
// the mouse, its middle button drags the view, and g shows the pixel grid.
#pragma once
#include "engine/scaler.h"

struct Application;

// The pixel grid shows at this zoom and more.
constexpr double kGridZoom = 4.0;

// A wheel notch on a desktop, whatever the tool: over the canvas it zooms
// about the mouse, and out at zoom 1 it shows the whole picture again
// (centred); over the toolbar it grows or shrinks the tool's size.
void wheelNotch(Application& app, bool up, int x, int y);
// The grid shown or hidden, said on the status line.
void toggleGrid(Application& app);
// The middle button held on a desktop drags the view; it never paints.
// It goes down at at, moves to at, and lets go at at.
void beginViewDrag(Application& app, const ScreenPoint& at);
void dragView(Application& app, const ScreenPoint& at);
void endViewDrag(Application& app, const ScreenPoint& at);
