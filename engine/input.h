// Input: the SDL event queue. Mouse positions in events come in screen
// pixels: a window enlarged by the Engine is mapped back through its layout
// (engine/scaler.h), as the mouse device does for the mouse's state
// (engine/touch.h).
#pragma once
#include <SDL.h>
#include <cstdint>

#include "engine/scaler.h"

class Engine;

class Input {
public:
    // The Engine this input serves, which must outlive its use here: mouse
    // events are mapped through its layout, and the full-screen keys become
    // its request. Null (as at first): the window is the screen and those
    // keys go nowhere.
    void attach(Engine* engine);
    // On desktops the keys that toggle full screen (isFullscreenKey) are
    // taken from the queue here and never returned: the Engine's next flip
    // carries the request out (Engine::fullscreenRequested).
    int poll();
    int wait();
    // Waits until an event is queued or maxMs milliseconds have passed (SDL
    // 1.2 cannot wait with a time-out), sleeping on the clock seam. True
    // when an event is waiting; it stays queued. A signal ends it early.
    bool waitForEvent(uint32_t maxMs);
    Uint8 getType() const;
    SDLKey getKey() const;
    SDL_Event getEvent() const;
    int setKeyRepeat(Uint16 delay, Uint16 interval);
    // Where the last mouse event returned truly happened, in screen pixels:
    // off the screen for a press in the border around a full-screen picture.
    ScreenPoint trueEventPoint() const { return lastEventPoint; }

    SDL_Event event{};

private:
    // Moves a mouse event's position (button or motion) from window points
    // to screen pixels, kept on the screen as SDL keeps it in the window,
    // and notes where it truly happened.
    void mapMouseEvent(SDL_Event& e);
    // Takes a full-screen key out of the stream: true when e was one.
    bool consumeFullscreenKey(const SDL_Event& e);
    const ScreenLayout* layout = &kWindowIsScreen;
    bool* fullscreenRequest = nullptr;  // the attached Engine's
    ScreenPoint lastEventPoint{0, 0};
};

// F11, or Return with Alt held, pressed or released.
bool isFullscreenKey(const SDL_Event& event);
