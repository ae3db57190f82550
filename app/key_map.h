// The console's buttons and their desktop stand-ins: the keys (and a
// gamepad's hat) that stand for the buttons, the Ctrl chords, and the names
// the program's texts give both. Read by the event dispatch (app/controls.cpp).
#pragma once
#include <SDL.h>
#include <string>
#include <vector>

struct Application;

// Console buttons as SDL joystick 0 numbers them.
enum ConsoleButton {
    BTN_UP = 0, BTN_LEFT = 2, BTN_DOWN = 4, BTN_RIGHT = 6,
    BTN_START = 8, BTN_SELECT = 9, BTN_L = 10, BTN_R = 11,
    BTN_A = 12, BTN_B = 13, BTN_X = 14, BTN_Y = 15,
    BTN_VOLUP = 16, BTN_VOLDOWN = 17,
};

// The event of a console button pressed (down) or released on joystick 0.
SDL_Event consoleButtonEvent(int button, bool down);
// The desktop key that stands for a console button; -1 for none.
int buttonForKey(SDLKey key);
// The console-button event a desktop key stands for; false when the event
// is not a stand-in.
bool translateDesktopEvent(const SDL_Event& event, SDL_Event& translated);
// The console-button events a hat change stands for, in order: releases of
// the directions let go, then presses of the new ones. before is the hat's
// last value; returns how many were written to events.
int hatEvents(Uint8 before, Uint8 value, SDL_Event (&events)[8]);

// Mouse wheel notches arrive as presses of these buttons; they are no pen.
inline bool wheelButton(int button) { return button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN; }
// Shift, Ctrl and the like, which are no keys of their own.
bool modifierKey(SDLKey key);
// The three ways through the undo history (the chords and the u key).
enum class HistoryMove { Toggle, Back, Forward };
void moveInHistory(Application& app, HistoryMove move);
// Ctrl+Z steps back, Ctrl+Y and Ctrl+Shift+Z forward, Ctrl+S saves to the
// picture's own file (or the current slot) and Ctrl+O opens the gallery, as
// the toolbar's buttons do; Ctrl+Shift+S saves under a new name. Any other
// key pressed with Ctrl does nothing: Ctrl+A is no D-pad left and Ctrl+Plus
// no VOL+. True when the key press is taken.
bool ctrlChord(Application& app, const SDL_keysym& key);

// The desktop's Ctrl shortcuts.
enum class Shortcut { Back, Forward, Save, SaveAs, Open };
// The name of the desktop key that stands for a console button ("Tab"),
// and of a shortcut's keys ("Ctrl+S"), as the program's texts give them.
const char* desktopKeyName(int button);
const char* shortcutName(Shortcut shortcut);
// Every desktop key and Ctrl chord the program takes, by those names.
std::vector<std::string> desktopKeyNames();
