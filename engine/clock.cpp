// Millisecond clock seam: SDL by default, replaceable for tests.
#include "engine/clock.h"
#include <SDL.h>

namespace clockseam {
namespace {
TickSource& source() { static TickSource s; return s; }
Sleeper& sleeper() { static Sleeper s; return s; }
}  // namespace

uint32_t ticks() {
    if (source()) return source()();
    return SDL_GetTicks();
}

void sleep(uint32_t ms) {
    if (sleeper()) { sleeper()(ms); return; }
    SDL_Delay(ms);
}

void setTickSource(TickSource s) { source() = std::move(s); }
void setSleeper(Sleeper s) { sleeper() = std::move(s); }

FakeClock::FakeClock(uint32_t start) : now_(start) {
    setTickSource([this] { return now_; });
    setSleeper([this](uint32_t ms) { now_ += ms; });
}

FakeClock::~FakeClock() {
    setTickSource(nullptr);
    setSleeper(nullptr);
}

}  // namespace clockseam
