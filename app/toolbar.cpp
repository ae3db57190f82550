// The toolbar (colours, palette, tools, jukebox and file buttons, the
// coordinate readout and the slot number), which also handles its clicks,
// and the status line at the top left.
#include "app/toolbar.h"

#include "app/application.h"
#include "app/buttons.h"
#include "app/controls.h"
#include "app/gallery.h"
#include "app/picture_file.h"
#include "app/recovery.h"
#include "app/screen.h"
#include "engine/format.h"
#include "engine/platform.h"
#include "imagefiles/slots.h"

namespace {

// The toolbar's two icon rows.
constexpr int kUpperRow = kToolbarTop + 2;
constexpr int kLowerRow = kToolbarTop + 14;
// The coordinate readout's row, above the toolbar's right end.
constexpr int kReadoutRow = kToolbarTop - 9;

// The 16 swatches: a 10x10 colour inside a 12x12 outline; a click counts
// from the outline's corner up to one pixel past its right and bottom edges.
constexpr Grid kPaletteGrid{30, kToolbarTop + 1, 13, 2, {0, 0, 12, 12}};
// The tools: a 10x10 icon inside a 12x12 outline. The click box reaches two
// pixels past the outline on the right, so the last column of each box is
// the first of the next, and the earlier tool wins it.
constexpr Grid kToolGrid{39 + 13 * 8, kToolbarTop + 1, 13, 2, {0, 0, 13, 12}};

constexpr int kToolChoiceDebounceMs = 400;

void showIfAny(Application& app, const std::optional<std::string>& message) {
    if (message) app.showStatus(*message);
}

void jukeboxBackward(Application& app) {
    showIfAny(app, app.jukebox.backward(app.resources, *app.sound));
}
void jukeboxForward(Application& app) {
    showIfAny(app, app.jukebox.forward(app.resources, *app.sound));
}
void jukeboxPlay(Application& app) {
    showIfAny(app, app.jukebox.play(app.resources, *app.sound, true));
}
void jukeboxStop(Application& app) { showIfAny(app, app.jukebox.stop(*app.sound)); }
void openNewImageDialog(Application& app) { app.overlays.open(Overlay::NewImageDialog); }
void nextPenType(Application& app) { stepPenType(app, 1); }
void smallerTool(Application& app) { changeToolSize(app, -1); }
void biggerTool(Application& app) { changeToolSize(app, 1); }

// The pen indicator: the pen's shape in black in a white 12x12 box.
void drawPen(Engine& engine, TextRenderer&, const Snapshot& shown, const Button& b) {
    engine.drawRect(Engine::makeRect(b.x, b.y, b.size, b.size), 255, 255, 255, 1);
    engine.drawRect(Engine::makeRect(b.x, b.y, b.size, b.size), 0, 0, 0, 0);
    const int mid = b.size / 2;
    switch (static_cast<PenShape>(shown.toolbar.settings.penShape)) {
        case PenShape::Box: engine.drawRect(Engine::makeRect(b.x + 3, b.y + 3, 6, 6), 0, 0, 0, 1); break;
        case PenShape::BoxOutline: engine.drawRect(Engine::makeRect(b.x + 3, b.y + 3, 6, 6), 0, 0, 0, 0); break;
        case PenShape::Circle: engine.drawCircle(b.x + mid, b.y + mid, 3, 0, 0, 0, 1); break;
        case PenShape::CircleOutline: engine.drawCircle(b.x + mid, b.y + mid, 3, 0, 0, 0, 0); break;
    }
}
void drawMinus(Engine& engine, TextRenderer&, const Snapshot&, const Button& b) {
    drawMark(engine, b.x, b.y, b.size, false);
}
void drawPlus(Engine& engine, TextRenderer&, const Snapshot&, const Button& b) {
    drawMark(engine, b.x, b.y, b.size, true);
}
// "S/L id:" and the slot, ending at the click box's right edge.
void drawSlot(Engine&, TextRenderer& text, const Snapshot& shown, const Button& b) {
    text.drawText("font", "S/L id:" + toString(shown.toolbar.slotId), b.click.x1, b.y, kBlack,
                  ALIGN_RIGHT, TEXT_BLENDED, kBlack);
}
void drawFormat(Engine&, TextRenderer& text, const Snapshot& shown, const Button& b) {
    text.drawText("font", shown.toolbar.settings.png ? "PNG" : "BMP", b.x, b.y, kBlack, ALIGN_LEFT,
                  TEXT_BLENDED, kBlack);
}

std::string backwardHint(const Application&) { return "Previous music"; }
std::string forwardHint(const Application&) { return "Next music"; }
std::string playHint(const Application&) { return "Play the jukebox"; }
std::string stopHint(const Application&) { return "Stop the music"; }
std::string saveHint(const Application& app) {
    const std::string where = app.ownFile.path.empty() ? "slot " + toString(app.slot.id)
                                                       : ownFileName(app);
    return "Save to " + where + " (" + shortcutName(Shortcut::Save) + ")";
}
std::string openHint(const Application&) {
    return std::string("Open a picture: the gallery (") + shortcutName(Shortcut::Open) + ")";
}
std::string newImageHint(const Application&) { return "New picture: choose its size"; }

std::string penHint(const Application&) { return "Pen: click for the next pen shape"; }
std::string smallerHint(const Application&) { return "Smaller tool (-, or the wheel here)"; }
std::string biggerHint(const Application&) { return "Bigger tool (+, or the wheel here)"; }
std::string slotHint(const Application&) { return "Slot number: click for the next (0, 1)"; }
std::string formatHint(const Application& app) {
    return std::string("Click to save and load slots in ") +
           (app.slot.format == PictureFormat::Png ? "BMP" : "PNG");
}

// Where the size of the tool in use is shown: its number ends here.
constexpr int kSizeRight = 273;

// The jukebox and file buttons and the settings, drawn in this order and
// then clicked in this order. Each click box reaches one pixel past its
// 10x10 icon on the right and at the bottom, except where a row says
// otherwise.
const Button kToolbarButtons[] = {
    {"backward", 218, kUpperRow, 10, {218, kUpperRow, 228, kUpperRow + 10}, jukeboxBackward, nullptr, backwardHint},
    {"forward", 230, kUpperRow, 10, {230, kUpperRow, 240, kUpperRow + 10}, jukeboxForward, nullptr, forwardHint},
    {"play", 218, kLowerRow, 10, {218, kLowerRow, 228, kLowerRow + 10}, jukeboxPlay, nullptr, playHint},
    {"stop", 230, kLowerRow, 10, {230, kLowerRow, 240, kLowerRow + 10}, jukeboxStop, nullptr, stopHint},
    {"save", 308, kLowerRow, 10, {308, kLowerRow, 318, kLowerRow + 10}, saveToOwnFile, nullptr, saveHint},
    {"file", 296, kLowerRow, 10, {296, kLowerRow, 306, kLowerRow + 10}, toggleGallery, nullptr, openHint},
    // The click box sits two pixels lower than the icon, down to the screen's last row.
    {"newfile", 284, kLowerRow, 10, {284, kLowerRow + 2, 294, kLowerRow + 12}, openNewImageDialog, nullptr, newImageHint},
    // The settings a click changes: the pen (its type), the tool's size
    // (its number between the marks), the slot and the format. Their click
    // boxes take the whole height of the row.
    {"pen", 241, kUpperRow - 1, 12, {241, kToolbarTop, 252, kLowerRow - 1}, nextPenType, drawPen, penHint},
    {"smaller", 254, kUpperRow, 9, {254, kToolbarTop, 262, kLowerRow - 1}, smallerTool, drawMinus, smallerHint},
    {"bigger", 275, kUpperRow, 9, {274, kToolbarTop, 283, kLowerRow - 1}, biggerTool, drawPlus, biggerHint},
    {"slot", 242, kLowerRow + 2, 0, {242, kLowerRow, 282, 239}, stepSlotUp, drawSlot, slotHint},
    {"format", 285, kUpperRow + 2, 0, {285, kToolbarTop, 307, kLowerRow - 1}, toggleFormat, drawFormat, formatHint},
};
constexpr int kToolbarButtonCount = static_cast<int>(sizeof kToolbarButtons / sizeof kToolbarButtons[0]);

// The frame round the chosen tool's cell: red shows on the grey toolbar
// and beside every icon.
constexpr SDL_Color kChosenFrame{230, 0, 0, 0};

// Where the icon of the tool in use is shown.
constexpr int kCurrentToolX = 308;

void fill(Engine& engine, int x, int y, int w, int h, int r, int g, int b) {
    engine.drawRect(Engine::makeRect(x, y, w, h), r, g, b, 1);
}

void outline(Engine& engine, int x, int y, int w, int h) {
    engine.drawRect(Engine::makeRect(x, y, w, h), 0, 0, 0, 0);
}

// A click on the toolbar: a press began on it in this pass, right button
// clear, no overlay open. Each press acts once, however long it is held.
bool clicked(const Application& app, const Box& box) {
    return !app.overlays.any() && pressBeganIn(app.pointer, PressOrigin::Toolbar, box);
}

}  // namespace

// A save or load that succeeds puts the canvas in a file: its recovery
// copy is no longer needed.
void saveToSlot(Application& app) {
    const SlotOutcome outcome = saveSlot(app.canvas, app.slot.id, app.slot.format);
    if (outcome.saved) canvasInFile(app);
    app.showStatus(outcome.message);
}

// A loaded picture replaces the canvas; the picture before becomes an undo
// step. A slot's picture has no own file: the next save goes to the slot.
void loadFromSlot(Application& app) {
    finishStroke(app);
    const bool unsaved = hasUnsavedChanges(app);
    SDL_Surface* previous = nullptr;
    const std::string message = loadSlot(app.canvas, app.slot.id, app.slot.format, &previous);
    const bool loaded = previous != nullptr;
    const RecordOutcome recorded = recordReplacedPicture(app, previous);
    if (loaded) {
        canvasInFile(app);
        forgetOwnFile(app);
    }
    if (recorded == RecordOutcome::NoMemory)
        app.showStatus(kNoMemoryForUndo);
    else if (loaded && unsaved)
        app.showStatus(kReplacedUnsavedMessage);
    else
        app.showStatus(message);
}

ToolbarItem toolbarItemAt(int x, int y) {
    using Kind = ToolbarItem::Kind;
    for (int i = 0; i < 16; ++i)
        if (kPaletteGrid.cellClick(i).contains(x, y)) return {Kind::Swatch, i};
    // Where two tools' boxes meet, the earlier one takes the click.
    for (int j = 0; j < kToolCount; ++j)
        if (kToolGrid.cellClick(j).contains(x, y)) return {Kind::Tool, j};
    for (int k = 0; k < kToolbarButtonCount; ++k)
        if (kToolbarButtons[k].click.contains(x, y)) return {Kind::Button, k};
    return {};
}

std::string toolbarItemText(const Application& app, const ToolbarItem& item) {
    switch (item.kind) {
        case ToolbarItem::Kind::Swatch:
            return "Palette colour " + toString(item.index + 1) + ": click for the pen colour";
        case ToolbarItem::Kind::Tool:
            return isTool(item.index) ? toolRow(item.index).hint : "";
        case ToolbarItem::Kind::Button: {
            const Button& b = kToolbarButtons[item.index];
            return b.hint ? b.hint(app) : "";
        }
        case ToolbarItem::Kind::None: break;
    }
    return "";
}

void showHover(Application& app) {
    if (consoleBuild()) return;
    const DesktopStandIns& mouse = app.desktop;
    ToolbarItem now;
    if (mouse.mouseIn && app.modes.toolbarShown && !app.overlays.any())
        now = toolbarItemAt(mouse.mouseX, mouse.mouseY);
    Hover& hover = app.hover;
    if (now == hover.item) return;
    hover.item = now;
    // Off the toolbar the name goes, unless another message took its place.
    if (now.kind == ToolbarItem::Kind::None) {
        if (app.status.visible && app.status.text == hover.text) {
            app.status.visible = false;
            app.requestRedraw();
        }
        return;
    }
    hover.text = toolbarItemText(app, now);
    if (!hover.text.empty()) app.showStatus(hover.text);
}

void toolbarClicks(Application& app) {
    if (!app.modes.toolbarShown || app.overlays.any()) return;
    const PointerState& pointer = app.pointer;
    if (!pointer.pressBegan || pointer.origin != PressOrigin::Toolbar) return;

    // Palette. The right button may choose the second colour.
    const bool rightOk = app.pen.activeColour == 2 || !pointer.rightHeld;
    for (int i = 0; i < 16; ++i) {
        if (rightOk && kPaletteGrid.cellClick(i).contains(pointer.x, pointer.y) &&
            chooseSwatch(app.pen, app.palette, i) && app.tools.current == TOOL_ZOOM)
            app.tools.current = TOOL_PENCIL;
    }

    // Tools.
    Tools& tools = app.tools;
    for (int j = 0; j < kToolCount; ++j) {
        if (clicked(app, kToolGrid.cellClick(j)) && tools.timer.elapsed() >= kToolChoiceDebounceMs) {
            // The shapes tool chosen again goes to its next figure; chosen,
            // it names the figure.
            if (j == TOOL_SHAPES && tools.current == TOOL_SHAPES) stepShapeKind(app.pen, 1);
            if (j == TOOL_SHAPES) app.showStatus(shapeMessage(app.pen.shapeKind));
            tools.previous = tools.current;
            tools.current = toolRow(j).id;
            tools.timer.reset();
        }
    }

    for (const Button& b : kToolbarButtons)
        if (clicked(app, b.click)) b.action(app);
}

ToolbarShown showToolbar(Application& app) {
    ToolbarShown s;
    if (!app.modes.toolbarShown) return s;
    PenSettings& pen = app.pen;
    s.shown = true;
    s.front = pen.colorInUse();
    s.back = pen.activeColour == 2 ? pen.firstColor : pen.secondColor;
    s.tool = app.tools.current;
    for (int j = 0; j < kToolCount; ++j) s.icons[static_cast<size_t>(j)] = toolIcon(j, pen);
    s.slotId = app.slot.id;
    s.settings.penShape = static_cast<int>(pen.shape);
    if (isTool(app.tools.current)) {
        const ToolRow& tool = toolRow(app.tools.current);
        if (tool.size != nullptr) s.settings.size = *tool.size(app.pen).value;
    }
    s.settings.png = app.slot.format == PictureFormat::Png;
    // Canvas coordinates under the pointer, while the mouse rests above the toolbar.
    s.readout = !app.overlays.any() && app.touch.getMouseY() < kToolbarTop &&
                isTool(app.tools.current) && toolRow(app.tools.current).readout;
    if (s.readout) {
        const double zoom = app.canvas.zoom;
        s.readoutX = static_cast<int>(app.pointer.x / zoom) + static_cast<int>(app.canvas.scrollX / zoom);
        s.readoutY = static_cast<int>(app.pointer.y / zoom) + static_cast<int>(app.canvas.scrollY / zoom);
    }
    return s;
}

SDL_Rect readoutArea() { return Engine::makeRect(0, kReadoutRow - 8, 320, 22); }

void drawToolbar(Engine& engine, TextRenderer& text, const Snapshot& shown) {
    const ToolbarShown& s = shown.toolbar;
    if (!s.shown) return;

    // Background and colour box.
    fill(engine, 0, kToolbarTop, 320, 30, 220, 220, 220);
    fill(engine, 2, kToolbarTop + 2, 23, 23, 128, 128, 128);
    outline(engine, 1, kToolbarTop + 1, 25, 25);

    // The colour not in use behind, the colour in use in front.
    fill(engine, 10, kToolbarTop + 10, 12, 12, s.back.r, s.back.g, s.back.b);
    outline(engine, 9, kToolbarTop + 9, 14, 14);
    fill(engine, 5, kToolbarTop + 5, 12, 12, s.front.r, s.front.g, s.front.b);
    outline(engine, 4, kToolbarTop + 4, 14, 14);

    for (int i = 0; i < 16; ++i) {
        const int x = kPaletteGrid.cellX(i), y = kPaletteGrid.cellY(i);
        const Rgb& colour = shown.palette[static_cast<size_t>(i)];
        fill(engine, x + 1, y + 1, 10, 10, colour.r, colour.g, colour.b);
        outline(engine, x, y, 12, 12);
    }

    for (int j = 0; j < kToolCount; ++j) {
        const int x = kToolGrid.cellX(j), y = kToolGrid.cellY(j);
        drawIcon(engine, s.icons[static_cast<size_t>(j)], x + 1, y + 1, 10);
        outline(engine, x, y, 12, 12);
    }
    // The chosen tool framed, in the gap round its cell.
    if (isTool(s.tool)) {
        const int x = kToolGrid.cellX(s.tool), y = kToolGrid.cellY(s.tool);
        engine.drawRect(Engine::makeRect(x - 1, y - 1, 14, 14), kChosenFrame.r, kChosenFrame.g,
                        kChosenFrame.b, 0);
    }

    // The tool in use, then the buttons.
    if (isTool(s.tool))
        drawIcon(engine, s.icons[static_cast<size_t>(s.tool)], kCurrentToolX, kUpperRow, 10);
    for (const Button& b : kToolbarButtons) drawButton(engine, text, shown, b);
    if (s.settings.size >= 0)
        text.drawText("font", toString(s.settings.size), kSizeRight, kUpperRow + 2, kBlack, ALIGN_RIGHT,
                      TEXT_BLENDED, kBlack);

    // The canvas point under the pointer, on the row just above the
    // toolbar's right end: the toolbar's room holds the settings.
    if (s.readout)
        text.drawText("font", "X: " + toString(s.readoutX) + " Y: " + toString(s.readoutY), 318,
                      kReadoutRow,
                      SDL_Color{255, 255, 255, 0}, ALIGN_RIGHT, TEXT_SHADED, kBlack);
}

void drawStatusLine(Engine& engine, TextRenderer& text, const Snapshot& shown) {
    if (!shown.status.visible) return;
    drawIcon(engine, "info", 0, 0, 16);
    text.drawText("fontbig", shown.status.text, 18, 2, SDL_Color{255, 255, 255, 0}, ALIGN_LEFT,
                  TEXT_SHADED, kBlack);
}
