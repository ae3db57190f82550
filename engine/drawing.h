// Surface helpers below the drawing primitives: raw pixel access for 1 to
// 4 bytes per pixel, the exact quarter turn, and the exact enlargement of
// only the visible part of a picture.
#pragma once
#include <SDL.h>
#include <cstdint>

// Raw pixel value at (x, y); 3-byte pixels are stored least significant first.
uint32_t readRawPixel(const SDL_Surface* s, int x, int y);
void writeRawPixel(SDL_Surface* s, int x, int y, uint32_t value);

// A 32-bit copy of picture turned by a multiple of 90 degrees, every source
// pixel landing exactly once. quarterTurnsClockwise is taken modulo 4.
// Returns null when memory runs out.
SDL_Surface* rotateQuarterTurns(SDL_Surface* picture, int quarterTurnsClockwise);

// Draws the picture enlarged by zoom onto target, placed so that picture
// pixel (cx, cy) covers target pixel (px, py) exactly when
// cx == trunc(px / zoom + scrollX / zoom) (and likewise for y), for every
// target pixel inside [-scrollX, -scrollX + trunc(w * zoom)). Only target
// pixels are visited, so the cost is bounded by the target's size.
// Both surfaces must have the same pixel format.
void blitZoomedExact(SDL_Surface* picture, SDL_Surface* target, int scrollX, int scrollY,
                     double zoom);
