// The D-pad's directions and the pointer's motion by them, accelerating
// while they are held.
#include "app/dpad.h"

#include "app/application.h"

namespace {

// Each time accelTimer reaches accelMs the speed goes up by one, and the timer restarts to measure
// the next step.
void accelerate(DPad& dpad) {
    if (dpad.accelTimer.elapsed() >= dpad.accelMs) {
        dpad.accelTimer.reset();
        dpad.speed += 1;
    }
}

}  // namespace

void pressDirection(Application& app, bool& held, int dx, int dy) {
    if (app.modes.touchPointer || app.modes.scrolling) app.document.canvas.scrollBy(dx, dy);
    else held = true;
}

void clearDirections(DPad& dpad) { dpad.up = dpad.down = dpad.left = dpad.right = false; }

void moveByDPad(DPad& dpad, PointerState& pointer) {
    if (dpad.down) {
        pointer.y += dpad.speed;
        accelerate(dpad);
    } else if (dpad.up) {
        pointer.y -= dpad.speed;
        accelerate(dpad);
    }
    if (dpad.left) {
        pointer.x -= dpad.speed;
        accelerate(dpad);
    } else if (dpad.right) {
        pointer.x += dpad.speed;
        accelerate(dpad);
    }
    // With no direction held, the speed drops back to 1 and the timer restarts, so the next press
    // begins slowly.
    if (!dpad.up && !dpad.down && !dpad.left && !dpad.right) {
        dpad.accelTimer.reset();
        dpad.speed = 1;
    }
    // The cap applies only after this pass's moves, so a pass never moves more than 10 pixels on
    // an axis. For example, a speed of 10 can be raised to 11 by accelerate and is then set back
    // to 10 here.
    if (dpad.speed > 9) dpad.speed = 10;
}
