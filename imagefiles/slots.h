// Numbered image slots: save/img_N.png or save/img_N.bmp. Each call
// returns the message the user is shown about it.
#pragma once
#include <SDL.h>
#include <string>
#include "imagefiles/picture_files.h"

class Canvas;

std::string slotFileName(int slotId, PictureFormat format);

// Whether a save succeeded, and the message saying so.
struct SlotOutcome {
    bool saved;
    std::string message;
};
// Saves the canvas into slot slotId (savePicture); a failure for want of
// memory or of room on the disk says so.
SlotOutcome saveSlot(const Canvas& canvas, int slotId, PictureFormat format);
// Loads slot slotId into the canvas; on failure the canvas is unchanged.
// The picture before is handed over in *previous when that is given,
// otherwise freed.
std::string loadSlot(Canvas& canvas, int slotId, PictureFormat format, SDL_Surface** previous = nullptr);
