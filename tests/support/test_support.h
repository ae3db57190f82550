// Shared test helpers: temporary working directories holding the program's
// runtime files, and a harness that starts the real Application headless on
// a fake clock so that a test can push events and run single passes.
#pragma once
#include <SDL.h>
#include <memory>
#include <string>
#include "app/application.h"
#include "engine/clock.h"

// A fresh directory under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
private:
    std::string path_;
};

// Changes the working directory for the lifetime of the object.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::string& dir);
    ~ScopedChdir();
private:
    std::string previous_;
};

// Copies icons/, colors.bmp and arial.ttf into dir and creates save/ and jukebox/.
void installRuntime(const std::string& dir);
void writeFile(const std::string& path, const std::string& contents);
std::string readFile(const std::string& path);

// Sets the dummy video and audio drivers unless already set.
void useHeadlessDrivers();

// The real Application started headless in a temporary directory, on a
// fake clock, with the random generator seeded with 1.
class AppHarness {
public:
    // configXml: contents of config.xml; an empty string writes none.
    explicit AppHarness(const std::string& configXml =
                            "<?xml version=\"1.0\" ?><settings></settings>",
                        uint32_t startTicks = 100000);
    ~AppHarness();

    void pass(int count = 1);
    void pushJoy(int button, bool down);
    void pressJoy(int button);  // down then up, no pass between
    void pushKey(SDLKey key, bool down = true);
    void pushMouse(int button, bool down);
    void pushQuit();
    // One pass with the pen down at (x, y); the pen stays down afterwards.
    void clickAt(int x, int y);
    // Canvas and screen pixels as SDL_GetRGB reports them.
    SDL_Color canvasPixel(int x, int y) const;
    SDL_Color screenPixel(int x, int y) const;

    clockseam::FakeClock clock;
    TempDir dir;
    std::unique_ptr<ScopedChdir> cd;
    Application app;
};

// Pixel of any surface as SDL_GetRGB reports it.
SDL_Color surfacePixel(const SDL_Surface* s, int x, int y);
