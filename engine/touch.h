// Process-wide touchscreen state: calibration, smoothing history and the
// last raw record. Kept across close and reopen of the device.
#pragma once
#include <array>
#include <cstdint>

struct TouchState {
    std::array<int32_t, 7> calibration{6203, 0, -1501397, 0, -4200, 16132680, 65536};
    std::array<uint16_t, 4> historyX{};
    std::array<uint16_t, 4> historyY{};
    int32_t historyIndex = 0;
    unsigned char raw[16] = {};
};

TouchState& touchState();
// Back to program-start values (tests).
void resetTouchState();
// Calibrates an averaged raw point and clamps it to the 320x240 screen.
void calibrateTouch(const std::array<int32_t, 7>& cal, int32_t avgX, int32_t avgY,
                    uint16_t& outX, uint16_t& outY);
