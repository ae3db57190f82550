// The toolbar (colours, palette, tools, jukebox and file buttons, the
// coordinate readout and the slot number), which also handles its clicks,
// and the status line at the top left.
#include "app/toolbar.h"

#include "app/application.h"
#include "app/buttons.h"
#include "app/control_modes.h"
#include "app/key_map.h"
#include "app/gallery.h"
#include "app/screen.h"
#include "app/tool_input.h"
#include "app/toolbar_layout.h"
#include "engine/format.h"
#include "engine/platform.h"
#include "imagefiles/slots.h"

namespace {

// The coordinate readout's row, above the toolbar's right end.
constexpr int kReadoutRow = kToolbarTop - 9;

// The 16 swatches: a 10x10 colour inside a 12x12 outline; a click counts
// from the outline's corner up to one pixel past its right and bottom edges.
constexpr Grid kPaletteGrid{30, kToolbarTop + 1, 13, 2, {0, 0, 12, 12}};
// The tools, one cell each in toolbar order, from the tool table
// (paint/tools.h): laid out once, paged when they outnumber the cells
// (app/toolbar_layout.h).
constexpr ToolGridLayout<kToolCount> kToolLayout = layoutToolGrid<kToolCount>();
constexpr bool kToolsPaged = toolsPaged(kToolCount);
constexpr int kToolPages = toolPageCount(kToolCount);
constexpr IconPlace kPageMark = toolCellIcon(kPageMarkCell);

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
    const std::string where = app.document.file.path.empty() ? "slot " + toString(app.slot.id)
                                                             : app.document.fileName();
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

// The jukebox's buttons, two by two, and the file buttons at the lower
// row's right end: 10x10 icons, 12 pixels apart.
constexpr IconRow kJukeboxUpper{kJukeboxX, kUpperRow, 12, 10};
constexpr IconRow kJukeboxLower{kJukeboxX, kLowerRow, 12, 10};
constexpr IconRow kFileRow{284, kLowerRow, 12, 10};  // new picture, open, save
// The icon of the tool in use, above the save button.
constexpr IconPlace kCurrentTool{kFileRow.at(2).x, kUpperRow, 10};
// The settings: the pen indicator and the size's marks on the upper row.
constexpr IconPlace kPenPlace{241, kUpperRow - 1, 12};
constexpr IconPlace kSmallerPlace{254, kUpperRow, 9};
constexpr IconPlace kBiggerPlace{275, kUpperRow, 9};

// A button shown as its icon: a click lands on the icon or one pixel past
// its right and bottom edges.
constexpr Button iconButton(const char* icon, const IconPlace& at, void (*action)(Application&),
                            std::string (*hint)(const Application&)) {
    return Button{icon, at.x, at.y, at.size, grown(at.box(), 0, 0, 1, 1), action, nullptr, hint};
}
// A button's click box moved down.
constexpr Button clickMovedDown(Button b, int rows) {
    b.click = movedDown(b.click, rows);
    return b;
}
// A setting's click box, from x0 to x1 across the whole height of the
// toolbar's upper half, or of its lower half down to the screen's last row.
constexpr Box upperHalf(int x0, int x1) { return Box{x0, kToolbarTop, x1, kLowerRow - 1}; }
constexpr Box lowerHalf(int x0, int x1) { return Box{x0, kLowerRow, x1, 239}; }

// The jukebox and file buttons and the settings, drawn in this order and
// then clicked in this order.
constexpr Button kToolbarButtons[] = {
    iconButton("backward", kJukeboxUpper.at(0), jukeboxBackward, backwardHint),
    iconButton("forward", kJukeboxUpper.at(1), jukeboxForward, forwardHint),
    iconButton("play", kJukeboxLower.at(0), jukeboxPlay, playHint),
    iconButton("stop", kJukeboxLower.at(1), jukeboxStop, stopHint),
    iconButton("save", kFileRow.at(2), saveToOwnFile, saveHint),
    iconButton("file", kFileRow.at(1), toggleGallery, openHint),
    // The click box sits two pixels lower than the icon, down to the screen's last row.
    clickMovedDown(iconButton("newfile", kFileRow.at(0), openNewImageDialog, newImageHint), 2),
    // The settings a click changes: the pen (its type), the tool's size
    // (its number between the marks), the slot and the format. The marks'
    // boxes span their icons, the plus's also the pixel after the number.
    {"pen", kPenPlace.x, kPenPlace.y, kPenPlace.size, upperHalf(kPenPlace.x, kPenPlace.box().x1),
     nextPenType, drawPen, penHint},
    {"smaller", kSmallerPlace.x, kSmallerPlace.y, kSmallerPlace.size,
     upperHalf(kSmallerPlace.x, kSmallerPlace.box().x1), smallerTool, drawMinus, smallerHint},
    {"bigger", kBiggerPlace.x, kBiggerPlace.y, kBiggerPlace.size,
     upperHalf(kSizeRight + 1, kBiggerPlace.box().x1), biggerTool, drawPlus, biggerHint},
    {"slot", 242, kLowerRow + 2, 0, lowerHalf(242, 282), stepSlotUp, drawSlot, slotHint},
    {"format", 285, kUpperRow + 2, 0, upperHalf(285, 307), toggleFormat, drawFormat, formatHint},
};
constexpr int kToolbarButtonCount = static_cast<int>(sizeof kToolbarButtons / sizeof kToolbarButtons[0]);

// The frame round the chosen tool's cell: red shows on the grey toolbar
// and beside every icon.
constexpr SDL_Color kChosenFrame{230, 0, 0, 0};

// An outline round box's pixels.
void outlineBox(Engine& engine, const Box& box, int r = 0, int g = 0, int b = 0) {
    outlineRect(engine, box.x0, box.y0, box.x1 - box.x0 + 1, box.y1 - box.y0 + 1, r, g, b);
}

// The page of the tool grid shown: the one holding the tool in use.
int shownToolPage(int tool) { return kToolLayout.pageOf(tool); }
// The page the page mark turns to.
int nextToolPage(int page) { return (page + 1) % kToolPages; }

// A click on the toolbar: a press began on it in this pass, right button
// clear, no overlay open. Each press acts once, however long it is held.
bool clicked(const Application& app, const Box& box) {
    return !app.overlays.any() && pressBeganIn(app.pointer, PressOrigin::Toolbar, box);
}

// Tool id chosen on the toolbar (debounced by the caller).
void chooseTool(Application& app, int id) {
    Tools& tools = app.tools;
    toolChosen(app, id, tools.current == id);
    tools.previous = tools.current;
    tools.current = toolRow(id).id;
    tools.timer.reset();
}

}  // namespace

void saveToSlot(Application& app) { app.showOutcome(app.document.saveSlot(app.slot.id, app.slot.format)); }

void loadFromSlot(Application& app) {
    finishStroke(app);
    app.showOutcome(app.document.loadSlot(app.slot.id, app.slot.format));
}

void saveToOwnFile(Application& app) { app.showOutcome(app.document.save(app.slot.id, app.slot.format)); }

ToolbarItem toolbarItemAt(int x, int y, int tool) {
    using Kind = ToolbarItem::Kind;
    for (int i = 0; i < 16; ++i)
        if (kPaletteGrid.cellClick(i).contains(x, y)) return {Kind::Swatch, i};
    // Where two tools' boxes meet, the earlier one takes the click.
    const int page = shownToolPage(tool);
    for (int j = kToolLayout.first(page); j < kToolLayout.end(page); ++j)
        if (kToolLayout.cells[j].click.contains(x, y)) return {Kind::Tool, j};
    if (kToolsPaged && toolClick(kPageMark).contains(x, y)) return {Kind::ToolPage, nextToolPage(page)};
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
        case ToolbarItem::Kind::ToolPage:
            return "More tools: page " + toString(item.index + 1) + " of " + toString(kToolPages);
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
        now = toolbarItemAt(mouse.mouseX, mouse.mouseY, app.tools.current);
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
            chooseSwatch(app.pen, app.palette, i) && looksOnly(app.tools.current))
            app.tools.current = TOOL_PENCIL;
    }

    // Tools: those on the page shown, then its page mark, which chooses
    // the next page's first tool.
    const int page = shownToolPage(app.tools.current);
    for (int j = kToolLayout.first(page); j < kToolLayout.end(page); ++j) {
        if (clicked(app, kToolLayout.cells[j].click) && app.tools.timer.elapsed() >= kToolChoiceDebounceMs)
            chooseTool(app, j);
    }
    if (kToolsPaged && clicked(app, toolClick(kPageMark)) &&
        app.tools.timer.elapsed() >= kToolChoiceDebounceMs)
        chooseTool(app, kToolLayout.first(nextToolPage(page)));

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
        const double zoom = app.document.canvas.zoom;
        s.readoutX = static_cast<int>(app.pointer.x / zoom) + static_cast<int>(app.document.canvas.scrollX / zoom);
        s.readoutY = static_cast<int>(app.pointer.y / zoom) + static_cast<int>(app.document.canvas.scrollY / zoom);
    }
    return s;
}

SDL_Rect readoutArea() { return Engine::makeRect(0, kReadoutRow - 8, 320, 22); }

void drawToolbar(Engine& engine, TextRenderer& text, const Snapshot& shown) {
    const ToolbarShown& s = shown.toolbar;
    if (!s.shown) return;

    // Background and colour box.
    fillRect(engine, 0, kToolbarTop, 320, 30, 220, 220, 220);
    fillRect(engine, 2, kToolbarTop + 2, 23, 23, 128, 128, 128);
    outlineRect(engine, 1, kToolbarTop + 1, 25, 25);

    // The colour not in use behind, the colour in use in front.
    fillRect(engine, 10, kToolbarTop + 10, 12, 12, s.back.r, s.back.g, s.back.b);
    outlineRect(engine, 9, kToolbarTop + 9, 14, 14);
    fillRect(engine, 5, kToolbarTop + 5, 12, 12, s.front.r, s.front.g, s.front.b);
    outlineRect(engine, 4, kToolbarTop + 4, 14, 14);

    for (int i = 0; i < 16; ++i) {
        const int x = kPaletteGrid.cellX(i), y = kPaletteGrid.cellY(i);
        const Rgb& colour = shown.palette[static_cast<size_t>(i)];
        fillRect(engine, x + 1, y + 1, 10, 10, colour.r, colour.g, colour.b);
        outlineRect(engine, x, y, 12, 12);
    }

    const int page = shownToolPage(s.tool);
    for (int j = kToolLayout.first(page); j < kToolLayout.end(page); ++j) {
        const IconPlace& icon = kToolLayout.cells[j].icon;
        drawIcon(engine, s.icons[static_cast<size_t>(j)], icon.x, icon.y, icon.size);
        outlineBox(engine, toolOutline(icon));
    }
    if (kToolsPaged) {
        drawMark(engine, kPageMark.x, kPageMark.y, kPageMark.size, true);
        outlineBox(engine, toolOutline(kPageMark));
    }
    // The chosen tool framed, in the gap round its cell.
    if (isTool(s.tool))
        outlineBox(engine, toolFrame(kToolLayout.cells[s.tool].icon), kChosenFrame.r, kChosenFrame.g,
                   kChosenFrame.b);

    // The tool in use, then the buttons.
    if (isTool(s.tool))
        drawIcon(engine, s.icons[static_cast<size_t>(s.tool)], kCurrentTool.x, kCurrentTool.y,
                 kCurrentTool.size);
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
