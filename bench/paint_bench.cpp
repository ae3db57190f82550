// Painting costs: flood fill, inversion, undo copies and the view at several
// canvas sizes and zooms, on a headless 320x240 16-bit screen; and the
// flip's enlargement of that screen into a larger window.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/drawing.h"
#include "engine/engine.h"
#include "engine/scaler.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "paint/fill.h"
#include "paint/undo.h"
#include "app/application.h"

namespace {

Engine& benchEngine() {
    static std::unique_ptr<Engine> engine = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return std::make_unique<Engine>("bench", 320, 240, 16, false, true, "", 255, 0, 255);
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

// A whole one-colour 320x240 canvas, alternately white and black (includes
// the undo copy each fill takes).
void BM_FillWhole320x240(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(320, 240);
    bool white = true;
    for (auto _ : state) {
        const Rgb colour = white ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
        floodFill(canvas, 0, 0, pixelAt(canvas.surface, 0, 0), colour);
        white = !white;
    }
}
BENCHMARK(BM_FillWhole320x240)->Unit(benchmark::kMicrosecond);

// A one-colour 640x480 canvas from its centre until the stack limit stops it.
void BM_FillUntilLimit640x480(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(640, 480);
    for (auto _ : state) {
        state.PauseTiming();
        SDL_FillRect(canvas.surface, nullptr, 0);
        state.ResumeTiming();
        floodFill(canvas, 320, 240, SDL_Color{0, 0, 0, 0}, Rgb{255, 255, 255});
    }
}
BENCHMARK(BM_FillUntilLimit640x480)->Unit(benchmark::kMicrosecond);

void BM_Invert(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(static_cast<int>(state.range(0)), heightFor(state.range(0)));
    fillPattern(canvas.surface);
    for (auto _ : state) invertSurface(canvas.surface);
}
BENCHMARK(BM_Invert)->Arg(320)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_TakeBackup(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(static_cast<int>(state.range(0)), heightFor(state.range(0)));
    for (auto _ : state) takeBackup(canvas, canvas.surface);
}
BENCHMARK(BM_TakeBackup)->Arg(320)->Arg(2048)->Unit(benchmark::kMicrosecond);

// Undo on an Application record that holds only a canvas (no start-up).
void BM_Undo(benchmark::State& state) {
    benchEngine();
    Application app;
    app.canvas.newCanvas(static_cast<int>(state.range(0)), heightFor(state.range(0)));
    takeBackup(app.canvas, app.canvas.surface);
    for (auto _ : state) undo(app);
    app.canvas.release();
}
BENCHMARK(BM_Undo)->Arg(320)->Arg(2048)->Unit(benchmark::kMicrosecond);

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

// The flip's enlargement of the 320x240 screen into a window of factor f
// (f 4: the 1280x960 picture of full screen on a 1920x1080 desktop), with
// 16-bit window pixels or the 32-bit ones a desktop window has.
void BM_EnlargeScreen(benchmark::State& state) {
    const int f = static_cast<int>(state.range(0));
    const bool wide = state.range(1) == 32;
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* window =
        wide ? SDL_CreateRGBSurface(SDL_SWSURFACE, 320 * f, 240 * f, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0)
             : SDL_CreateRGBSurface(SDL_SWSURFACE, 320 * f, 240 * f, 16, 0xF800, 0x07E0, 0x001F, 0);
    fillPattern(screen);
    const ScreenLayout layout = windowedLayout(320, 240, f);
    for (auto _ : state) {
        enlargeScreen(screen, window, layout);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(screen);
    SDL_FreeSurface(window);
}
BENCHMARK(BM_EnlargeScreen)->ArgsProduct({{1, 2, 3, 4}, {16, 32}})->Unit(benchmark::kMicrosecond);

}  // namespace
