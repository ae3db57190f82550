// Raw pixel access for surfaces of 1 to 4 bytes per pixel, and copies in
// the screen's pixel format and in 8-bit channels.
#include <SDL.h>

#include <cstddef>
#include <vector>

#include "engine/drawing.h"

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

SDL_Surface* displayFormatCopy(SDL_Surface* picture, const SDL_Surface* screen) {
    if (picture == nullptr) return nullptr;
    if (SDL_GetVideoSurface() == nullptr) {
        SDL_SetError("No video mode has been set");
        return nullptr;
    }
    // The program's screen, which an enlarged window's surface is not: what
    // SDL_DisplayFormat does, with the screen's format in place of SDL's.
    if (screen == nullptr) screen = SDL_GetVideoSurface();
    const Uint32 kept = picture->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCELOK);
    return SDL_ConvertSurface(picture, screen->format, SDL_SWSURFACE | kept);
}

namespace {

// Byte offset in a 3-byte pixel (least significant byte first) of a channel
// whose mask is one whole byte.
int byteOffset(Uint32 mask) { return mask == 0xFF ? 0 : mask == 0xFF00 ? 1 : 2; }

Uint32 packedRgb(Uint32 raw, const SDL_PixelFormat* f) {
    Uint8 r, g, b;
    SDL_GetRGB(raw, f, &r, &g, &b);
    return static_cast<Uint32>(r) | static_cast<Uint32>(g) << 8 | static_cast<Uint32>(b) << 16;
}

}  // namespace

SDL_Surface* rgb24Copy(SDL_Surface* picture, Uint32 rmask, Uint32 gmask, Uint32 bmask) {
    if (picture == nullptr) return nullptr;
    SDL_Surface* out =
        SDL_CreateRGBSurface(SDL_SWSURFACE, picture->w, picture->h, 24, rmask, gmask, bmask, 0);
    if (out == nullptr) return nullptr;
    const bool locked = SDL_MUSTLOCK(picture);
    if (locked && SDL_LockSurface(picture) != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    const SDL_PixelFormat* f = picture->format;
    // Pictures of 1 or 2 bytes per pixel go through a table of every value.
    std::vector<Uint32> table;
    if (f->BytesPerPixel <= 2) {
        table.resize(size_t{1} << (8 * f->BytesPerPixel));
        for (size_t v = 0; v < table.size(); ++v) table[v] = packedRgb(static_cast<Uint32>(v), f);
    }
    const int ro = byteOffset(rmask), go = byteOffset(gmask), bo = byteOffset(bmask);
    for (int y = 0; y < picture->h; ++y) {
        Uint8* dst = static_cast<Uint8*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch;
        for (int x = 0; x < picture->w; ++x, dst += 3) {
            const Uint32 raw = readRawPixel(picture, x, y);
            const Uint32 rgb = table.empty() ? packedRgb(raw, f) : table[raw];
            dst[ro] = static_cast<Uint8>(rgb);
            dst[go] = static_cast<Uint8>(rgb >> 8);
            dst[bo] = static_cast<Uint8>(rgb >> 16);
        }
    }
    if (locked) SDL_UnlockSurface(picture);
    return out;
}
