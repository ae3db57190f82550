// The event dispatch: each event, desktop stand-ins read as console buttons,
// offered to the overlay in front, then the tool in use (its row's hooks),
// then the shell's own shortcuts; and the pointer's update each pass.
#include "app/controls.h"

#include <climits>
#include <optional>

#include "app/application.h"
#include "app/control_modes.h"
#include "app/dialogs.h"
#include "app/dpad.h"
#include "app/help_card.h"
#include "app/tool_input.h"
#include "app/toolbar.h"
#include "app/view_controls.h"
#include "engine/platform.h"
#include "paint/colours.h"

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

void toggleColourSlot(Application& app) {
    toggleColour(app.pen);
    app.showStatus(app.pen.activeColour == 2 ? "Second color selected." : "First color selected.");
}

// Whether the mouse stands in for the touchscreen now.
bool mouseIsTouch(const Application& app) {
    return app.modes.touchPointer && !app.touch.touchOpen() && !consoleBuild() && platform().mouseAsTouch;
}

void joyButtonDown(Application& app, int button) {
    HelpCardState& card = app.helpCard;
    if (button == BTN_L) card.lHeld = true;
    if (button == BTN_R) card.rHeld = true;
    if (overlayTakesButton(app, button)) return;
    switch (button) {
        case BTN_UP: pressDirection(app, app.dpad.up, 0, -40); break;
        case BTN_DOWN: pressDirection(app, app.dpad.down, 0, 40); break;
        case BTN_LEFT: pressDirection(app, app.dpad.left, -40, 0); break;
        case BTN_RIGHT: pressDirection(app, app.dpad.right, 40, 0); break;
        case BTN_START: app.overlays.requestQuit(); break;
        case BTN_SELECT: toggleColourSlot(app); break;
        case BTN_L: if (app.slot.id < INT_MAX) app.slot.id += 1; break;
        case BTN_R: if (app.slot.id > 0) app.slot.id -= 1; break;
        case BTN_A:
            if (app.modes.touchPointer) {
                app.modes.toolbarShown = !app.modes.toolbarShown;
                break;
            }
            pressPen(app);
            app.pointer.byButton = true;
            break;
        case BTN_X: if (!toolTakesButton(app, ToolButton::X)) nextVolMode(app); break;
        case BTN_Y: if (!toolTakesButton(app, ToolButton::Y)) nextViewMode(app); break;
        case BTN_VOLUP: volumeAction(app, 1); break;
        case BTN_VOLDOWN: volumeAction(app, -1); break;
        default: break;
    }
    // L and R held together: each has done what it does, then the help card opens.
    if ((button == BTN_L || button == BTN_R) && card.lHeld && card.rHeld && !app.overlays.any())
        openHelpCard(app);
}

void joyButtonUp(Application& app, int button) {
    const bool touchPointer = app.modes.touchPointer;
    if (button == BTN_L) app.helpCard.lHeld = false;
    if (button == BTN_R) app.helpCard.rHeld = false;
    if (overlayTakesButtonUp(app, button)) return;
    switch (button) {
        case BTN_UP: if (!touchPointer) app.dpad.up = false; break;
        case BTN_DOWN: if (!touchPointer) app.dpad.down = false; break;
        case BTN_LEFT: if (!touchPointer) app.dpad.left = false; break;
        case BTN_RIGHT: if (!touchPointer) app.dpad.right = false; break;
        case BTN_L:
        case BTN_R: app.newImage.widthStep = SizeStep::None; break;
        case BTN_VOLUP:
        case BTN_VOLDOWN: app.newImage.heightStep = SizeStep::None; break;
        case BTN_A: if (!touchPointer) app.pointer.pressed = false; break;
        case BTN_B: switchControlMode(app); break;
        default: break;
    }
}

// A desktop key that stands for no console button.
void keyDown(Application& app, SDLKey key) {
    if (overlayTakesKey(app, key)) return;
    bool zoomed = app.document.canvas.zoom > 1.0;
    switch (key) {
        case SDLK_ESCAPE:
            // On desktops Escape first takes in what the tool holds
            // unfinished (a shape being drawn).
            if (consoleBuild() || !cancelTool(app)) app.overlays.requestQuit();
            break;
        case SDLK_0: if (app.slot.id < INT_MAX) app.slot.id += 1; break;
        case SDLK_1: if (app.slot.id > 0) app.slot.id -= 1; break;
        case SDLK_u: moveInHistory(app, HistoryMove::Toggle); break;
        case SDLK_UP: if (zoomed) app.document.canvas.scrollBy(0, -40); break;
        case SDLK_DOWN: if (zoomed) app.document.canvas.scrollBy(0, 40); break;
        case SDLK_RIGHT: if (zoomed) app.document.canvas.scrollBy(40, 0); break;
        case SDLK_LEFT: if (zoomed) app.document.canvas.scrollBy(-40, 0); break;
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

void mouseDown(Application& app, const SDL_MouseButtonEvent& e) {
    const int button = e.button;
    if (wheelButton(button)) {
        // A notch acts at once (its release follows in the same breath)
        // where the mouse is, never under an overlay but as the overlay's
        // own.
        const bool up = button == SDL_BUTTON_WHEELUP;
        if (!overlayTakesWheel(app, up) && !consoleBuild()) wheelNotch(app, up, e.x, e.y);
        return;
    }
    if (button == SDL_BUTTON_MIDDLE) {
        if (consoleBuild()) return;
        beginViewDrag(app, app.input.trueEventPoint());
        return;
    }
    // Standing in for the touchscreen, the press lands where the button went
    // down, even off the screen (where it paints nothing).
    if (mouseIsTouch(app)) {
        const ScreenPoint at = app.input.trueEventPoint();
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
        endViewDrag(app, app.input.trueEventPoint());
        return;
    }
    // Standing in for the touchscreen, the left button lifts the pen at the
    // next reading, as the touchscreen does: the pass that sees the release
    // still paints to where the mouse let go, which the last reading may not
    // have seen yet.
    if (button == SDL_BUTTON_LEFT && mouseIsTouch(app)) {
        const ScreenPoint at = app.input.trueEventPoint();
        app.pointer.x = at.x;
        app.pointer.y = at.y;
    } else {
        app.pointer.pressed = false;
    }
    const bool overCanvas = onScreen(app.pointer) && app.pointer.y < kToolbarTop;
    const ToolClick click{button == SDL_BUTTON_RIGHT, app.pointer.x, app.pointer.y, overCanvas};
    if (button == SDL_BUTTON_LEFT) {
        app.desktop.mouseTouchDown = false;
        toolTakesClick(app, click);
    } else if (button == SDL_BUTTON_RIGHT) {
        app.pointer.rightHeld = false;
        // The right button let go at zoom 1, whatever the tool: the view
        // goes back to the top left.
        if (!toolTakesClick(app, click) && app.document.canvas.zoom == 1.0) app.document.canvas.resetScroll();
    }
}

void handleConsoleEvent(Application& app, const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYBUTTONDOWN: joyButtonDown(app, event.jbutton.button); break;
        case SDL_JOYBUTTONUP: joyButtonUp(app, event.jbutton.button); break;
        case SDL_KEYDOWN: keyDown(app, event.key.keysym.sym); break;
        case SDL_MOUSEBUTTONDOWN: mouseDown(app, event.button); break;
        case SDL_MOUSEBUTTONUP: mouseUp(app, event.button); break;
        case SDL_MOUSEMOTION:
            if (app.desktop.drag.active) dragView(app, app.input.trueEventPoint());
            break;
        case SDL_QUIT: app.overlays.requestQuit(); break;
        default: break;
    }
}

// A hat change becomes releases of the directions let go, then presses of
// the new ones.
void hatMotion(Application& app, Uint8 value) {
    SDL_Event events[8];
    const int n = hatEvents(app.desktop.hat, value, events);
    app.desktop.hat = value;
    for (int i = 0; i < n; ++i) handleConsoleEvent(app, events[i]);
}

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

void updatePointer(Application& app) {
    PointerState& pointer = app.pointer;
    if (app.modes.touchPointer) {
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
    moveByDPad(app.dpad, pointer);
}
