// Shared test helpers.
#include "support/test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/drawing.h"
#include "engine/engine.h"

namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp creates the directory and writes its unique name over the trailing XXXXXX in the
    // buffer.
    std::string pattern = (fs::temp_directory_path() / "mirsel-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    path_ = made ? made : pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overloads stop a failed removal, here and in ~ScopedChdir, from throwing out
    // of a destructor.
    fs::remove_all(path_, ec);
}

ScopedChdir::ScopedChdir(const std::string& dir) {
    // The previous directory is saved first. If entering dir throws, no object exists and nothing
    // is restored.
    previous_ = fs::current_path().string();
    fs::current_path(dir);
}

ScopedChdir::~ScopedChdir() {
    std::error_code ec;
    fs::current_path(previous_, ec);
}

void installRuntime(const std::string& dir) {
    fs::path from(MIRSEL_RUNTIME_DIR);
    // overwrite_existing lets a second install into the same folder succeed, and
    // create_directories does nothing for folders that already exist.
    fs::copy(from, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(fs::path(dir) / "save");
    fs::create_directories(fs::path(dir) / "jukebox");
}

void writeFile(const std::string& path, const std::string& contents) {
    // Binary mode writes the bytes unchanged, and an existing file is truncated.
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened yields no characters, so the result is an empty string.
    s << in.rdbuf();
    return s.str();
}

void useHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

std::unique_ptr<Engine> openEngine(ResourceManager& resources, int scale, const std::string& caption) {
    EngineConfig config;
    config.caption = caption;
    config.scale = scale;
    std::string error;
    std::unique_ptr<Engine> engine = Engine::open(resources, config, error);
    // ADD_FAILURE records a non-fatal failure, so the test goes on and the caller must check for
    // null.
    if (!engine) ADD_FAILURE() << "the Engine did not open: " << error;
    return engine;
}

std::vector<uint16_t> pixelsOf(const SDL_Surface* s) {
    std::vector<uint16_t> out;
    for (int y = 0; y < s->h; ++y) {
        // Rows start pitch bytes apart and may end in padding. For w 3 and pitch 8, each row gives
        // its first 6 bytes as three 16-bit values and skips the last 2.
        const auto* row =
            reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        out.insert(out.end(), row, row + s->w);
    }
    return out;
}

SDL_Color storedColour(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Color c{0, 0, 0, 0};
    // Mapping and then decoding gives the colour after the format has dropped its low bits. The
    // casts suit SDL's non-const format parameter.
    SDL_GetRGB(SDL_MapRGB(const_cast<SDL_PixelFormat*>(format), r, g, b),
               const_cast<SDL_PixelFormat*>(format), &c.r, &c.g, &c.b);
    return c;
}

SDL_Color surfacePixel(const SDL_Surface* s, int x, int y) {
    SDL_Color c{0, 0, 0, 0};
    uint32_t raw = readRawPixel(s, x, y);
    SDL_GetRGB(raw, s->format, &c.r, &c.g, &c.b);
    return c;
}

