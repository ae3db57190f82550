// The toolbar along the bottom of the screen and the status line.
#pragma once

class Engine;
class TextRenderer;
struct Application;
struct Snapshot;
struct ToolbarShown;

// The toolbar's first screen row; the rows above it show the canvas.
constexpr int kToolbarTop = 213;

// The toolbar's clicks: swatches, tools, then the jukebox and file buttons.
void toolbarClicks(Application& app);
// What the toolbar shows.
ToolbarShown showToolbar(Application& app);
void drawToolbar(Engine& engine, TextRenderer& text, const Snapshot& shown);
void drawStatusLine(Engine& engine, TextRenderer& text, const Snapshot& shown);
// The current slot saved or loaded in the chosen format, the outcome on the
// status line: the folder button (and Ctrl+O on desktops) loads; the floppy
// button saves here a picture without an own file (app/picture_file.h).
void saveToSlot(Application& app);
void loadFromSlot(Application& app);
