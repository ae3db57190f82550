// One level of undo: a copy of the canvas taken before a change.
#pragma once
#include <SDL.h>

class Canvas;
struct Application;

// backup becomes a screen-format copy of source; false (and backup kept)
// when the copy fails.
bool takeBackup(Canvas& canvas, SDL_Surface* source);
// Exchanges canvas and undo copy and reports on the status line.
void undo(Application& app);
