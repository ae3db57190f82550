// The palette and the colour tools: swatches, the colour slots, the
// picker, inversion and palette editing.
#pragma once
#include <SDL.h>
#include <array>
#include "paint/pens.h"

using Palette = std::array<Rgb, 16>;

Palette startPalette();

struct Application;
class Canvas;

void chooseSwatch(Application& app, int i);
void toggleSlot(Application& app);
void pickColor(Application& app, int cx, int cy);
// Inverts r, g, b of every canvas pixel; false when the work surface
// cannot be made (canvas unchanged).
bool invertSurface(SDL_Surface* surface);
void invertCanvas(Application& app);
void selectEditedEntry(Application& app, int i);
void editPaletteEntry(Application& app, int px, int py);
