// Flood fill of a 4-connected region of one exact colour.
#pragma once
#include <SDL.h>
#include <utility>
#include <vector>
#include "paint/pens.h"

class Canvas;

constexpr size_t kFillStackLimit = 150000;

// Fills from canvas point (cx, cy) whose colour was read beforehand as
// target. Returns true when it painted (that is, did not return early).
bool floodFill(Canvas& canvas, int cx, int cy, SDL_Color target, Rgb colour);
