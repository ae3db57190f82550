// Millisecond clock and date seams: SDL and the C library by default,
// replaceable for tests.
#include "engine/clock.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace clockseam {
namespace {
// Each accessor keeps its function in a function-local static, built on first use; while that
// function is empty, the SDL or C-library default is used instead.
TickSource& source() { static TickSource s; return s; }
Sleeper& sleeper() { static Sleeper s; return s; }
WallSource& wall() { static WallSource s; return s; }
}  // namespace

uint32_t ticks() {
    if (source()) return source()();
    return SDL_GetTicks();
}

void sleep(uint32_t ms) {
    if (sleeper()) { sleeper()(ms); return; }
    SDL_Delay(ms);
}

// With a sleeper installed, or a negative fd, this falls back to sleep(), so fake time advances
// instead of poll blocking. Only poll failing with EINTR gives false; a timeout, ready input or
// another error gives true.
bool sleepOrUntilReadable(uint32_t ms, int fd) {
    if (sleeper() || fd < 0) {
        sleep(ms);
        return true;
    }
    pollfd input{fd, POLLIN, 0};
    const int ready = ::poll(&input, 1, static_cast<int>(std::min<uint32_t>(ms, INT32_MAX)));
    return !(ready < 0 && errno == EINTR);
}

std::time_t wallTime() { return wall() ? wall()() : std::time(nullptr); }

void setTickSource(TickSource s) { source() = std::move(s); }
void setSleeper(Sleeper s) { sleeper() = std::move(s); }
void setWallSource(WallSource s) { wall() = std::move(s); }

// Both lambdas capture this; the destructor empties them again, and the wall source is never
// touched.
FakeClock::FakeClock(uint32_t start) : now_(start) {
    setTickSource([this] { return now_; });
    setSleeper([this](uint32_t ms) { now_ += ms; });
}

FakeClock::~FakeClock() {
    setTickSource(nullptr);
    setSleeper(nullptr);
}

}  // namespace clockseam
