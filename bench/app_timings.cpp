// What a user waits for in the whole program: start-up to the first flipped
// frame, a loop pass, a new image, saving and loading image slots, and the
// passes while a recovery copy is written, timed on the real Application
// headless; opening the gallery on 1,000 pictures. Its own binary, because each start-up and shut-down
// of the Application starts and quits SDL.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "app/application.h"
#include "engine/clock.h"
#include "engine/random.h"
#include "imagefiles/png_writer.h"
#include "imagefiles/recovery.h"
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
        s.app.document.canvas.newCanvas(side, side == 320 ? 240 : side);
        benchmark::DoNotOptimize(s.app.document.canvas.surface);
    }
}
BENCHMARK(BM_NewImage)->Arg(320)->Arg(2048)->Unit(benchmark::kMillisecond);

// range(2): 0 a black canvas (a palette PNG of one colour), 1 noise of
// every 16-bit value (8-bit RGB).
void BM_SaveSlot(benchmark::State& state) {
    Started s;
    int side = static_cast<int>(state.range(0));
    s.app.document.canvas.newCanvas(side, side == 320 ? 240 : side);
    if (state.range(2) == 1) {
        SDL_Surface* picture = s.app.document.canvas.surface;
        uint32_t seed = 1;
        for (int y = 0; y < picture->h; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(picture->pixels) + y * picture->pitch);
            for (int x = 0; x < picture->w; ++x) {
                seed = seed * 1103515245u + 12345u;
                row[x] = static_cast<uint16_t>(seed >> 12);
            }
        }
    }
    s.app.slot.format = state.range(1) == 1 ? PictureFormat::Png : PictureFormat::Bmp;
    std::string shown;
    for (auto _ : state) shown = saveSlot(s.app.document.canvas, s.app.slot.id, s.app.slot.format).message;
    state.SetLabel(shown);
}
BENCHMARK(BM_SaveSlot)
    ->ArgsProduct({{320, 2048}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_LoadSlot(benchmark::State& state) {
    Started s;
    int side = static_cast<int>(state.range(0));
    s.app.document.canvas.newCanvas(side, side == 320 ? 240 : side);
    s.app.slot.format = state.range(1) == 1 ? PictureFormat::Png : PictureFormat::Bmp;
    saveSlot(s.app.document.canvas, s.app.slot.id, s.app.slot.format);
    std::string shown;
    for (auto _ : state) shown = loadSlot(s.app.document.canvas, s.app.slot.id, s.app.slot.format);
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
    if (side != 320) s.app.document.canvas.newCanvas(side, side);
    s.app.document.canvas.zoom = static_cast<double>(state.range(1)) / 2.0;
    s.app.pointer.x = 150;
    s.app.pointer.y = 100;
    for (auto _ : state) s.app.runPass();
}
BENCHMARK(BM_LoopPass)
    ->ArgsProduct({{320, 2048}, {2, 4, 16, 32}})
    ->Unit(benchmark::kMicrosecond);

// Milliseconds of processor time the calling thread has used.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The passes from a change of the canvas (filled with noise, the slowest
// picture to compress) until its recovery copy is on disk. Counters: the
// main thread's processor time in the pass that starts the first write
// (which also gets the copy's memory); for the later writes, the longest
// pass in wall time, the main thread's processor time in the pass that
// copies the pixels and starts the writer and the longest in the passes
// while the writer works, the longest of as
// many passes with no copy due (what the machine's load alone gives), the
// whole write, and the same write made on the main thread, which one pass
// would take without the writer's own thread.
void BM_PassesWhileRecoveryCopyIsWritten(benchmark::State& state) {
    clockseam::FakeClock clock(100000);
    Started s;
    const int side = static_cast<int>(state.range(0));
    s.app.document.canvas.newCanvas(side, side);
    SDL_Surface* c = s.app.document.canvas.surface;
    uint32_t seed = 1;
    for (int y = 0; y < c->h; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(c->pixels) + y * c->pitch);
        for (int x = 0; x < c->w; ++x) {
            seed = seed * 1103515245u + 12345u;
            row[x] = static_cast<uint16_t>(seed >> 12);
        }
    }
    s.app.pointer.x = 150;
    s.app.pointer.y = 100;
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    // The first copy after a change of canvas size also gets its memory.
    ++s.app.document.history.canvasEdits;
    s.app.runPass();
    clock.advance(60000);
    double cpu = threadCpuMs();
    s.app.runPass();
    state.counters["first_pass_cpu_ms"] = threadCpuMs() - cpu;
    s.app.document.recovery.writer.finish();

    double longest = 0, longestCpu = 0, startCpu = 0, idleLongest = 0, whole = 0, passes = 0;
    for (auto _ : state) {
        ++s.app.document.history.canvasEdits;
        s.app.runPass();
        clock.advance(60000);  // the copy is due
        const auto start = Clock::now();
        int count = 0;
        do {
            const auto before = Clock::now();
            cpu = threadCpuMs();
            s.app.runPass();
            (count == 0 ? startCpu : longestCpu) =
                std::max(count == 0 ? startCpu : longestCpu, threadCpuMs() - cpu);
            longest = std::max(longest, ms(Clock::now() - before));
            ++count;
        } while (s.app.document.recovery.writer.busy());
        whole += ms(Clock::now() - start);
        passes += count;
        state.PauseTiming();
        for (int i = 0; i < count; ++i) {
            const auto before = Clock::now();
            s.app.runPass();
            idleLongest = std::max(idleLongest, ms(Clock::now() - before));
        }
        state.ResumeTiming();
    }
    const auto before = Clock::now();
    s.app.document.recovery.writer.writeNow(c);
    state.counters["sync_write_ms"] = ms(Clock::now() - before);
    state.counters["longest_pass_ms"] = longest;
    state.counters["start_pass_cpu_ms"] = startCpu;
    state.counters["other_pass_cpu_ms"] = longestCpu;
    state.counters["idle_longest_pass_ms"] = idleLongest;
    state.counters["write_ms"] = whole / static_cast<double>(state.iterations());
    state.counters["passes"] = passes / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PassesWhileRecoveryCopyIsWritten)
    ->Arg(320)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(5);

// The gallery opened (Ctrl+O) on a folder of 1,000 pictures of 320x240:
// the time to the first frame drawn (the tiles, their thumbnails to come),
// then passes as the loop runs them while thumbnails load, until the first
// page's thumbnails are all drawn. Counters: first_frame_ms,
// first_page_thumbnails_ms, and the longest pass meanwhile.
void BM_GalleryOfAThousandPictures(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    Started s;
    {
        // One picture with detail to decode, copied 1,000 times.
        SDL_Surface* p = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
        std::vector<unsigned char*> rows(240);
        for (int y = 0; y < 240; ++y) {
            auto* row = static_cast<unsigned char*>(p->pixels) + y * p->pitch;
            rows[static_cast<size_t>(y)] = row;
            for (int x = 0; x < 320; ++x) {
                row[3 * x] = static_cast<unsigned char>(x ^ y);
                row[3 * x + 1] = static_cast<unsigned char>(x * y);
                row[3 * x + 2] = static_cast<unsigned char>(x + y);
            }
        }
        writePNG("save/pic-0000.png", rows.data(), 320, 240, 2, 8);
        SDL_FreeSurface(p);
        for (int i = 1; i < 1000; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "save/pic-%04d.png", i);
            fs::copy_file("save/pic-0000.png", name);
        }
    }
    s.app.status.visible = false;
    double firstFrame = 0, firstPage = 0, longest = 0;
    SDL_Event ctrlO{};
    ctrlO.type = ctrlO.key.type = SDL_KEYDOWN;
    ctrlO.key.state = SDL_PRESSED;
    ctrlO.key.keysym.sym = SDLK_o;
    ctrlO.key.keysym.mod = KMOD_LCTRL;
    for (auto _ : state) {
        const auto start = Clock::now();
        SDL_PushEvent(&ctrlO);
        s.app.runPass();
        firstFrame += ms(Clock::now() - start);
        Gallery& g = s.app.gallery;
        auto pageDrawn = [&g] {
            for (size_t t = 0; t < kGalleryPage && t < g.tileCount(); ++t) {
                const FolderEntry* e = g.entry(t);
                if (e && e->kind == EntryKind::Picture && g.thumbnails.state(t - 1) == ThumbnailMaker::State::Waiting)
                    return false;
            }
            return true;
        };
        while (!pageDrawn()) {
            // The loop's wait for its next timer.
            const uint32_t due = s.app.msUntilDue();
            if (due != kNothingDue) std::this_thread::sleep_for(std::chrono::milliseconds(due));
            const auto before = Clock::now();
            s.app.runPass();
            longest = std::max(longest, ms(Clock::now() - before));
        }
        firstPage += ms(Clock::now() - start);
        state.PauseTiming();
        SDL_PushEvent(&ctrlO);
        s.app.runPass();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first_frame_ms"] = firstFrame / n;
    state.counters["first_page_thumbnails_ms"] = firstPage / n;
    state.counters["longest_pass_ms"] = longest;
}
BENCHMARK(BM_GalleryOfAThousandPictures)->Unit(benchmark::kMillisecond)->Iterations(10);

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
