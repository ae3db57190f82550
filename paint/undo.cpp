// One level of undo: the copy of the canvas taken before a change, and its
// exchange with the canvas (the same command undoes and redoes).
#include "paint/undo.h"

#include "app/application.h"
#include "engine/report.h"
#include "engine/scaler.h"
#include "paint/canvas.h"

namespace {

// Whether the picture already has the screen's pixel format, so that a
// display-format copy of it would be identical (the copy keeps the picture's
// alpha and colour-key settings too).
bool inDisplayFormat(const SDL_Surface* s) {
    const SDL_Surface* screen = activeScreen();
    if (s == nullptr || screen == nullptr) return false;
    const SDL_PixelFormat* a = s->format;
    const SDL_PixelFormat* b = screen->format;
    return a->palette == nullptr && b->palette == nullptr &&
           a->BitsPerPixel == b->BitsPerPixel && a->Rmask == b->Rmask &&
           a->Gmask == b->Gmask && a->Bmask == b->Bmask && a->Amask == b->Amask &&
           (s->flags & SDL_RLEACCEL) == 0;
}

}  // namespace

bool takeBackup(Canvas& canvas, SDL_Surface* source) {
    if (source == nullptr) return false;
    SDL_Surface* copy = displayFormatCopy(source);
    if (copy == nullptr) {
        reportSdlError("_Can't copy the canvas for undo: ");
        return false;
    }
    if (canvas.backup != nullptr) SDL_FreeSurface(canvas.backup);
    canvas.backup = copy;
    return true;
}

void undo(Application& app) {
    Canvas& canvas = app.canvas;
    if (canvas.backup == nullptr) {
        app.showStatus("Last action don't available.");
        return;
    }
    if (inDisplayFormat(canvas.surface) && inDisplayFormat(canvas.backup)) {
        // Copies would be identical to the pictures themselves: exchange them.
        SDL_Surface* previous = canvas.surface;
        canvas.surface = canvas.backup;
        canvas.backup = previous;
    } else {
        // Both copies are made before anything is freed, so a failure leaves
        // the canvas and the undo copy as they were.
        SDL_Surface* restored = displayFormatCopy(canvas.backup);
        SDL_Surface* previous =
            canvas.surface != nullptr ? displayFormatCopy(canvas.surface) : nullptr;
        if (restored == nullptr || (canvas.surface != nullptr && previous == nullptr)) {
            reportSdlError("_Can't copy the canvas for undo: ");
            if (restored != nullptr) SDL_FreeSurface(restored);
            if (previous != nullptr) SDL_FreeSurface(previous);
            app.showStatus("Not enough memory to undo.");
            return;
        }
        if (canvas.surface != nullptr) SDL_FreeSurface(canvas.surface);
        SDL_FreeSurface(canvas.backup);
        canvas.surface = restored;
        canvas.backup = previous;
    }
    app.showStatus("Last action recovered.");
}
