// The palette and the colour tools: swatches, the colour slots, the
// picker, inversion and palette editing.
#pragma once
#include <SDL.h>
#include <array>
#include "paint/pens.h"

class Engine;

using Palette = std::array<Rgb, 16>;

Palette startPalette();

// The colour in use becomes palette entry i; false (nothing changed) for an
// i outside the palette.
bool chooseSwatch(PenSettings& pen, const Palette& palette, int i);
// The other colour slot becomes the one painted with.
void toggleSlot(PenSettings& pen);
// The colour in use becomes canvas pixel (cx, cy) as the canvas stores it;
// false (nothing changed) off the canvas.
bool pickColor(Engine& engine, SDL_Surface* canvas, PenSettings& pen, int cx, int cy);
// Inverts r, g, b of every canvas pixel; false when the work surface
// cannot be made (canvas unchanged).
bool invertSurface(SDL_Surface* surface);
// Whether invertSurface works on surface's own pixels (2 or 4 bytes a
// pixel): it then needs no memory, cannot fail, and undoes itself.
bool invertsInPlace(const SDL_Surface* surface);
// Palette entry `entry` (0..15; other values change nothing) becomes colour.
void editPaletteEntry(Palette& palette, int entry, SDL_Color colour);
