// Numbered image slots: saving the canvas to save/img_N.png or .bmp
// (through savePicture) and loading a slot file back into the canvas. A
// load reads only regular files whose header declares an allowed size.
#include "imagefiles/slots.h"

#include "engine/format.h"
#include "imagefiles/file_checks.h"
#include "paint/canvas.h"

namespace {

std::string tooLargeMessage(const std::string& file) {
    return "Can't load the image " + quoted(file) + ": larger than " + toString(kMaxCanvasSide) +
           "x" + toString(kMaxCanvasSide) + " pixels.";
}

}  // namespace

std::string slotFileName(int slotId, PictureFormat format) {
    return "save/img_" + toString(slotId) + pictureWriter(format).extension;
}

SlotOutcome saveSlot(const Canvas& canvas, int slotId, PictureFormat format) {
    const std::string file = slotFileName(slotId, format);
    SaveError why = SaveError::None;
    if (savePicture(canvas, file, format, &why)) return {true, "Image saved in " + quoted(file)};
    const char* reason = why == SaveError::NoMemory   ? ": not enough memory."
                         : why == SaveError::DiskFull ? ": the disk is full."
                                                      : "";
    return {false, std::string("Can't save the ") + pictureWriter(format).name + " image " +
                       quoted(file) + reason};
}

std::string loadSlot(Canvas& canvas, int slotId, PictureFormat format, SDL_Surface** previous) {
    const std::string file = slotFileName(slotId, format);
    bool tooLarge = false;
    // Read straight into the canvas's format where the file allows it.
    SDL_Surface* picture = loadPictureFile(file, kMaxCanvasSide, tooLarge,
                                           canvas.surface ? canvas.surface->format : nullptr);
    if (!picture) return tooLarge ? tooLargeMessage(file) : std::string(SDL_GetError());
    const int width = picture->w;
    const int height = picture->h;
    const bool replaced = canvas.takeSurface(picture, previous);
    if (replaced) return "Image " + quoted(file) + " loaded.";
    if (width > kMaxCanvasSide || height > kMaxCanvasSide) return tooLargeMessage(file);
    return "Can't load the image " + quoted(file) + ": not enough memory.";
}
