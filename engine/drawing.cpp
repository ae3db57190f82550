// The Engine's drawing primitives: pixels, lines, rectangles, circles, the
// screen fill with its fade, zoomed blits and named pictures with alpha or a
// turn. Depends on SDL, SDL_gfx's rotozoom and the resource manager.
#include "engine/drawing.h"

#include <SDL_rotozoom.h>

#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/engine.h"

namespace {

// Only the low byte of each channel is used, so 256 maps like 0 and 300 like 44.
Uint32 mapColor(const SDL_Surface* target, uint16_t r, uint16_t g, uint16_t b) {
    return SDL_MapRGB(target->format, static_cast<Uint8>(r & 0xFF), static_cast<Uint8>(g & 0xFF),
                      static_cast<Uint8>(b & 0xFF));
}

void fill(SDL_Surface* target, int x, int y, int w, int h, Uint32 color) {
    SDL_Rect rect = Engine::makeRect(x, y, w, h);
    SDL_FillRect(target, &rect, color);
}

void outlineRect(SDL_Surface* target, SDL_Rect rect, Uint32 color) {
    int x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    // For h = 5 at y = 10 the top is row 10, the bottom row 14 and the sides rows 11 to 13; with h
    // of 1 or 2 there are no side pixels, and with h of 1 top and bottom fill the same row.
    int side = h < 3 ? 0 : h - 2;  // the sides lie strictly between top and bottom
    fill(target, x, y, w, 1, color);
    fill(target, x, y + h - 1, w, 1, color);
    fill(target, x, y + 1, 1, side, color);
    fill(target, x + w - 1, y + 1, 1, side, color);
}

void plot(SDL_Surface* target, int x, int y, Uint32 color) {
    // Points outside the target's clip rectangle are skipped, as SDL's own
    // fills and copies skip them.
    const SDL_Rect& clip = target->clip_rect;
    if (x < clip.x || y < clip.y || x >= clip.x + clip.w || y >= clip.y + clip.h) return;
    // The test above has already ruled out negative coordinates before they are narrowed.
    const uint16_t ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
    // The surface is locked and unlocked around every single pixel, so plotting many points pays
    // that cost each time.
    SDL_LockSurface(target);
    writeRawPixel(target, ux, uy, color);
    SDL_UnlockSurface(target);
}

void circle(SDL_Surface* target, int cx, int cy, int radius, Uint32 color, uint8_t filled) {
    // A negative radius draws nothing.
    if (radius < 0) return;
    // Each (x, y) the callback gets is mirrored into all eight octants; the filled form draws four
    // horizontal spans centred on cx instead, of width 2x+1 or 2y+1, so x = 3 gives a 7-pixel span
    // starting at cx-3.
    midpointCircle(radius, [&](int x, int y) {
        if (filled == 1) {
            fill(target, cx - x, cy - y, 2 * x + 1, 1, color);
            fill(target, cx - x, cy + y, 2 * x + 1, 1, color);
            fill(target, cx - y, cy - x, 2 * y + 1, 1, color);
            fill(target, cx - y, cy + x, 2 * y + 1, 1, color);
        } else {
            plot(target, cx + x, cy + y, color);
            plot(target, cx + y, cy + x, color);
            plot(target, cx - x, cy + y, color);
            plot(target, cx - y, cy + x, color);
            plot(target, cx + x, cy - y, color);
            plot(target, cx + y, cy - x, color);
            plot(target, cx - x, cy - y, color);
            plot(target, cx - y, cy - x, color);
        }
    });
}

// An angle that is a whole number of quarter turns, as clockwise quarter
// turns of the picture (a positive angle turns it clockwise), or -1.
int quarterTurnsOf(double angle) {
    double turns = angle / 90.0;
    if (!std::isfinite(turns) || turns != std::floor(turns)) return -1;
    // The double fmod maps negatives into 0..3: -90 gives turns -1, fmod(-1, 4) is -1, plus 4 is
    // 3, so three clockwise quarter turns; 450 gives 5 and then 1. A non-finite angle or a
    // fraction such as 45 yields -1.
    return static_cast<int>(std::fmod(std::fmod(turns, 4.0) + 4.0, 4.0));
}

// The 32-bit pixels the turn starts from, made the way the rotozoom code
// makes them from a picture of another depth: a blit onto a cleared RGBA
// surface with the picture's colour key switched off (its key colour is
// copied like any other), its surface alpha still in force.
SDL_Surface* thirtyTwoBitSource(SDL_Surface* picture) {
    SDL_Surface* converted = SDL_CreateRGBSurface(SDL_SWSURFACE, picture->w, picture->h, 32,
                                                  0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (converted == nullptr) return nullptr;
    // The key and its RLE flag are saved so that the picture's own key is restored after the blit;
    // with the key on, key-coloured pixels would be skipped and left zero in the copy.
    Uint32 keyFlags = picture->flags & (SDL_SRCCOLORKEY | SDL_RLEACCELOK);
    Uint32 key = picture->format->colorkey;
    if (keyFlags & SDL_SRCCOLORKEY) SDL_SetColorKey(picture, 0, 0);
    SDL_BlitSurface(picture, nullptr, converted, nullptr);
    if (keyFlags & SDL_SRCCOLORKEY) {
        // RLE is asked for again only when the picture had SDL_RLEACCELOK before.
        SDL_SetColorKey(picture,
                        SDL_SRCCOLORKEY | ((keyFlags & SDL_RLEACCELOK) ? SDL_RLEACCEL : 0u), key);
    }
    return converted;
}

}  // namespace

SDL_Surface* rotateQuarterTurns(SDL_Surface* picture, int quarterTurnsClockwise) {
    if (picture == nullptr) return nullptr;
    // Any count is reduced to 0..3: -1 becomes ((-1 % 4) + 4) % 4 = 3, and 6 becomes 2.
    int turns = ((quarterTurnsClockwise % 4) + 4) % 4;
    bool native = picture->format->BitsPerPixel == 32;
    // A 32-bit picture is read in place; any other depth goes through a converted copy, which is
    // freed before returning.
    SDL_Surface* source = native ? picture : thirtyTwoBitSource(picture);
    if (source == nullptr) return nullptr;
    const SDL_PixelFormat* f = source->format;
    // A converted picture is opaque everywhere: its copy gets no alpha
    // channel, so that a colour key on the copy takes effect.
    Uint32 amask = native ? f->Amask : 0;
    // With no alpha mask on the copy, SDL_MapRGB of black there is 0, so clearing the old alpha
    // byte makes opaque black pixels equal the key that drawImage sets afterwards.
    Uint32 keep = native ? 0xFFFFFFFFu : 0x00FFFFFFu;
    int w = source->w, h = source->h;
    // Odd turns swap the sides: a 40x30 picture turned once gives a 30x40 one.
    int outW = (turns % 2) ? h : w, outH = (turns % 2) ? w : h;
    SDL_Surface* out = SDL_CreateRGBSurface(SDL_SWSURFACE, outW, outH, 32, f->Rmask, f->Gmask,
                                            f->Bmask, amask);
    if (out != nullptr) {
        SDL_LockSurface(source);
        for (int y = 0; y < h; ++y) {
            // Rows are found through pitch, since a row may hold padding past w pixels.
            const Uint32* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(source->pixels) + y * source->pitch);
            for (int x = 0; x < w; ++x) {
                int tx = x, ty = y;
                switch (turns) {
                    // One clockwise turn sends (x, y) to column h-1-y, row x: in a 40x30 picture
                    // the top-left (0, 0) lands at (29, 0), the top-right corner of the 30-wide
                    // result.
                    case 1: tx = h - 1 - y; ty = x; break;
                    case 2: tx = w - 1 - x; ty = h - 1 - y; break;
                    // Three turns send (x, y) to column y, row w-1-x, so the top-left lands
                    // bottom-left.
                    case 3: tx = y; ty = w - 1 - x; break;
                    default: break;
                }
                Uint32* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                                        ty * out->pitch) + tx;
                *dst = row[x] & keep;
            }
        }
        SDL_UnlockSurface(source);
    }
    if (!native) SDL_FreeSurface(source);
    // Null when the copy could not be made; otherwise the caller owns the new surface.
    return out;
}

// ---- Turned picture cache ----

TurnedPictureCache::~TurnedPictureCache() { clear(); }

void TurnedPictureCache::clear() {
    // The cache owns every turned copy it holds, so clearing frees them.
    for (Entry& e : entries) SDL_FreeSurface(e.turned);
    entries.clear();
}

bool TurnedPictureCache::matches(const Entry& e, SDL_Surface* picture, double angle) {
    // The picture's key flag, key colour and surface alpha must also be unchanged, since a picture
    // of another depth is converted with its alpha in force and that alpha is baked into the copy.
    return e.picture == picture && e.angle == angle &&
           e.flags == (picture->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) &&
           e.colorKey == picture->format->colorkey && e.alpha == picture->format->alpha;
}

SDL_Surface* TurnedPictureCache::find(SDL_Surface* picture, double angle,
                                      uint32_t currentGeneration) {
    // A changed generation frees every entry and takes the new number, so a copy stored under an
    // older generation is never returned.
    if (currentGeneration != generation) {
        clear();
        generation = currentGeneration;
        return nullptr;
    }
    for (const Entry& e : entries) {
        if (matches(e, picture, angle)) return e.turned;
    }
    return nullptr;
}

void TurnedPictureCache::store(SDL_Surface* picture, double angle, uint32_t currentGeneration,
                               SDL_Surface* turned) {
    if (currentGeneration != generation) {
        clear();
        generation = currentGeneration;
    }
    // Same picture and angle with another colour key or alpha replaces the old copy.
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->picture == picture && it->angle == angle) {
            SDL_FreeSurface(it->turned);
            entries.erase(it);
            break;
        }
    }
    // A full cache is emptied as a whole rather than losing one entry; the new copy then starts a
    // fresh list.
    if (entries.size() >= capacity) clear();
    // From here the cache owns turned and frees it on clear or replacement.
    entries.push_back(Entry{picture, angle, picture->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA),
                            picture->format->colorkey, picture->format->alpha, turned});
}

// ---- Engine members ----

SDL_Rect Engine::makeRect(int x, int y, int w, int h) {
    SDL_Rect rect;
    // Values are narrowed into SDL 1.2's 16-bit rectangle fields.
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = static_cast<Uint16>(w);
    rect.h = static_cast<Uint16>(h);
    return rect;
}

SDL_Color Engine::makeColor(int r, int g, int b, int fourth) {
    SDL_Color color;
    color.r = static_cast<Uint8>(r);
    color.g = static_cast<Uint8>(g);
    color.b = static_cast<Uint8>(b);
    // The fourth value goes into SDL 1.2's unused byte of SDL_Color.
    color.unused = static_cast<Uint8>(fourth);
    return color;
}

void Engine::putPixel(uint16_t x, uint16_t y, uint16_t r, uint16_t g, uint16_t b, uint8_t clip) {
    putPixel(screen, x, y, r, g, b, clip);
}

void Engine::putPixel(SDL_Surface* target, uint16_t x, uint16_t y, uint16_t r, uint16_t g,
                      uint16_t b, uint8_t clip) {
    // Points outside the target are skipped even with clipping off: callers
    // promise they never pass one, and memory outside the pixels is not ours.
    (void)clip;
    if (x >= target->w || y >= target->h) return;
    SDL_LockSurface(target);
    writeRawPixel(target, x, y, mapColor(target, r, g, b));
    SDL_UnlockSurface(target);
}

void Engine::getPixel(SDL_Surface* surface, int x, int y, uint8_t clip, SDL_Color& color) {
    (void)clip;  // outside points are never read, clipping on or off
    // An outside point leaves color exactly as the caller passed it.
    if (x < 0 || x >= surface->w || y < 0 || y >= surface->h) return;
    int bytes = surface->format->BytesPerPixel;
    color.unused = 0;
    // Depths outside 1 to 4 bytes read as black rather than being decoded.
    if (bytes < 1 || bytes > 4) {
        color.r = color.g = color.b = 0;
        return;
    }
    SDL_GetRGB(readRawPixel(surface, x, y), surface->format, &color.r, &color.g, &color.b);
}

void Engine::drawHLine(int x, int y, int length, uint16_t r, uint16_t g, uint16_t b) {
    drawHLine(screen, x, y, length, r, g, b);
}

void Engine::drawHLine(SDL_Surface* target, int x, int y, int length, uint16_t r, uint16_t g,
                       uint16_t b) {
    fill(target, x, y, length, 1, mapColor(target, r, g, b));
}

void Engine::drawVLine(int x, int y, int length, uint16_t r, uint16_t g, uint16_t b) {
    drawVLine(screen, x, y, length, r, g, b);
}

void Engine::drawVLine(SDL_Surface* target, int x, int y, int length, uint16_t r, uint16_t g,
                       uint16_t b) {
    fill(target, x, y, 1, length, mapColor(target, r, g, b));
}

void Engine::drawLine(int x1, int y1, int x2, int y2, uint16_t r, uint16_t g, uint16_t b) {
    // Bresenham's method: from (0,0) to (4,2) the major axis is x, dMajor 4, dMinor 2, decision
    // starts at 0, and the pixels come out as (0,0), (1,1), (2,1), (3,2), (4,2).
    bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    // Work in (major, minor) coordinates, from the smaller major end.
    int a1 = xMajor ? x1 : y1, m1 = xMajor ? y1 : x1;
    int a2 = xMajor ? x2 : y2, m2 = xMajor ? y2 : x2;
    // Swapping the ends makes the major coordinate always increase, so one loop covers both
    // directions.
    if (a2 < a1) {
        std::swap(a1, a2);
        std::swap(m1, m2);
    }
    int dMajor = a2 - a1, dMinor = std::abs(m2 - m1);
    int step = m2 > m1 ? 1 : -1;
    int decision = 2 * dMinor - dMajor;
    int minor = m1;
    for (int major = a1; major <= a2; ++major) {
        if (xMajor) {
            putPixel(static_cast<uint16_t>(major), static_cast<uint16_t>(minor), r, g, b, 1);
        } else {
            putPixel(static_cast<uint16_t>(minor), static_cast<uint16_t>(major), r, g, b, 1);
        }
        // A non-negative decision means the true line has drifted half a pixel or more, so the
        // minor coordinate steps and the decision is pulled back by 2*dMajor.
        if (decision >= 0) {
            minor += step;
            decision += 2 * dMinor - 2 * dMajor;
        } else {
            decision += 2 * dMinor;
        }
    }
}

void Engine::drawRect(SDL_Rect rect, uint16_t r, uint16_t g, uint16_t b, uint8_t filled) {
    drawRect(screen, rect, r, g, b, filled);
}

void Engine::drawRect(SDL_Surface* target, SDL_Rect rect, uint16_t r, uint16_t g, uint16_t b,
                      uint8_t filled) {
    Uint32 color = mapColor(target, r, g, b);
    if (filled == 1) {
        SDL_FillRect(target, &rect, color);
    } else {
        outlineRect(target, rect, color);
    }
}

void Engine::drawCircle(int cx, int cy, int radius, uint16_t r, uint16_t g, uint16_t b,
                        uint8_t filled) {
    drawCircle(screen, cx, cy, radius, r, g, b, filled);
}

void Engine::drawCircle(SDL_Surface* target, int cx, int cy, int radius, uint16_t r, uint16_t g,
                        uint16_t b, uint8_t filled) {
    circle(target, cx, cy, radius, mapColor(target, r, g, b), filled);
}

void Engine::clearScreen(uint16_t r, uint16_t g, uint16_t b) {
    // While a fade is running, its current colour replaces the one asked for.
    if (fadeActive == 1) {
        r = fadeColor[0];
        g = fadeColor[1];
        b = fadeColor[2];
    }
    SDL_FillRect(screen, nullptr, mapColor(screen, r, g, b));
}

void Engine::blitZoomed(SDL_Surface* surface, SDL_Rect src, SDL_Rect dst, double zoom) {
    // Only a zoom above 1 makes a scaled copy, built and freed on every call, and src is then read
    // in the copy's enlarged coordinates; a zoom of 1 or less blits unscaled.
    if (zoom > 1.0) {
        SDL_Surface* copy = rotozoomSurface(surface, 0.0, zoom, 0);
        if (copy == nullptr) return;
        SDL_BlitSurface(copy, &src, screen, &dst);
        SDL_FreeSurface(copy);
        return;
    }
    SDL_BlitSurface(surface, &src, screen, &dst);
}

void Engine::drawImage(const std::string& name, SDL_Rect src, SDL_Rect dst, int alpha,
                       double angle) {
    SDL_Surface* picture = resources.getImage(name);
    if (picture == nullptr) return;
    if (angle == 0.0) {
        Uint8 value = static_cast<Uint8>(alpha & 0xFF);
        const Uint32 wanted = SDL_SRCALPHA | SDL_RLEACCELOK;
        // The alpha is set only when the source-alpha flag, the RLE request or the value differ,
        // so repeated draws at one alpha leave the surface as it is; alpha & 0xFF makes 256 act as
        // 0.
        if ((picture->flags & wanted) != wanted || picture->format->alpha != value) {
            SDL_SetAlpha(picture, SDL_SRCALPHA | SDL_RLEACCEL, value);
        }
        SDL_BlitSurface(picture, &src, screen, &dst);
        return;
    }
    rotatedImage = turnedPictures.find(picture, angle, resources.imageGeneration);
    if (rotatedImage == nullptr) {
        int turns = quarterTurnsOf(angle);
        // Whole quarter turns are made exactly; rotozoom shifts those by a
        // pixel or two and loses edge rows and columns.
        rotatedImage = turns >= 0 ? rotateQuarterTurns(picture, turns)
                                  : rotozoomSurface(picture, -angle, 1.0, 1);
        if (rotatedImage == nullptr) return;
        // Black becomes the copy's transparent colour, both for black picture pixels and for the
        // zero corners around an odd-angle turn.
        SDL_SetColorKey(rotatedImage, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                        SDL_MapRGB(rotatedImage->format, 0, 0, 0));
        turnedPictures.store(picture, angle, resources.imageGeneration, rotatedImage);
    }
    // A turned picture is drawn whole at dst's corner; src and dst's size are not used here.
    SDL_Rect at = makeRect(dst.x, dst.y, 0, 0);
    SDL_BlitSurface(rotatedImage, nullptr, screen, &at);
    rotatedImage = nullptr;  // the copy stays in the cache
}

// One step of a pulse between fadeLower[0] and fadeUpper[0]: from {10,10,10} with an upper bound
// of 12, the first step gives 11 and 0, the next gives 12, returns 1 and arms the fall; reaching
// the lower bound returns 2 and arms the rise.
int Engine::fadeStep() {
    fadeActive = 1;
    auto all = [this](auto test) {
        return test(fadeColor[0]) && test(fadeColor[1]) && test(fadeColor[2]);
    };
    // The rise needs all three channels below the bound, so a colour with any channel already at
    // or above it does not change, and the step returns 0.
    if (fadeUpArmed == 1 && all([this](uint16_t c) { return c < fadeUpper[0]; })) {
        for (uint16_t& c : fadeColor) c = static_cast<uint16_t>(c + 1);
        if (all([this](uint16_t c) { return c == fadeUpper[0]; })) {
            fadeUpArmed = 0;
            fadeDownArmed = 1;
            return 1;
        }
        return 0;
    }
    if (fadeDownArmed == 1 && all([this](uint16_t c) { return c > fadeLower[0]; })) {
        for (uint16_t& c : fadeColor) c = static_cast<uint16_t>(c - 1);
        if (all([this](uint16_t c) { return c == fadeLower[0]; })) {
            fadeDownArmed = 0;
            fadeUpArmed = 1;
            return 2;
        }
        return 0;
    }
    return 0;
}
