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

// Grows or shrinks the current tool's size by one and shows it; a decrease
// below 1 is refused without a message. Tools without a size ignore it.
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

void toggleColourSlot(Application& app) {
    toggleSlot(app.pen);
    app.showStatus(app.pen.activeSlot == 2 ? "Second color selected." : "First color selected.");
}

void toggleFormat(Application& app) {
    SlotChoice& slot = app.slot;
    slot.format = slot.format == PictureFormat::Png ? PictureFormat::Bmp : PictureFormat::Png;
    app.showStatus(std::string("Mirsel will load/save in ") + pictureWriter(slot.format).name + " now.");
}

// VOL+ (step 1) or VOL- (step -1) outside the new-image dialog.
void volumeAction(Application& app, int step) {
    switch (app.modes.vol) {
        case VolMode::Volume:
            app.showStatus(app.jukebox.stepVolume(step, app.sound.get()));
            break;
        case VolMode::PenShape:
            // With the shapes tool: its figure.
            if (app.tools.current == TOOL_SHAPES) {
                stepShapeKind(app.pen, step);
                app.showStatus(shapeMessage(app.pen.shapeKind));
                break;
            }
            stepPenShape(app.pen, step);
            app.showStatus(penShapeMessage(app.pen.shape));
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
    app.showStatus(step.message);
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
        app.showStatus("Scrolling mode.");
    } else if (m.scrolling && m.toolbarShown) {
        m.scrolling = false;
        m.toolbarShown = false;
        app.showStatus("Hide toolbar.");
    } else if (!m.scrolling && !m.toolbarShown) {
        m.toolbarShown = true;
        m.scrolling = false;
        app.showStatus("Show toolbar & pointer mode.");
    }
}

void switchControlMode(Application& app) {
    if (app.modes.f200) {
        app.showStatus("F100 mode.");
        app.modes.f200 = false;
        app.touch.closeTouch();
        clearDirections(app.dpad);
        app.pointer.pressed = false;  // the touchscreen's pen is read no more
        app.pointer.x = 0;
        app.pointer.y = 0;
    } else {
        app.showStatus("F200 mode.");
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

// The desktop's Ctrl chords: Ctrl+Z steps back, Ctrl+Y and Ctrl+Shift+Z
// forward, Ctrl+S saves to the picture's own file (or the current slot) and
// Ctrl+O loads the slot, as the toolbar's buttons do; Ctrl+Shift+S saves
// under a new name. Any other key pressed with Ctrl does nothing: Ctrl+A
// is no D-pad left and Ctrl+Plus no VOL+. True when the key press is taken.
bool ctrlChord(Application& app, const SDL_keysym& key) {
    if ((key.mod & KMOD_CTRL) == 0 || modifierKey(key.sym)) return false;
    switch (key.sym) {
        case SDLK_z:
            moveInHistory(app, (key.mod & KMOD_SHIFT) ? HistoryMove::Forward : HistoryMove::Back);
            return true;
        case SDLK_y: moveInHistory(app, HistoryMove::Forward); return true;
        // As the buttons, not while a dialog is in front.
        case SDLK_s:
            if (app.overlays.any()) return true;
            if (key.mod & KMOD_SHIFT)
                savePictureAsNew(app, galleryFolder(app));
            else
                saveToOwnFile(app);
            return true;
        case SDLK_o: toggleGallery(app); return true;
        default: return true;
    }
}

// Mouse wheel notches arrive as presses of these buttons; they are no pen.
bool wheelButton(int button) { return button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN; }

// The zoom tool's mouse clicks, also the wheel's notches on a desktop: in
// zooms in over the canvas; out zooms out over the canvas while zoomed, and
// at zoom 1 the view goes back to the top left wherever the click was.
void zoomClick(Application& app, bool in, bool overCanvas) {
    if (in) {
        if (overCanvas) app.canvas.zoomIn();
        return;
    }
    if (app.canvas.zoom > 1.0 && overCanvas) app.canvas.zoomOut();
    if (app.canvas.zoom == 1.0) app.canvas.resetScroll();
}

void joyButtonDown(Application& app, int button) {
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
}

void joyButtonUp(Application& app, int button) {
    const bool f200 = app.modes.f200;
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
        // A notch acts at once (its release follows in the same breath) where
        // the mouse is, never under an overlay or on the toolbar.
        if (app.overlays.is(Overlay::Gallery)) galleryWheel(app, button == SDL_BUTTON_WHEELUP);
        else if (!consoleBuild() && !app.overlays.any())
            zoomClick(app, button == SDL_BUTTON_WHEELUP, e.y < kToolbarTop);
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
    const bool overCanvas = onScreen(app.pointer) && app.pointer.y < kToolbarTop;
    const bool zoomTool = app.tools.current == TOOL_ZOOM;
    if (button == SDL_BUTTON_LEFT) {
        app.desktop.mouseTouchDown = false;
        if (zoomTool) zoomClick(app, true, overCanvas);
    } else if (button == SDL_BUTTON_RIGHT) {
        app.pointer.rightHeld = false;
        zoomClick(app, false, zoomTool && overCanvas);
    }
}

// Desktop key that stands for a console button, or -1.
int buttonForKey(SDLKey key) {
    switch (key) {
        case SDLK_w: return BTN_UP;
        case SDLK_a: return BTN_LEFT;
        case SDLK_s: return BTN_DOWN;
        case SDLK_d: return BTN_RIGHT;
        case SDLK_RETURN: return BTN_START;
        case SDLK_TAB: return BTN_SELECT;
        case SDLK_q: return BTN_L;
        case SDLK_e: return BTN_R;
        case SDLK_SPACE: return BTN_A;
        case SDLK_b: return BTN_B;
        case SDLK_x: return BTN_X;
        case SDLK_y: return BTN_Y;
        case SDLK_EQUALS:
        case SDLK_PLUS:
        case SDLK_KP_PLUS: return BTN_VOLUP;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: return BTN_VOLDOWN;
        default: return -1;
    }
}

void handleConsoleEvent(Application& app, const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYBUTTONDOWN: joyButtonDown(app, event.jbutton.button); break;
        case SDL_JOYBUTTONUP: joyButtonUp(app, event.jbutton.button); break;
        case SDL_KEYDOWN: keyDown(app, event.key.keysym.sym); break;
        case SDL_MOUSEBUTTONDOWN: mouseDown(app, event.button); break;
        case SDL_MOUSEBUTTONUP: mouseUp(app, event.button); break;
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

void handleEvent(Application& app, const SDL_Event& event) {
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
