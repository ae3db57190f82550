// What saving costs beyond the picture: the peak resident memory of saving
// a 4096x4096 canvas (PNG of many colours, palette PNG, BMP), each in a
// child process of its own; and repeated saves of one canvas into a folder,
// for bench/save_speed.sh to time beside another program.
// Usage: mirsel_save_cost memory
//        mirsel_save_cost save FOLDER SIDE png|bmp COUNT PAUSE_MS
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "imagefiles/slots.h"
#include "paint/canvas.h"

namespace {

// "VmRSS" or "VmHWM" of this process, in KiB.
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::atol(line.c_str() + n + 1);
    return -1;
}

bool startVideo() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return SDL_Init(SDL_INIT_VIDEO) == 0 && SDL_SetVideoMode(320, 240, 16, SDL_SWSURFACE) != nullptr;
}

// Every pixel a value of its own walk (noise) over colours values.
void paint(SDL_Surface* s, uint32_t colours) {
    uint32_t seed = 1;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            seed = seed * 1103515245u + 12345u;
            row[x] = static_cast<uint16_t>(((seed >> 12) % colours) * (65536 / colours));
        }
    }
}

// In a child: a 4096x4096 canvas painted with colours values, the peak
// reset, one save; prints the peak above the resident size before it.
long peakOfSave(PictureFormat format, uint32_t colours) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        long growth = -1;
        Canvas canvas;
        if (startVideo() && canvas.newCanvas(4096, 4096)) {
            paint(canvas.surface, colours);
            std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again here
            const long before = statusKb("VmRSS");
            const SlotOutcome saved = saveSlot(canvas, 0, format);
            if (saved.saved) growth = statusKb("VmHWM") - before;
            else std::fprintf(stderr, "%s\n", saved.message.c_str());
        }
        if (write(fds[1], &growth, sizeof growth) != sizeof growth) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    long growth = -1;
    if (read(fds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return growth;
}

int memory() {
    char folder[] = "/tmp/mirsel-save-cost-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) return 2;
    struct Case {
        const char* what;
        PictureFormat format;
        uint32_t colours;
    } const cases[] = {
        {"PNG, 65536 colours (RGB)", PictureFormat::Png, 65536},
        {"PNG, 16 colours (palette)", PictureFormat::Png, 16},
        {"BMP", PictureFormat::Bmp, 65536},
    };
    constexpr long kLimitKb = 8000 * 1000 / 1024;  // 8 MB
    int failed = 0;
    std::printf("%-28s %18s\n", "saving 4096x4096", "peak above, KiB");
    for (const Case& c : cases) {
        const long kb = peakOfSave(c.format, c.colours);
        const bool over = kb < 0 || kb >= kLimitKb;
        failed |= over;
        std::printf("%-28s %18ld%s\n", c.what, kb, over ? "  OVER 8 MB" : "");
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return failed;
}

int saves(const char* folder, int side, bool png, int count, int pauseMs) {
    if (chdir(folder) != 0 || !startVideo()) return 2;
    Canvas canvas;
    if (!canvas.newCanvas(side, side)) return 2;
    paint(canvas.surface, 65536);
    const PictureFormat format = png ? PictureFormat::Png : PictureFormat::Bmp;
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        const auto start = std::chrono::steady_clock::now();
        const SlotOutcome saved = saveSlot(canvas, 0, format);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!saved.saved) {
            std::fprintf(stderr, "%s\n", saved.message.c_str());
            return 1;
        }
        std::printf("save %d: %.1f ms\n", i + 1, ms);
    }
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "memory") == 0) return memory();
    if (argc == 7 && std::strcmp(argv[1], "save") == 0)
        return saves(argv[2], std::atoi(argv[3]), std::strcmp(argv[4], "png") == 0,
                     std::atoi(argv[5]), std::atoi(argv[6]));
    std::fprintf(stderr, "usage: mirsel_save_cost memory | save FOLDER SIDE png|bmp COUNT PAUSE_MS\n");
    return 2;
}
