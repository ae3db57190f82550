// Millisecond timers and the engine's numeric utilities.
// Timers read the injectable clock (engine/clock.h).
#pragma once
#include <cstdint>

class Timer {
public:
    Timer();
    ~Timer() = default;
    // Milliseconds since construction or the last reset, modulo 2^32.
    int32_t elapsed() const;
    void reset();

    uint32_t startTicks;
};

double radiansToDegrees(double x);
double degreesToRadians(double x);
int nextPowerOfTwo(int n);
double interpolateLinear(double a, double b, double t);
double interpolateCubic(double y0, double y1, double y2, double y3, double t);
