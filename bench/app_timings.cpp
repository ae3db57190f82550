// What a user waits for in the whole program: start-up to the first flipped
// frame, a loop pass, a new image, and saving and loading image slots, timed on the real
// Application headless. Its own binary, because each start-up and shut-down
// of the Application starts and quits SDL.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/application.h"
#include "engine/clock.h"
#include "engine/random.h"
#include "imagefiles/slots.h"

namespace fs = std::filesystem;

namespace {

// A working directory with the program's pictures and font, for one run.
struct RunDir {
    fs::path path;
    RunDir() {
        path = fs::temp_directory_path() / ("mirsel-bench-" + std::to_string(getpid()));
        fs::create_directories(path / "save");
        fs::create_directories(path / "jukebox");
        fs::copy(MIRSEL_RUNTIME_DIR, path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::FILE* f = std::fopen((path / "config.xml").c_str(), "w");
        std::fputs("<?xml version=\"1.0\" ?><settings></settings>\n", f);
        std::fclose(f);
        fs::current_path(path);
    }
    ~RunDir() {
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(path);
    }
};

void headless() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    headless();
    RunDir dir;
    for (auto _ : state) {
        Application app;
        app.startUp();
        app.runPass();
        state.PauseTiming();
        app.shutDown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

struct Started {
    RunDir dir;
    Application app;
    Started() {
        headless();
        app.startUp();
        seedRandom(1);
    }
    ~Started() { app.shutDown(); }
};

void BM_NewImage(benchmark::State& state) {
    Started s;
    int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        s.app.canvas.newCanvas(side, side == 320 ? 240 : side);
        benchmark::DoNotOptimize(s.app.canvas.surface);
    }
}
BENCHMARK(BM_NewImage)->Arg(320)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_SaveSlot(benchmark::State& state) {
    Started s;
    int side = static_cast<int>(state.range(0));
    s.app.canvas.newCanvas(side, side == 320 ? 240 : side);
    s.app.slot.png = state.range(1) == 1;
    std::string shown;
    for (auto _ : state) shown = saveSlot(s.app.canvas, s.app.slot.id, s.app.slot.png);
    state.SetLabel(shown);
}
BENCHMARK(BM_SaveSlot)->Args({320, 0})->Args({320, 1})->Args({2048, 0})->Args({2048, 1})
    ->Unit(benchmark::kMillisecond);

void BM_LoadSlot(benchmark::State& state) {
    Started s;
    int side = static_cast<int>(state.range(0));
    s.app.canvas.newCanvas(side, side == 320 ? 240 : side);
    s.app.slot.png = state.range(1) == 1;
    saveSlot(s.app.canvas, s.app.slot.id, s.app.slot.png);
    std::string shown;
    for (auto _ : state) shown = loadSlot(s.app.canvas, s.app.slot.id, s.app.slot.png);
    state.SetLabel(shown);
}
BENCHMARK(BM_LoadSlot)->Args({320, 0})->Args({320, 1})->Args({2048, 0})->Args({2048, 1})
    ->Unit(benchmark::kMillisecond);

// One whole loop pass, drawn, on a canvas of the given side (320 means
// 320x240) at a zoom of range(1) / 2; its time must not grow with the canvas
// or the zoom.
void BM_LoopPass(benchmark::State& state) {
    Started s;
    s.app.redraw.everyPass = true;
    int side = static_cast<int>(state.range(0));
    if (side != 320) s.app.canvas.newCanvas(side, side);
    s.app.canvas.zoom = static_cast<double>(state.range(1)) / 2.0;
    s.app.pointer.x = 150;
    s.app.pointer.y = 100;
    for (auto _ : state) s.app.runPass();
}
BENCHMARK(BM_LoopPass)
    ->ArgsProduct({{320, 2048}, {2, 4, 16, 32}})
    ->Unit(benchmark::kMicrosecond);

// A pass with nothing to draw: no input, nothing held, no timer due.
void BM_IdlePass(benchmark::State& state) {
    Started s;
    s.app.status.visible = false;
    s.app.runPass();
    for (auto _ : state) benchmark::DoNotOptimize(s.app.runPass());
}
BENCHMARK(BM_IdlePass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
