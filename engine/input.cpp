// The event queue and the mouse.
#include "engine/input.h"

int Input::poll() {
    SDL_Event e;
    if (SDL_PollEvent(&e) == 1) {
        event = e;
        return 1;
    }
    return 0;
}

int Input::wait() { return SDL_WaitEvent(&event) == 1 ? 1 : 0; }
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
