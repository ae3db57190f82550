// The palette and the colour tools: swatches, the two colour slots, the
// picker, the inversion of the whole canvas and palette editing.
#include "paint/colours.h"

#include "engine/engine.h"
#include "engine/report.h"
#include "paint/canvas.h"
#include "paint/tools.h"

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

bool chooseSwatch(PenSettings& pen, const Palette& palette, int i) {
    if (i < 0 || i >= static_cast<int>(palette.size())) return false;
    pen.colorInUse() = palette[static_cast<size_t>(i)];
    return true;
}

void toggleSlot(PenSettings& pen) { pen.activeSlot = pen.activeSlot == 1 ? 2 : 1; }

bool pickColor(Engine& engine, SDL_Surface* canvas, PenSettings& pen, int cx, int cy) {
    if (canvas == nullptr) return false;
    if (cx < 0 || cy < 0 || cx >= canvas->w || cy >= canvas->h) return false;
    SDL_Color c{0, 0, 0, 0};
    engine.getPixel(canvas, cx, cy, 1, c);
    pen.colorInUse() = Rgb{c.r, c.g, c.b};
    return true;
}

bool invertsInPlace(const SDL_Surface* surface) {
    return surface != nullptr &&
           (surface->format->BytesPerPixel == 2 || surface->format->BytesPerPixel == 4);
}

bool invertSurface(SDL_Surface* surface) {
    if (surface == nullptr) return false;
    const SDL_PixelFormat* f = surface->format;
    const Uint32 flip = f->Rmask | f->Gmask | f->Bmask;
    // A channel widened to 8 bits, inverted and narrowed again is the
    // channel's own bits inverted, so 16- and 32-bit pictures are inverted
    // in place, without a wider copy.
    if (invertsInPlace(surface)) {
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        for (int y = 0; y < surface->h; ++y) {
            Uint8* row = static_cast<Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
            if (f->BytesPerPixel == 2) {
                Uint16* p = reinterpret_cast<Uint16*>(row);
                for (int x = 0; x < surface->w; ++x) p[x] = static_cast<Uint16>(p[x] ^ flip);
            } else {
                Uint32* p = reinterpret_cast<Uint32*>(row);
                for (int x = 0; x < surface->w; ++x) p[x] ^= flip;
            }
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        return true;
    }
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
    const Uint32 workFlip = redMask | greenMask | blueMask;
    if (SDL_MUSTLOCK(work)) SDL_LockSurface(work);
    for (int y = 0; y < work->h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(work->pixels) +
                                                static_cast<ptrdiff_t>(y) * work->pitch);
        for (int x = 0; x < work->w; ++x) row[x] ^= workFlip;
    }
    if (SDL_MUSTLOCK(work)) SDL_UnlockSurface(work);
    const bool ok = SDL_BlitSurface(work, nullptr, surface, nullptr) == 0;
    if (!ok) reportSdlError("_Can't copy the inverted canvas back: ");
    SDL_FreeSurface(work);
    return ok;
}

void editPaletteEntry(Palette& palette, int entry, SDL_Color colour) {
    if (entry < 0 || entry > 15) return;
    palette[static_cast<size_t>(entry)] = Rgb{colour.r, colour.g, colour.b};
}

ToolResult pickerStep(const ToolContext& t) {
    ToolResult result;
    if (!paintingCondition(t.pen, t.pointer, t.rows)) return result;
    const CanvasPoint p = t.canvas.screenToCanvas(t.pointer.x, t.pointer.y);
    if (pickColor(t.engine, t.canvas.surface, t.pen, p.x, p.y)) {
        result.outcome = ToolOutcome::Picked;
        result.picked = t.pen.colorInUse();
    }
    return result;
}

namespace {

// A canvas of 2 or 4 bytes a pixel is inverted in place, and inverting it
// again is its undo. Otherwise the inverted picture replaces the canvas and
// the picture before becomes the undo step; without memory for a copy the
// canvas is inverted in place and the step is not kept. The view stays.
RecordOutcome invertPicture(const ToolContext& t) {
    Canvas& canvas = t.canvas;
    if (invertsInPlace(canvas.surface)) return t.history.recordInversion(canvas);
    SDL_Surface* inverted = t.history.copyPicture(canvas.surface, t.engine.getScreen());
    if (inverted == nullptr) {
        if (!invertSurface(canvas.surface)) return RecordOutcome::Nothing;
        return t.history.changedWithoutStep();
    }
    if (!invertSurface(inverted)) {
        SDL_FreeSurface(inverted);
        return RecordOutcome::Nothing;
    }
    SDL_Surface* previous = canvas.surface;
    canvas.surface = inverted;
    return t.history.recordReplaced(previous);
}


}  // namespace

ToolResult invertStep(const ToolContext& t) {
    ToolResult result;
    result.outcome = ToolOutcome::Inverted;
    result.record = invertPicture(t);
    return result;
}
