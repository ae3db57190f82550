// The picture being painted, its pixels as the tools change them, and the
// view (scroll and zoom). How a pixel is stored is known here alone.
#pragma once
#include <SDL.h>
#include <climits>
#include <cstdint>
#include "engine/drawing.h"
#include "paint/pens.h"

// RGBA layout (red in the lowest byte) of temporary 32- and 24-bit surfaces.
constexpr Uint32 redMask = 0x000000FF;
constexpr Uint32 greenMask = 0x0000FF00;
constexpr Uint32 blueMask = 0x00FF0000;
constexpr Uint32 alphaMask = 0xFF000000;

// Largest zoom the view offers; a zoom-in at the limit changes nothing.
constexpr double kMaxZoom = 16.0;
// Largest canvas width and height.
constexpr int kMaxCanvasSide = 4096;

// Truncation toward zero, saturated to the int range (NaN gives 0).
inline int truncToInt(double v) {
    if (!(v > static_cast<double>(INT_MIN))) return v != v ? 0 : INT_MIN;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}

struct CanvasPoint {
    int x;
    int y;
};

class Engine;

// A colour as the picture stores it: one pixel's value.
using PixelValue = Uint32;

class Canvas {
public:
    Canvas() = default;
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Replaces the picture by a new black one; false (and nothing changed)
    // when the size is out of range or memory runs out. The picture before
    // is handed over in *previous when that is given, otherwise freed.
    bool newCanvas(int width, int height, SDL_Surface** previous = nullptr);
    // The picture becomes a screen-format copy of picture; false (and
    // nothing changed) when it is too large or the copy fails. The picture
    // before is handed over in *previous when that is given, otherwise freed.
    bool replaceSurface(SDL_Surface* picture, SDL_Surface** previous = nullptr);
    // replaceSurface that takes picture over (it is the canvas or freed
    // afterwards): a picture already in the canvas's format, without colour
    // key or alpha, becomes the canvas without a copy.
    bool takeSurface(SDL_Surface* picture, SDL_Surface** previous = nullptr);
    void recentre();
    void resetScroll();
    void zoomIn();
    void zoomOut();
    // zoomIn or zoomOut keeping the canvas point shown at screen pixel
    // (px, py) where it is; false when the zoom stayed as it was.
    bool zoomAbout(int px, int py, bool in);
    void scrollBy(int dx, int dy);
    CanvasPoint screenToCanvas(int px, int py) const;
    // The white frame one pixel outside the enlarged picture, then the picture.
    void drawView(Engine& engine);
    // Frees the picture.
    void release();

    int width() const { return surface ? surface->w : 0; }
    int height() const { return surface ? surface->h : 0; }

    // The picture's pixels: tools, point shapes and inks read and change
    // them through these only.
    bool hasPicture() const { return surface != nullptr; }
    // Whether (x, y) is a pixel of the picture (never without one).
    bool contains(int64_t x, int64_t y) const {
        return surface != nullptr && x >= 0 && y >= 0 && x < surface->w && y < surface->h;
    }
    // colour, each channel cut to 8 bits, as the picture stores it.
    PixelValue valueOf(Rgb colour) const {
        return SDL_MapRGB(surface->format, static_cast<Uint8>(colour.r & 0xFF),
                          static_cast<Uint8>(colour.g & 0xFF), static_cast<Uint8>(colour.b & 0xFF));
    }
    // The r, g, b value stands for, channels narrower than 8 bits widened
    // (as SDL_GetRGB reports them).
    Rgb colourOf(PixelValue value) const;
    // The r, g, b of pixel (x, y), which must be on the picture.
    Rgb pixelColour(int x, int y) const;
    // Pixels from..to of row y become value; what lies off the picture is cut.
    void fillRun(int64_t y, int64_t from, int64_t to, PixelValue value);
    // Pixel (x, y) becomes value; nothing off the picture.
    void putPixel(int64_t x, int64_t y, PixelValue value) { fillRun(y, x, x, value); }
    // Whether invertAll works on the picture's own pixels (see invertsInPlace).
    bool invertsInPlace() const;
    // Inverts r, g, b of every pixel (see invertSurface).
    bool invertAll();

    SDL_Surface* surface = nullptr;
    int scrollX = 0;
    int scrollY = 0;
    double zoom = 1.0;
    // The Engine whose screen shows the picture: its format decides how a
    // picture is taken in. Null: SDL's video surface.
    const Engine* shownOn = nullptr;
};

// Inverts r, g, b of every pixel of surface; false when the work surface
// cannot be made (surface unchanged).
bool invertSurface(SDL_Surface* surface);
// Whether invertSurface works on surface's own pixels (2 or 4 bytes a
// pixel): it then needs no memory, cannot fail, and undoes itself.
bool invertsInPlace(const SDL_Surface* surface);

// The white frame one pixel outside picture enlarged by zoom and seen at
// (scrollX, scrollY), then the picture.
void drawCanvasView(Engine& engine, SDL_Surface* picture, int scrollX, int scrollY, double zoom);
