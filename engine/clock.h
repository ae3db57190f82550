// Millisecond clock and pause behind every timer, tick read and delay.
// Defaults to SDL_GetTicks and SDL_Delay (and poll for a pause that input
// may end); tests install a fake clock so that time is exact and nothing
// sleeps.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>

namespace clockseam {

using TickSource = std::function<uint32_t()>;
using Sleeper = std::function<void(uint32_t)>;
using WallSource = std::function<std::time_t()>;

// Current millisecond count (SDL_GetTicks unless replaced).
uint32_t ticks();
// Pauses for ms milliseconds (SDL_Delay unless replaced).
void sleep(uint32_t ms);
// Pauses for ms milliseconds or until file descriptor fd has input, whichever
// comes first; a plain sleep() when fd is negative or a sleeper is installed.
// False when a signal cut the pause short.
bool sleepOrUntilReadable(uint32_t ms, int fd);

// The date and time now (std::time unless replaced), for names made from it.
std::time_t wallTime();

// Replace the tick source / sleeper / date; an empty function restores the default.
void setTickSource(TickSource source);
void setSleeper(Sleeper sleeper);
void setWallSource(WallSource source);

// A fake clock for tests: ticks() returns its value, sleep() advances it.
class FakeClock {
public:
    explicit FakeClock(uint32_t start = 0);
    ~FakeClock();  // restores the real clock
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;
    void set(uint32_t now) { now_ = now; }
    void advance(uint32_t ms) { now_ += ms; }
    uint32_t now() const { return now_; }
private:
    uint32_t now_;
};

}  // namespace clockseam
