// The event queue (polled, or waited on with a time-out) and the mouse.
#include "engine/input.h"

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

bool Input::waitForEvent(uint32_t maxMs) {
    // SDL's own wait looks every 10 ms as well.
    constexpr uint32_t kLookEveryMs = 10;
    const uint32_t start = clockseam::ticks();
    for (;;) {
        SDL_PumpEvents();
        SDL_Event e;
        if (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0) return true;
        const uint32_t waited = clockseam::ticks() - start;
        if (waited >= maxMs) return false;
        clockseam::sleep(std::min(maxMs - waited, kLookEveryMs));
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
