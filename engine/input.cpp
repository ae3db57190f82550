// The event queue (polled, or waited on with a time-out) and the mouse.
#include "engine/input.h"

// The X server's connection, where SDL was built for X and its headers are here.
#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xlib.h>)
#define MIRSEL_X11_CONNECTION 1
#include <SDL_syswm.h>
#endif

#include <algorithm>

#include "engine/clock.h"

int Input::poll() {
    SDL_Event e;
    if (SDL_PollEvent(&e) == 1) {
        event = e;
        return 1;
    }
    return 0;
}

int Input::wait() { return SDL_WaitEvent(&event) == 1 ? 1 : 0; }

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

SDL_Rect* Pointer::getPosition() {
    SDL_GetMouseState(&mouseX, &mouseY);
    position.x = static_cast<Sint16>(mouseX);
    position.y = static_cast<Sint16>(mouseY);
    return &position;
}

int Pointer::getMouseX() {
    SDL_GetMouseState(&mouseX, &mouseY);
    return mouseX;
}

int Pointer::getMouseY() {
    SDL_GetMouseState(&mouseX, &mouseY);
    return mouseY;
}

void Pointer::warp(Uint16 x, Uint16 y) { SDL_WarpMouse(x, y); }
