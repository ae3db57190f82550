// Painting costs: flood fill, inversion, undo copies and the view at several
// canvas sizes and zooms, on a headless 320x240 16-bit screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/drawing.h"
#include "engine/engine.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "paint/fill.h"
#include "paint/undo.h"

namespace {

Engine& benchEngine() {
    static ResourceManager resources;  // destroyed after the engine; it holds nothing
    static std::unique_ptr<Engine> engine = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return std::make_unique<Engine>(resources, "bench", 320, 240, 16, false, true, "", 255, 0,
                                        255);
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

// A whole one-colour canvas from its corner, alternately white and black
// (includes the undo copy each fill takes). 320 means 320x240, 640 means
// 640x480, other sides give square canvases.
void BM_FillWhole(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    const int w = static_cast<int>(state.range(0));
    canvas.newCanvas(w, w == 640 ? 480 : heightFor(w));
    bool white = true;
    for (auto _ : state) {
        const Rgb colour = white ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
        floodFill(canvas, 0, 0, pixelAt(canvas.surface, 0, 0), colour);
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
        floodFill(canvas, 160, 120, pixelAt(canvas.surface, 160, 120), Rgb{255, 0, 0});
    }
    SDL_FreeSurface(noise);
}
BENCHMARK(BM_FillNoisy320x240)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_TakeBackup)->Arg(320)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);

// Undo on a canvas of its own (no start-up).
void BM_Undo(benchmark::State& state) {
    benchEngine();
    Canvas canvas;
    canvas.newCanvas(static_cast<int>(state.range(0)), heightFor(state.range(0)));
    takeBackup(canvas, canvas.surface);
    for (auto _ : state) undo(canvas);
    canvas.release();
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

}  // namespace
