// Picture files and the numbered image slots: saving the canvas to a file
// such as save/img_N.png or .bmp (through savePicture) and loading a file
// back into the canvas. A load reads only regular files whose header
// declares an allowed size.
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

SlotOutcome saveCanvasAs(const Canvas& canvas, const std::string& file, const std::string& shown,
                         PictureFormat format) {
    SaveError why = SaveError::None;
    if (savePicture(canvas, file, format, &why)) return {true, "Image saved in " + quoted(shown)};
    const char* reason = why == SaveError::NoMemory   ? ": not enough memory."
                         : why == SaveError::DiskFull ? ": the disk is full."
                                                      : "";
    return {false, std::string("Can't save the ") + pictureWriter(format).name + " image " +
                       quoted(shown) + reason};
}

LoadOutcome loadIntoCanvas(Canvas& canvas, const std::string& file, const std::string& shown,
                           SDL_Surface** previous) {
    bool tooLarge = false;
    // Read straight into the canvas's format where the file allows it.
    SDL_Surface* picture = loadPictureFile(file, kMaxCanvasSide, tooLarge,
                                           canvas.surface ? canvas.surface->format : nullptr);
    if (!picture) return {false, tooLarge ? tooLargeMessage(shown) : std::string(SDL_GetError())};
    return takeIntoCanvas(canvas, picture, shown, previous);
}

LoadOutcome takeIntoCanvas(Canvas& canvas, SDL_Surface* picture, const std::string& shown,
                           SDL_Surface** previous) {
    const int width = picture->w;
    const int height = picture->h;
    if (canvas.takeSurface(picture, previous)) return {true, "Image " + quoted(shown) + " loaded."};
    if (width > kMaxCanvasSide || height > kMaxCanvasSide) return {false, tooLargeMessage(shown)};
    return {false, "Can't load the image " + quoted(shown) + ": not enough memory."};
}

SlotOutcome saveSlot(const Canvas& canvas, int slotId, PictureFormat format) {
    const std::string file = slotFileName(slotId, format);
    return saveCanvasAs(canvas, file, file, format);
}

std::string loadSlot(Canvas& canvas, int slotId, PictureFormat format, SDL_Surface** previous) {
    const std::string file = slotFileName(slotId, format);
    return loadIntoCanvas(canvas, file, file, previous).message;
}
