// Timers on the injectable clock, and the numeric utilities.
#include "engine/timer.h"
#include "engine/clock.h"

Timer::Timer() : startTicks(clockseam::ticks()) {}

// The unsigned subtraction wraps, so the difference stays right across a rollover of the tick
// counter.
int32_t Timer::elapsed() const { return static_cast<int32_t>(clockseam::ticks() - startTicks); }

void Timer::reset() { startTicks = clockseam::ticks(); }

namespace {
constexpr double kPi = 3.141592653589793;
}

double radiansToDegrees(double x) { return x * 180.0 / kPi; }
double degreesToRadians(double x) { return x * kPi / 180.0; }

int nextPowerOfTwo(int n) {
    if (n <= 1) return 1;
    if (n > (1 << 30)) return 1 << 30;  // the largest power of two an int holds
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

double interpolateLinear(double a, double b, double t) {
    // A t of 1 or more gives b rather than going past it, but a negative t still extrapolates.
    if (t >= 1.0) return 0.0 * a + 1.0 * b;
    return a * (1.0 - t) + t * b;
}

// The curve runs from y1 at t = 0 to y2 at t = 1, since p + q + r sums to y2 - y1.
double interpolateCubic(double y0, double y1, double y2, double y3, double t) {
    double t2 = t * t;
    double p = (y3 - y2) - y0 + y1;
    double q = (y0 - y1) - p;
    double r = y2 - y0;
    return ((p * t * t2 + q * t2) + r * t) + y1;
}
