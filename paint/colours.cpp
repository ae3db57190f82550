// The palette and the colour tools: swatches, the two colour slots, the
// picker, the inversion of the whole canvas and palette editing.
#include "paint/colours.h"

#include "app/application.h"
#include "engine/engine.h"
#include "engine/report.h"
#include "paint/canvas.h"

Palette startPalette() {
    return Palette{{{0, 0, 0},
                    {255, 255, 255},
                    {128, 128, 128},
                    {192, 192, 192},
                    {128, 0, 0},
                    {255, 0, 0},
                    {128, 128, 0},
                    {255, 255, 0},
                    {0, 128, 0},
                    {0, 255, 0},
                    {0, 0, 128},
                    {0, 0, 255},
                    {128, 0, 128},
                    {255, 0, 255},
                    {128, 64, 0},
                    {255, 128, 0}}};
}

void chooseSwatch(Application& app, int i) {
    if (i < 0 || i >= static_cast<int>(app.palette.size())) return;
    app.pen.colourInUse() = app.palette[static_cast<size_t>(i)];
    if (app.currentTool == TOOL_ZOOM) app.currentTool = TOOL_PENCIL;
}

void toggleSlot(Application& app) {
    if (app.pen.activeSlot == 1) {
        app.pen.activeSlot = 2;
        app.showStatus("Second color selected.");
    } else {
        app.pen.activeSlot = 1;
        app.showStatus("First color selected.");
    }
}

void pickColor(Application& app, int cx, int cy) {
    SDL_Surface* s = app.canvas.surface;
    if (s == nullptr || !app.engine) return;
    if (cx < 0 || cy < 0 || cx >= s->w || cy >= s->h) return;
    SDL_Color c{0, 0, 0, 0};
    app.engine->getPixel(s, cx, cy, 1, c);
    app.pen.colourInUse() = Rgb{c.r, c.g, c.b};
    app.scratchColor.r = c.r;
    app.scratchColor.g = c.g;
    app.scratchColor.b = c.b;
}

bool invertSurface(SDL_Surface* surface) {
    if (surface == nullptr) return false;
    SDL_Surface* work = SDL_CreateRGBSurface(0, surface->w, surface->h, 32, redMask, greenMask,
                                             blueMask, alphaMask);
    if (work == nullptr) {
        reportSdlError("_Can't create the inversion surface: ");
        return false;
    }
    // Plain copies both ways: no blending with the work surface's alpha.
    SDL_SetAlpha(work, 0, 0);
    if (SDL_BlitSurface(surface, nullptr, work, nullptr) != 0) {
        reportSdlError("_Can't copy the canvas for inversion: ");
        SDL_FreeSurface(work);
        return false;
    }
    const Uint32 flip = redMask | greenMask | blueMask;
    if (SDL_MUSTLOCK(work)) SDL_LockSurface(work);
    for (int y = 0; y < work->h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(work->pixels) +
                                                static_cast<ptrdiff_t>(y) * work->pitch);
        for (int x = 0; x < work->w; ++x) row[x] ^= flip;
    }
    if (SDL_MUSTLOCK(work)) SDL_UnlockSurface(work);
    const bool ok = SDL_BlitSurface(work, nullptr, surface, nullptr) == 0;
    if (!ok) reportSdlError("_Can't copy the inverted canvas back: ");
    SDL_FreeSurface(work);
    return ok;
}

void invertCanvas(Application& app) {
    invertSurface(app.canvas.surface);
    app.paintPressed = false;
}

void selectEditedEntry(Application& app, int i) { app.editedEntry = i; }

void editPaletteEntry(Application& app, int px, int py) {
    if (app.editedEntry < 0 || app.editedEntry > 15 || !app.engine) return;
    Rgb& entry = app.palette[static_cast<size_t>(app.editedEntry)];
    // A point off the screen leaves the colour as it was.
    SDL_Color c{static_cast<Uint8>(entry.r), static_cast<Uint8>(entry.g),
                static_cast<Uint8>(entry.b), 0};
    app.engine->getPixel(app.engine->getScreen(), px, py, 1, c);
    entry = Rgb{c.r, c.g, c.b};
}
