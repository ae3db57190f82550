// The touchscreen and the mouse as one device: the mouse's position mapped
// from the window to the screen, and the touchscreen's raw records with
// their smoothing and calibration (engine/touch.cpp; the mouse side is in
// engine/input.cpp).
#pragma once
#include <SDL.h>
#include <array>
#include <cstdint>
#include <memory>

#include "engine/scaler.h"

class Engine;

struct TouchSample {
    Uint16 x = 0;
    Uint16 y = 0;
    Uint16 down = 0;
    Uint16 pressed = 0;
};

// The touchscreen's calibration, smoothing history and last raw record.
struct TouchState {
    std::array<int32_t, 7> calibration{6203, 0, -1501397, 0, -4200, 16132680, 65536};
    std::array<uint16_t, 4> historyX{};
    std::array<uint16_t, 4> historyY{};
    int32_t historyIndex = 0;
    unsigned char raw[16] = {};
};

// Calibrates an averaged raw point and clamps it to the 320x240 screen.
void calibrateTouch(const std::array<int32_t, 7>& cal, int32_t avgX, int32_t avgY,
                    uint16_t& outX, uint16_t& outY);

class TouchDevice {
public:
    TouchDevice() = default;
    // Closes the touchscreen if it is still open.
    ~TouchDevice();
    TouchDevice(const TouchDevice&) = delete;
    TouchDevice& operator=(const TouchDevice&) = delete;

    // The Engine whose layout the mouse is mapped through, which must
    // outlive its use here; null (as at first): the window is the screen.
    void attach(const Engine* engine);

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

    // Touchscreen (engine/touch.cpp), at the paths of the platform
    // settings. openTouch: false when the device or the calibration file
    // cannot be opened (in the second case the device is open and usable).
    // readTouch: null while the device is not open.
    bool openTouch();
    TouchSample* readTouch();
    void closeTouch();
    bool touchOpen() const { return touchDevice >= 0; }
    // Kept across close and reopen of the device.
    const TouchState& state() const { return touch; }

    SDL_Rect position{0, 0, 0, 0};
    int mouseX = 0;
    int mouseY = 0;
    int touchDevice = -1;
    // The record readTouch fills; lives from openTouch to closeTouch.
    std::unique_ptr<TouchSample> touchSample;

private:
    void readMouse();
    const ScreenLayout* layout = &kWindowIsScreen;
    TouchState touch;
};
