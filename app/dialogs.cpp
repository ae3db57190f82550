// The overlays as rows of the overlay table, each with its buttons, clicks
// and drawing (the help card's own in app/help_card.cpp), and the repeat that changes the size offered for the
// next new image.
#include "app/dialogs.h"

#include <algorithm>
#include <iterator>

#include "app/application.h"
#include "app/buttons.h"
#include "app/key_map.h"
#include "app/help_card.h"
#include "app/gallery.h"
#include "app/options.h"
#include "app/screen.h"
#include "engine/format.h"
#include "paint/colours.h"

const char* const kNotSavedWarning = "Not saved!";

namespace {

// A new black picture of the offered size replaces the canvas, and the
// picture before becomes an undo step. When the new picture cannot be
// made, nothing changes and the status line says so.
void createNewImage(Application& app) {
    finishStroke(app);
    app.showOutcome(app.document.replaceWithNew(app.newImage.width, app.newImage.height));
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

// The user chose to leave the picture: its crash copy goes too.
void quitProgram(Application& app) {
    app.showOutcome(app.document.quitWithoutRecovery());
    app.engine->stop();
}

void closePaletteEditor(Application& app) {
    app.editedEntry = kNoPaletteEntryAfterClose;
    app.overlays.close(Overlay::PaletteEditor);
    app.tools.current = app.tools.previous;
    app.engine->delay(200);
}

// The 120x40 panel of the new-image dialog and the quit confirmation.
constexpr SDL_Rect kSmallPanel{100, 100, 120, 40};
// The palette editor's panel.
constexpr SDL_Rect kEditorPanel{0, 1, 216, 198};
constexpr SDL_Color kPanelGrey{220, 220, 220, 0};
// The gallery covers everything above the toolbar.
constexpr SDL_Rect kGalleryPanel{0, 0, 320, kToolbarTop};

// Each overlay's buttons, drawn and clicked one after the other in this
// order. A click box reaches one pixel past its 16x16 icon on the right and
// at the bottom.
void widthDown(Application& app);
void widthUp(Application& app);
void heightDown(Application& app);
void heightUp(Application& app);
void drawMinusMark(Engine& engine, TextRenderer&, const Snapshot&, const Button& b) {
    drawMark(engine, b.x, b.y, b.size, false);
}
void drawPlusMark(Engine& engine, TextRenderer&, const Snapshot&, const Button& b) {
    drawMark(engine, b.x, b.y, b.size, true);
}

// The +/- marks, 11x11 under the two numbers, click boxes one pixel past
// them on every side.
enum NewImageMark { kWidthDown = 2, kWidthUp, kHeightDown, kHeightUp };
const Button kNewImageButtons[] = {
    {"close", 200, 120, 16, {200, 120, 216, 136}, closeNewImageDialog},
    {"newfileb", 104, 120, 16, {104, 120, 120, 136}, createAndClose},
    {"width-", 124, 123, 11, {123, 122, 135, 134}, widthDown, drawMinusMark},
    {"width+", 137, 123, 11, {136, 122, 148, 134}, widthUp, drawPlusMark},
    {"height-", 172, 123, 11, {171, 122, 183, 134}, heightDown, drawMinusMark},
    {"height+", 185, 123, 11, {184, 122, 196, 134}, heightUp, drawPlusMark},
};

// A held mark's first repeat comes this long after the press; then one
// every newImageSpeed ms, of 1, 1, 2, 2, 4, 4 ... up to kLongestStep, each
// to the next multiple of its size (64 from 320 is reached exactly).
constexpr int32_t kHoldDelayMs = 250;
constexpr int kLongestStep = 32;

// The number one mark changes, and which way.
int& markedValue(NewImageDialog& d, int mark) {
    return mark == kWidthDown || mark == kWidthUp ? d.width : d.height;
}
bool markGrows(int mark) { return mark == kWidthUp || mark == kHeightUp; }

void stepMarked(NewImageDialog& d, int mark, int size) {
    int& v = markedValue(d, mark);
    v = markGrows(mark) ? (v / size + 1) * size : ((v - 1) / size) * size;
    v = std::clamp(v, 1, kMaxCanvasSide);
}

// A press on a mark: one step at once, then the hold repeats it.
void pressMark(Application& app, int mark) {
    NewImageDialog& d = app.newImage;
    stepMarked(d, mark, 1);
    d.hold.mark = mark;
    d.hold.repeats = 0;
    d.hold.nextMs = kHoldDelayMs;
    d.hold.timer.reset();
}
void widthDown(Application& app) { pressMark(app, kWidthDown); }
void widthUp(Application& app) { pressMark(app, kWidthUp); }
void heightDown(Application& app) { pressMark(app, kHeightDown); }
void heightUp(Application& app) { pressMark(app, kHeightUp); }

// The held mark's repeats that are due; the hold ends when the pen lifts
// or leaves the mark.
void newImageAct(Application& app) {
    NewImageDialog::MarkHold& hold = app.newImage.hold;
    if (hold.mark < 0) return;
    const PointerState& p = app.pointer;
    if (!p.pressed || p.rightHeld || p.origin != PressOrigin::Overlay ||
        !kNewImageButtons[hold.mark].click.contains(p.x, p.y)) {
        hold.mark = -1;
        return;
    }
    const int32_t interval = std::max(app.newImage.repeatMs, 1);
    while (hold.timer.elapsed() >= hold.nextMs) {
        stepMarked(app.newImage, hold.mark, std::min(kLongestStep, 1 << std::min(hold.repeats / 2, 5)));
        ++hold.repeats;
        hold.nextMs += interval;
    }
}
const Button kQuitButtons[] = {
    {"close", 200, 120, 16, {200, 120, 216, 136}, closeQuitConfirm},
    {"quit", 104, 120, 16, {104, 120, 120, 136}, quitProgram},
};
const Button kPaletteEditorButtons[] = {
    {"close", 3, 175, 16, {3, 175, 19, 191}, closePaletteEditor},
};

// New-image dialog: L grows and R shrinks the width, VOL+ grows and VOL-
// shrinks the height while it is open; the size repeat applies them. The
// buttons' releases stop the repeat wherever they come (app/controls.cpp).
void showNewImage(Application& app, OverlayShown& shown) {
    shown.what = NewImageShown{app.newImage.width, app.newImage.height};
}

void drawNewImage(Engine&, TextRenderer& text, const Snapshot& s) {
    const NewImageShown* shown = std::get_if<NewImageShown>(&s.overlay.what);
    if (shown == nullptr) return;
    text.drawText("font", "New file:", 100, 102, kBlack, ALIGN_LEFT, TEXT_BLENDED, kBlack);
    text.drawText("font", "Width:" + toString(shown->width) + " - Height:" + toString(shown->height), 100,
                  112, kBlack, ALIGN_LEFT, TEXT_BLENDED, kBlack);
}

bool newImageButton(Application& app, int button) {
    NewImageDialog& d = app.newImage;
    switch (button) {
        case BTN_L: d.widthStep = SizeStep::Grow; return true;
        case BTN_R: d.widthStep = SizeStep::Shrink; return true;
        case BTN_VOLUP: d.heightStep = SizeStep::Grow; return true;
        case BTN_VOLDOWN: d.heightStep = SizeStep::Shrink; return true;
        default: return false;
    }
}

// Palette editor: the 16 entries, two columns of eight: a 10x10 colour in a
// 12x12 outline drawn round the entry being edited. A click counts on the
// colour and on the row of pixels below it.
constexpr Grid kEntryGrid{1, 1, 13, 8, {1, 1, 10, 11}};
// The colour chart, and where the pointer reads it: up to one pixel past
// its right and bottom edges.
constexpr SDL_Rect kChart{40, 2, 175, 187};
constexpr Box kChartHover{40, 2, 215, 189};

// The colour the screen shows at (x, y) inside the editor's panel: the
// chart's pixel, or the panel's grey past the chart, as the screen's
// format holds them.
SDL_Color colourShownAt(Application& app, int x, int y) {
    SDL_Color c = kPanelGrey;
    SDL_Surface* chart = app.resources.getImage("colors");
    const int cx = x - kChart.x, cy = y - kChart.y;
    if (chart != nullptr && cx >= 0 && cy >= 0 && cx < kChart.w && cy < kChart.h && cx < chart->w &&
        cy < chart->h) {
        app.engine->getPixel(chart, cx, cy, 1, c);
        return c;
    }
    if (const SDL_Surface* screen = app.engine->getScreen())
        SDL_GetRGB(SDL_MapRGB(screen->format, c.r, c.g, c.b), screen->format, &c.r, &c.g, &c.b);
    return c;
}

void paletteEditorAct(Application& app) {
    const PointerState& pointer = app.pointer;
    for (int i = 0; i < 16; ++i)
        if (pressBeganIn(pointer, PressOrigin::Overlay, kEntryGrid.cellClick(i))) app.editedEntry = i;
    if (!kChartHover.contains(pointer.x, pointer.y)) return;
    app.scratchColor = colourShownAt(app, pointer.x, pointer.y);
    // Held down, the pen keeps choosing as it moves over the chart.
    if (penDownOn(pointer, PressOrigin::Overlay))
        editPaletteEntry(app.palette, app.editedEntry, app.scratchColor);
}

void showPaletteEditor(Application& app, OverlayShown& shown) {
    PaletteEditorShown editor;
    editor.entry = app.editedEntry;
    editor.overChart = kChartHover.contains(app.pointer.x, app.pointer.y);
    if (editor.overChart) {
        const SDL_Color c = colourShownAt(app, app.pointer.x, app.pointer.y);
        editor.red = c.r;
        editor.green = c.g;
        editor.blue = c.b;
    }
    shown.what = editor;
}

void drawChart(Engine& engine, TextRenderer&, const Snapshot&) {
    engine.drawImage("colors", Engine::makeRect(0, 0, kChart.w, kChart.h), kChart, 255, 0.0);
}

// The entries, the title and the colour under the pointer, in that colour.
void drawPaletteEditor(Engine& engine, TextRenderer& text, const Snapshot& s) {
    const PaletteEditorShown* shown = std::get_if<PaletteEditorShown>(&s.overlay.what);
    if (shown == nullptr) return;
    const Palette& palette = s.palette.colours;
    for (int i = 0; i < 16; ++i) {
        const int x = kEntryGrid.cellX(i), y = kEntryGrid.cellY(i);
        const Rgb& colour = palette[static_cast<size_t>(i)];
        engine.drawRect(Engine::makeRect(x + 1, y + 1, 10, 10), colour.r, colour.g, colour.b, 1);
        if (shown->entry == i) engine.drawRect(Engine::makeRect(x, y, 12, 12), 0, 0, 0, 0);
    }
    text.drawText("fontbig", std::string("Mirsel v") + kMirselVersion, 40, 190, kBlack, ALIGN_LEFT,
                  TEXT_BLENDED, kBlack);
    if (!shown->overChart) return;
    const SDL_Color c{static_cast<Uint8>(shown->red), static_cast<Uint8>(shown->green),
                      static_cast<Uint8>(shown->blue), 0};
    text.drawText("font",
                  "R:" + toString(shown->red) + " G:" + toString(shown->green) + " B:" + toString(shown->blue),
                  215, 191, c, ALIGN_RIGHT, TEXT_BLENDED, kBlack);
}

// Quit confirmation: it warns, between its buttons, when the picture holds
// changes that are in no file.
void showQuitConfirm(Application& app, OverlayShown& shown) {
    shown.what = QuitConfirmShown{app.document.hasUnsavedChanges()};
}

void drawQuitConfirm(Engine&, TextRenderer& text, const Snapshot& s) {
    text.drawText("font", "Are you sure ?", 100, 102, kBlack, ALIGN_LEFT, TEXT_BLENDED, kBlack);
    const QuitConfirmShown* shown = std::get_if<QuitConfirmShown>(&s.overlay.what);
    if (shown != nullptr && shown->unsaved)
        text.drawText("font", kNotSavedWarning, 160, 125, kBlack, ALIGN_CENTER, TEXT_BLENDED, kBlack);
}

template <size_t N>
constexpr size_t countOf(const Button (&)[N]) { return N; }

// The overlays, in the order of Overlay.
constexpr OverlayRow kOverlayRows[] = {
    {Overlay::PaletteEditor, kEditorPanel, true, kPaletteEditorButtons, countOf(kPaletteEditorButtons),
     paletteEditorAct, showPaletteEditor, drawChart, drawPaletteEditor, nullptr, nullptr},
    {Overlay::NewImageDialog, kSmallPanel, false, kNewImageButtons, countOf(kNewImageButtons), newImageAct,
     showNewImage, nullptr, drawNewImage, newImageButton, nullptr},
    {Overlay::QuitConfirm, kSmallPanel, false, kQuitButtons, countOf(kQuitButtons), nullptr,
     showQuitConfirm, nullptr, drawQuitConfirm, nullptr, nullptr},
    // Its own events close it (app/help_card.cpp): it has no buttons.
    {Overlay::HelpCard, kHelpCardPanel, true, nullptr, 0, nullptr, nullptr, nullptr, drawHelpCard,
     nullptr, nullptr},
    {Overlay::Gallery, kGalleryPanel, true, kGalleryButtons, countOf(kGalleryButtons), galleryAct,
     showGallery, nullptr, drawGallery, galleryButton, galleryMsUntilDue, galleryButtonUp, galleryKey,
     galleryWheel},
};

constexpr bool rowsInOrder() {
    for (size_t i = 0; i < std::size(kOverlayRows); ++i)
        if (static_cast<size_t>(kOverlayRows[i].id) != i) return false;
    return true;
}
static_assert(rowsInOrder(), "the overlay table is in the order of Overlay");

}  // namespace

const OverlayRow& overlayRow(Overlay o) { return kOverlayRows[static_cast<size_t>(o)]; }

void overlayClicks(Application& app) {
    if (!app.overlays.any()) return;
    const OverlayRow& row = overlayRow(app.overlays.front());
    for (size_t i = 0; i < row.buttonCount; ++i) {
        const Button& b = row.buttons[i];
        if (pressBeganIn(app.pointer, PressOrigin::Overlay, b.click)) b.action(app);
    }
    if (row.act) row.act(app);
}

void showOverlay(Application& app, OverlayShown& shown) {
    if (!app.overlays.any()) return;
    const Overlay front = app.overlays.front();
    shown.row = static_cast<int>(front);
    const OverlayRow& row = overlayRow(front);
    if (row.show) row.show(app, shown);
}

void drawOverlay(Engine& engine, TextRenderer& text, const Snapshot& shown) {
    if (shown.overlay.row < 0) return;
    const OverlayRow& row = overlayRow(static_cast<Overlay>(shown.overlay.row));
    const SDL_Rect& p = row.panel;
    engine.drawRect(Engine::makeRect(p.x, p.y, p.w, p.h), kPanelGrey.r, kPanelGrey.g, kPanelGrey.b, 1);
    if (row.under) row.under(engine, text, shown);
    for (size_t i = 0; i < row.buttonCount; ++i) drawButton(engine, text, shown, row.buttons[i]);
    if (row.draw) row.draw(engine, text, shown);
}

namespace {

// Offers an input to the overlay in front through its row's entry; true
// when the entry took it.
template <class Input>
bool frontTakes(Application& app, bool (*OverlayRow::*entry)(Application&, Input), Input input) {
    if (!app.overlays.any()) return false;
    const OverlayRow& row = overlayRow(app.overlays.front());
    return row.*entry != nullptr && (row.*entry)(app, input);
}

}  // namespace

bool overlayTakesButton(Application& app, int button) { return frontTakes(app, &OverlayRow::buttonDown, button); }
bool overlayTakesButtonUp(Application& app, int button) { return frontTakes(app, &OverlayRow::buttonUp, button); }
bool overlayTakesKey(Application& app, SDLKey key) { return frontTakes(app, &OverlayRow::key, key); }

bool overlayTakesWheel(Application& app, bool up) {
    if (!app.overlays.any()) return false;
    const OverlayRow& row = overlayRow(app.overlays.front());
    if (row.wheel != nullptr) row.wheel(app, up);
    return true;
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
