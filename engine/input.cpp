// The event queue and the mouse, with mouse positions mapped from the window
// to the screen, and the desktop's full-screen keys.
#include "engine/input.h"

#include "engine/platform.h"
#include "engine/scaler.h"

namespace {

bool fullscreenRequested = false;

// Takes a full-screen key out of the stream: true when e was one.
bool consumeFullscreenKey(const SDL_Event& e) {
    if (consoleBuild() || !isFullscreenKey(e)) return false;
    if (e.type == SDL_KEYDOWN) fullscreenRequested = true;
    return true;
}

}  // namespace

bool isFullscreenKey(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    const SDLKey key = event.key.keysym.sym;
    return key == SDLK_F11 || (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0);
}

bool takeFullscreenRequest() {
    const bool requested = fullscreenRequested;
    fullscreenRequested = false;
    return requested;
}

void mapMouseEvent(SDL_Event& event) {
    const ScreenLayout& layout = activeLayout();
    if (event.type == SDL_MOUSEMOTION) {
        const ScreenPoint at = windowToScreen(layout, event.motion.x, event.motion.y);
        const ScreenPoint before =
            windowToScreen(layout, event.motion.x - event.motion.xrel, event.motion.y - event.motion.yrel);
        event.motion.x = static_cast<Uint16>(at.x);
        event.motion.y = static_cast<Uint16>(at.y);
        event.motion.xrel = static_cast<Sint16>(at.x - before.x);
        event.motion.yrel = static_cast<Sint16>(at.y - before.y);
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        const ScreenPoint at = windowToScreen(layout, event.button.x, event.button.y);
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

Uint8 Input::getType() const { return event.type; }
SDLKey Input::getKey() const { return event.key.keysym.sym; }
SDL_Event Input::getEvent() const { return event; }
int Input::setKeyRepeat(Uint16 delay, Uint16 interval) { return SDL_EnableKeyRepeat(delay, interval); }

namespace {

void readMouse(int& x, int& y) {
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    const ScreenPoint at = windowToScreen(activeLayout(), wx, wy);
    x = at.x;
    y = at.y;
}

}  // namespace

SDL_Rect* Pointer::getPosition() {
    readMouse(mouseX, mouseY);
    position.x = static_cast<Sint16>(mouseX);
    position.y = static_cast<Sint16>(mouseY);
    return &position;
}

int Pointer::getMouseX() {
    readMouse(mouseX, mouseY);
    return mouseX;
}

int Pointer::getMouseY() {
    readMouse(mouseX, mouseY);
    return mouseY;
}

void Pointer::warp(Uint16 x, Uint16 y) {
    const ScreenPoint at = screenToWindow(activeLayout(), x, y);
    SDL_WarpMouse(static_cast<Uint16>(at.x), static_cast<Uint16>(at.y));
}
