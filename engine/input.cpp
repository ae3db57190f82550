// The event queue (polled, or waited on with a time-out) and the mouse
// device's mouse side, with mouse positions mapped from the window to the
// screen, and the desktop's full-screen keys.
#include "engine/input.h"

// The X server's connection, where SDL was built for X and its headers are here.
#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xlib.h>)
#define MIRSEL_X11_CONNECTION 1
#include <SDL_syswm.h>
#endif

#include <algorithm>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/scaler.h"
#include "engine/touch.h"

bool isFullscreenKey(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    const SDLKey key = event.key.keysym.sym;
    return key == SDLK_F11 || (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0);
}

bool Input::consumeFullscreenKey(const SDL_Event& e) {
    if (consoleBuild() || !isFullscreenKey(e)) return false;
    if (e.type == SDL_KEYDOWN && fullscreenRequest != nullptr) *fullscreenRequest = true;
    return true;
}

void Input::attach(Engine* engine) {
    layout = engine != nullptr ? &engine->layout : &kWindowIsScreen;
    fullscreenRequest = engine != nullptr ? &engine->fullscreenRequested : nullptr;
}

void Input::mapMouseEvent(SDL_Event& event) {
    const ScreenLayout& l = *layout;
    if (event.type == SDL_MOUSEMOTION) {
        const ScreenPoint at = windowToScreen(l, event.motion.x, event.motion.y);
        const ScreenPoint before =
            windowToScreen(l, event.motion.x - event.motion.xrel, event.motion.y - event.motion.yrel);
        event.motion.x = static_cast<Uint16>(at.x);
        event.motion.y = static_cast<Uint16>(at.y);
        event.motion.xrel = static_cast<Sint16>(at.x - before.x);
        event.motion.yrel = static_cast<Sint16>(at.y - before.y);
        lastEventPoint = windowToScreenUnclamped(l, event.motion.x, event.motion.y);
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        lastEventPoint = windowToScreenUnclamped(l, event.button.x, event.button.y);
        const ScreenPoint at = windowToScreen(l, event.button.x, event.button.y);
        event.button.x = static_cast<Uint16>(at.x);
        event.button.y = static_cast<Uint16>(at.y);
    }
}

int Input::poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1) {
        if (consumeFullscreenKey(e)) continue;
        mapMouseEvent(e);
        event = e;
        return 1;
    }
    return 0;
}

int Input::wait() {
    SDL_Event e;
    while (SDL_WaitEvent(&e) == 1) {
        if (consumeFullscreenKey(e)) continue;
        mapMouseEvent(e);
        event = e;
        return 1;
    }
    return 0;
}

namespace {

// The X server connection the events come through, or -1 (another video
// driver, such as the console's or the headless one).
int displayConnection() {
#if defined(MIRSEL_X11_CONNECTION)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) == 1 && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display != nullptr)
        return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}

}  // namespace

bool Input::waitForEvent(uint32_t maxMs) {
    // When the X server is the only source of events, the wait sleeps on its
    // connection and wakes when something comes (and at least every 250 ms).
    // Otherwise, and while a joystick is open, whose state SDL reads only
    // when asked, it looks every 10 ms, as SDL's own wait does.
    constexpr uint32_t kLookEveryMs = 10;
    constexpr uint32_t kLongestSleepMs = 250;
    const bool joystick = SDL_NumJoysticks() > 0 && SDL_JoystickOpened(0);
    const int connection = joystick ? -1 : displayConnection();
    const uint32_t step = connection >= 0 ? kLongestSleepMs : kLookEveryMs;
    const uint32_t start = clockseam::ticks();
    for (;;) {
        SDL_PumpEvents();
        SDL_Event e;
        if (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0) return true;
        const uint32_t waited = clockseam::ticks() - start;
        if (waited >= maxMs) return false;
        // A signal ends the wait: its handler may want the loop to look.
        if (!clockseam::sleepOrUntilReadable(std::min(maxMs - waited, step), connection))
            return false;
    }
}

Uint8 Input::getType() const { return event.type; }
SDLKey Input::getKey() const { return event.key.keysym.sym; }
SDL_Event Input::getEvent() const { return event; }
int Input::setKeyRepeat(Uint16 delay, Uint16 interval) { return SDL_EnableKeyRepeat(delay, interval); }

void TouchDevice::attach(const Engine* engine) {
    layout = engine != nullptr ? &engine->layout : &kWindowIsScreen;
}

void TouchDevice::readMouse() {
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    const ScreenPoint at = windowToScreen(*layout, wx, wy);
    mouseX = at.x;
    mouseY = at.y;
}

SDL_Rect* TouchDevice::getPosition() {
    readMouse();
    position.x = static_cast<Sint16>(mouseX);
    position.y = static_cast<Sint16>(mouseY);
    return &position;
}

int TouchDevice::getMouseX() {
    readMouse();
    return mouseX;
}

int TouchDevice::getMouseY() {
    readMouse();
    return mouseY;
}

namespace {

// Where the X server has the pointer, in points of the program's window
// (beyond it while a button holds the pointer); false where that cannot be
// asked (another video driver, no X library).
bool askServerForPointer(int& x, int& y) {
#if defined(MIRSEL_X11_CONNECTION) && MIRSEL_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr || info.info.x11.window == 0)
        return false;
    if (info.info.x11.lock_func) info.info.x11.lock_func();
    Window root, child;
    int rootX, rootY, windowX, windowY;
    unsigned int mask;
    const bool same = XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child,
                                    &rootX, &rootY, &windowX, &windowY, &mask) == True;
    if (info.info.x11.unlock_func) info.info.x11.unlock_func();
    if (!same) return false;
    x = windowX;
    y = windowY;
    return true;
#else
    (void)x;
    (void)y;
    return false;
#endif
}

}  // namespace

ScreenPoint TouchDevice::truePosition() {
    int x = 0, y = 0;
    const Uint8 buttons = SDL_GetMouseState(&x, &y);
    const ScreenLayout& l = *layout;
    // SDL stops the position at the window's edge; a held button lets the
    // pointer go on beyond it.
    const bool atEdge = x <= 0 || y <= 0 || x >= l.windowWidth - 1 || y >= l.windowHeight - 1;
    if (buttons != 0 && atEdge) askServerForPointer(x, y);
    return windowToScreenUnclamped(l, x, y);
}

void TouchDevice::warp(Uint16 x, Uint16 y) {
    const ScreenPoint at = screenToWindow(*layout, x, y);
    SDL_WarpMouse(static_cast<Uint16>(at.x), static_cast<Uint16>(at.y));
}
