// Input mapping and control modes: pointer update, events, pointer picture.
#pragma once
#include <SDL.h>
#include <string>
#include <vector>

class Engine;
struct Application;
struct PointerShown;

// Console buttons as SDL joystick 0 numbers them.
enum ConsoleButton {
    BTN_UP = 0, BTN_LEFT = 2, BTN_DOWN = 4, BTN_RIGHT = 6,
    BTN_START = 8, BTN_SELECT = 9, BTN_L = 10, BTN_R = 11,
    BTN_A = 12, BTN_B = 13, BTN_X = 14, BTN_Y = 15,
    BTN_VOLUP = 16, BTN_VOLDOWN = 17,
};

// Slot numbers a click on the toolbar's "S/L id" steps through before it
// wraps to 0 (the keys reach any number).
constexpr int kLastClickedSlot = 99;
// The pixel grid shows at this zoom and more.
constexpr double kGridZoom = 4.0;

void updatePointer(Application& app);
// VOL+ (1) or VOL- (-1) in pen-type mode, also a click on the toolbar's pen:
// the next or previous pen shape, or with the shapes tool its figure.
void stepPenType(Application& app, int step);
// Grows or shrinks the current tool's size by one and shows it; a decrease
// below 1 is refused without a message. Tools without a size ignore it.
void changeToolSize(Application& app, int step);
// The slot files' format, PNG or BMP, switched; shown on the status line.
void toggleFormat(Application& app);
// The toolbar's "S/L id" clicked: the next slot, 0 after kLastClickedSlot.
void stepSlotUp(Application& app);
// "Zoom 3×", "Zoom 1.5×".
std::string zoomMessage(double zoom);
// The pen goes down at the pointer (A, a mouse button or the touchscreen):
// a press begins, on the overlay in front, on the shown toolbar or on the
// canvas area, and acts there only.
void pressPen(Application& app);
// The event of a console button pressed (down) or released on joystick 0.
SDL_Event consoleButtonEvent(int button, bool down);
// Desktop stand-ins first (keys and hat as console buttons), then the
// tables of the console, keys, mouse and window.
void handleEvent(Application& app, const SDL_Event& event);
// Desktops: the mouse moving over the window or one of its buttons pressed
// while the D-pad drives the pointer switches to the mouse as the
// touchscreen (F200 mode), and a D-pad key or the gamepad's D-pad pressed in
// that mode switches back, with B's messages; the event then acts in the
// new mode. True when it switched.
bool switchDeviceFor(Application& app, const SDL_Event& event);
// The console-button event a desktop key or hat stands for; false when the
// event is not a stand-in.
bool translateDesktopEvent(const SDL_Event& event, SDL_Event& translated);
// The pointer picture: the tool's icon, or the arrow over an overlay.
void drawPointer(Engine& engine, const PointerShown& pointer);
// The part of the screen drawPointer may cover for pointer (a turned icon
// takes more room than the icon).
SDL_Rect pointerArea(const PointerShown& pointer);

// The desktop's Ctrl shortcuts.
enum class Shortcut { Back, Forward, Save, SaveAs, Open };
// The name of the desktop key that stands for a console button ("Tab"),
// and of a shortcut's keys ("Ctrl+S"), as the program's texts give them.
const char* desktopKeyName(int button);
const char* shortcutName(Shortcut shortcut);
// Every desktop key and Ctrl chord the program takes, by those names.
std::vector<std::string> desktopKeyNames();
// A control mode's message ("F200 mode."): the system's own text, to which
// desktop builds add a few plain words on what to do now.
std::string modeMessage(const std::string& text);
std::string modeMessage(const std::string& text, bool desktop);
