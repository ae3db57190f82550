// One level of undo: a copy of the canvas taken before a change.
#pragma once
#include <SDL.h>

class Canvas;

// What an undo did.
enum class UndoOutcome {
    Recovered,    // canvas and undo copy exchanged
    NoCopy,       // there was no undo copy: nothing changed
    OutOfMemory,  // the copies could not be made: nothing changed
};

// backup becomes a screen-format copy of source; false (and backup kept)
// when the copy fails.
bool takeBackup(Canvas& canvas, SDL_Surface* source);
// Exchanges canvas and undo copy.
UndoOutcome undo(Canvas& canvas);
