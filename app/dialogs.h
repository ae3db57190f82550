// The overlays: new-image dialog, palette editor, quit confirmation; and
// the new-image size repeat.
#pragma once

struct Application;
struct NewImageDialog;

// Each draws the overlay and answers its clicks.
void drawNewImageDialog(Application& app);
void drawPaletteEditor(Application& app);
void drawQuitConfirm(Application& app);
// One step of the offered size while a size button is held, at most one
// per repeat interval; the height's buttons win over the width's.
void adjustNewImageSize(NewImageDialog& dialog);
