// The control modes: X steps through the VOL modes VOL+/VOL- follow, Y
// through scrolling and the hidden toolbar, B (or, on desktops, the device
// used) between the D-pad (F100) and the touchscreen (F200).
#pragma once
#include <SDL.h>

struct Application;

// Slot numbers a click on the toolbar's "S/L id" steps through before it
// wraps to 0 (the keys reach any number).
constexpr int kLastClickedSlot = 99;

// VOL+ (step 1) or VOL- (step -1) outside the new-image dialog, as the VOL
// mode says.
void volumeAction(Application& app, int step);
// X, unless the tool took it: the next VOL mode.
void nextVolMode(Application& app);
// Y, unless the tool took it: scrolling mode, then the toolbar hidden, then
// shown again (not in F200 mode).
void nextViewMode(Application& app);
// B's release: F100 and F200 modes switch.
void switchControlMode(Application& app);
// VOL+ (1) or VOL- (-1) in pen-type mode, also a click on the toolbar's pen:
// the tool's own pen-type step if it has one (the shapes tool's figure),
// else the next or previous pen shape.
void stepPenType(Application& app, int step);
// Grows or shrinks the current tool's size by one and shows it; a decrease
// below 1 is refused without a message. Tools without a size ignore it.
void changeToolSize(Application& app, int step);
// The slot files' format, PNG or BMP, switched; shown on the status line.
void toggleFormat(Application& app);
// The toolbar's "S/L id" clicked: the next slot, 0 after kLastClickedSlot.
void stepSlotUp(Application& app);
// Desktops: the mouse moving over the window or one of its buttons pressed
// while the D-pad drives the pointer switches to the mouse as the
// touchscreen (F200 mode), and a D-pad key or the gamepad's D-pad pressed in
// that mode switches back, with B's messages; the event then acts in the
// new mode. True when it switched.
bool switchDeviceFor(Application& app, const SDL_Event& event);
