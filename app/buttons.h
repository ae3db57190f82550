// The toolbar's and the dialogs' buttons, one row each: where the icon goes,
// the box a click must land in and what a click does. Drawing and
// hit-testing both read the row. Also the drawing the toolbar, the dialogs
// and the gallery share.
#pragma once
#include <SDL.h>
#include <string>
#include "paint/pens.h"

class Engine;
class TextRenderer;
struct Application;
struct Snapshot;

constexpr SDL_Color kBlack{0, 0, 0, 0};

// A box of screen pixels, both corners included.
struct Box {
    int x0, y0, x1, y1;
    constexpr bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

struct Button {
    const char* icon;               // picture name
    int x, y;                       // the icon's top-left corner
    int size;                       // the icon's side
    Box click;                      // where a click lands; see each table for how it sits on the icon
    void (*action)(Application&);   // what a click does
    // Draws the button in place of its icon (a mark, a setting shown as
    // text), or null.
    void (*draw)(Engine&, TextRenderer&, const Snapshot&, const struct Button&) = nullptr;
    // What the status line names it while the mouse rests on it (desktops), or null.
    std::string (*hint)(const Application&) = nullptr;
};

// A grid of square cells filled column by column (palettes, tools).
struct Grid {
    int x, y;        // top-left corner of the first cell's outline
    int pitch;       // from one cell to the next, across and down
    int rows;        // cells in a column
    Box click;       // a cell's click box, relative to its outline's corner

    constexpr int cellX(int i) const { return x + pitch * (i / rows); }
    constexpr int cellY(int i) const { return y + pitch * (i % rows); }
    constexpr Box cellClick(int i) const {
        const int cx = cellX(i), cy = cellY(i);
        return Box{cx + click.x0, cy + click.y0, cx + click.x1, cy + click.y1};
    }
};

// The square picture `name` (its top-left size x size pixels) at (x, y).
void drawIcon(Engine& engine, const std::string& name, int x, int y, int size);
// A button: its own drawing, or its icon.
void drawButton(Engine& engine, TextRenderer& text, const Snapshot& shown, const Button& b);
// A w x h rectangle at (x, y) filled with r, g, b; and its one-pixel
// outline, black unless a colour is given.
void fillRect(Engine& engine, int x, int y, int w, int h, int r, int g, int b);
void outlineRect(Engine& engine, int x, int y, int w, int h, int r = 0, int g = 0, int b = 0);
// A small square mark, size x size at (x, y), with a minus or a plus.
void drawMark(Engine& engine, int x, int y, int size, bool plus);
// Whether a press began in this pass where origin says, with the right
// button clear and the pointer in box: a click, acted on once per press.
inline bool pressBeganIn(const PointerState& pointer, PressOrigin origin, const Box& box) {
    return pointer.pressBegan && pointer.origin == origin && !pointer.rightHeld &&
           box.contains(pointer.x, pointer.y);
}
// Whether the pen is down in this pass, on a press that began where origin
// says, with the right button clear.
inline bool penDownOn(const PointerState& pointer, PressOrigin origin) {
    return (pointer.pressed || pointer.pressBegan) && pointer.origin == origin &&
           !pointer.rightHeld;
}
