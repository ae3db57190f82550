// The overlays: new-image dialog, palette editor, quit confirmation, each a
// row of the overlay table (app/overlays.h); and the new-image size repeat.
#pragma once
#include "app/overlays.h"

struct NewImageDialog;
struct Snapshot;

// The quit confirmation's warning when the picture holds changes in no file.
extern const char* const kNotSavedWarning;

// The front overlay's clicks: its buttons, then its own act.
void overlayClicks(Application& app);
// What the front overlay shows.
void showOverlay(Application& app, OverlayShown& shown);
// Draws the overlay that the snapshot shows, if any.
void drawOverlay(Engine& engine, TextRenderer& text, const Snapshot& shown);
// A console button the front overlay takes; false when it takes none.
bool overlayTakesButton(Application& app, int button);
// One step of the offered size while a size button is held, at most one
// per repeat interval; the height's buttons win over the width's.
void adjustNewImageSize(NewImageDialog& dialog);
