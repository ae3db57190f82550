// A harness that starts the real Application headless in a temporary
// directory on a fake clock, so that a test can push events and run single
// passes.
#pragma once
#include <SDL.h>
#include <functional>
#include <memory>
#include <string>
#include "app/application.h"
#include "engine/clock.h"
#include "support/test_support.h"

// The real Application started headless in a temporary directory, on a
// fake clock and a fixed date, with the random generator seeded with 1.
class AppHarness {
public:
    // configXml: contents of config.xml; an empty string writes none.
    // prepare, if given, runs in the working directory just before start-up.
    explicit AppHarness(const std::string& configXml =
                            "<?xml version=\"1.0\" ?><settings></settings>",
                        uint32_t startTicks = 100000,
                        const std::function<void()>& prepare = {});
    ~AppHarness();

    void pass(int count = 1);
    void pushJoy(int button, bool down);
    void pressJoy(int button);  // down then up, no pass between
    void pushKey(SDLKey key, bool down = true, SDLMod mod = KMOD_NONE);
    // A mouse button event at the mouse's position, or at (x, y), which
    // leaves the mouse where it is.
    void pushMouse(int button, bool down);
    void pushMouseAt(int button, bool down, int x, int y);
    void pushQuit();
    // The mouse moving to (x, y) in screen pixels.
    void pushMotion(int x, int y);
    // One pass with a press beginning at (x, y); the pen stays down afterwards.
    void clickAt(int x, int y);
    // One pass with the pen lifted.
    void release();
    // The folder button, then A: the gallery opens on save/ with the current
    // slot's file chosen, and A loads it as the slot.
    void loadSlotFromGallery();
    // Canvas and screen pixels as SDL_GetRGB reports them.
    SDL_Color canvasPixel(int x, int y) const;
    SDL_Color screenPixel(int x, int y) const;

    clockseam::FakeClock clock;
    TempDir dir;
    std::unique_ptr<ScopedChdir> cd;
    Application app;
};

