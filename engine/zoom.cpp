// Exact nearest-neighbour enlargement of the visible part of a picture.
// Only target pixels are visited, so time and memory per call follow the
// target's size whatever the picture's size and the zoom.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/drawing.h"

namespace {

struct Pixel24 {
    Uint8 bytes[3];
};

// Picture index shown at target index p: trunc(p / zoom + scroll / zoom),
// the two quotients formed separately, clamped to [0, size - 1] against
// rounding at the picture's edges.
int sourceIndex(int64_t p, int scroll, double zoom, int size) {
    double v = static_cast<double>(p) / zoom + static_cast<double>(scroll) / zoom;
    if (!(v >= 0.0)) return 0;
    if (v >= static_cast<double>(size - 1)) return size - 1;
    return static_cast<int>(v);
}

// Target columns [x0, x1) and rows [y0, y1) lie inside the enlarged picture.
// Each target row is filled from the column table; a row that shows the same
// picture row as the one above is copied from it instead.
template <typename T>
void copyRows(const SDL_Surface* picture, SDL_Surface* target, const int* columns, int x0, int x1,
              int y0, int y1, int scrollY, double zoom) {
    const size_t count = static_cast<size_t>(x1 - x0);
    int previousSource = -1;
    const T* previousRow = nullptr;
    for (int py = y0; py < y1; ++py) {
        T* out = reinterpret_cast<T*>(static_cast<Uint8*>(target->pixels) +
                                      static_cast<ptrdiff_t>(py) * target->pitch) + x0;
        const int sy = sourceIndex(py, scrollY, zoom, picture->h);
        if (sy == previousSource) {
            std::memcpy(out, previousRow, count * sizeof(T));
        } else {
            const T* in = reinterpret_cast<const T*>(static_cast<const Uint8*>(picture->pixels) +
                                                     static_cast<ptrdiff_t>(sy) * picture->pitch);
            size_t i = 0;
            for (; i + 4 <= count; i += 4) {
                const T a = in[columns[i]], b = in[columns[i + 1]];
                const T c = in[columns[i + 2]], d = in[columns[i + 3]];
                out[i] = a;
                out[i + 1] = b;
                out[i + 2] = c;
                out[i + 3] = d;
            }
            for (; i < count; ++i) out[i] = in[columns[i]];
            previousSource = sy;
        }
        previousRow = out;
    }
}

}  // namespace

void blitZoomedExact(SDL_Surface* picture, SDL_Surface* target, int scrollX, int scrollY,
                     double zoom, std::vector<int>& columns) {
    if (picture == nullptr || target == nullptr || picture->w <= 0 || picture->h <= 0) return;
    if (!(zoom > 0.0)) return;
    const int bpp = picture->format->BytesPerPixel;
    if (bpp != target->format->BytesPerPixel || bpp < 1 || bpp > 4) return;

    // The enlarged picture spans target [-scroll, -scroll + trunc(size * zoom)),
    // cut to the target's clip rectangle.
    const int64_t spanW = static_cast<int64_t>(picture->w * zoom);
    const int64_t spanH = static_cast<int64_t>(picture->h * zoom);
    const SDL_Rect& clip = target->clip_rect;
    const int64_t x0 = std::max<int64_t>(clip.x, -static_cast<int64_t>(scrollX));
    const int64_t x1 = std::min<int64_t>(clip.x + clip.w, -static_cast<int64_t>(scrollX) + spanW);
    const int64_t y0 = std::max<int64_t>(clip.y, -static_cast<int64_t>(scrollY));
    const int64_t y1 = std::min<int64_t>(clip.y + clip.h, -static_cast<int64_t>(scrollY) + spanH);
    if (x0 >= x1 || y0 >= y1) return;

    columns.resize(static_cast<size_t>(x1 - x0));
    for (int64_t px = x0; px < x1; ++px)
        columns[static_cast<size_t>(px - x0)] = sourceIndex(px, scrollX, zoom, picture->w);

    const bool lockTarget = SDL_MUSTLOCK(target);
    const bool lockPicture = SDL_MUSTLOCK(picture);
    if (lockTarget && SDL_LockSurface(target) != 0) return;
    if (lockPicture && SDL_LockSurface(picture) != 0) {
        if (lockTarget) SDL_UnlockSurface(target);
        return;
    }
    const int ix0 = static_cast<int>(x0), ix1 = static_cast<int>(x1);
    const int iy0 = static_cast<int>(y0), iy1 = static_cast<int>(y1);
    switch (bpp) {
        case 1: copyRows<Uint8>(picture, target, columns.data(), ix0, ix1, iy0, iy1, scrollY, zoom); break;
        case 2: copyRows<Uint16>(picture, target, columns.data(), ix0, ix1, iy0, iy1, scrollY, zoom); break;
        case 3: copyRows<Pixel24>(picture, target, columns.data(), ix0, ix1, iy0, iy1, scrollY, zoom); break;
        default: copyRows<Uint32>(picture, target, columns.data(), ix0, ix1, iy0, iy1, scrollY, zoom); break;
    }
    if (lockPicture) SDL_UnlockSurface(picture);
    if (lockTarget) SDL_UnlockSurface(target);
}
