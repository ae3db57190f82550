// Flood fill with an explicit point stack that gives up past a fixed size.
// Pixels are read and written directly on the canvas; where the pixel format
// allows, colours are compared as raw values, which gives the same matches as
// comparing the r, g, b that SDL_GetRGB reports.
#include "paint/fill.h"

#include <cstdint>
#include <vector>

#include "engine/drawing.h"
#include "paint/canvas.h"

namespace {

struct Point {
    int x;
    int y;
};

// The point stack. The limit is tested after each processed pixel, which
// pops one point and pushes at most four, so it never holds more than
// kFillStackLimit + 3 points: a fixed array of that size, allocated by the
// first fill and kept, needs no capacity checks.
class PointStack {
public:
    void clear() { count = 0; }
    void reserveLimit() {
        if (points.size() < kFillStackLimit + 4) points.resize(kFillStackLimit + 4);
        data = points.data();
    }
    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    void push(int x, int y) { data[count++] = Point{x, y}; }
    Point pop() { return data[--count]; }
    Point* top() { return data; }
    void resize(size_t n) { count = n; }

private:
    std::vector<Point> points;
    Point* data = nullptr;
    size_t count = 0;
};

PointStack pointStack;

// Whether SDL_GetRGB is one-to-one on the colour bits of the format, so that
// two pixels give the same r, g, b exactly when their colour bits are equal.
bool rawCompareExact(const SDL_PixelFormat* f) {
    if (f->palette != nullptr) return false;
    if (f->BytesPerPixel != 1 && f->BytesPerPixel != 2 && f->BytesPerPixel != 4) return false;
    auto componentOk = [](Uint32 mask, Uint8 loss) { return mask != 0 && loss <= 3; };
    return componentOk(f->Rmask, f->Rloss) && componentOk(f->Gmask, f->Gloss) &&
           componentOk(f->Bmask, f->Bloss);
}

bool sameRgb(Uint32 raw, const SDL_PixelFormat* f, const SDL_Color& target) {
    Uint8 r, g, b;
    SDL_GetRGB(raw, f, &r, &g, &b);
    return r == target.r && g == target.g && b == target.b;
}

// Matches by colour bits: pixel & mask == want.
template <typename T>
struct RawMatch {
    Uint32 mask;
    Uint32 want;
    bool operator()(const SDL_Surface*, T v) const {
        return (static_cast<Uint32>(v) & mask) == want;
    }
};

// Matches by the r, g, b that SDL_GetRGB reports.
template <typename T>
struct RgbMatch {
    SDL_Color target;
    bool operator()(const SDL_Surface* s, T v) const {
        return sameRgb(static_cast<Uint32>(v), s->format, target);
    }
};

// The fill loop on pixels of type T; Match decides which pixels belong. The
// stack is worked in locals so that pixel writes cannot alias its counters.
template <typename T, typename Match>
void fillLoop(SDL_Surface* s, Uint32 paint, const Match& match) {
    const int w = s->w;
    const int h = s->h;
    Uint8* base = static_cast<Uint8*>(s->pixels);
    const ptrdiff_t pitch = s->pitch;
    const T value = static_cast<T>(paint);
    Point* stack = pointStack.top();
    size_t count = pointStack.size();
    while (count != 0) {
        const Point p = stack[--count];
        T* here = reinterpret_cast<T*>(base + static_cast<ptrdiff_t>(p.y) * pitch) + p.x;
        *here = value;
        // Right, left, below, above; the last pushed is processed next.
        if (p.x + 1 < w && match(s, here[1])) stack[count++] = Point{p.x + 1, p.y};
        if (p.x - 1 >= 0 && match(s, here[-1])) stack[count++] = Point{p.x - 1, p.y};
        if (p.y + 1 < h &&
            match(s, *reinterpret_cast<const T*>(reinterpret_cast<const Uint8*>(here) + pitch)))
            stack[count++] = Point{p.x, p.y + 1};
        if (p.y - 1 >= 0 &&
            match(s, *reinterpret_cast<const T*>(reinterpret_cast<const Uint8*>(here) - pitch)))
            stack[count++] = Point{p.x, p.y - 1};
        if (count > kFillStackLimit) break;
    }
    pointStack.resize(count);
}

// The same loop through the generic pixel access, for 3-byte pixels and
// formats where raw values cannot be compared.
void fillLoopGeneric(SDL_Surface* s, Uint32 paint, const SDL_Color& target) {
    const int w = s->w;
    const int h = s->h;
    auto match = [&](int x, int y) { return sameRgb(readRawPixel(s, x, y), s->format, target); };
    while (!pointStack.empty()) {
        const Point p = pointStack.pop();
        writeRawPixel(s, p.x, p.y, paint);
        if (p.x + 1 < w && match(p.x + 1, p.y)) pointStack.push(p.x + 1, p.y);
        if (p.x - 1 >= 0 && match(p.x - 1, p.y)) pointStack.push(p.x - 1, p.y);
        if (p.y + 1 < h && match(p.x, p.y + 1)) pointStack.push(p.x, p.y + 1);
        if (p.y - 1 >= 0 && match(p.x, p.y - 1)) pointStack.push(p.x, p.y - 1);
        if (pointStack.size() > kFillStackLimit) break;
    }
}

template <typename T>
void fillTyped(SDL_Surface* s, Uint32 paint, const SDL_Color& target) {
    const SDL_PixelFormat* f = s->format;
    if (rawCompareExact(f)) {
        RawMatch<T> match;
        match.mask = f->Rmask | f->Gmask | f->Bmask;
        match.want = SDL_MapRGB(s->format, target.r, target.g, target.b) & match.mask;
        // A target no pixel of this format reports matches nothing.
        if (!sameRgb(match.want, f, target)) {
            match.mask = 0;
            match.want = 1;
        }
        fillLoop<T>(s, paint, match);
    } else {
        fillLoop<T>(s, paint, RgbMatch<T>{target});
    }
}

}  // namespace

bool floodFill(Canvas& canvas, int cx, int cy, SDL_Color target, Rgb colour) {
    SDL_Surface* s = canvas.surface;
    if (s == nullptr) return false;
    if (cx < 0 || cx >= s->w || cy < 0 || cy >= s->h) return false;

    // The colour in use as the canvas stores it.
    const Uint32 paint = SDL_MapRGB(s->format, static_cast<Uint8>(colour.r & 0xFF),
                                    static_cast<Uint8>(colour.g & 0xFF),
                                    static_cast<Uint8>(colour.b & 0xFF));
    if (sameRgb(paint, s->format, target)) return false;

    pointStack.reserveLimit();
    pointStack.clear();
    pointStack.push(cx, cy);

    const bool locked = SDL_MUSTLOCK(s);
    if (locked && SDL_LockSurface(s) != 0) {
        pointStack.clear();
        return false;
    }
    switch (s->format->BytesPerPixel) {
        case 1: fillTyped<Uint8>(s, paint, target); break;
        case 2: fillTyped<Uint16>(s, paint, target); break;
        case 4: fillTyped<Uint32>(s, paint, target); break;
        default: fillLoopGeneric(s, paint, target); break;
    }
    if (locked) SDL_UnlockSurface(s);
    pointStack.clear();
    return true;
}
