// The harness that runs the real Application headless.
#include "support/app_harness.h"

#include "app/controls.h"
#include "engine/drawing.h"
#include "engine/random.h"

AppHarness::AppHarness(const std::string& configXml, uint32_t startTicks,
                       const std::function<void()>& prepare)
    : clock(startTicks) {
    // Names made from the date come out the same in every run.
    clockseam::setWallSource([] { return std::time_t{1797244205}; });
    // The drivers are set before startUp, so start-up opens SDL on the dummy drivers rather than
    // on a real display.
    useHeadlessDrivers();
    installRuntime(dir.path());
    if (!configXml.empty()) writeFile(dir.file("config.xml"), configXml);
    // The runtime files and config.xml are written before the directory change, so startUp finds
    // them by relative paths inside the temporary folder.
    cd = std::make_unique<ScopedChdir>(dir.path());
    // The automatic window factor follows the desktop the video driver
    // reports (none under classic SDL's dummy driver, 1024x768 over SDL 2):
    // tests that do not set it run at factor 1, as on the console.
    if (configXml.find("windowScale") == std::string::npos) app.commandLineScale = 1;
    if (prepare) prepare();
    app.startUp();
    // Seeding after startUp means draws made during start-up do not shift the sequence a test sees
    // from seed 1.
    seedRandom(1);
}

AppHarness::~AppHarness() {
    // The application shuts down while still inside the temporary folder. Only then are the
    // previous directory and the wall-clock source restored, before the members are destroyed and
    // dir removes the folder.
    app.shutDown();
    cd.reset();
    clockseam::setWallSource(nullptr);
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
    // Both events wait in the queue together, so the next pass sees the press and the release at
    // once.
    pushJoy(button, false);
}

void AppHarness::pushKey(SDLKey key, bool down, SDLMod mod) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

void AppHarness::pushMouse(int button, bool down) {
    int x = 0, y = 0;
    // The event lands where the mouse already is, so it moves nothing.
    SDL_GetMouseState(&x, &y);
    pushMouseAt(button, down, x, y);
}

void AppHarness::pushMouseAt(int button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.type = e.type;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    SDL_PushEvent(&e);
}

void AppHarness::clickAt(int x, int y) {
    // The pointer is placed directly instead of through queued SDL events, and one pass then
    // handles the press that pressPen starts.
    app.pointer.x = x;
    app.pointer.y = y;
    pressPen(app);
    pass();
}

void AppHarness::release() {
    app.pointer.pressed = false;
    pass();
}

void AppHarness::pushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = e.type;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    SDL_PushEvent(&e);
}

void AppHarness::loadSlotFromGallery() {
    clickAt(301, 232);
    release();
    // A is queued down and up, and the extra pass handles it, so the slot is loaded when this
    // returns.
    pressJoy(BTN_A);
    pass();
}

void AppHarness::pushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

SDL_Color AppHarness::canvasPixel(int x, int y) const {
    // Both reads decode the raw value through that surface's own format.
    return surfacePixel(app.document.canvas.surface, x, y);
}

SDL_Color AppHarness::screenPixel(int x, int y) const {
    return surfacePixel(app.engine->getScreen(), x, y);
}
