// The three overlays, each drawing itself and handling its clicks, and the
// repeat that changes the size offered for the next new image.
#include "app/dialogs.h"

#include "app/application.h"
#include "app/toolbar.h"
#include "engine/format.h"
#include "paint/colours.h"
#include "paint/undo.h"

namespace {

const SDL_Color kBlack{0, 0, 0, 0};

// A click on an overlay's own icon: pressed, right button clear, pointer inside.
bool overlayClick(const Application& app, int x0, int x1, int y0, int y1) {
    return app.paintPressed && !app.rightButtonHeld && app.pointerX >= x0 && app.pointerX <= x1 &&
           app.pointerY >= y0 && app.pointerY <= y1;
}

void panel(Application& app, int x, int y, int w, int h) {
    app.engine->drawRect(Engine::makeRect(x, y, w, h), 220, 220, 220, 1);
}

void icon16(Application& app, const std::string& name, int x, int y) {
    app.engine->drawImage(name, Engine::makeRect(0, 0, 16, 16), Engine::makeRect(x, y, 16, 16), 255,
                          0.0);
}

// The previous picture becomes the undo copy and a new black one of the
// offered size replaces it. When either picture cannot be made, nothing
// changes and the status line says so.
void createNewImage(Application& app) {
    Canvas& canvas = app.canvas;
    SDL_Surface* copy = canvas.surface ? displayFormatCopy(canvas.surface) : nullptr;
    std::string size = toString(app.newImageWidth) + "x" + toString(app.newImageHeight);
    if (copy == nullptr || !canvas.newCanvas(app.newImageWidth, app.newImageHeight)) {
        if (copy) SDL_FreeSurface(copy);
        app.showStatus("Can't create a new image " + size);
        return;
    }
    if (canvas.backup) SDL_FreeSurface(canvas.backup);
    canvas.backup = copy;
    app.showStatus("New image " + size + " created");
}

// The 120x40 panel of the new-image dialog and the quit confirmation, with
// its close icon. True when the close icon was clicked; the pen is then lifted.
bool smallPanelClosed(Application& app) {
    panel(app, 100, 100, 120, 40);
    icon16(app, "close", 200, 120);
    if (!overlayClick(app, 200, 216, 120, 136)) return false;
    app.paintPressed = false;
    return true;
}

}  // namespace

void drawNewImageDialog(Application& app) {
    if (smallPanelClosed(app)) {
        app.newImageDialogOpen = false;
        app.engine->delay(100);
    }
    icon16(app, "newfileb", 104, 120);
    if (overlayClick(app, 104, 120, 120, 136)) {
        app.newImageDialogOpen = false;
        app.paintPressed = false;
        app.engine->delay(100);
        createNewImage(app);
    }
    app.scratchColor = kBlack;
    app.text->drawText("font", "New file:", 100, 102, app.scratchColor, ALIGN_LEFT, TEXT_BLENDED,
                       app.textBackground);
    app.text->drawText("font",
                       "Width:" + toString(app.newImageWidth) + " - Height:" +
                           toString(app.newImageHeight),
                       100, 112, kBlack, ALIGN_LEFT, TEXT_BLENDED, app.textBackground);
}

void adjustNewImageSize(Application& app) {
    if (app.sizeRepeatTimer.elapsed() < app.newImageSpeed) return;
    if (app.heightAdjust == 1) {
        app.sizeRepeatTimer.reset();
        if (app.newImageHeight > 1) app.newImageHeight -= 1;
    } else if (app.heightAdjust == 2) {
        app.sizeRepeatTimer.reset();
        if (app.newImageHeight < kMaxCanvasSide) app.newImageHeight += 1;
    } else if (app.widthAdjust == 1) {
        app.sizeRepeatTimer.reset();
        if (app.newImageWidth > 1) app.newImageWidth -= 1;
    } else if (app.widthAdjust == 2) {
        app.sizeRepeatTimer.reset();
        if (app.newImageWidth < kMaxCanvasSide) app.newImageWidth += 1;
    }
}

void drawPaletteEditor(Application& app) {
    panel(app, 0, 1, 216, 198);
    app.engine->drawImage("colors", Engine::makeRect(0, 0, 175, 187),
                          Engine::makeRect(40, 2, 175, 187), 255, 0.0);
    icon16(app, "close", 3, 175);
    if (overlayClick(app, 3, 19, 175, 191)) {
        app.editedEntry = 17;
        app.paletteEditorOpen = false;
        app.currentTool = app.previousTool;
        app.paintPressed = false;
        app.engine->delay(200);
    }
    for (int i = 0; i < 16; ++i) {
        int c = i / 8, r = i % 8;
        if (overlayClick(app, 13 * c + 2, 13 * c + 11, 13 * r + 2, 13 * r + 12))
            selectEditedEntry(app, i);
        const Rgb& colour = app.palette[i];
        app.engine->drawRect(Engine::makeRect(13 * c + 2, 13 * r + 2, 10, 10), colour.r, colour.g,
                             colour.b, 1);
        if (app.editedEntry == i)
            app.engine->drawRect(Engine::makeRect(13 * c + 1, 13 * r + 1, 12, 12), 0, 0, 0, 0);
    }
    app.scratchColor = kBlack;
    app.text->drawText("fontbig", "Mirsel v0.7", 40, 190, app.scratchColor, ALIGN_LEFT,
                       TEXT_BLENDED, app.textBackground);
    if (app.pointerX >= 40 && app.pointerX <= 215 && app.pointerY >= 2 && app.pointerY <= 189) {
        app.engine->getPixel(app.engine->getScreen(), app.pointerX, app.pointerY, 1,
                             app.scratchColor);
        const SDL_Color c = app.scratchColor;
        app.text->drawText("font",
                           "R:" + toString(static_cast<int>(c.r)) + " G:" +
                               toString(static_cast<int>(c.g)) + " B:" +
                               toString(static_cast<int>(c.b)),
                           215, 191, c, ALIGN_RIGHT, TEXT_BLENDED, app.textBackground);
        if (app.editedEntry >= 0 && app.editedEntry <= 15 && app.paintPressed &&
            !app.rightButtonHeld)
            editPaletteEntry(app, app.pointerX, app.pointerY);
    }
}

void drawQuitConfirm(Application& app) {
    if (smallPanelClosed(app)) {
        app.quitConfirmOpen = false;
        app.engine->delay(200);
    }
    icon16(app, "quit", 104, 120);
    if (overlayClick(app, 104, 120, 120, 136)) app.engine->stop();
    app.scratchColor = kBlack;
    app.text->drawText("font", "Are you sure ?", 100, 102, app.scratchColor, ALIGN_LEFT,
                       TEXT_BLENDED, app.textBackground);
}
