// Flood fill of a 4-connected region of one exact colour.
#pragma once
#include <SDL.h>
#include <cstddef>
#include "paint/pens.h"

class Canvas;
class History;
struct Ink;

// Paints with the raw pixel value paint the pixel (cx, cy) and the
// 4-connected region of pixels whose r, g, b (as SDL_GetRGB reports them)
// equal target's around it; when (cx, cy) itself does not match, the regions
// of its matching neighbours. Does nothing when (cx, cy) lies off the surface
// or paint already reads back as target. Memory grows with the number of runs
// waiting to be scanned, not with the region's area; returns the most that
// waited at once (0 when nothing was painted). With a history whose change
// is under way, each run is announced to it (aboutToChange) just before it
// is painted, so that only the parts the fill reaches are saved.
size_t fillSurface(SDL_Surface* surface, int cx, int cy, SDL_Color target, Uint32 paint,
                   History* history = nullptr);

// Fills from canvas point (cx, cy) whose colour was read beforehand as
// target, putting its runs with ink (which paints ink.value; a plain ink's
// runs are written by the scanner) and announcing them to history as
// fillSurface does. Returns true when it
// painted (that is, did not return early).
bool floodFill(Canvas& canvas, int cx, int cy, SDL_Color target, const Ink& ink,
               History* history = nullptr);
