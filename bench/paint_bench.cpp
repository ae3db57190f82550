// Painting costs: flood fill, inversion, joined strokes, a filled ellipse, the undo history
// and the view at several canvas sizes and zooms, on a headless 320x240
// 16-bit screen; and the flip's enlargement of that screen into a larger
// window.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "engine/drawing.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/scaler.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "paint/fill.h"
#include "paint/history.h"
#include "paint/inks.h"
#include "paint/pens.h"
#include "paint/shapes.h"
#include "paint/stamps.h"
#include "paint/tools.h"

namespace {

Engine& benchEngine() {
    static ResourceManager resources;  // destroyed after the engine; it holds nothing
    static std::unique_ptr<Engine> engine = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        EngineConfig config;
        config.caption = "bench";
        std::string error;
        std::unique_ptr<Engine> opened = Engine::open(resources, config, error);
        if (!opened) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        return opened;
    }();
    return *engine;
}

void fillPattern(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            writeRawPixel(s, x, y, static_cast<uint32_t>((x * 7) ^ (y * 13)) & 0xFFFF);
}

// 320 gives the 320x240 start canvas; other sides give square canvases.
int heightFor(int64_t side) { return side == 320 ? 240 : static_cast<int>(side); }

SDL_Color pixelAt(const SDL_Surface* s, int x, int y) {
    SDL_Color c{0, 0, 0, 0};
    SDL_GetRGB(readRawPixel(s, x, y), s->format, &c.r, &c.g, &c.b);
    return c;
}

// A whole one-colour canvas from its corner, alternately white and black,
// without an undo step (BM_FillTool* below include it). 320 means 320x240,
// 640 means 640x480, other sides give square canvases.
void BM_FillWhole(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    const int w = static_cast<int>(state.range(0));
    canvas.newCanvas(w, w == 640 ? 480 : heightFor(w));
    bool white = true;
    for (auto _ : state) {
        const Rgb colour = white ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
        floodFill(canvas, 0, 0, pixelAt(canvas.surface, 0, 0), paintWith(canvas, colour));
        white = !white;
    }
}
BENCHMARK(BM_FillWhole)->Arg(320)->Arg(640)->Arg(4096)->Unit(benchmark::kMillisecond);

// The fill alone, without the undo copy, on a whole one-colour canvas.
void BM_FillSurfaceWhole(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    const int w = static_cast<int>(state.range(0));
    canvas.newCanvas(w, heightFor(w));
    SDL_Surface* s = canvas.surface;
    const Uint32 white = SDL_MapRGB(s->format, 255, 255, 255);
    bool toWhite = true;
    for (auto _ : state) {
        fillSurface(s, 0, 0, pixelAt(s, 0, 0), toWhite ? white : 0);
        toWhite = !toWhite;
    }
}
BENCHMARK(BM_FillSurfaceWhole)->Arg(320)->Arg(4096)->Unit(benchmark::kMillisecond);

// The region of a 320x240 canvas around its centre where 35 % of the pixels
// are another colour: many short runs (refreshed between fills).
void BM_FillNoisy320x240(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(320, 240);
    SDL_Surface* noise = SDL_DisplayFormat(canvas.surface);
    const Uint32 blue = SDL_MapRGB(noise->format, 0, 0, 255);
    uint32_t seed = 11;
    for (int y = 0; y < noise->h; ++y)
        for (int x = 0; x < noise->w; ++x) {
            seed = seed * 1103515245u + 12345u;
            if ((seed >> 16) % 100 < 35) writeRawPixel(noise, x, y, blue);
        }
    for (auto _ : state) {
        state.PauseTiming();
        SDL_BlitSurface(noise, nullptr, canvas.surface, nullptr);
        state.ResumeTiming();
        floodFill(canvas, 160, 120, pixelAt(canvas.surface, 160, 120),
                  paintWith(canvas, Rgb{255, 0, 0}));
    }
    SDL_FreeSurface(noise);
}
BENCHMARK(BM_FillNoisy320x240)->Unit(benchmark::kMillisecond);

// The fill tool pressed at canvas point (x, y) of a 4096x4096 canvas, as
// the program runs it: the fill and its undo step, alternately white and
// black. Whole: the canvas is one colour. Small: a 410x410 square (1 % of
// the canvas) in a black frame, the rest another colour.
void fillToolPresses(benchmark::State& state, Canvas& canvas, int x, int y) {
    History history;
    PenSettings pen;
    PointerState pointer;
    pointer.pressBegan = true;
    pointer.pressed = true;
    pointer.origin = PressOrigin::Canvas;
    pointer.x = 10;
    pointer.y = 10;
    canvas.scrollX = x - 10;
    canvas.scrollY = y - 10;
    Stroke stroke;
    RubberBand band;
    PreviewLayer preview;
    bool white = false;
    for (auto _ : state) {
        pen.firstColor = white ? Rgb{255, 255, 255} : Rgb{0, 0, 255};
        const ToolResult r = toolStep(TOOL_FILL, ToolContext{benchEngine(), canvas, pen, pointer,
                                                             PaintRows{213, false}, stroke, history,
                                                             band, preview});
        if (r.record != RecordOutcome::Recorded) state.SkipWithError("the fill kept no step");
        white = !white;
    }
    state.counters["historyBytes"] = static_cast<double>(history.bytesHeld());
}

void BM_FillToolWhole4096(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(4096, 4096);
    fillToolPresses(state, canvas, 0, 0);
}
BENCHMARK(BM_FillToolWhole4096)->Unit(benchmark::kMillisecond);

void BM_FillToolSmall4096(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(4096, 4096);
    SDL_Surface* s = canvas.surface;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 255, 0));
    SDL_Rect frame{1999, 1999, 412, 412};
    SDL_FillRect(s, &frame, 0);
    SDL_Rect inside{2000, 2000, 410, 410};
    SDL_FillRect(s, &inside, SDL_MapRGB(s->format, 255, 0, 0));
    fillToolPresses(state, canvas, 2100, 2100);
}
BENCHMARK(BM_FillToolSmall4096)->Unit(benchmark::kMicrosecond);

void BM_Invert(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(static_cast<int>(state.range(0)), heightFor(state.range(0)));
    fillPattern(canvas.surface);
    for (auto _ : state) invertSurface(canvas.surface);
}
BENCHMARK(BM_Invert)->Arg(320)->Arg(2048)->Unit(benchmark::kMicrosecond);

const Rgb kWhite{255, 255, 255};

// A stroke of the 1-pixel pencil from (x0, y0) to (x1, y1), recorded.
void recordStroke(Canvas& canvas, History& history, int x0, int y0, int x1, int y1) {
    PenSettings pen;
    history.beginChange(canvas);
    history.aboutToChange(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1,
                          std::abs(y1 - y0) + 1);
    const Ink white = paintWith(canvas, kWhite);
    if (x0 == x1 && y0 == y1) stampAt(white, stampShapeOf(false, pen), x0, y0);
    else stampLine(white, stampShapeOf(false, pen), x0, y0, x1, y1);
    history.endChange();
}

// Recording a 20-pixel stroke on a 4096x4096 canvas: saving the tiles it
// paints, then keeping only what changed (the stroke is painted black on
// white and white on black in turn).
void BM_RecordStroke4096(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(4096, 4096);
    History history;
    PenSettings pen;
    bool white = true;
    for (auto _ : state) {
        history.beginChange(canvas);
        history.aboutToChange(2000, 2000, 21, 1);
        stampLine(paintWith(canvas, white ? kWhite : Rgb{0, 0, 0}), stampShapeOf(false, pen), 2000,
                  2000, 2020, 2000);
        history.endChange();
        white = !white;
    }
}
BENCHMARK(BM_RecordStroke4096)->Unit(benchmark::kMicrosecond);

// Undo then redo of that stroke on a 4096x4096 canvas.
void BM_UndoRedoStroke4096(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(4096, 4096);
    History history;
    recordStroke(canvas, history, 2000, 2000, 2020, 2000);
    for (auto _ : state) {
        history.undo(canvas);
        history.redo(canvas);
    }
    state.counters["stepBytes"] = static_cast<double>(history.bytesHeld());
}
BENCHMARK(BM_UndoRedoStroke4096)->Unit(benchmark::kMicrosecond);

// The invert tool on a 4096x4096 canvas (inverted in place; the step holds
// no pixels, its undo inverts again), and the undo then redo of such a step.
ToolContext invertContext(Canvas& canvas, History& history, PenSettings& pen,
                          PointerState& pointer, Stroke& stroke) {
    static RubberBand band;  // unused by the invert tool
    static PreviewLayer preview;
    return ToolContext{benchEngine(), canvas, pen, pointer, PaintRows{213, true}, stroke, history,
                       band, preview};
}

void BM_InvertTool4096(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(4096, 4096);
    History history;
    history.setBudget(0);  // one step kept
    PenSettings pen;
    PointerState pointer;
    Stroke stroke;
    for (auto _ : state) toolStep(TOOL_INVERT, invertContext(canvas, history, pen, pointer, stroke));
}
BENCHMARK(BM_InvertTool4096)->Unit(benchmark::kMillisecond);

void BM_UndoRedoInvert4096(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(4096, 4096);
    History history;
    PenSettings pen;
    PointerState pointer;
    Stroke stroke;
    toolStep(TOOL_INVERT, invertContext(canvas, history, pen, pointer, stroke));
    for (auto _ : state) {
        history.undo(canvas);
        history.redo(canvas);
    }
}
BENCHMARK(BM_UndoRedoInvert4096)->Unit(benchmark::kMicrosecond);

// The shapes tool's filled ellipse covering a 4096x4096 canvas, with its
// undo step (the tiles it reaches saved, then cut to what changed); each
// run paints in the other colour, so that every one changes the picture.
void BM_FilledEllipse4096(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(4096, 4096);
    History history;
    history.setBudget(0);  // one step kept
    const Figure whole{ShapeKind::FilledEllipse, 0, 0, 4095, 4095};
    bool white = false;
    for (auto _ : state) {
        const Rgb colour = white ? Rgb{255, 255, 255} : Rgb{0, 0, 255};
        if (paintFigure(canvas, history, whole, kPixelPen, paintWith(canvas, colour)) !=
            RecordOutcome::Recorded)
            state.SkipWithError("the ellipse kept no step");
        white = !white;
    }
    state.counters["stepBytes"] = static_cast<double>(history.bytesHeld());
}
BENCHMARK(BM_FilledEllipse4096)->Unit(benchmark::kMillisecond);

// Whole strokes as the program runs them, one tool step a pass on a 320x240
// canvas with its undo step: a press, 200 passes each moving the pointer
// by (1, 1) or (3, 0) in turn, and the release. Arguments: the tool and
// the pencil's shape (PenShape's order, size 4).
void BM_StrokePasses(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(320, 240);
    canvas.resetScroll();
    History history;
    history.setBudget(0);  // one step kept
    PenSettings pen;
    pen.shape = static_cast<PenShape>(state.range(1));
    pen.boxWidth = pen.boxHeight = 4;
    pen.circleRadius = 4;
    pen.boxFilled = pen.shape == PenShape::Box;
    pen.circleFilled = pen.shape == PenShape::Circle;
    pen.airbrushSize = 16;
    const int tool = static_cast<int>(state.range(0));
    PointerState pointer;
    Stroke stroke;
    RubberBand band;
    PreviewLayer preview;
    seedRandom(5);
    bool white = true;
    for (auto _ : state) {
        pen.firstColor = white ? kWhite : Rgb{0, 0, 255};
        pointer.x = pointer.pressX = 10;
        pointer.y = pointer.pressY = 10;
        pointer.pressed = pointer.pressBegan = true;
        pointer.origin = PressOrigin::Canvas;
        const ToolContext t{benchEngine(), canvas, pen, pointer, PaintRows{213, false}, stroke,
                            history, band, preview};
        for (int i = 0; i < 200; ++i) {
            toolStep(tool, t);
            pointer.pressBegan = false;
            pointer.x += i % 2 ? 3 : 1;
            pointer.y += i % 2 ? 0 : 1;
            if (pointer.x > 300) pointer.x = 10;
        }
        pointer.pressed = false;
        toolStep(tool, t);
        white = !white;
    }
}
BENCHMARK(BM_StrokePasses)
    ->Args({TOOL_PENCIL, 0})
    ->Args({TOOL_PENCIL, 1})
    ->Args({TOOL_PENCIL, 2})
    ->Args({TOOL_PENCIL, 3})
    ->Args({TOOL_ERASER, 0})
    ->Args({TOOL_AIRBRUSH, 0})
    ->Unit(benchmark::kMicrosecond);

// 100 one-dot strokes on a 4096x4096 canvas: the bytes the history counts
// and the heap it really holds (glibc's count of allocated bytes).
void BM_HundredDotsHeld4096(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(4096, 4096);
    History history;
    double heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        history.clear();
        SDL_FillRect(canvas.surface, nullptr, 0);
        state.ResumeTiming();
        const size_t before = mallinfo2().uordblks;
        for (int i = 0; i < 100; ++i) recordStroke(canvas, history, 37 * i, 41 * i, 37 * i, 41 * i);
        heap = static_cast<double>(mallinfo2().uordblks - before);
    }
    state.counters["historyBytes"] = static_cast<double>(history.bytesHeld());
    state.counters["heapBytes"] = heap;
}
BENCHMARK(BM_HundredDotsHeld4096)->Unit(benchmark::kMillisecond);

// A 300-pixel segment of a joined stroke with a filled circle pen of the
// given radius on a 4096x4096 canvas; 2048 covers the largest canvas from
// its centre. Joined: each pixel of the swept area painted once. Stamped:
// a whole circle at each of the 300 points, for comparison.
void BM_JoinedSegment300(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(4096, 4096);
    PenSettings pen;
    pen.shape = PenShape::Circle;
    pen.circleRadius = static_cast<int>(state.range(0));
    const Ink white = paintWith(canvas, kWhite);
    for (auto _ : state) stampLine(white, stampShapeOf(false, pen), 1900, 2048, 2200, 2048);
}
BENCHMARK(BM_JoinedSegment300)->Arg(4)->Arg(64)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_StampedSegment300(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(4096, 4096);
    PenSettings pen;
    pen.shape = PenShape::Circle;
    pen.circleRadius = static_cast<int>(state.range(0));
    for (auto _ : state)
        for (int x = 1901; x <= 2200; ++x)
            stampAt(paintWith(canvas, kWhite), stampShapeOf(false, pen), x, 2048);
}
BENCHMARK(BM_StampedSegment300)->Arg(4)->Arg(64)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);

// Canvases of 320x240 and 2048x2048; the view is centred on the enlarged
// picture.
void BM_DrawView(benchmark::State& state) {
    Engine& engine = benchEngine();
    Canvas canvas;
    const int w = static_cast<int>(state.range(0));
    canvas.newCanvas(w, heightFor(w));
    fillPattern(canvas.surface);
    canvas.zoom = static_cast<double>(state.range(1));
    canvas.scrollX = static_cast<int>(canvas.width() * canvas.zoom / 2) - 160;
    canvas.scrollY = static_cast<int>(canvas.height() * canvas.zoom / 2) - 120;
    for (auto _ : state) canvas.drawView(engine);
}
BENCHMARK(BM_DrawView)
    ->ArgsProduct({{320, 2048}, {1, 2, 8, 16}})
    ->Unit(benchmark::kMicrosecond);

// A view whose picture starts at a fractional zoom: few repeated rows.
void BM_DrawViewZoom1_5(benchmark::State& state) {
    Engine& engine = benchEngine();
    Canvas canvas;
    canvas.newCanvas(2048, 2048);
    fillPattern(canvas.surface);
    canvas.zoom = 1.5;
    for (auto _ : state) canvas.drawView(engine);
}
BENCHMARK(BM_DrawViewZoom1_5)->Unit(benchmark::kMicrosecond);

// The flip's enlargement of the 320x240 screen into a window of factor f,
// with the 32-bit pixels a desktop window has (or 16-bit ones). Factors 1 to 8 come from --scale or the desktop's size; full screen
// takes the largest that fits the desktop, up to 18 on 7680x4320 (there the
// picture is 5760x4320, the rest of the window a border left as it is).
constexpr int kLargestFactor = 18;

SDL_Surface* enlargedWindow(int f, int bits) {
    return bits == 32 ? SDL_CreateRGBSurface(SDL_SWSURFACE, 320 * f, 240 * f, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0)
                      : SDL_CreateRGBSurface(SDL_SWSURFACE, 320 * f, 240 * f, 16, 0xF800, 0x07E0, 0x001F, 0);
}

void BM_EnlargeScreen(benchmark::State& state) {
    const int f = static_cast<int>(state.range(0));
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* window = enlargedWindow(f, static_cast<int>(state.range(1)));
    fillPattern(screen);
    const ScreenLayout layout = windowedLayout(320, 240, f);
    for (auto _ : state) {
        enlargeScreen(screen, window, layout);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(screen);
    SDL_FreeSurface(window);
}

BENCHMARK(BM_EnlargeScreen)
    ->ArgsProduct({benchmark::CreateDenseRange(1, kLargestFactor, 1), {32, 16}})
    ->Unit(benchmark::kMicrosecond);

double threadCpuNs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

// The enlargement into a 32-bit window of factor f beside a memset of that
// same window (the floor of what writing that many bytes costs), in turns
// of about a millisecond each, so that both meet the same
// state of the machine (a large window's cost follows the memory's, which
// varies from second to second on a shared machine). Counters: the CPU time
// of one memset and of one enlargement, in microseconds, and their ratio.
void BM_EnlargeBesideMemset(benchmark::State& state) {
    const int f = static_cast<int>(state.range(0));
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* window = enlargedWindow(f, 32);
    fillPattern(screen);
    const ScreenLayout layout = windowedLayout(320, 240, f);
    const size_t bytes = static_cast<size_t>(window->pitch) * window->h;
    const int turn = std::max(1, 400 / (f * f));
    double memsetNs = 0;
    double enlargeNs = 0;
    int value = 0;
    enlargeScreen(screen, window, layout);  // the window's pages faulted in
    for (auto _ : state) {
        const double start = threadCpuNs();
        for (int i = 0; i < turn; ++i) {
            std::memset(window->pixels, ++value & 0xFF, bytes);
            benchmark::ClobberMemory();
        }
        const double middle = threadCpuNs();
        for (int i = 0; i < turn; ++i) {
            enlargeScreen(screen, window, layout);
            benchmark::ClobberMemory();
        }
        memsetNs += middle - start;
        enlargeNs += threadCpuNs() - middle;
    }
    const double frames = static_cast<double>(state.iterations()) * turn;
    state.counters["memset_us"] = memsetNs / frames / 1e3;
    state.counters["enlarge_us"] = enlargeNs / frames / 1e3;
    state.counters["ratio"] = enlargeNs / memsetNs;
    SDL_FreeSurface(screen);
    SDL_FreeSurface(window);
}
BENCHMARK(BM_EnlargeBesideMemset)->DenseRange(1, kLargestFactor, 1)->Unit(benchmark::kMillisecond);

}  // namespace
