// Engine core: SDL start-up, the window and its enlargement, flip, delays,
// the frame limiter, the frames-per-second counter, the system's cursor and
// the termination signals.
#include "engine/engine.h"

#include <algorithm>
#include <clocale>

#include <SDL_image.h>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "engine/clock.h"
#include "engine/platform.h"
#include "engine/report.h"

namespace {

// SIGTERM, SIGINT and SIGHUP only raise this flag; the main loop sees it
// through isRunning() and the program shuts down as after its quit icon.
volatile std::sig_atomic_t terminationSignal = 0;
const int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction previousActions[3];
bool handlersInstalled = false;

void onTerminationSignal(int) { terminationSignal = 1; }

// After SDL_Init, which turns SIGTERM and SIGINT into quit requests that
// the program answers with its quit confirmation.
void installTerminationHandlers() {
    terminationSignal = 0;
    if (handlersInstalled) return;
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) sigaction(kTerminationSignals[i], &action, &previousActions[i]);
    handlersInstalled = true;
}

void restoreTerminationHandlers() {
    if (!handlersInstalled) return;
    for (int i = 0; i < 3; ++i) sigaction(kTerminationSignals[i], &previousActions[i], nullptr);
    handlersInstalled = false;
}

bool unseenVideoUnasked() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && *asked != '\0') return false;
    char name[32] = "";
    if (SDL_VideoDriverName(name, sizeof name) == nullptr) return false;
    // SDL 2 falls back on drawing off the screen, as unseen.
    for (const char* unseen : {"caca", "aalib", "offscreen", "dummy"}) {
        if (std::strcmp(name, unseen) == 0) return true;
    }
    return false;
}

}  // namespace

Engine::Engine(ResourceManager& resourcesArg) : resources(resourcesArg) {}

std::unique_ptr<Engine> Engine::open(ResourceManager& resources, const EngineConfig& config,
                                     std::string& error) {
    std::unique_ptr<Engine> engine(new Engine(resources));
    if (!engine->start(config, error)) return nullptr;  // SDL is shut down again
    resources.shownOn = engine.get();  // pictures are converted for its screen
    return engine;
}

bool Engine::start(const EngineConfig& config, std::string& error) {
    if (SDL_Init(SDL_INIT_EVERYTHING) == -1) {
        error = std::string("_Can't initialize SDL :") + SDL_GetError();
        return false;
    }
    // Without a display SDL 1.2 falls back on drivers that draw in the
    // terminal with letters, and SDL 2 on one that draws nowhere; a desktop
    // program would then run unseen. They serve only when asked for by name.
    if (!consoleBuild() && unseenVideoUnasked()) {
        char name[32] = "";
        SDL_VideoDriverName(name, sizeof name);
        error = std::string("_Can't set video mode: ") + "no display (only the video driver \"" +
                name + "\", which shows nothing)";
        return false;
    }
    // SDL's timer thread wakes every millisecond for as long as it runs, idle
    // or not; nothing here uses SDL timers (ticks and delays work without it).
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    if (!consoleBuild()) installTerminationHandlers();
    SDL_JoystickOpen(0);

    const int width = config.width;
    const int height = config.height;
    // The desktop's size is known only before the first video mode is set.
    // The console's screen is never enlarged.
    if (!consoleBuild()) {
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        desktopWidth = info ? info->current_w : 0;
        desktopHeight = info ? info->current_h : 0;
        windowScale = config.scale == 0 ? automaticScale(desktopWidth, desktopHeight, width, height)
                                        : std::clamp(config.scale, 1, kMaxWindowScale);
    }
    bitsPerPixel = static_cast<uint16_t>(config.depth);
    const ScreenLayout wanted = config.fullscreen
                                    ? fullscreenLayout(desktopWidth, desktopHeight, width, height)
                                    : windowedLayout(width, height, windowScale);
    bool set = setVideoMode(wanted, config.fullscreen ? SDL_FULLSCREEN : SDL_SWSURFACE);
    // A desktop that refuses full screen still gets a window.
    if (!set && config.fullscreen && !consoleBuild())
        set = setVideoMode(windowedLayout(width, height, windowScale), SDL_SWSURFACE);
    if (!set) {
        error = std::string("_Can't set video mode: ") + SDL_GetError();
        return false;
    }
    SDL_WM_SetCaption(config.caption.c_str(), nullptr);
    hideSystemCursor();

    lastFlipTicks = clockseam::ticks();
    running = 1;
    frameRate = 60;
    frameMs = 1000.0f / 60.0f;
    fpsValue = 0;
    fpsFrames = 0;
    frameCount = 0;
    frameStartTicks = clockseam::ticks();
    fpsWindowStart = clockseam::ticks();
    started = true;
    return true;
}

Engine::~Engine() {
    if (resources.shownOn == this) resources.shownOn = nullptr;
    releaseDrawingCache();
    if (started) showSystemCursor();
    if (enlargedScreen != nullptr) SDL_FreeSurface(enlargedScreen);
    enlargedScreen = nullptr;
    screen = window = nullptr;
    restoreTerminationHandlers();
    SDL_Quit();
    // On the console the menu program takes over; a desktop build simply
    // ends, as does one whose start failed.
    if (started && consoleBuild()) returnToMenu();
}

// On a desktop the system's cursor is replaced by a transparent one rather
// than hidden: where the window grabs input (full screen over SDL 2), a
// hidden cursor turns the mouse into relative motion and the pointer never
// follows it. The console has no such grab and keeps hiding it.
void Engine::hideSystemCursor() {
    if (consoleBuild()) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (transparentCursor == nullptr) {
        static const Uint8 kNothing[8] = {};  // 8x8 pixels, neither drawn nor masked
        systemCursor = SDL_GetCursor();
        transparentCursor = SDL_CreateCursor(const_cast<Uint8*>(kNothing),
                                             const_cast<Uint8*>(kNothing), 8, 8, 0, 0);
    }
    if (transparentCursor != nullptr) SDL_SetCursor(transparentCursor);
    else SDL_ShowCursor(SDL_DISABLE);  // better hidden than drawn twice
}

void Engine::showSystemCursor() {
    if (transparentCursor != nullptr) {
        if (systemCursor != nullptr) SDL_SetCursor(systemCursor);
        SDL_FreeCursor(transparentCursor);
        transparentCursor = nullptr;
    }
    SDL_ShowCursor(SDL_ENABLE);
}

void Engine::flip(uint16_t pauseMs) {
    lastFlipTicks = clockseam::ticks();
    if (fullscreenRequested) {
        fullscreenRequested = false;
        toggleWindowFullscreen();
    }
    if (window != nullptr && screen == window) SDL_Flip(screen);
    else presentEnlarged();  // nothing without a video mode (reported when it was lost)
    if (pauseMs != 0) clockseam::sleep(pauseMs);
}

bool Engine::isRunning() const { return running == 1 && terminationSignal == 0; }

bool Engine::terminationRequested() { return terminationSignal != 0; }

void Engine::presentEnlarged() {
    lastUpdate.clear();
    if (window == nullptr || screen == nullptr) return;
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) < 0) return;
    if ((window->flags & SDL_DOUBLEBUF) || !partialFlips) {
        // Two buffers take turns, or SDL draws the pointer into the window:
        // each flip sends the whole screen.
        enlargeScreen(screen, window, layout);
        if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
        presented.clear();
        SDL_Flip(window);
        return;
    }
    // Only what changed since the last flip is enlarged and sent.
    const std::vector<SDL_Rect> areas = changedAreas(screen, presented);
    for (const SDL_Rect& area : areas) {
        enlargeScreenArea(screen, window, layout, area);
        lastUpdate.push_back(windowArea(layout, area));
    }
    if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
    if (!lastUpdate.empty())
        SDL_UpdateRects(window, static_cast<int>(lastUpdate.size()), lastUpdate.data());
}

bool Engine::setVideoMode(const ScreenLayout& wanted, Uint32 flags) {
    presented.clear();  // a new window shows nothing yet
    // The window's surface goes with the old mode: the screen's picture is
    // kept aside and put back, so a mode change never blanks what was drawn.
    SDL_Surface* picture = enlargedScreen;
    enlargedScreen = nullptr;
    if (picture == nullptr && screen != nullptr)
        picture = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);

    // Not enlarged, the screen is the window's own surface. Enlarged, a
    // desktop window takes 32-bit pixels: the enlargement converts the
    // screen's pixels on the way far faster than SDL's own update would.
    const bool direct = wanted.factor == 1 && wanted.windowWidth == wanted.screenWidth &&
                        wanted.windowHeight == wanted.screenHeight;
    const int depth = direct || consoleBuild() ? bitsPerPixel : 32;
    SDL_Surface* video = SDL_SetVideoMode(wanted.windowWidth, wanted.windowHeight, depth, flags);
    if (video == nullptr ||
        (!direct && (video->w < wanted.windowWidth || video->h < wanted.windowHeight))) {
        // Leave something to draw on; the caller decides what comes next.
        window = nullptr;
        enlargedScreen = screen = picture;
        return false;
    }
    window = video;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    partialFlips = info != nullptr && info->wm_available != 0;
    layout = wanted;
    fullscreen = (flags & SDL_FULLSCREEN) ? 1 : 0;

    if (direct) {
        screen = video;
        if (picture != nullptr) {
            SDL_BlitSurface(picture, nullptr, video, nullptr);
            SDL_FreeSurface(picture);
        }
        return true;
    }
    // The screen keeps the program's own depth whatever the window's.
    if (picture == nullptr || picture->format->BitsPerPixel != bitsPerPixel ||
        picture->w != wanted.screenWidth || picture->h != wanted.screenHeight) {
        SDL_Surface* fresh = SDL_CreateRGBSurface(SDL_SWSURFACE, wanted.screenWidth,
                                                  wanted.screenHeight, bitsPerPixel, 0, 0, 0, 0);
        if (fresh != nullptr && picture != nullptr) SDL_BlitSurface(picture, nullptr, fresh, nullptr);
        if (picture != nullptr) SDL_FreeSurface(picture);
        picture = fresh;
    }
    if (picture == nullptr) {
        window = screen = nullptr;  // out of memory
        return false;
    }
    enlargedScreen = screen = picture;
    SDL_FillRect(video, nullptr, SDL_MapRGB(video->format, 0, 0, 0));
    return true;
}

void Engine::delay(uint32_t ms) { clockseam::sleep(ms); }

uint16_t Engine::screenWidth() const { return screen ? static_cast<uint16_t>(screen->w) : 0; }
uint16_t Engine::screenHeight() const { return screen ? static_cast<uint16_t>(screen->h) : 0; }

uint32_t Engine::ticks() const { return clockseam::ticks(); }

uint32_t Engine::timeSinceFlip(uint32_t divisor) const {
    if (divisor == 0) divisor = 1;  // callers pass a non-zero divisor; never divide by zero
    return (clockseam::ticks() - lastFlipTicks) / divisor;
}

int Engine::setFrameRate(uint32_t fps) {
    if (fps == 0 || fps > 200) return -1;
    frameRate = fps;
    frameCount = 0;
    frameMs = 1000.0f / static_cast<float>(fps);
    return 0;
}

void Engine::waitFrame() {
    frameCount += 1;
    uint32_t now = clockseam::ticks();
    float product = static_cast<float>(frameCount) * frameMs;
    uint32_t target = static_cast<uint32_t>(product) + frameStartTicks;
    if (target < now) {
        frameCount = 0;
        frameStartTicks = clockseam::ticks();
        return;
    }
    clockseam::sleep(target - now);
}

uint16_t Engine::framesPerSecond(uint32_t intervalMs) {
    fpsFrames = static_cast<uint16_t>(fpsFrames + 1);
    if (clockseam::ticks() - fpsWindowStart >= intervalMs) {
        fpsValue = fpsFrames;
        fpsFrames = 0;
        fpsWindowStart = clockseam::ticks();
    }
    return fpsValue;
}

SDL_Surface* Engine::toggleFullscreen(uint16_t width, uint16_t height, uint16_t depth) {
    if (width == 0 && height == 0 && depth == 0) return toggleWindowFullscreen() ? screen : nullptr;
    bitsPerPixel = depth;
    const Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF | (fullscreen == 0 ? SDL_FULLSCREEN : 0);
    return setVideoMode(windowedLayout(width, height, 1), flags) ? screen : nullptr;
}

bool Engine::toggleWindowFullscreen() {
    const ScreenLayout previous = layout;
    const Uint32 previousFlags = fullscreen ? SDL_FULLSCREEN : SDL_SWSURFACE;
    const ScreenLayout wanted =
        fullscreen == 0
            ? fullscreenLayout(desktopWidth, desktopHeight, layout.screenWidth, layout.screenHeight)
            : windowedLayout(layout.screenWidth, layout.screenHeight, windowScale);
    if (setVideoMode(wanted, fullscreen == 0 ? SDL_FULLSCREEN : SDL_SWSURFACE)) return true;
    if (!setVideoMode(previous, previousFlags)) {
        reportSdlError("_Can't set video mode: ");
        stop();
    }
    return false;
}

void Engine::setCaption(const std::string& text) {
    // Xlib converts a title beyond ASCII (a dash, a file's name) for the
    // window manager by the character type, which must then be UTF-8's; an
    // ASCII title keeps the plain string type every tool reads.
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const char* current = ascii ? nullptr : std::setlocale(LC_CTYPE, nullptr);
    const std::string before = current != nullptr ? current : "";
    if (!ascii) std::setlocale(LC_CTYPE, "C.UTF-8");
    SDL_WM_SetCaption(text.c_str(), nullptr);
    if (!ascii) std::setlocale(LC_CTYPE, before.empty() ? "C" : before.c_str());
}

void Engine::setIcon(const std::string& file) {
    // SDL copies the picture into the window system's own icon; black
    // pixels become transparent there.
    SDL_Surface* icon = IMG_Load(file.c_str());
    if (icon == nullptr) return;
    SDL_SetColorKey(icon, SDL_SRCCOLORKEY, SDL_MapRGB(icon->format, 0, 0, 0));
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}

void Engine::enableUnicode(uint16_t on) { SDL_EnableUNICODE(on); }
