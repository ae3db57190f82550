// The preview layer drawn over the view: each shape becomes runs of canvas
// pixels (the shapes tool's own, for the part of the picture on the
// screen), and each run the screen rectangle the view shows it in.
#include "paint/preview.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "paint/canvas.h"
#include "paint/shapes.h"
#include "paint/stamps.h"

struct PreviewScratch {
    std::vector<PixelRun> runs;  // a figure's runs of canvas pixels
    std::vector<uint8_t> taken;  // which of them are merged into a box already
};

void PreviewLayer::add(PreviewKind kind, int x0, int y0, int x1, int y1, Rgb colour,
                       const StampShape& pen) {
    if (!scratch) scratch = std::make_shared<PreviewScratch>();
    shapes.push_back(PreviewShape{kind, x0, y0, x1, y1, colour, pen});
}

namespace {

// The view's mapping along one axis: screen pixel p shows canvas pixel
// trunc(p / zoom + scroll / zoom) (Canvas::screenToCanvas).
struct Axis {
    int scroll;
    double zoom;
    int screenSize;

    int64_t canvasAt(int64_t p) const {
        return truncToInt(static_cast<double>(p) / zoom + static_cast<double>(scroll) / zoom);
    }
    // The first screen pixel that shows canvas pixel c or one after it.
    int64_t firstShowing(int64_t c) const {
        if (zoom == 1.0) return c - scroll;
        int64_t p = static_cast<int64_t>(static_cast<double>(c) * zoom - scroll);
        while (p > -1 && canvasAt(p - 1) >= c) --p;
        while (p <= screenSize && canvasAt(p) < c) ++p;
        return p;
    }
    // The screen pixels showing canvas pixels a..b, cut to the screen;
    // false when none is on it.
    bool span(int64_t a, int64_t b, int& from, int& to) const {
        const int64_t lo = std::max<int64_t>(firstShowing(a), 0);
        const int64_t hi = std::min<int64_t>(firstShowing(b + 1) - 1, screenSize - 1);
        if (lo > hi) return false;
        from = static_cast<int>(lo);
        to = static_cast<int>(hi);
        return true;
    }
};

struct Painter {
    SDL_Surface* screen;
    Axis xAxis, yAxis;
    int width, height;
    Uint32 colour = 0;

    // Canvas pixels x0..x1 of rows y0..y1, cut to the picture.
    void box(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
        x0 = std::max<int64_t>(x0, 0);
        y0 = std::max<int64_t>(y0, 0);
        x1 = std::min<int64_t>(x1, width - 1);
        y1 = std::min<int64_t>(y1, height - 1);
        if (x0 > x1 || y0 > y1) return;
        int sx0, sx1, sy0, sy1;
        if (!xAxis.span(x0, x1, sx0, sx1) || !yAxis.span(y0, y1, sy0, sy1)) return;
        const int w = sx1 - sx0 + 1, h = sy1 - sy0 + 1;
        if (direct && w * h <= kDirectPixels) {
            // A few pixels (a rubber band's run at a small zoom): written
            // here, inside the screen's clip rectangle as SDL_FillRect keeps.
            const SDL_Rect& clip = screen->clip_rect;
            const int cx0 = std::max(sx0, static_cast<int>(clip.x));
            const int cy0 = std::max(sy0, static_cast<int>(clip.y));
            const int cx1 = std::min(sx1, clip.x + clip.w - 1);
            const int cy1 = std::min(sy1, clip.y + clip.h - 1);
            for (int y = cy0; y <= cy1; ++y) {
                Uint16* row = reinterpret_cast<Uint16*>(static_cast<Uint8*>(screen->pixels) +
                                                        static_cast<ptrdiff_t>(y) * screen->pitch);
                for (int x = cx0; x <= cx1; ++x) row[x] = static_cast<Uint16>(colour);
            }
            return;
        }
        SDL_Rect r{static_cast<Sint16>(sx0), static_cast<Sint16>(sy0), static_cast<Uint16>(w),
                   static_cast<Uint16>(h)};
        SDL_FillRect(screen, &r, colour);
    }

    static constexpr int kDirectPixels = 64;
    // 16-bit pixels that need no lock: small boxes are written directly.
    bool direct = false;
};

Figure figureOf(const PreviewShape& s) {
    ShapeKind kind = ShapeKind::Line;
    switch (s.kind) {
        case PreviewKind::Run:
        case PreviewKind::Line: kind = ShapeKind::Line; break;
        case PreviewKind::Rect: kind = ShapeKind::Rect; break;
        case PreviewKind::FilledRect: kind = ShapeKind::FilledRect; break;
        case PreviewKind::Ellipse: kind = ShapeKind::Ellipse; break;
        case PreviewKind::FilledEllipse: kind = ShapeKind::FilledEllipse; break;
    }
    return Figure{kind, s.x0, s.y0, s.x1, s.y1};
}

}  // namespace

void drawPreview(SDL_Surface* screen, const PreviewLayer& layer, int width, int height,
                 int scrollX, int scrollY, double zoom) {
    if (screen == nullptr || layer.empty() || zoom <= 0.0) return;
    Painter paint{screen, {scrollX, zoom, screen->w}, {scrollY, zoom, screen->h}, width, height};
    paint.direct = screen->format->BytesPerPixel == 2 && !SDL_MUSTLOCK(screen) &&
                   screen->pixels != nullptr;
    // The canvas pixels the screen shows: figures are worked out there only.
    const int64_t left = std::max<int64_t>(paint.xAxis.canvasAt(0), 0);
    const int64_t top = std::max<int64_t>(paint.yAxis.canvasAt(0), 0);
    const int64_t right = std::min<int64_t>(paint.xAxis.canvasAt(screen->w - 1), width - 1);
    const int64_t bottom = std::min<int64_t>(paint.yAxis.canvasAt(screen->h - 1), height - 1);
    const Area shown{left, top, right - left + 1, bottom - top + 1};
    int sx0 = 0, sx1 = -1, sy0 = 0, sy1 = -1;
    // Only over the picture's part on the screen.
    if (layer.grid && left <= right && top <= bottom && paint.xAxis.span(left, right, sx0, sx1) &&
        paint.yAxis.span(top, bottom, sy0, sy1)) {
        // The enlarged picture's own screen area (the mapping gives column
        // and row 0 a little more on the left and top, where no picture is).
        const int64_t pictureLeft = -static_cast<int64_t>(scrollX);
        const int64_t pictureTop = -static_cast<int64_t>(scrollY);
        sx0 = static_cast<int>(std::max<int64_t>(sx0, pictureLeft));
        sy0 = static_cast<int>(std::max<int64_t>(sy0, pictureTop));
        sx1 = static_cast<int>(std::min<int64_t>(sx1, pictureLeft + static_cast<int64_t>(width * zoom) - 1));
        sy1 = static_cast<int>(std::min<int64_t>(sy1, pictureTop + static_cast<int64_t>(height * zoom) - 1));
        const Uint32 grey = SDL_MapRGB(screen->format, kGridColour.r, kGridColour.g, kGridColour.b);
        for (int64_t c = left; c <= right && sx0 <= sx1 && sy0 <= sy1; ++c) {
            const int64_t x = std::max<int64_t>(paint.xAxis.firstShowing(c), sx0);
            if (x > sx1) continue;
            SDL_Rect r{static_cast<Sint16>(x), static_cast<Sint16>(sy0), 1,
                       static_cast<Uint16>(sy1 - sy0 + 1)};
            SDL_FillRect(screen, &r, grey);
        }
        for (int64_t c = top; c <= bottom && sx0 <= sx1 && sy0 <= sy1; ++c) {
            const int64_t y = std::max<int64_t>(paint.yAxis.firstShowing(c), sy0);
            if (y > sy1) continue;
            SDL_Rect r{static_cast<Sint16>(sx0), static_cast<Sint16>(y),
                       static_cast<Uint16>(sx1 - sx0 + 1), 1};
            SDL_FillRect(screen, &r, grey);
        }
    }
    // The layer's own scratch space, kept from pass to pass; a layer whose
    // shapes were not put on with add() has none and works in its own.
    PreviewScratch own;
    PreviewScratch& scratch = layer.scratch ? *layer.scratch : own;
    std::vector<PixelRun>& runs = scratch.runs;
    std::vector<uint8_t>& taken = scratch.taken;
    for (const PreviewShape& s : layer.shapes) {
        paint.colour = SDL_MapRGB(screen->format, static_cast<Uint8>(s.colour.r & 0xFF),
                                  static_cast<Uint8>(s.colour.g & 0xFF),
                                  static_cast<Uint8>(s.colour.b & 0xFF));
        if (s.kind == PreviewKind::Run) {
            paint.box(std::min(s.x0, s.x1), s.y0, std::max(s.x0, s.x1), s.y0);
            continue;
        }
        figureRuns(figureOf(s), s.pen, shown, runs);
        // The same columns on successive rows (an outline's sides, a steep
        // line) make one box.
        taken.assign(runs.size(), 0);
        for (size_t i = 0; i < runs.size(); ++i) {
            if (taken[i]) continue;
            const PixelRun& run = runs[i];
            int64_t last = run.y;
            for (size_t k = i + 1; k < runs.size() && runs[k].y <= last + 1; ++k) {
                if (!taken[k] && runs[k].y == last + 1 && runs[k].from == run.from &&
                    runs[k].to == run.to) {
                    taken[k] = 1;
                    ++last;
                }
            }
            paint.box(run.from, run.y, run.to, last);
        }
    }
}
