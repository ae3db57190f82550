// Engine core: SDL start-up, the window, flip, delays, the frame limiter,
// the frames-per-second counter and the picture cursor.
#include "engine/engine.h"

#include <SDL_image.h>
#include <cstdlib>

#include "engine/clock.h"
#include "engine/platform.h"
#include "engine/report.h"

Engine::Engine(const std::string& caption, uint16_t width, uint16_t height,
               uint16_t bitsPerPixelArg, bool fullscreenArg, bool customCursorArg,
               const std::string& cursorFile, uint16_t keyRed, uint16_t keyGreen,
               uint16_t keyBlue) {
    if (SDL_Init(SDL_INIT_EVERYTHING) == -1) {
        reportSdlError("_Can't initialize SDL :");
        std::exit(1);
    }
    // SDL's timer thread wakes every millisecond for as long as it runs, idle
    // or not; nothing here uses SDL timers (ticks and delays work without it).
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    SDL_JoystickOpen(0);

    fullscreen = fullscreenArg ? 1 : 0;
    screen = SDL_SetVideoMode(width, height, bitsPerPixelArg,
                              fullscreenArg ? SDL_FULLSCREEN : SDL_SWSURFACE);
    if (screen == nullptr) {
        reportSdlError("_Can't set video mode: ");
        std::exit(1);
    }
    SDL_WM_SetCaption(caption.c_str(), nullptr);

    customCursor = 0;
    if (customCursorArg) SDL_ShowCursor(SDL_DISABLE);
    if (customCursorArg && !cursorFile.empty()) {
        customCursor = 1;
        SDL_Surface* loaded = IMG_Load(cursorFile.c_str());
        if (loaded == nullptr) {
            reportSdlError("_Can't load custom cursor: ");
            customCursor = 0;
            SDL_ShowCursor(SDL_ENABLE);
        } else {
            cursorImage = SDL_DisplayFormat(loaded);
            SDL_FreeSurface(loaded);
            if (cursorImage == nullptr) {
                reportSdlError("_Can't convert custom cursor: ");
                customCursor = 0;
                SDL_ShowCursor(SDL_ENABLE);
            } else {
                SDL_SetColorKey(cursorImage, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                                SDL_MapRGB(cursorImage->format, keyRed & 0xFF, keyGreen & 0xFF,
                                           keyBlue & 0xFF));
            }
        }
    }

    lastFlipTicks = clockseam::ticks();
    bitsPerPixel = bitsPerPixelArg;
    running = 1;
    frameRate = 60;
    frameMs = 1000.0f / 60.0f;
    fpsValue = 0;
    fpsFrames = 0;
    frameCount = 0;
    frameStartTicks = clockseam::ticks();
    fpsWindowStart = clockseam::ticks();
}

Engine::~Engine() {
    releaseDrawingCache();
    if (customCursor == 1 && cursorImage != nullptr) SDL_FreeSurface(cursorImage);
    cursorImage = nullptr;
    SDL_Quit();
    // On the console the menu program takes over; a desktop build simply ends.
    if (consoleBuild()) returnToMenu();
}

void Engine::flip(uint16_t pauseMs) {
    lastFlipTicks = clockseam::ticks();
    SDL_Flip(screen);
    if (pauseMs != 0) clockseam::sleep(pauseMs);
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
    if (width == 0 && height == 0 && depth == 0) {
        width = screenWidth();
        height = screenHeight();
        depth = bitsPerPixel;
    }
    if (fullscreen == 0) {
        screen = SDL_SetVideoMode(width, height, depth, SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN);
        fullscreen = 1;
    } else {
        screen = SDL_SetVideoMode(width, height, depth, SDL_HWSURFACE | SDL_DOUBLEBUF);
        fullscreen = 0;
    }
    bitsPerPixel = depth;
    return screen;
}

void Engine::setCaption(const std::string& text) { SDL_WM_SetCaption(text.c_str(), nullptr); }

void Engine::setIcon(const std::string& file) {
    SDL_Surface* icon = IMG_Load(file.c_str());
    if (icon != nullptr) SDL_WM_SetIcon(icon, nullptr);
}

void Engine::enableUnicode(uint16_t on) { SDL_EnableUNICODE(on); }

void Engine::drawCursor() {
    if (customCursor != 1 || cursorImage == nullptr) return;
    SDL_Rect* at = pointer.getPosition();
    SDL_Rect dst = *at;
    SDL_BlitSurface(cursorImage, nullptr, screen, &dst);
}
