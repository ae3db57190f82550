// The overlays: new-image dialog, palette editor, quit confirmation and help
// card, each a row of the overlay table (app/overlays.h); and the new-image
// size repeat.
#pragma once
#include "app/overlays.h"

struct NewImageDialog;
struct Snapshot;

// What each dialog shows, as the snapshot holds and compares it.
struct NewImageShown {
    int width = 0;   // the size offered
    int height = 0;
    bool operator==(const NewImageShown& o) const { return width == o.width && height == o.height; }
};
struct PaletteEditorShown {
    int entry = 0;           // the entry being edited (outlined)
    bool overChart = false;  // the pointer is over the chart: its colour is shown
    int red = 0;             // that colour, when it is
    int green = 0;
    int blue = 0;
    bool operator==(const PaletteEditorShown& o) const {
        return entry == o.entry && overChart == o.overChart && red == o.red && green == o.green &&
               blue == o.blue;
    }
};
struct QuitConfirmShown {
    bool unsaved = false;  // the warning: the picture holds changes in no file
    bool operator==(const QuitConfirmShown& o) const { return unsaved == o.unsaved; }
};

// The quit confirmation's warning when the picture holds changes in no file.
extern const char* const kNotSavedWarning;

// The front overlay's clicks: its buttons, then its own act.
void overlayClicks(Application& app);
// What the front overlay shows.
void showOverlay(Application& app, OverlayShown& shown);
// Draws the overlay that the snapshot shows, if any.
void drawOverlay(Engine& engine, TextRenderer& text, const Snapshot& shown);
// A console button pressed, one released and a desktop key the front
// overlay takes; false when it takes none (or none is open).
bool overlayTakesButton(Application& app, int button);
bool overlayTakesButtonUp(Application& app, int button);
bool overlayTakesKey(Application& app, SDLKey key);
// A wheel notch, to the front overlay's wheel entry; true when an overlay
// is open: a notch never acts under one.
bool overlayTakesWheel(Application& app, bool up);
// One step of the offered size while a size button is held, at most one
// per repeat interval; the height's buttons win over the width's.
void adjustNewImageSize(NewImageDialog& dialog);
