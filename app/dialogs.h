// The overlays: new-image dialog, palette editor, quit confirmation; and
// the new-image size repeat.
#pragma once

struct Application;

void drawNewImageDialog(Application& app);
void drawPaletteEditor(Application& app);
void drawQuitConfirm(Application& app);
void adjustNewImageSize(Application& app);
