// Surface helpers below the drawing primitives: raw pixel access for 1 to
// 4 bytes per pixel, copies in the screen's format and in 8-bit channels,
// the exact quarter turn, and the exact enlargement of only the visible part
// of a picture.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <vector>

// A copy of picture in the pixel format of screen, the program's screen
// (Engine::getScreen()), or of SDL's video surface when screen is null; null
// when there is no video mode yet (SDL_DisplayFormat would crash then) or
// memory runs out.
SDL_Surface* displayFormatCopy(SDL_Surface* picture, const SDL_Surface* screen);

// A 24-bit copy of picture holding, for every pixel, the r, g, b that
// SDL_GetRGB reports (channels narrower than 8 bits widened by repeating
// their top bits, as the colour picker shows them). Colour key and alpha are
// ignored: a transparent pixel keeps the colour stored under it. The masks
// place the three bytes (for example 0xFF, 0xFF00, 0xFF0000 for r, g, b in
// this byte order). Null when memory runs out.
SDL_Surface* rgb24Copy(SDL_Surface* picture, Uint32 rmask, Uint32 gmask, Uint32 bmask);

// A channel value of 8 - loss bits widened to 8 bits by repeating its top
// bits, as SDL_GetRGB reports it: 31 of 5 bits is 255, 63 of 6 bits 255.
inline uint8_t widenChannel(uint32_t value, int loss) {
    if (loss <= 0) return static_cast<uint8_t>(value);
    const int bits = 8 - loss;
    if (bits <= 0) return 0;
    uint32_t wide = 0;
    int filled = 0;
    for (; filled < 8; filled += bits) wide = wide << bits | value;
    return static_cast<uint8_t>(wide >> (filled - 8));
}

// The steps of the midpoint circle of radius r: visit(x, y) for each point
// of its first octant (x from 0 up, y from r down, while y >= x); the other
// seven are its mirrors.
template <class Visit>
void midpointCircle(int r, Visit visit) {
    int x = 0, y = r, d = 3 - 2 * r;
    while (y >= x) {
        visit(x, y);
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            y -= 1;
        }
        x += 1;
    }
}

// Raw pixel value at (x, y); 3-byte pixels are stored least significant first.
uint32_t readRawPixel(const SDL_Surface* s, int x, int y);
void writeRawPixel(SDL_Surface* s, int x, int y, uint32_t value);

// A 32-bit copy of picture turned by a multiple of 90 degrees, every source
// pixel landing exactly once. quarterTurnsClockwise is taken modulo 4.
// Returns null when memory runs out.
SDL_Surface* rotateQuarterTurns(SDL_Surface* picture, int quarterTurnsClockwise);

// Draws the picture enlarged by zoom onto target, placed so that picture
// pixel (cx, cy) covers target pixel (px, py) exactly when
// cx == trunc(px / zoom + scrollX / zoom) (and likewise for y), for every
// target pixel inside [-scrollX, -scrollX + trunc(w * zoom)). Only target
// pixels are visited, so the cost is bounded by the target's size.
// Both surfaces must have the same pixel format. columns is scratch space
// kept by the caller between calls (Engine::zoomColumns), so that a pass
// allocates nothing once it has grown.
void blitZoomedExact(SDL_Surface* picture, SDL_Surface* target, int scrollX, int scrollY,
                     double zoom, std::vector<int>& columns);

// Turned copies of pictures, kept between drawImage calls. An entry is
// found by the picture's surface, the angle and the picture's colour key and
// surface alpha (which decide how the copy was made); the whole cache is
// dropped when the resource manager's picture generation moves on.
class TurnedPictureCache {
public:
    TurnedPictureCache() = default;
    ~TurnedPictureCache();
    TurnedPictureCache(const TurnedPictureCache&) = delete;
    TurnedPictureCache& operator=(const TurnedPictureCache&) = delete;

    // The cached copy, or null. Drops everything first when generation
    // differs from the one the entries were made under.
    SDL_Surface* find(SDL_Surface* picture, double angle, uint32_t generation);
    // Takes ownership of turned.
    void store(SDL_Surface* picture, double angle, uint32_t generation, SDL_Surface* turned);
    void clear();
    size_t size() const { return entries.size(); }

    static const size_t capacity = 32;

private:
    struct Entry {
        SDL_Surface* picture;
        double angle;
        Uint32 flags;
        Uint32 colorKey;
        Uint8 alpha;
        SDL_Surface* turned;
    };
    static bool matches(const Entry& e, SDL_Surface* picture, double angle);
    std::vector<Entry> entries;
    uint32_t generation = 0;
};
