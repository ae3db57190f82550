// The three overlays, each drawing itself and handling its clicks, and the
// repeat that changes the size offered for the next new image.
#include "app/dialogs.h"

#include "app/application.h"
#include "app/buttons.h"
#include "app/recovery.h"
#include "engine/format.h"
#include "paint/colours.h"

namespace {

void panel(Engine& engine, int x, int y, int w, int h) {
    engine.drawRect(Engine::makeRect(x, y, w, h), 220, 220, 220, 1);
}

// A new black picture of the offered size replaces the canvas, and the
// picture before becomes an undo step. When the new picture cannot be
// made, nothing changes and the status line says so.
void createNewImage(Application& app) {
    Canvas& canvas = app.canvas;
    const int width = app.newImage.width, height = app.newImage.height;
    std::string size = toString(width) + "x" + toString(height);
    finishStroke(app);
    SDL_Surface* previous = nullptr;
    if (!canvas.newCanvas(width, height, &previous)) {
        app.showStatus("Can't create a new image " + size);
        return;
    }
    if (app.history.recordReplaced(previous) == RecordOutcome::NoMemory)
        app.showStatus(kNoMemoryForUndo);
    else
        app.showStatus("New image " + size + " created");
}

// The pen may still be held when an overlay closes: its press began on the
// overlay, so it does nothing more.
void closeNewImageDialog(Application& app) {
    app.overlays.close(Overlay::NewImageDialog);
    app.engine->delay(100);
}

void createAndClose(Application& app) {
    app.overlays.close(Overlay::NewImageDialog);
    app.engine->delay(100);
    createNewImage(app);
}

void closeQuitConfirm(Application& app) {
    app.overlays.close(Overlay::QuitConfirm);
    app.engine->delay(200);
}

// The user chose to leave the picture: its recovery copy goes too.
void quitProgram(Application& app) {
    leaveWithoutRecovery(app);
    app.engine->stop();
}

void closePaletteEditor(Application& app) {
    app.editedEntry = kNoPaletteEntryAfterClose;
    app.overlays.close(Overlay::PaletteEditor);
    app.tools.current = app.tools.previous;
    app.engine->delay(200);
}

// The 120x40 panel of the new-image dialog and the quit confirmation.
const SDL_Rect kSmallPanel{100, 100, 120, 40};

// Each overlay's buttons, drawn and clicked one after the other in this
// order. A click box reaches one pixel past its 16x16 icon on the right and
// at the bottom.
const Button kNewImageButtons[] = {
    {"close", 200, 120, 16, {200, 120, 216, 136}, closeNewImageDialog},
    {"newfileb", 104, 120, 16, {104, 120, 120, 136}, createAndClose},
};
const Button kQuitButtons[] = {
    {"close", 200, 120, 16, {200, 120, 216, 136}, closeQuitConfirm},
    {"quit", 104, 120, 16, {104, 120, 120, 136}, quitProgram},
};
const Button kPaletteEditorClose{"close", 3, 175, 16, {3, 175, 19, 191}, closePaletteEditor};

// The palette editor's 16 entries, two columns of eight: a 10x10 colour in a
// 12x12 outline drawn round the entry being edited. A click counts on the
// colour and on the row of pixels below it.
constexpr Grid kEntryGrid{1, 1, 13, 8, {1, 1, 10, 11}};
// The colour chart, and where the pointer reads it: up to one pixel past
// its right and bottom edges.
const SDL_Rect kChart{40, 2, 175, 187};
constexpr Box kChartHover{40, 2, 215, 189};

// Draws a button's icon, then carries out its action if a press began on it.
void button(Application& app, const Button& b) {
    drawIcon(*app.engine, b);
    if (pressBeganIn(app.pointer, PressOrigin::Overlay, b.click)) b.action(app);
}

}  // namespace

void drawNewImageDialog(Application& app) {
    panel(*app.engine, kSmallPanel.x, kSmallPanel.y, kSmallPanel.w, kSmallPanel.h);
    for (const Button& b : kNewImageButtons) button(app, b);
    app.scratchColor = kBlack;
    app.text->drawText("font", "New file:", 100, 102, app.scratchColor, ALIGN_LEFT, TEXT_BLENDED,
                       app.textBackground);
    app.text->drawText("font",
                       "Width:" + toString(app.newImage.width) + " - Height:" +
                           toString(app.newImage.height),
                       100, 112, kBlack, ALIGN_LEFT, TEXT_BLENDED, app.textBackground);
}

void adjustNewImageSize(NewImageDialog& d) {
    if (d.repeatTimer.elapsed() < d.repeatMs) return;
    if (d.heightStep == SizeStep::Shrink) {
        d.repeatTimer.reset();
        if (d.height > 1) d.height -= 1;
    } else if (d.heightStep == SizeStep::Grow) {
        d.repeatTimer.reset();
        if (d.height < kMaxCanvasSide) d.height += 1;
    } else if (d.widthStep == SizeStep::Shrink) {
        d.repeatTimer.reset();
        if (d.width > 1) d.width -= 1;
    } else if (d.widthStep == SizeStep::Grow) {
        d.repeatTimer.reset();
        if (d.width < kMaxCanvasSide) d.width += 1;
    }
}

void drawPaletteEditor(Application& app) {
    Engine& engine = *app.engine;
    const PointerState& pointer = app.pointer;
    panel(engine, 0, 1, 216, 198);
    engine.drawImage("colors", Engine::makeRect(0, 0, kChart.w, kChart.h), kChart, 255, 0.0);
    button(app, kPaletteEditorClose);
    for (int i = 0; i < 16; ++i) {
        const int x = kEntryGrid.cellX(i), y = kEntryGrid.cellY(i);
        if (pressBeganIn(pointer, PressOrigin::Overlay, kEntryGrid.cellClick(i))) app.editedEntry = i;
        const Rgb& colour = app.palette[static_cast<size_t>(i)];
        engine.drawRect(Engine::makeRect(x + 1, y + 1, 10, 10), colour.r, colour.g, colour.b, 1);
        if (app.editedEntry == i) engine.drawRect(Engine::makeRect(x, y, 12, 12), 0, 0, 0, 0);
    }
    app.scratchColor = kBlack;
    app.text->drawText("fontbig", "Mirsel v0.7", 40, 190, app.scratchColor, ALIGN_LEFT,
                       TEXT_BLENDED, app.textBackground);
    if (kChartHover.contains(pointer.x, pointer.y)) {
        engine.getPixel(engine.getScreen(), pointer.x, pointer.y, 1, app.scratchColor);
        const SDL_Color c = app.scratchColor;
        app.text->drawText("font",
                           "R:" + toString(static_cast<int>(c.r)) + " G:" +
                               toString(static_cast<int>(c.g)) + " B:" +
                               toString(static_cast<int>(c.b)),
                           215, 191, c, ALIGN_RIGHT, TEXT_BLENDED, app.textBackground);
        // Held down, the pen keeps choosing as it moves over the chart.
        if (app.editedEntry >= 0 && app.editedEntry <= 15 && penDownOn(pointer, PressOrigin::Overlay))
            editPaletteEntry(engine, app.palette, app.editedEntry, pointer.x, pointer.y);
    }
}

void drawQuitConfirm(Application& app) {
    panel(*app.engine, kSmallPanel.x, kSmallPanel.y, kSmallPanel.w, kSmallPanel.h);
    for (const Button& b : kQuitButtons) button(app, b);
    app.scratchColor = kBlack;
    app.text->drawText("font", "Are you sure ?", 100, 102, app.scratchColor, ALIGN_LEFT,
                       TEXT_BLENDED, app.textBackground);
}
