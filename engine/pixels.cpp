// Raw pixel access for surfaces of 1 to 4 bytes per pixel, and copies in
// the screen's pixel format.
#include <SDL.h>
#include "engine/drawing.h"
#include "engine/scaler.h"

uint32_t readRawPixel(const SDL_Surface* s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
        case 1: return *p;
        case 2: return *reinterpret_cast<const Uint16*>(p);
        case 3: return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16);
        case 4: return *reinterpret_cast<const Uint32*>(p);
        default: return 0;
    }
}

void writeRawPixel(SDL_Surface* s, int x, int y, uint32_t value) {
    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
        case 1: *p = static_cast<Uint8>(value); break;
        case 2: *reinterpret_cast<Uint16*>(p) = static_cast<Uint16>(value); break;
        case 3:
            p[0] = static_cast<Uint8>(value);
            p[1] = static_cast<Uint8>(value >> 8);
            p[2] = static_cast<Uint8>(value >> 16);
            break;
        case 4: *reinterpret_cast<Uint32*>(p) = value; break;
        default: break;
    }
}

SDL_Surface* displayFormatCopy(SDL_Surface* picture) {
    if (picture == nullptr) return nullptr;
    if (SDL_GetVideoSurface() == nullptr) {
        SDL_SetError("No video mode has been set");
        return nullptr;
    }
    // The program's screen, which an enlarged window's surface is not: what
    // SDL_DisplayFormat does, with the screen's format in place of SDL's.
    const Uint32 kept = picture->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCELOK);
    return SDL_ConvertSurface(picture, activeScreen()->format, SDL_SWSURFACE | kept);
}
