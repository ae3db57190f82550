// The canvas: the picture, its creation and replacement, its pixels as the
// tools read and change them (the one place that writes them, but for the
// undo history's copies and the fill's scanner), the view's scroll and
// zoom, the mapping from screen to canvas pixels, and the framed view drawn
// each pass (only the visible part is ever enlarged).
#include "paint/canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/drawing.h"
#include "engine/engine.h"
#include "engine/report.h"
#include "engine/scaler.h"

namespace {

bool sizeAllowed(int width, int height) {
    return width >= 1 && height >= 1 && width <= kMaxCanvasSide && height <= kMaxCanvasSide;
}

// Whether a picture without a palette has a colour channel of fewer bits
// than the screen's: shownOn's, or SDL's video surface without one.
bool narrowerThanScreen(const SDL_Surface* picture, const Engine* shownOn) {
    const SDL_Surface* screen = shownOn != nullptr ? shownOn->getScreen() : SDL_GetVideoSurface();
    if (screen == nullptr || picture->format->palette != nullptr) return false;
    const SDL_PixelFormat* p = picture->format;
    const SDL_PixelFormat* s = screen->format;
    return p->Rloss > s->Rloss || p->Gloss > s->Gloss || p->Bloss > s->Bloss;
}

// n pixels of type T from p become v: a few one at a time; more, one at a
// time up to an eight-byte boundary, then eight bytes a store.
template <typename T>
void fillPixels(T* p, int64_t n, T v) {
    if (n < 8) {
        for (; n > 0; --n) *p++ = v;
        return;
    }
    for (; (reinterpret_cast<uintptr_t>(p) & 7) != 0; --n) *p++ = v;
    constexpr int64_t per = sizeof(uint64_t) / sizeof(T);
    uint64_t word = 0;
    for (int64_t i = 0; i < per; ++i) word |= static_cast<uint64_t>(v) << (i * 8 * sizeof(T));
    for (; n >= per; n -= per, p += per) std::memcpy(p, &word, sizeof word);
    for (; n > 0; --n) *p++ = v;
}

bool fitsSigned16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

// Fills rectangle (x, y, w, h), given in 64-bit screen coordinates, cut to
// the screen first so that nothing wraps in SDL's 16-bit rectangle fields.
void fillClipped(Engine& engine, int64_t x, int64_t y, int64_t w, int64_t h) {
    SDL_Surface* screen = engine.getScreen();
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(x + w, screen->w), y1 = std::min<int64_t>(y + h, screen->h);
    if (x0 >= x1 || y0 >= y1) return;
    engine.drawRect(Engine::makeRect(static_cast<int>(x0), static_cast<int>(y0),
                                     static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)),
                    255, 255, 255, 1);
}

}  // namespace

Canvas::~Canvas() { release(); }

bool Canvas::newCanvas(int width, int height, SDL_Surface** previous) {
    if (!sizeAllowed(width, height)) return false;
    SDL_Surface* blank =
        SDL_CreateRGBSurface(0, width, height, 32, redMask, greenMask, blueMask, alphaMask);
    if (blank == nullptr) {
        reportSdlError("_Can't create the canvas: ");
        return false;
    }
    const bool replaced = replaceSurface(blank, previous);
    SDL_FreeSurface(blank);
    return replaced;
}

bool Canvas::replaceSurface(SDL_Surface* picture, SDL_Surface** previous) {
    if (picture == nullptr || !sizeAllowed(picture->w, picture->h)) return false;
    // SDL's conversion only shifts channels narrower than the canvas's (a
    // 5-bit green of 31 would become 62 of 63): widen them first as
    // SDL_GetRGB reports them.
    SDL_Surface* widened = nullptr;
    if (narrowerThanScreen(picture, shownOn)) {
        widened = rgb24Copy(picture, redMask, greenMask, blueMask);
        if (widened == nullptr) {
            reportSdlError("_Can't convert the picture: ");
            return false;
        }
    }
    SDL_Surface* converted = displayFormatCopy(widened != nullptr ? widened : picture,
                                               shownOn != nullptr ? shownOn->getScreen() : nullptr);
    if (widened != nullptr) SDL_FreeSurface(widened);
    if (converted == nullptr) {
        reportSdlError("_Can't convert the picture: ");
        return false;
    }
    // The conversion copies every pixel, transparent or not, but keeps the
    // picture's colour key or alpha setting; the canvas is plain pixels.
    SDL_SetColorKey(converted, 0, 0);
    SDL_SetAlpha(converted, 0, SDL_ALPHA_OPAQUE);
    if (previous != nullptr) *previous = surface;
    else if (surface != nullptr) SDL_FreeSurface(surface);
    surface = converted;
    recentre();
    zoom = 1.0;
    return true;
}

bool Canvas::takeSurface(SDL_Surface* picture, SDL_Surface** previous) {
    if (picture == nullptr) return false;
    const SDL_PixelFormat* have = surface != nullptr ? surface->format : nullptr;
    const SDL_PixelFormat* given = picture->format;
    const bool sameFormat = have != nullptr && given->BitsPerPixel == have->BitsPerPixel &&
                            given->Rmask == have->Rmask && given->Gmask == have->Gmask &&
                            given->Bmask == have->Bmask && given->Amask == have->Amask &&
                            given->palette == nullptr && have->palette == nullptr &&
                            (picture->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) == 0;
    if (!sameFormat || !sizeAllowed(picture->w, picture->h)) {
        const bool replaced = replaceSurface(picture, previous);
        SDL_FreeSurface(picture);
        return replaced;
    }
    if (previous != nullptr) *previous = surface;
    else SDL_FreeSurface(surface);
    surface = picture;
    recentre();
    zoom = 1.0;
    return true;
}

void Canvas::recentre() {
    scrollX = width() / 2 - 160;
    scrollY = height() / 2 - 120;
}

void Canvas::resetScroll() {
    scrollX = 0;
    scrollY = 0;
}

void Canvas::zoomIn() {
    if (zoom < kMaxZoom) zoom = std::min(zoom + 0.5, kMaxZoom);
}

void Canvas::zoomOut() {
    if (zoom > 1.0) zoom -= 0.5;
}

bool Canvas::zoomAbout(int px, int py, bool in) {
    const double before = zoom;
    const CanvasPoint under = screenToCanvas(px, py);
    if (in) zoomIn();
    else zoomOut();
    if (zoom == before) return false;
    // The point at the centre of screen pixel (px, py), in canvas pixels
    // with their fractions, is (p + 0.5 + scroll) / zoom; it stays there.
    const double cx = (px + 0.5 + scrollX) / before;
    const double cy = (py + 0.5 + scrollY) / before;
    scrollX = truncToInt(std::floor(cx * zoom - px));
    scrollY = truncToInt(std::floor(cy * zoom - py));
    // Rounding to whole screen pixels may move the point past the edge of
    // its canvas pixel; a pixel of scroll brings it back.
    for (int i = 0; i < 2; ++i) {
        const CanvasPoint now = screenToCanvas(px, py);
        if (now.x < under.x) ++scrollX;
        else if (now.x > under.x) --scrollX;
        if (now.y < under.y) ++scrollY;
        else if (now.y > under.y) --scrollY;
    }
    return true;
}

void Canvas::scrollBy(int dx, int dy) {
    scrollX += dx;
    scrollY += dy;
}

CanvasPoint Canvas::screenToCanvas(int px, int py) const {
    const double x = static_cast<double>(px) / zoom + static_cast<double>(scrollX) / zoom;
    const double y = static_cast<double>(py) / zoom + static_cast<double>(scrollY) / zoom;
    return {truncToInt(x), truncToInt(y)};
}

void Canvas::drawView(Engine& engine) { drawCanvasView(engine, surface, scrollX, scrollY, zoom); }

void drawCanvasView(Engine& engine, SDL_Surface* surface, int scrollX, int scrollY, double zoom) {
    SDL_Surface* screen = engine.getScreen();
    if (screen == nullptr || surface == nullptr) return;
    const int w = surface->w;
    const int h = surface->h;

    // Frame, one pixel outside the enlarged picture on every side.
    const int64_t fx = -static_cast<int64_t>(scrollX) - 1;
    const int64_t fy = -static_cast<int64_t>(scrollY) - 1;
    const int64_t fw = static_cast<int64_t>(w * zoom + 2.0);
    const int64_t fh = static_cast<int64_t>(zoom * h + 2.0);
    if (fitsSigned16(fx) && fitsSigned16(fy) && fitsSigned16(fx + fw - 1) &&
        fitsSigned16(fy + fh - 1) && fw <= UINT16_MAX && fh <= UINT16_MAX) {
        engine.drawRect(Engine::makeRect(static_cast<int>(fx), static_cast<int>(fy),
                                         static_cast<int>(fw), static_cast<int>(fh)),
                        255, 255, 255, 0);
    } else {
        // Too large for a 16-bit rectangle: the same four edges, cut to the screen.
        fillClipped(engine, fx, fy, fw, 1);
        fillClipped(engine, fx, fy + fh - 1, fw, 1);
        fillClipped(engine, fx, fy + 1, 1, fh - 2);
        fillClipped(engine, fx + fw - 1, fy + 1, 1, fh - 2);
    }

    // The picture.
    if (zoom > 1.0) {
        blitZoomedExact(surface, screen, scrollX, scrollY, zoom, engine.zoomColumns);
        return;
    }
    const int64_t sx0 = std::max<int64_t>(0, scrollX);
    const int64_t sy0 = std::max<int64_t>(0, scrollY);
    const int64_t sx1 = std::min<int64_t>(w, static_cast<int64_t>(scrollX) + screen->w);
    const int64_t sy1 = std::min<int64_t>(h, static_cast<int64_t>(scrollY) + screen->h);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    SDL_Rect src = Engine::makeRect(static_cast<int>(sx0), static_cast<int>(sy0),
                                    static_cast<int>(sx1 - sx0), static_cast<int>(sy1 - sy0));
    SDL_Rect dst = Engine::makeRect(static_cast<int>(sx0 - scrollX), static_cast<int>(sy0 - scrollY),
                                    0, 0);
    SDL_BlitSurface(surface, &src, screen, &dst);
}

Rgb Canvas::colourOf(PixelValue value) const {
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return Rgb{r, g, b};
}

Rgb Canvas::pixelColour(int x, int y) const { return colourOf(readRawPixel(surface, x, y)); }

void Canvas::fillRun(int64_t y, int64_t from, int64_t to, PixelValue value) {
    if (surface == nullptr || y < 0 || y >= surface->h) return;
    from = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, surface->w - 1);
    if (from > to) return;
    const bool locked = SDL_MUSTLOCK(surface);
    if (locked && SDL_LockSurface(surface) != 0) return;
    Uint8* row = static_cast<Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    const int64_t n = to - from + 1;
    switch (surface->format->BytesPerPixel) {
        case 1: std::memset(row + from, static_cast<int>(value & 0xFF), static_cast<size_t>(n)); break;
        case 2: fillPixels(reinterpret_cast<Uint16*>(row) + from, n, static_cast<Uint16>(value)); break;
        case 4: fillPixels(reinterpret_cast<Uint32*>(row) + from, n, value); break;
        default:
            for (int64_t x = from; x <= to; ++x)
                writeRawPixel(surface, static_cast<int>(x), static_cast<int>(y), value);
            break;
    }
    if (locked) SDL_UnlockSurface(surface);
}

bool Canvas::invertsInPlace() const { return ::invertsInPlace(surface); }

bool Canvas::invertAll() { return invertSurface(surface); }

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

void Canvas::release() {
    if (surface != nullptr) SDL_FreeSurface(surface);
    surface = nullptr;
}
