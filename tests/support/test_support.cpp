// Shared test helpers.
#include "support/test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/controls.h"
#include "engine/drawing.h"
#include "engine/random.h"

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "mirsel-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    path_ = made ? made : pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

ScopedChdir::ScopedChdir(const std::string& dir) {
    previous_ = fs::current_path().string();
    fs::current_path(dir);
}

ScopedChdir::~ScopedChdir() {
    std::error_code ec;
    fs::current_path(previous_, ec);
}

void installRuntime(const std::string& dir) {
    fs::path from(MIRSEL_RUNTIME_DIR);
    fs::copy(from, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(fs::path(dir) / "save");
    fs::create_directories(fs::path(dir) / "jukebox");
}

void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void useHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

AppHarness::AppHarness(const std::string& configXml, uint32_t startTicks) : clock(startTicks) {
    useHeadlessDrivers();
    installRuntime(dir.path());
    if (!configXml.empty()) writeFile(dir.file("config.xml"), configXml);
    cd = std::make_unique<ScopedChdir>(dir.path());
    app.startUp();
    seedRandom(1);
}

AppHarness::~AppHarness() {
    app.shutDown();
    cd.reset();
}

void AppHarness::pass(int count) {
    for (int i = 0; i < count; ++i) app.runPass();
}

void AppHarness::pushJoy(int button, bool down) {
    SDL_Event e = consoleButtonEvent(button, down);
    SDL_PushEvent(&e);
}

void AppHarness::pressJoy(int button) {
    pushJoy(button, true);
    pushJoy(button, false);
}

void AppHarness::pushKey(SDLKey key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

void AppHarness::pushMouse(int button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.type = e.type;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void AppHarness::clickAt(int x, int y) {
    app.pointerX = x;
    app.pointerY = y;
    app.paintPressed = true;
    pass();
}

void AppHarness::pushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

SDL_Color surfacePixel(const SDL_Surface* s, int x, int y) {
    SDL_Color c{0, 0, 0, 0};
    uint32_t raw = readRawPixel(s, x, y);
    SDL_GetRGB(raw, s->format, &c.r, &c.g, &c.b);
    return c;
}

SDL_Color AppHarness::canvasPixel(int x, int y) const {
    return surfacePixel(app.canvas.surface, x, y);
}

SDL_Color AppHarness::screenPixel(int x, int y) const {
    return surfacePixel(app.engine->getScreen(), x, y);
}
