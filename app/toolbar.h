// The toolbar along the bottom of the screen and the status line.
#pragma once
#include <SDL.h>
#include <string>

class Engine;
class TextRenderer;
struct Application;
struct Snapshot;
struct ToolbarShown;

// The toolbar's first screen row; the rows above it show the canvas.
constexpr int kToolbarTop = 213;

// A thing in the toolbar that a click or the mouse can rest on.
struct ToolbarItem {
    enum class Kind { None, Swatch, Tool, ToolPage, Button };
    Kind kind = Kind::None;
    // The palette entry, the tool id, the page the tool grid's page mark
    // turns to, or the button's row.
    int index = 0;
    bool operator==(const ToolbarItem& o) const { return kind == o.kind && index == o.index; }
    bool operator!=(const ToolbarItem& o) const { return !(*this == o); }
};

// The toolbar's clicks: swatches, tools, then the jukebox and file buttons.
void toolbarClicks(Application& app);
// The item whose click box holds (x, y), as a click there finds it while
// tool is in use (the tool grid shows the page holding it).
ToolbarItem toolbarItemAt(int x, int y, int tool);
// What the status line names an item (its key, when it has one).
std::string toolbarItemText(const Application& app, const ToolbarItem& item);
// Desktops: the status line names the item the mouse moved onto. A
// message shown since (a click's) stays until the mouse moves to another
// item; moving off the toolbar takes the name away.
void showHover(Application& app);
// What the toolbar shows.
ToolbarShown showToolbar(Application& app);
void drawToolbar(Engine& engine, TextRenderer& text, const Snapshot& shown);
// The rows the coordinate readout may cover, across the screen: the text
// ends at a fixed place and grows to the left with its numbers, and is drawn
// a third of its height above its row.
SDL_Rect readoutArea();
void drawStatusLine(Engine& engine, TextRenderer& text, const Snapshot& shown);
// The current slot saved or loaded in the chosen format, the outcome on the
// status line (the gallery loads the slot's file as the slot).
void saveToSlot(Application& app);
void loadFromSlot(Application& app);
// The floppy button and Ctrl+S: the picture saved into its own file, or
// into the current slot when it has none (Document::save).
void saveToOwnFile(Application& app);
