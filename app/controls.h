// The input's one entry point: every event goes through handleEvent, which
// routes it to the overlay in front, then to the tool in use, then to the
// shell's shortcuts; and the pointer's update at the start of each pass.
#pragma once
#include <SDL.h>
#include "app/key_map.h"

struct Application;

// Once a pass, before its events: the pointer moved by the D-pad, or read
// from the touchscreen (or the mouse standing in for it) in F200 mode.
void updatePointer(Application& app);
// The pen goes down at the pointer (A, a mouse button or the touchscreen):
// a press begins, on the overlay in front, on the shown toolbar or on the
// canvas area, and acts there only.
void pressPen(Application& app);
// One event. First the help card, which any press closes; on desktops the
// Ctrl chords and the help key, then the keys and hat that stand for
// console buttons are read as those; then each console button, key and
// mouse button goes to the overlay in front, then the tool in use, then
// the shell.
void handleEvent(Application& app, const SDL_Event& event);
