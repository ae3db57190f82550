// Numbered image slots: save/img_N.png or save/img_N.bmp. Each call
// returns the message the user is shown about it.
#pragma once
#include <SDL.h>
#include <string>

class Canvas;

std::string slotFileName(int slotId, bool png);
// Saves the canvas into slot slotId (PNG or BMP); the old slot file is
// replaced only once the new one is complete.
std::string saveSlot(const Canvas& canvas, int slotId, bool png);
// Loads slot slotId into the canvas; on failure the canvas is unchanged.
// The picture before is handed over in *previous when that is given,
// otherwise freed.
std::string loadSlot(Canvas& canvas, int slotId, bool png, SDL_Surface** previous = nullptr);
