// Flood fill by horizontal runs: each run of matching pixels is found and
// painted at once; the rows above and below it are scanned later, in the
// order the runs were found. Given an undo history, each run is announced
// to it just before it is painted. Working first-in first-out keeps the waiting
// runs to the fill's front line (depth first, they pile up behind every
// branch of a dotted or maze-like region). The queue grows as needed and
// is freed after the fill.
// The scanner reads pixels directly on the canvas, a row at a time; where
// the pixel format allows, colours are compared as raw values, which gives
// the same matches as comparing the r, g, b that SDL_GetRGB reports. The
// fill tool's runs are put with its ink, but for a plain ink's (see Ink),
// which the scanner writes itself as fillSurface does.
#include "paint/fill.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <type_traits>

#include "engine/drawing.h"
#include "engine/report.h"
#include "paint/canvas.h"
#include "paint/history.h"
#include "paint/inks.h"
#include "paint/tools.h"

namespace {

// Row y is to be scanned over [x1, x2]; the run [x1, x2] of row y - dy is
// already painted. Parts of a run on row y that reach beyond [x1, x2] send
// their own entries back towards row y - dy.
struct PendingRun {
    int y;
    int x1;
    int x2;
    int dy;
};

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
struct RawMatch {
    Uint32 mask;
    Uint32 want;
    bool operator()(const SDL_PixelFormat*, Uint32 v) const { return (v & mask) == want; }
};

// The value v of a pixel of type T repeated across 64 bits.
template <typename T>
uint64_t repeated(Uint32 v) {
    uint64_t r = 0;
    for (size_t i = 0; i < sizeof(uint64_t) / sizeof(T); ++i)
        r |= static_cast<uint64_t>(static_cast<T>(v)) << (i * 8 * sizeof(T));
    return r;
}

// Matches by the r, g, b that SDL_GetRGB reports.
struct RgbMatch {
    SDL_Color target;
    bool operator()(const SDL_PixelFormat* f, Uint32 v) const { return sameRgb(v, f, target); }
};

// Direct access to rows of pixels of type T (1, 2 or 4 bytes).
template <typename T, typename Match>
class TypedPixels {
public:
    TypedPixels(SDL_Surface* s, Uint32 paint, const Match& match)
        : w(s->w), h(s->h), base(static_cast<Uint8*>(s->pixels)), pitch(s->pitch),
          format(s->format), value(static_cast<T>(paint)), match(match) {
        if constexpr (std::is_same_v<Match, RawMatch>) {
            wordMask = repeated<T>(match.mask);
            wordWant = repeated<T>(match.want);
        }
    }

    bool matches(int x, int y) const { return match(format, row(y)[x]); }
    // The last x of the matching run that starts at or passes through x.
    int runEnd(int x, int y) const {
        const T* r = row(y);
        if constexpr (std::is_same_v<Match, RawMatch>) {
            // Eight bytes of pixels at a time while all of them match.
            constexpr int per = sizeof(uint64_t) / sizeof(T);
            uint64_t word;
            while (x + per < w) {
                std::memcpy(&word, r + x + 1, sizeof word);
                if ((word & wordMask) != wordWant) break;
                x += per;
            }
        }
        while (x + 1 < w && match(format, r[x + 1])) ++x;
        return x;
    }
    int runStart(int x, int y) const {
        const T* r = row(y);
        while (x > 0 && match(format, r[x - 1])) --x;
        return x;
    }
    void paint(int y, int x1, int x2) { std::fill(row(y) + x1, row(y) + x2 + 1, value); }

    const int w;
    const int h;

private:
    T* row(int y) const { return reinterpret_cast<T*>(base + static_cast<ptrdiff_t>(y) * pitch); }

    Uint8* const base;
    const ptrdiff_t pitch;
    const SDL_PixelFormat* const format;
    const T value;
    const Match match;
    uint64_t wordMask = 0;  // the raw match over eight bytes of pixels
    uint64_t wordWant = 0;
};

// The same through the generic pixel access, for 3-byte pixels.
class GenericPixels {
public:
    GenericPixels(SDL_Surface* s, Uint32 paint, const SDL_Color& target)
        : w(s->w), h(s->h), surface(s), value(paint), target(target) {}

    bool matches(int x, int y) const {
        return sameRgb(readRawPixel(surface, x, y), surface->format, target);
    }
    int runEnd(int x, int y) const {
        while (x + 1 < w && matches(x + 1, y)) ++x;
        return x;
    }
    int runStart(int x, int y) const {
        while (x > 0 && matches(x - 1, y)) --x;
        return x;
    }
    void paint(int y, int x1, int x2) {
        for (int x = x1; x <= x2; ++x) writeRawPixel(surface, x, y, value);
    }

    const int w;
    const int h;

private:
    SDL_Surface* const surface;
    const Uint32 value;
    const SDL_Color target;
};

// Paints a run with the scanner's own pixel access.
template <typename Pixels>
struct OwnPaint {
    Pixels& px;
    void operator()(int y, int x1, int x2) const { px.paint(y, x1, x2); }
};

// Paints a run with an ink.
struct InkPaint {
    const Ink& ink;
    void operator()(int y, int x1, int x2) const { ink.run(y, x1, x2); }
};

template <typename Pixels, typename Painter>
class RunFill {
public:
    RunFill(Pixels& pixels, const Painter& painter, History* history)
        : px(pixels), painter(painter), history(history) {}

    // Fills the region of (x, y), which must match.
    void fillFrom(int x, int y) {
        const int x1 = px.runStart(x, y);
        const int x2 = px.runEnd(x, y);
        paint(y, x1, x2);
        push(y + 1, x1, x2, 1);
        push(y - 1, x1, x2, -1);
        while (!pending.empty()) {
            const PendingRun run = pending.front();
            pending.pop_front();
            scan(run);
        }
    }

    size_t peak() const { return peakPending; }

    // Paints the run [x1, x2] of row y, announced first to the history.
    void paint(int y, int x1, int x2) {
        if (history != nullptr) history->aboutToChange(x1, y, x2 - x1 + 1, 1);
        painter(y, x1, x2);
    }

private:
    void push(int y, int x1, int x2, int dy) {
        if (y < 0 || y >= px.h) return;
        pending.push_back(PendingRun{y, x1, x2, dy});
        peakPending = std::max(peakPending, pending.size());
    }

    // Paints the runs of row run.y that touch [run.x1, run.x2].
    void scan(const PendingRun& run) {
        const int y = run.y;
        int x = run.x1;
        if (px.matches(x, y)) {
            // The first run may reach left of the range.
            const int start = px.runStart(x, y);
            const int end = px.runEnd(x, y);
            paint(y, start, end);
            if (start < run.x1) push(y - run.dy, start, run.x1 - 1, -run.dy);
            found(run, start, end);
            x = end + 2;
        } else {
            ++x;
        }
        while (x <= run.x2) {
            if (!px.matches(x, y)) {
                ++x;
                continue;
            }
            const int end = px.runEnd(x, y);
            paint(y, x, end);
            found(run, x, end);
            x = end + 2;
        }
    }

    // A run [start, end] was painted on row run.y: its next row waits, and
    // so does the part of the row it came from beyond the range it came by.
    void found(const PendingRun& run, int start, int end) {
        if (end > run.x2) push(run.y - run.dy, run.x2 + 1, end, -run.dy);
        push(run.y + run.dy, start, end, run.dy);
    }

    Pixels& px;
    const Painter painter;
    History* const history;
    std::deque<PendingRun> pending;
    size_t peakPending = 0;
};

// The start pixel is always painted; the region is that of the start pixel,
// or, when it does not match, those of its matching neighbours.
template <typename Pixels, typename Painter>
size_t fillRegionWith(Pixels& pixels, const Painter& painter, int cx, int cy, History* history) {
    RunFill<Pixels, Painter> fill(pixels, painter, history);
    if (pixels.matches(cx, cy)) {
        fill.fillFrom(cx, cy);
        return fill.peak();
    }
    fill.paint(cy, cx, cx);
    const int next[4][2] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
    for (const auto& n : next) {
        if (n[0] >= 0 && n[0] < pixels.w && n[1] >= 0 && n[1] < pixels.h &&
            pixels.matches(n[0], n[1]))
            fill.fillFrom(n[0], n[1]);
    }
    return fill.peak();
}

// With ink, or else with the scanner's own pixel access: also for a plain
// ink, whose runs just become its value (a call a run through the ink
// costs a tenth more on a fill of many short runs).
template <typename Pixels>
size_t fillRegion(Pixels& pixels, int cx, int cy, History* history, const Ink* ink) {
    if (ink != nullptr && !ink->plain)
        return fillRegionWith(pixels, InkPaint{*ink}, cx, cy, history);
    return fillRegionWith(pixels, OwnPaint<Pixels>{pixels}, cx, cy, history);
}

template <typename T>
size_t fillTyped(SDL_Surface* s, Uint32 paint, const SDL_Color& target, int cx, int cy,
                 History* history, const Ink* ink) {
    const SDL_PixelFormat* f = s->format;
    if (rawCompareExact(f)) {
        RawMatch match;
        match.mask = f->Rmask | f->Gmask | f->Bmask;
        match.want = SDL_MapRGB(s->format, target.r, target.g, target.b) & match.mask;
        // A target no pixel of this format reports matches nothing.
        if (!sameRgb(match.want, f, target)) {
            match.mask = 0;
            match.want = 1;
        }
        TypedPixels<T, RawMatch> pixels(s, paint, match);
        return fillRegion(pixels, cx, cy, history, ink);
    }
    TypedPixels<T, RgbMatch> pixels(s, paint, RgbMatch{target});
    return fillRegion(pixels, cx, cy, history, ink);
}

// fillSurface, the runs put with ink when it is given.
size_t fillWith(SDL_Surface* s, int cx, int cy, SDL_Color target, Uint32 paint, History* history,
                const Ink* ink) {
    if (s == nullptr || cx < 0 || cx >= s->w || cy < 0 || cy >= s->h) return 0;
    if (sameRgb(paint, s->format, target)) return 0;
    const bool locked = SDL_MUSTLOCK(s);
    if (locked && SDL_LockSurface(s) != 0) return 0;
    size_t peak = 0;
    try {
        switch (s->format->BytesPerPixel) {
            case 1: peak = fillTyped<Uint8>(s, paint, target, cx, cy, history, ink); break;
            case 2: peak = fillTyped<Uint16>(s, paint, target, cx, cy, history, ink); break;
            case 4: peak = fillTyped<Uint32>(s, paint, target, cx, cy, history, ink); break;
            default: {
                GenericPixels pixels(s, paint, target);
                peak = fillRegion(pixels, cx, cy, history, ink);
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // What is painted stays, as after any other change to the canvas.
        reportError("_Not enough memory to finish the fill", "");
    }
    if (locked) SDL_UnlockSurface(s);
    return peak;
}

// The fill tool's point shape: from the canvas point under the press, over
// the colour read there, when the ink's colour differs from it. The fill
// announces each run before painting it: only the tiles it reaches are
// saved for undo.
ToolResult fillAt(const ToolContext& t, const Ink& ink, CanvasPoint c) {
    Canvas& canvas = t.canvas;
    if (!canvas.contains(c.x, c.y)) return {};
    const Rgb under = canvas.pixelColour(c.x, c.y);
    if (canvas.colourOf(ink.value) == under) return {};
    const SDL_Color target{static_cast<Uint8>(under.r), static_cast<Uint8>(under.g),
                           static_cast<Uint8>(under.b), 0};
    t.history.beginChange(canvas);
    floodFill(canvas, c.x, c.y, target, ink, &t.history);
    ToolResult result;
    result.record = t.history.endChange();
    return result;
}

}  // namespace

const PointShape kFloodFill{nullptr, fillAt};

size_t fillSurface(SDL_Surface* s, int cx, int cy, SDL_Color target, Uint32 paint,
                   History* history) {
    return fillWith(s, cx, cy, target, paint, history, nullptr);
}

bool floodFill(Canvas& canvas, int cx, int cy, SDL_Color target, const Ink& ink,
               History* history) {
    if (!canvas.contains(cx, cy)) return false;
    // Painting with the ink's colour where it reads back as the target
    // would change nothing.
    if (canvas.colourOf(ink.value) == Rgb{target.r, target.g, target.b}) return false;
    // The span scanner reads the picture's rows itself, for speed; the runs
    // it finds are put with the ink, or written by it for a plain ink.
    fillWith(canvas.surface, cx, cy, target, ink.value, history, &ink);
    return true;
}
