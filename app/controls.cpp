// Input mapping and control modes: the pointer (D-pad with acceleration, or
// the touchscreen), the console buttons, keys, mouse buttons and the window's
// close request, and the pointer pictures. On desktops, keys and a gamepad's
// hat stand in for the console's buttons, and the mouse for its touchscreen.
#include "app/controls.h"

#include <climits>
#include <optional>

#include "app/application.h"
#include "app/dialogs.h"
#include "app/picture_file.h"
#include "app/help_card.h"
#include "app/screen.h"
#include "app/toolbar.h"
#include "engine/format.h"
#include "engine/platform.h"
#include "paint/colours.h"
#include "paint/history.h"

namespace {


// A reading of the pen in F200 mode, in screen pixels.
struct PenReading {
    int x = 0;
    int y = 0;
    bool down = false;
};

// The touchscreen in F200 mode: the device when it is open, otherwise (on a
// desktop) the mouse, pen down while its left button is held. The mouse
// may lie off the screen (beyond the window in a drag, or over the border
// around a full-screen picture): a stroke follows its true path.
std::optional<PenReading> readPen(Application& app) {
    if (app.touch.touchOpen()) {
        TouchSample* s = app.touch.readTouch();
        if (s == nullptr) return std::nullopt;
        return PenReading{s->x, s->y, s->down != 0};
    }
    if (consoleBuild() || !platform().mouseAsTouch) return std::nullopt;
    const ScreenPoint at = app.touch.truePosition();
    return PenReading{at.x, at.y, app.desktop.mouseTouchDown};
}

void accelerate(DPad& dpad) {
    if (dpad.accelTimer.elapsed() >= dpad.accelMs) {
        dpad.accelTimer.reset();
        dpad.speed += 1;
    }
}

void clearDirections(DPad& dpad) { dpad.up = dpad.down = dpad.left = dpad.right = false; }

const char* penShapeMessage(PenShape shape) {
    switch (shape) {
        case PenShape::Box: return "Pixel/Box mode.";
        case PenShape::Circle: return "Circle mode.";
        case PenShape::CircleOutline: return "Circle no filling mode.";
        case PenShape::BoxOutline: break;
    }
    return "Box no filling mode.";
}

void toggleColourSlot(Application& app) {
    toggleColour(app.pen);
    app.showStatus(app.pen.activeColour == 2 ? "Second color selected." : "First color selected.");
}

}  // namespace

void stepPenType(Application& app, int step) {
    // With the shapes tool: its figure.
    if (app.tools.current == TOOL_SHAPES) {
        stepShapeKind(app.pen, step);
        app.showStatus(shapeMessage(app.pen.shapeKind));
        return;
    }
    stepPenShape(app.pen, step);
    app.showStatus(penShapeMessage(app.pen.shape));
}

void changeToolSize(Application& app, int step) {
    if (!isTool(app.tools.current)) return;
    const ToolRow& tool = toolRow(app.tools.current);
    if (tool.size == nullptr) return;
    const ToolSize size = tool.size(app.pen);
    if (step < 0 && *size.value <= 1) return;
    *size.value += step;
    if (size.follower) *size.follower += step;
    app.showStatus(size.label + toString(*size.value));
}

void toggleFormat(Application& app) {
    SlotChoice& slot = app.slot;
    slot.format = slot.format == PictureFormat::Png ? PictureFormat::Bmp : PictureFormat::Png;
    app.showStatus(std::string("Mirsel will load/save in ") + pictureWriter(slot.format).name + " now.");
}

void stepSlotUp(Application& app) {
    app.slot.id = app.slot.id >= kLastClickedSlot ? 0 : app.slot.id + 1;
    app.showStatus("S/L id:" + toString(app.slot.id));
}

std::string zoomMessage(double zoom) {
    const int halves = static_cast<int>(zoom * 2.0 + 0.5);
    std::string number = toString(halves / 2);
    if (halves % 2 != 0) number += ".5";
    return "Zoom " + number + "\xc3\x97";
}

namespace {

// VOL+ (step 1) or VOL- (step -1) outside the new-image dialog.
void volumeAction(Application& app, int step) {
    switch (app.modes.vol) {
        case VolMode::Volume:
            app.showStatus(app.jukebox.stepVolume(step, app.sound.get()));
            break;
        case VolMode::PenShape:
            stepPenType(app, step);
            break;
        case VolMode::ToolSize:
            changeToolSize(app, step);
            break;
        case VolMode::ImageSaving:
            toggleFormat(app);
            break;
    }
}

void xButton(Application& app) {
    if (app.tools.current == TOOL_ZOOM && app.canvas.zoom > 1.0) {
        app.canvas.zoomOut();
        app.showStatus("Zoom-");
        if (app.canvas.zoom == 1.0) app.canvas.recentre();
        return;
    }
    // The mode that follows each one, in VolMode's order, and its message.
    static const struct { VolMode next; const char* message; } kNext[] = {
        {VolMode::Volume, "Volume mode."},
        {VolMode::PenShape, "Pentype mode."},
        {VolMode::ToolSize, "Tool size mode."},
        {VolMode::ImageSaving, "Image saving mode."},
    };
    const auto& step = kNext[static_cast<int>(app.modes.vol)];
    app.modes.vol = step.next;
    app.showStatus(modeMessage(step.message));
}

void yButton(Application& app) {
    if (app.tools.current == TOOL_ZOOM) {
        app.canvas.zoomIn();
        app.showStatus("Zoom+");
    }
    ControlModes& m = app.modes;
    if (m.f200 || app.tools.current == TOOL_ZOOM) return;
    if (!m.scrolling && m.toolbarShown) {
        m.scrolling = true;
        app.showStatus(modeMessage("Scrolling mode."));
    } else if (m.scrolling && m.toolbarShown) {
        m.scrolling = false;
        m.toolbarShown = false;
        app.showStatus(modeMessage("Hide toolbar."));
    } else if (!m.scrolling && !m.toolbarShown) {
        m.toolbarShown = true;
        m.scrolling = false;
        app.showStatus(modeMessage("Show toolbar & pointer mode."));
    }
}

void switchControlMode(Application& app) {
    if (app.modes.f200) {
        app.showStatus(modeMessage("F100 mode."));
        app.modes.f200 = false;
        app.touch.closeTouch();
        clearDirections(app.dpad);
        app.pointer.pressed = false;  // the touchscreen's pen is read no more
        app.pointer.x = 0;
        app.pointer.y = 0;
    } else {
        app.showStatus(modeMessage("F200 mode."));
        app.modes.f200 = true;
        app.touch.openTouch();
        clearDirections(app.dpad);
    }
}

void direction(Application& app, bool& held, int dx, int dy) {
    if (app.modes.f200 || app.modes.scrolling) app.canvas.scrollBy(dx, dy);
    else held = true;
}

// The three ways through the undo history.
enum class HistoryMove { Toggle, Back, Forward };

void moveInHistory(Application& app, HistoryMove move) {
    finishStroke(app);
    switch (move) {
        case HistoryMove::Toggle:
            app.showStatus(undoMessage(app.history.toggle(app.canvas)));
            break;
        case HistoryMove::Back:
            app.showStatus(historyMessage(app.history.undo(app.canvas), app.history));
            break;
        case HistoryMove::Forward:
            app.showStatus(historyMessage(app.history.redo(app.canvas), app.history));
            break;
    }
}

bool modifierKey(SDLKey key) { return key >= SDLK_NUMLOCK && key <= SDLK_COMPOSE; }

void historyBack(Application& app) { moveInHistory(app, HistoryMove::Back); }
void historyForward(Application& app) { moveInHistory(app, HistoryMove::Forward); }
// As the buttons, not while a dialog is in front.
void saveChord(Application& app) {
    if (!app.overlays.any()) saveToOwnFile(app);
}
void saveAsChord(Application& app) {
    if (!app.overlays.any()) savePictureAsNew(app, galleryFolder(app));
}
void galleryChord(Application& app) { toggleGallery(app); }

// Whether a chord wants Shift held.
enum class ShiftHeld { Either, Without, With };

// The desktop's Ctrl chords. A shortcut's first row names it in the
// program's own texts.
struct CtrlChordRow {
    SDLKey key;
    ShiftHeld shift;
    Shortcut shortcut;
    const char* name;
    void (*act)(Application&);
};
const CtrlChordRow kCtrlChords[] = {
    {SDLK_z, ShiftHeld::Without, Shortcut::Back, "Ctrl+Z", historyBack},
    {SDLK_y, ShiftHeld::Either, Shortcut::Forward, "Ctrl+Y", historyForward},
    {SDLK_z, ShiftHeld::With, Shortcut::Forward, "Ctrl+Shift+Z", historyForward},
    {SDLK_s, ShiftHeld::Without, Shortcut::Save, "Ctrl+S", saveChord},
    {SDLK_s, ShiftHeld::With, Shortcut::SaveAs, "Ctrl+Shift+S", saveAsChord},
    {SDLK_o, ShiftHeld::Either, Shortcut::Open, "Ctrl+O", galleryChord},
};

// Ctrl+Z steps back, Ctrl+Y and Ctrl+Shift+Z forward, Ctrl+S saves to the
// picture's own file (or the current slot) and Ctrl+O opens the gallery, as
// the toolbar's buttons do; Ctrl+Shift+S saves under a new name. Any other
// key pressed with Ctrl does nothing: Ctrl+A is no D-pad left and Ctrl+Plus
// no VOL+. True when the key press is taken.
bool ctrlChord(Application& app, const SDL_keysym& key) {
    if ((key.mod & KMOD_CTRL) == 0 || modifierKey(key.sym)) return false;
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    for (const CtrlChordRow& c : kCtrlChords) {
        if (c.key != key.sym) continue;
        if ((c.shift == ShiftHeld::With && !shift) || (c.shift == ShiftHeld::Without && shift)) continue;
        c.act(app);
        break;
    }
    return true;
}

// Mouse wheel notches arrive as presses of these buttons; they are no pen.
bool wheelButton(int button) { return button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN; }

// The zoom tool's mouse clicks: in zooms in about (x, y) over the canvas;
// out zooms out about it over the canvas while zoomed, and at zoom 1 the
// view goes back to the top left wherever the click was. A new zoom is
// shown on the status line.
void zoomClick(Application& app, bool in, bool overCanvas, int x, int y) {
    if (overCanvas && (in || app.canvas.zoom > 1.0) && app.canvas.zoomAbout(x, y, in))
        app.showStatus(zoomMessage(app.canvas.zoom));
    if (!in && app.canvas.zoom == 1.0) app.canvas.resetScroll();
}

// A wheel notch on a desktop, whatever the tool: over the canvas it zooms
// about the mouse, and out at zoom 1 it shows the whole picture again
// (centred); over the toolbar it grows or shrinks the tool's size.
void wheelNotch(Application& app, bool up, int x, int y) {
    if (app.modes.toolbarShown && y >= kToolbarTop) {
        changeToolSize(app, up ? 1 : -1);
        return;
    }
    if (up || app.canvas.zoom > 1.0) {
        if (app.canvas.zoomAbout(x, y, up)) app.showStatus(zoomMessage(app.canvas.zoom));
        return;
    }
    app.canvas.recentre();
}

void toggleGrid(Application& app) {
    app.modes.grid = !app.modes.grid;
    if (!app.modes.grid) app.showStatus("Grid off.");
    else if (app.canvas.zoom >= kGridZoom) app.showStatus("Grid on.");
    else app.showStatus("Grid on: it shows at zoom 4\xc3\x97 and more.");
}

// The middle button held on a desktop drags the view; it never paints.
void dragView(Application& app, const ScreenPoint& at) {
    ViewDrag& d = app.desktop.drag;
    app.canvas.scrollX = d.scrollX - (at.x - d.fromX);
    app.canvas.scrollY = d.scrollY - (at.y - d.fromY);
}

void joyButtonDown(Application& app, int button) {
    HelpCardState& card = app.helpCard;
    if (button == BTN_L) card.lHeld = true;
    if (button == BTN_R) card.rHeld = true;
    if (overlayTakesButton(app, button)) return;
    switch (button) {
        case BTN_UP: direction(app, app.dpad.up, 0, -40); break;
        case BTN_DOWN: direction(app, app.dpad.down, 0, 40); break;
        case BTN_LEFT: direction(app, app.dpad.left, -40, 0); break;
        case BTN_RIGHT: direction(app, app.dpad.right, 40, 0); break;
        case BTN_START: app.overlays.requestQuit(); break;
        case BTN_SELECT: toggleColourSlot(app); break;
        case BTN_L: if (app.slot.id < INT_MAX) app.slot.id += 1; break;
        case BTN_R: if (app.slot.id > 0) app.slot.id -= 1; break;
        case BTN_A:
            if (app.modes.f200) {
                app.modes.toolbarShown = !app.modes.toolbarShown;
                break;
            }
            pressPen(app);
            app.pointer.byButton = true;
            break;
        case BTN_X: xButton(app); break;
        case BTN_Y: yButton(app); break;
        case BTN_VOLUP: volumeAction(app, 1); break;
        case BTN_VOLDOWN: volumeAction(app, -1); break;
        default: break;
    }
    // L and R held together: each has done what it does, then the help card opens.
    if ((button == BTN_L || button == BTN_R) && card.lHeld && card.rHeld && !app.overlays.any())
        openHelpCard(app);
}

void joyButtonUp(Application& app, int button) {
    const bool f200 = app.modes.f200;
    if (button == BTN_L) app.helpCard.lHeld = false;
    if (button == BTN_R) app.helpCard.rHeld = false;
    switch (button) {
        case BTN_UP: if (!f200) app.dpad.up = false; break;
        case BTN_DOWN: if (!f200) app.dpad.down = false; break;
        case BTN_LEFT: if (!f200) app.dpad.left = false; break;
        case BTN_RIGHT: if (!f200) app.dpad.right = false; break;
        case BTN_L:
        case BTN_R: app.newImage.widthStep = SizeStep::None; break;
        case BTN_VOLUP:
        case BTN_VOLDOWN: app.newImage.heightStep = SizeStep::None; break;
        case BTN_A: if (!f200) app.pointer.pressed = false; break;
        case BTN_B: if (!galleryButtonUp(app, button)) switchControlMode(app); break;
        default: break;
    }
}

void keyDown(Application& app, SDLKey key) {
    if (app.overlays.is(Overlay::Gallery) && galleryKey(app, key)) return;
    bool zoomed = app.canvas.zoom > 1.0;
    switch (key) {
        case SDLK_ESCAPE:
            // On desktops Escape first takes in a shape being drawn.
            if (consoleBuild() || !dropShape(app)) app.overlays.requestQuit();
            break;
        case SDLK_0: if (app.slot.id < INT_MAX) app.slot.id += 1; break;
        case SDLK_1: if (app.slot.id > 0) app.slot.id -= 1; break;
        case SDLK_u: moveInHistory(app, HistoryMove::Toggle); break;
        case SDLK_UP: if (zoomed) app.canvas.scrollBy(0, -40); break;
        case SDLK_DOWN: if (zoomed) app.canvas.scrollBy(0, 40); break;
        case SDLK_RIGHT: if (zoomed) app.canvas.scrollBy(40, 0); break;
        case SDLK_LEFT: if (zoomed) app.canvas.scrollBy(-40, 0); break;
        case SDLK_g: if (!consoleBuild()) toggleGrid(app); break;
        case SDLK_F1:
            app.pen.boxWidth += 1;
            app.pen.boxHeight += 1;
            break;
        case SDLK_F2:
            if (app.pen.boxHeight > 0) {
                app.pen.boxWidth -= 1;
                app.pen.boxHeight -= 1;
            }
            break;
        default: break;
    }
}

// Whether the mouse stands in for the touchscreen now.
bool mouseIsTouch(const Application& app) {
    return app.modes.f200 && !app.touch.touchOpen() && !consoleBuild() && platform().mouseAsTouch;
}

void mouseDown(Application& app, const SDL_MouseButtonEvent& e) {
    const int button = e.button;
    if (wheelButton(button)) {
        // A notch acts at once (its release follows in the same breath)
        // where the mouse is, never under an overlay but the gallery's.
        if (app.overlays.is(Overlay::Gallery)) galleryWheel(app, button == SDL_BUTTON_WHEELUP);
        else if (!consoleBuild() && !app.overlays.any())
            wheelNotch(app, button == SDL_BUTTON_WHEELUP, e.x, e.y);
        return;
    }
    if (button == SDL_BUTTON_MIDDLE) {
        if (consoleBuild()) return;
        const ScreenPoint at = trueEventPoint();
        app.desktop.drag = ViewDrag{true, at.x, at.y, app.canvas.scrollX, app.canvas.scrollY};
        return;
    }
    // Standing in for the touchscreen, the press lands where the button went
    // down, even off the screen (where it paints nothing).
    if (mouseIsTouch(app)) {
        const ScreenPoint at = trueEventPoint();
        app.pointer.x = at.x;
        app.pointer.y = at.y;
    }
    if (button == SDL_BUTTON_RIGHT) app.pointer.rightHeld = true;
    if (button == SDL_BUTTON_LEFT) app.desktop.mouseTouchDown = true;
    pressPen(app);
}

void mouseUp(Application& app, const SDL_MouseButtonEvent& e) {
    const int button = e.button;
    if (wheelButton(button)) return;
    if (button == SDL_BUTTON_MIDDLE) {
        if (app.desktop.drag.active) dragView(app, trueEventPoint());
        app.desktop.drag.active = false;
        return;
    }
    // Standing in for the touchscreen, the left button lifts the pen at the
    // next reading, as the touchscreen does: the pass that sees the release
    // still paints to where the mouse let go, which the last reading may not
    // have seen yet.
    if (button == SDL_BUTTON_LEFT && mouseIsTouch(app)) {
        const ScreenPoint at = trueEventPoint();
        app.pointer.x = at.x;
        app.pointer.y = at.y;
    } else {
        app.pointer.pressed = false;
    }
    const int x = app.pointer.x, y = app.pointer.y;
    const bool overCanvas = onScreen(app.pointer) && y < kToolbarTop;
    const bool zoomTool = app.tools.current == TOOL_ZOOM;
    if (button == SDL_BUTTON_LEFT) {
        app.desktop.mouseTouchDown = false;
        if (zoomTool) zoomClick(app, true, overCanvas, x, y);
    } else if (button == SDL_BUTTON_RIGHT) {
        app.pointer.rightHeld = false;
        zoomClick(app, false, zoomTool && overCanvas, x, y);
    }
}

// The desktop keys that stand for console buttons. A button's first row
// names its key in the program's own texts.
struct KeyButton {
    SDLKey key;
    int button;
    const char* name;
};
const KeyButton kKeyButtons[] = {
    {SDLK_w, BTN_UP, "w"},
    {SDLK_a, BTN_LEFT, "a"},
    {SDLK_s, BTN_DOWN, "s"},
    {SDLK_d, BTN_RIGHT, "d"},
    {SDLK_RETURN, BTN_START, "Return"},
    {SDLK_TAB, BTN_SELECT, "Tab"},
    {SDLK_q, BTN_L, "q"},
    {SDLK_e, BTN_R, "e"},
    {SDLK_SPACE, BTN_A, "space"},
    {SDLK_b, BTN_B, "b"},
    {SDLK_x, BTN_X, "x"},
    {SDLK_y, BTN_Y, "y"},
    {SDLK_PLUS, BTN_VOLUP, "+"},
    {SDLK_EQUALS, BTN_VOLUP, "="},
    {SDLK_KP_PLUS, BTN_VOLUP, "keypad +"},
    {SDLK_MINUS, BTN_VOLDOWN, "-"},
    {SDLK_KP_MINUS, BTN_VOLDOWN, "keypad −"},
};

// Desktop key that stands for a console button, or -1.
int buttonForKey(SDLKey key) {
    for (const KeyButton& k : kKeyButtons)
        if (k.key == key) return k.button;
    return -1;
}

void handleConsoleEvent(Application& app, const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYBUTTONDOWN: joyButtonDown(app, event.jbutton.button); break;
        case SDL_JOYBUTTONUP: joyButtonUp(app, event.jbutton.button); break;
        case SDL_KEYDOWN: keyDown(app, event.key.keysym.sym); break;
        case SDL_MOUSEBUTTONDOWN: mouseDown(app, event.button); break;
        case SDL_MOUSEBUTTONUP: mouseUp(app, event.button); break;
        case SDL_MOUSEMOTION:
            if (app.desktop.drag.active) dragView(app, trueEventPoint());
            break;
        case SDL_QUIT: app.overlays.requestQuit(); break;
        default: break;
    }
}

// A hat change becomes releases of the directions let go, then presses of
// the new ones.
void hatMotion(Application& app, Uint8 value) {
    static const struct { Uint8 bit; int button; } kHat[] = {
        {SDL_HAT_UP, BTN_UP}, {SDL_HAT_DOWN, BTN_DOWN},
        {SDL_HAT_LEFT, BTN_LEFT}, {SDL_HAT_RIGHT, BTN_RIGHT}};
    Uint8 before = app.desktop.hat;
    app.desktop.hat = value;
    for (const auto& h : kHat)
        if ((before & h.bit) && !(value & h.bit))
            handleConsoleEvent(app, consoleButtonEvent(h.button, false));
    for (const auto& h : kHat)
        if (!(before & h.bit) && (value & h.bit))
            handleConsoleEvent(app, consoleButtonEvent(h.button, true));
}

}  // namespace

void pressPen(Application& app) {
    PointerState& p = app.pointer;
    p.pressed = true;
    p.pressBegan = true;
    p.pressX = p.x;
    p.pressY = p.y;
    p.byButton = false;
    if (app.overlays.any()) p.origin = PressOrigin::Overlay;
    else if (!onScreen(p)) p.origin = PressOrigin::None;  // the border around a full-screen picture
    else if (app.modes.toolbarShown && p.y >= kToolbarTop) p.origin = PressOrigin::Toolbar;
    else p.origin = PressOrigin::Canvas;
}

SDL_Event consoleButtonEvent(int button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.type = e.type;
    e.jbutton.which = 0;
    e.jbutton.button = static_cast<Uint8>(button);
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

bool translateDesktopEvent(const SDL_Event& event, SDL_Event& translated) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    int button = buttonForKey(event.key.keysym.sym);
    if (button < 0) return false;
    translated = consoleButtonEvent(button, event.type == SDL_KEYDOWN);
    return true;
}

namespace {

// Desktops: where the mouse is, for the names of what it rests on.
void followMouse(DesktopStandIns& desktop, const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            desktop.mouseIn = true;
            desktop.mouseX = event.motion.x;
            desktop.mouseY = event.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            desktop.mouseIn = true;
            desktop.mouseX = event.button.x;
            desktop.mouseY = event.button.y;
            break;
        case SDL_ACTIVEEVENT:
            if ((event.active.state & SDL_APPMOUSEFOCUS) && !event.active.gain) desktop.mouseIn = false;
            break;
        default: break;
    }
}

}  // namespace

void handleEvent(Application& app, const SDL_Event& event) {
    if (!consoleBuild()) followMouse(app.desktop, event);
    if (helpCardTakes(app, event)) return;
    if (!consoleBuild()) {
        // Shift held: shapes keep to squares, circles and 45 degrees.
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            const SDL_keysym& key = event.key.keysym;
            if (key.sym == SDLK_LSHIFT || key.sym == SDLK_RSHIFT)
                app.pointer.constrain = event.type == SDL_KEYDOWN;
            else
                app.pointer.constrain = (key.mod & KMOD_SHIFT) != 0;
        }
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            const SDLKey sym = event.key.keysym.sym;
            const bool known = sym > SDLK_UNKNOWN && sym < SDLK_LAST;
            if (event.type == SDL_KEYDOWN) {
                const bool taken = ctrlChord(app, event.key.keysym);
                // A release missed (the window lost the keyboard) is forgotten
                // at the key's next plain press.
                if (known) app.desktop.ctrlTaken.set(sym, taken);
                if (taken) return;
                if (helpKey(event.key.keysym)) {
                    openHelpCard(app);
                    return;
                }
            } else if (known && app.desktop.ctrlTaken.test(sym)) {
                app.desktop.ctrlTaken.reset(sym);
                return;
            }
        }
        switchDeviceFor(app, event);
        SDL_Event translated;
        if (translateDesktopEvent(event, translated)) {
            handleConsoleEvent(app, translated);
            return;
        }
        if (event.type == SDL_JOYHATMOTION) {
            if (event.jhat.which == 0 && event.jhat.hat == 0) hatMotion(app, event.jhat.value);
            return;
        }
    }
    handleConsoleEvent(app, event);
}

bool switchDeviceFor(Application& app, const SDL_Event& event) {
    if (consoleBuild() || !platform().mouseAsTouch) return false;
    bool wanted = false;  // the mode the event asks for differs from the one in force
    switch (event.type) {
        case SDL_MOUSEMOTION: wanted = !app.modes.f200; break;
        case SDL_MOUSEBUTTONDOWN: wanted = !app.modes.f200 && !wheelButton(event.button.button); break;
        case SDL_KEYDOWN: {
            const int button = buttonForKey(event.key.keysym.sym);
            wanted = app.modes.f200 && (button == BTN_UP || button == BTN_DOWN ||
                                        button == BTN_LEFT || button == BTN_RIGHT);
            break;
        }
        case SDL_JOYHATMOTION:
            // A direction newly pressed on the gamepad's D-pad.
            wanted = app.modes.f200 && event.jhat.which == 0 && event.jhat.hat == 0 &&
                     (event.jhat.value & ~app.desktop.hat) != 0;
            break;
        default: break;
    }
    if (wanted) {
        // The mouse resting over the window as the program starts moves in
        // at once: it takes the pointer quietly, leaving the start's message
        // (the welcome, a recovered picture) to be read.
        const bool quiet = event.type == SDL_MOUSEMOTION && app.status.fromStart &&
                           app.status.visible && !app.status.expired();
        const std::string shown = app.status.text;
        switchControlMode(app);
        if (quiet) {
            app.status.text = shown;
            app.status.fromStart = true;
        }
    }
    return wanted;
}

void updatePointer(Application& app) {
    PointerState& pointer = app.pointer;
    if (app.modes.f200) {
        std::optional<PenReading> first = readPen(app);
        const bool down = first && first->down;
        std::optional<PenReading> second = readPen(app);
        if (second) pointer.x = second->x;
        std::optional<PenReading> third = readPen(app);
        if (third) pointer.y = third->y;
        // The pen touching down is a press, where it touched.
        if (!down) pointer.pressed = false;
        else if (!pointer.pressed) pressPen(app);
        return;
    }
    DPad& dpad = app.dpad;
    if (dpad.down) {
        pointer.y += dpad.speed;
        accelerate(dpad);
    } else if (dpad.up) {
        pointer.y -= dpad.speed;
        accelerate(dpad);
    }
    if (dpad.left) {
        pointer.x -= dpad.speed;
        accelerate(dpad);
    } else if (dpad.right) {
        pointer.x += dpad.speed;
        accelerate(dpad);
    }
    if (!dpad.up && !dpad.down && !dpad.left && !dpad.right) {
        dpad.accelTimer.reset();
        dpad.speed = 1;
    }
    if (dpad.speed > 9) dpad.speed = 10;
}

SDL_Rect pointerArea(const PointerShown& pointer) {
    // The arrow is 16 pixels square; a 10-pixel icon turned by any angle
    // fits in 15.
    return Engine::makeRect(pointer.x, pointer.y, 16, 16);
}

void drawPointer(Engine& engine, const PointerShown& pointer) {
    if (pointer.tool < 0) {
        // The arrow: the picture's point (4, 1) lies on the pointer.
        engine.drawImage("cursor", Engine::makeRect(4, 1, 16, 16),
                         Engine::makeRect(pointer.x, pointer.y, 16, 16), 255, 0.0);
        return;
    }
    if (!isTool(pointer.tool) || pointer.icon == nullptr) return;
    engine.drawImage(pointer.icon, Engine::makeRect(0, 0, 10, 10),
                     Engine::makeRect(pointer.x, pointer.y, 10, 10), 255,
                     toolRow(pointer.tool).pointerAngle);
}

const char* desktopKeyName(int button) {
    for (const KeyButton& k : kKeyButtons)
        if (k.button == button) return k.name;
    return "";
}

const char* shortcutName(Shortcut shortcut) {
    for (const CtrlChordRow& c : kCtrlChords)
        if (c.shortcut == shortcut) return c.name;
    return "";
}

std::vector<std::string> desktopKeyNames() {
    std::vector<std::string> names;
    for (const KeyButton& k : kKeyButtons) names.push_back(k.name);
    for (const CtrlChordRow& c : kCtrlChords) names.push_back(c.name);
    return names;
}

std::string modeMessage(const std::string& text, bool desktop) {
    if (!desktop) return text;
    const std::string volKeys = std::string(desktopKeyName(BTN_VOLUP)) + "/" + desktopKeyName(BTN_VOLDOWN);
    const std::string directions = std::string(desktopKeyName(BTN_UP)) + " " + desktopKeyName(BTN_LEFT) +
                                   " " + desktopKeyName(BTN_DOWN) + " " + desktopKeyName(BTN_RIGHT);
    // Each message of a control mode, and what desktops add to it.
    const struct {
        const char* text;
        std::string words;
    } kWords[] = {
        {"F200 mode.", "The mouse is the pen."},
        {"F100 mode.", directions + " move the pointer."},
        {"Volume mode.", volKeys + " set the music volume."},
        {"Pentype mode.", volKeys + " change the pen shape."},
        {"Tool size mode.", volKeys + " change the tool size."},
        {"Image saving mode.", volKeys + " switch PNG/BMP."},
        {"Scrolling mode.", directions + " scroll the view."},
        {"Hide toolbar.", std::string(desktopKeyName(BTN_Y)) + " shows it again."},
    };
    for (const auto& w : kWords)
        if (text == w.text) return text + " " + w.words;
    return text;
}

std::string modeMessage(const std::string& text) { return modeMessage(text, !consoleBuild()); }
