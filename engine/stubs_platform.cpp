// TEMPORARY stubs, replaced by the real touchscreen and platform code.
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/touch.h"
// Reports a non-console build with no memory hack and no touch device. platform() and touchState()
// each hand out one function-local static, built on first call, and resetTouchState puts a default
// TouchState back in place.
PlatformSettings& platform() { static PlatformSettings p; return p; }
bool consoleBuild() { return false; }
bool loadMmuHack() { return false; }
void applyHardwareTweaks() {}
void setCpuClock(uint32_t) {}
void returnToMenu() {}
TouchState& touchState() { static TouchState t; return t; }
void resetTouchState() { touchState() = TouchState(); }
void calibrateTouch(const std::array<int32_t, 7>&, int32_t, int32_t, uint16_t&, uint16_t&) {}
bool Pointer::openTouch() { return false; }
TouchSample* Pointer::readTouch() { return nullptr; }
void Pointer::closeTouch() {}
