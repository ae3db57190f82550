// Input: the SDL event queue and the mouse; the Pointer also reads the
// touchscreen (engine/touch.h). Mouse positions, in events and in the
// mouse state alike, come in screen pixels: a window enlarged by the Engine
// is mapped back through the layout in force (engine/scaler.h).
#pragma once
#include <SDL.h>
#include <cstdint>
#include <memory>

#include "engine/scaler.h"

class Input {
public:
    // On desktops the keys that toggle full screen (isFullscreenKey) are
    // taken from the queue here and never returned: the Engine's next flip
    // carries the request out (takeFullscreenRequest).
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

    SDL_Event event{};
};

// F11, or Return with Alt held, pressed or released.
bool isFullscreenKey(const SDL_Event& event);
// Whether a full-screen toggle was asked for since the last call.
bool takeFullscreenRequest();
// Whether one is waiting for the next flip (without taking it).
bool fullscreenRequestPending();
// Moves an event's mouse position (button or motion) from window points to
// screen pixels through the layout in force, kept on the screen as SDL
// keeps it in the window.
void mapMouseEvent(SDL_Event& event);
// Where the last mouse event mapped truly happened, in screen pixels: off
// the screen for a press in the border around a full-screen picture.
ScreenPoint trueEventPoint();

struct TouchSample {
    Uint16 x = 0;
    Uint16 y = 0;
    Uint16 down = 0;
    Uint16 pressed = 0;
};

class Pointer {
public:
    Pointer() = default;
    // Closes the touchscreen if it is still open.
    ~Pointer();
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    // Mouse.
    SDL_Rect* getPosition();
    int getMouseX();
    int getMouseY();
    // The mouse's true position in screen pixels, which may lie off the
    // screen: over the border around a full-screen picture, or beyond the
    // window while a button is held (SDL keeps the mouse's position in the
    // window; then the X server is asked where the pointer is).
    ScreenPoint truePosition();
    void warp(Uint16 x, Uint16 y);

    // Touchscreen (engine/touch.cpp). openTouch: false when the device or
    // the calibration file cannot be opened (in the second case the device
    // is open and usable). readTouch: null while the device is not open.
    bool openTouch();
    TouchSample* readTouch();
    void closeTouch();
    bool touchOpen() const { return touchDevice >= 0; }

    SDL_Rect position{0, 0, 0, 0};
    int mouseX = 0;
    int mouseY = 0;
    int touchDevice = -1;
    // The record readTouch fills; lives from openTouch to closeTouch.
    std::unique_ptr<TouchSample> touchSample;
};
