// The palette and the colour tools: swatches, the two colours in use, the
// picker, inversion and palette editing.
#pragma once
#include <SDL.h>
#include <array>
#include "paint/pens.h"

class Canvas;

using Palette = std::array<Rgb, 16>;

Palette startPalette();

// The colour in use becomes palette entry i; false (nothing changed) for an
// i outside the palette.
bool chooseSwatch(PenSettings& pen, const Palette& palette, int i);
// The other of the two colours becomes the one painted with.
void toggleColour(PenSettings& pen);
// The colour in use becomes canvas pixel (cx, cy) as the canvas stores it;
// false (nothing changed) off the canvas or without a picture.
bool pickColor(const Canvas& canvas, PenSettings& pen, int cx, int cy);
// Palette entry `entry` (0..15; other values change nothing) becomes colour.
void editPaletteEntry(Palette& palette, int entry, SDL_Color colour);
