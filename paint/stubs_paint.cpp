// TEMPORARY stubs, replaced by the real painting code.
#include "app/application.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "paint/fill.h"
#include "paint/pens.h"
#include "paint/undo.h"
#include "engine/drawing.h"
void blitZoomedExact(SDL_Surface*, SDL_Surface*, int, int, double) {}
// Red sits in the lowest byte and alpha in the highest; newCanvas builds its 32-bit surface with
// these masks.
Uint32 redMask = 0x000000FF, greenMask = 0x0000FF00, blueMask = 0x00FF0000, alphaMask = 0xFF000000;
Canvas::~Canvas() { release(); }
// The new surface is converted to the display's format and the temporary freed; the old surface is
// freed only once the new one is made, then the view is recentred at zoom 1. Always returns true.
bool Canvas::newCanvas(int w, int h) { SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 32, redMask, greenMask, blueMask, alphaMask); SDL_Surface* d = SDL_DisplayFormat(s); SDL_FreeSurface(s); if (surface) SDL_FreeSurface(surface); surface = d; recentre(); zoom = 1.0; return true; }
bool Canvas::replaceSurface(SDL_Surface*) { return false; }
// Example: a 640 by 480 canvas gives scroll (160, 120).
void Canvas::recentre() { scrollX = width() / 2 - 160; scrollY = height() / 2 - 120; }
void Canvas::resetScroll() { scrollX = scrollY = 0; }
void Canvas::zoomIn() {}
void Canvas::zoomOut() {}
void Canvas::scrollBy(int dx, int dy) { scrollX += dx; scrollY += dy; }
// The screen point is returned as is; zoom and scroll play no part.
CanvasPoint Canvas::screenToCanvas(int px, int py) const { return {px, py}; }
void Canvas::drawView(Engine&) {}
// Nulling both pointers keeps a second call, such as the destructor's after an explicit release,
// from freeing them again.
void Canvas::release() { if (surface) SDL_FreeSurface(surface); if (backup) SDL_FreeSurface(backup); surface = backup = nullptr; }
bool paintingCondition(const Application&) { return false; }
void toolStep(Application&) {}
void stampPencil(Engine&, SDL_Surface*, const PenSettings&, int, int, Rgb) {}
void stampEraser(Engine&, SDL_Surface*, const PenSettings&, int, int, Rgb) {}
// Returns lo without drawing a random value; hi is ignored.
float randomFloat(float lo, float) { return lo; }
void sprayDot(Application&) {}
bool takeBackup(Canvas&, SDL_Surface*) { return false; }
void undo(Application&) {}
bool floodFill(Canvas&, int, int, SDL_Color, Rgb) { return false; }
Palette startPalette() { return Palette{}; }
void chooseSwatch(Application&, int) {}
void toggleSlot(Application&) {}
void pickColor(Application&, int, int) {}
bool invertSurface(SDL_Surface*) { return false; }
void invertCanvas(Application&) {}
void selectEditedEntry(Application&, int) {}
void editPaletteEntry(Application&, int, int) {}
