// Picture files loaded into and saved from the canvas, among them the
// numbered image slots: save/img_N.png or save/img_N.bmp. Each call returns
// the message the user is shown about it.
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
// Saves the canvas into file in format (savePicture); a failure for want of
// memory or of room on the disk says so. Messages name the file as shown.
SlotOutcome saveCanvasAs(const Canvas& canvas, const std::string& file, const std::string& shown,
                         PictureFormat format);
// Whether a load replaced the canvas, and the message saying so.
struct LoadOutcome {
    bool loaded;
    std::string message;
};
// Loads the picture file into the canvas through the header checks; on
// failure the canvas is unchanged. The picture before is handed over in
// *previous when that is given, otherwise freed. Messages name the file as
// shown.
LoadOutcome loadIntoCanvas(Canvas& canvas, const std::string& file, const std::string& shown,
                           SDL_Surface** previous = nullptr);
// loadIntoCanvas with the file's picture already read: picture is taken
// over (it becomes the canvas or is freed).
LoadOutcome takeIntoCanvas(Canvas& canvas, SDL_Surface* picture, const std::string& shown,
                           SDL_Surface** previous = nullptr);
// Saves the canvas into slot slotId (saveCanvasAs).
SlotOutcome saveSlot(const Canvas& canvas, int slotId, PictureFormat format);
// Loads slot slotId into the canvas (loadIntoCanvas); on failure the canvas is unchanged.
// The picture before is handed over in *previous when that is given,
// otherwise freed.
std::string loadSlot(Canvas& canvas, int slotId, PictureFormat format, SDL_Surface** previous = nullptr);
