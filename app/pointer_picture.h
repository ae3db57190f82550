// The pointer's picture: the tool's icon, turned as its row says, or the
// arrow over an overlay; drawn from the snapshot (app/screen.h).
#pragma once
#include <SDL.h>

class Engine;
struct PointerShown;

// The pointer picture: the tool's icon, or the arrow over an overlay.
void drawPointer(Engine& engine, const PointerShown& pointer);
// The part of the screen drawPointer may cover for pointer (a turned icon
// takes more room than the icon).
SDL_Rect pointerArea(const PointerShown& pointer);
