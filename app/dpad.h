// The D-pad: its directions held, the pointer's motion by them with its
// acceleration (one more pixel a pass for every accelMs held, up to 10),
// and a direction that scrolls the view in F200 and scrolling modes.
#pragma once

struct Application;
struct DPad;
struct PointerState;

// A direction pressed: in F200 or scrolling mode the view scrolls by
// (dx, dy) at once; otherwise held (one of dpad's directions) is set and
// the pointer moves while it stays.
void pressDirection(Application& app, bool& held, int dx, int dy);
// No direction is held.
void clearDirections(DPad& dpad);
// One pass of the pointer's motion by the directions held (down wins over
// up, left over right); with none held the speed goes back to 1.
void moveByDPad(DPad& dpad, PointerState& pointer);
