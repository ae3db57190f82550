// TEMPORARY stubs, replaced by controls, toolbar and dialogs.
#include "app/application.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/toolbar.h"
// Empty bodies let the program link and run with these parts doing nothing.
void updatePointer(Application&) {}
// Only a window close or Escape does anything: each opens the quit confirmation, and every other
// event is ignored.
void handleEvent(Application& app, const SDL_Event& e) { if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) app.quitConfirmOpen = true; }
bool translateDesktopEvent(const SDL_Event&, SDL_Event&) { return false; }
void drawPointer(Application&) {}
void drawArrowPointer(Application&) {}
void drawToolbar(Application&) {}
void drawStatusLine(Application&) {}
// Never reports a click, so no on-screen control reacts.
bool clickIn(const Application&, int, int, int, int) { return false; }
void drawNewImageDialog(Application&) {}
void drawPaletteEditor(Application&) {}
void drawQuitConfirm(Application&) {}
void adjustNewImageSize(Application&) {}
