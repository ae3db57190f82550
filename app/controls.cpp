// Input mapping and control modes: the pointer (D-pad with acceleration, or
// the touchscreen), the console buttons, keys, mouse buttons and the window's
// close request, and the pointer pictures. On desktops, keys and a gamepad's
// hat stand in for the console's buttons, and the mouse for its touchscreen.
#include "app/controls.h"

#include <climits>
#include <optional>

#include "app/application.h"
#include "engine/format.h"
#include "engine/platform.h"
#include "imagefiles/slots.h"
#include "paint/colours.h"
#include "paint/undo.h"

namespace {

constexpr int kToolbarTop = 213;

bool pencilOrEraser(const Application& app) {
    return app.currentTool == TOOL_PENCIL || app.currentTool == TOOL_ERASER;
}

// The touchscreen in F200 mode: the device when it is open, otherwise (on a
// desktop) the mouse, pen down while its left button is held.
std::optional<TouchSample> readPen(Application& app) {
    if (app.touch.touchOpen()) {
        TouchSample* s = app.touch.readTouch();
        if (s == nullptr) return std::nullopt;
        return *s;
    }
    if (consoleBuild() || !platform().mouseAsTouch) return std::nullopt;
    TouchSample s;
    int x = app.touch.getMouseX();
    int y = app.touch.getMouseY();
    s.x = static_cast<Uint16>(x < 0 ? 0 : (x > 319 ? 319 : x));
    s.y = static_cast<Uint16>(y < 0 ? 0 : (y > 239 ? 239 : y));
    s.down = app.mouseTouchDown ? 1 : 0;
    return s;
}

void accelerate(Application& app) {
    if (app.accelTimer.elapsed() >= app.cursorSpeedTime) {
        app.accelTimer.reset();
        app.pointerSpeed += 1;
    }
}

void clearDirections(Application& app) {
    app.upHeld = app.downHeld = app.leftHeld = app.rightHeld = false;
}

void showPenType(Application& app) {
    switch (app.pen.penType) {
        case 0: app.showStatus("Pixel/Box mode."); app.pen.boxFilled = true; break;
        case 1: app.showStatus("Circle mode."); app.pen.circleFilled = true; break;
        case 2: app.showStatus("Circle no filling mode."); app.pen.circleFilled = false; break;
        default: app.showStatus("Box no filling mode."); app.pen.boxFilled = false; break;
    }
}

// Grows or shrinks a size by one and shows it; a decrease below 1 is refused
// without a message. The pencil box's height moves with its width.
void stepSize(Application& app, int& size, int step, const char* label, int* follower = nullptr) {
    if (step < 0 && size <= 1) return;
    size += step;
    if (follower) *follower += step;
    app.showStatus(label + toString(size));
}

void changeToolSize(Application& app, int step) {
    PenSettings& pen = app.pen;
    switch (app.currentTool) {
        case TOOL_PENCIL:
            if (pen.penType == 0 || pen.penType == 3)
                stepSize(app, pen.boxWidth, step, "Pen size: ", &pen.boxHeight);
            else
                stepSize(app, pen.circleRadius, step, "Circle size: ");
            break;
        case TOOL_ERASER: stepSize(app, pen.eraserSize, step, "Eraser size: "); break;
        case TOOL_AIRBRUSH: stepSize(app, pen.airbrushSize, step, "Airbrush size: "); break;
        default: break;
    }
}

void toggleFormat(Application& app) {
    if (!app.pngFormat) {
        app.pngFormat = true;
        app.showStatus("Mirsel will load/save in PNG now.");
    } else {
        app.pngFormat = false;
        app.showStatus("Mirsel will load/save in BMP now.");
    }
}

// VOL+ (step 1) or VOL- (step -1) outside the new-image dialog.
void volumeAction(Application& app, int step) {
    if (app.volumeMode) {
        if (step > 0 && app.musicVolume < 100) app.musicVolume += 1;
        if (step < 0 && app.musicVolume > 0) app.musicVolume -= 1;
        if (app.sound) app.sound->setMusicVolume(static_cast<int16_t>(app.musicVolume));
        app.showStatus("Music volume: " + toString(app.musicVolume));
    } else if (app.pentypeMode) {
        app.pen.penType = step > 0 ? (app.pen.penType + 1) % 4
                                   : (app.pen.penType == 0 ? 3 : app.pen.penType - 1);
        showPenType(app);
    } else if (app.toolSizeMode) {
        changeToolSize(app, step);
    } else {
        toggleFormat(app);
    }
}

void xButton(Application& app) {
    if (app.currentTool == TOOL_ZOOM && app.canvas.zoom > 1.0) {
        app.canvas.zoomOut();
        app.showStatus("Zoom-");
        if (app.canvas.zoom == 1.0) app.canvas.recentre();
        return;
    }
    if (app.imageSavingMode) {
        app.imageSavingMode = false;
        app.volumeMode = true;
        app.showStatus("Volume mode.");
    } else if (app.volumeMode) {
        app.volumeMode = false;
        app.pentypeMode = true;
        app.showStatus("Pentype mode.");
    } else if (app.pentypeMode) {
        app.pentypeMode = false;
        app.toolSizeMode = true;
        app.showStatus("Tool size mode.");
    } else {
        app.toolSizeMode = false;
        app.imageSavingMode = true;
        app.showStatus("Image saving mode.");
    }
}

void yButton(Application& app) {
    if (app.currentTool == TOOL_ZOOM) {
        app.canvas.zoomIn();
        app.showStatus("Zoom+");
    }
    if (app.f200Mode || app.currentTool == TOOL_ZOOM) return;
    if (!app.scrollingMode && app.toolbarShown) {
        app.scrollingMode = true;
        app.showStatus("Scrolling mode.");
    } else if (app.scrollingMode && app.toolbarShown) {
        app.scrollingMode = false;
        app.toolbarShown = false;
        app.showStatus("Hide toolbar.");
    } else if (!app.scrollingMode && !app.toolbarShown) {
        app.toolbarShown = true;
        app.scrollingMode = false;
        app.showStatus("Show toolbar & pointer mode.");
    }
}

void switchControlMode(Application& app) {
    if (app.f200Mode) {
        app.showStatus("F100 mode.");
        app.f200Mode = false;
        app.touch.closeTouch();
        clearDirections(app);
        app.pointerX = 0;
        app.pointerY = 0;
    } else {
        app.showStatus("F200 mode.");
        app.f200Mode = true;
        app.touch.openTouch();
        clearDirections(app);
    }
}

void direction(Application& app, bool& held, int dx, int dy) {
    if (app.f200Mode || app.scrollingMode) app.canvas.scrollBy(dx, dy);
    else held = true;
}

void joyButtonDown(Application& app, int button) {
    switch (button) {
        case BTN_UP: direction(app, app.upHeld, 0, -40); break;
        case BTN_DOWN: direction(app, app.downHeld, 0, 40); break;
        case BTN_LEFT: direction(app, app.leftHeld, -40, 0); break;
        case BTN_RIGHT: direction(app, app.rightHeld, 40, 0); break;
        case BTN_START: app.quitConfirmOpen = true; break;
        case BTN_SELECT: toggleSlot(app); break;
        case BTN_L:
            if (app.newImageDialogOpen) app.widthAdjust = 2;
            else if (app.slotId < INT_MAX) app.slotId += 1;
            break;
        case BTN_R:
            if (app.newImageDialogOpen) app.widthAdjust = 1;
            else if (app.slotId > 0) app.slotId -= 1;
            break;
        case BTN_A:
            if (app.f200Mode) {
                app.toolbarShown = !app.toolbarShown;
                break;
            }
            app.paintPressed = true;
            if ((!app.toolbarShown || app.pointerY < kToolbarTop) && app.undoTimer.elapsed() >= 400) {
                app.undoTimer.reset();
                takeBackup(app.canvas, app.canvas.surface);
            }
            break;
        case BTN_X: xButton(app); break;
        case BTN_Y: yButton(app); break;
        case BTN_VOLUP:
            if (app.newImageDialogOpen) app.heightAdjust = 2;
            else volumeAction(app, 1);
            break;
        case BTN_VOLDOWN:
            if (app.newImageDialogOpen) app.heightAdjust = 1;
            else volumeAction(app, -1);
            break;
        default: break;
    }
}

void joyButtonUp(Application& app, int button) {
    switch (button) {
        case BTN_UP: if (!app.f200Mode) app.upHeld = false; break;
        case BTN_DOWN: if (!app.f200Mode) app.downHeld = false; break;
        case BTN_LEFT: if (!app.f200Mode) app.leftHeld = false; break;
        case BTN_RIGHT: if (!app.f200Mode) app.rightHeld = false; break;
        case BTN_L:
        case BTN_R: app.widthAdjust = 0; break;
        case BTN_VOLUP:
        case BTN_VOLDOWN: app.heightAdjust = 0; break;
        case BTN_A: if (!app.f200Mode) app.paintPressed = false; break;
        case BTN_B: switchControlMode(app); break;
        default: break;
    }
}

void keyDown(Application& app, SDLKey key) {
    bool zoomed = app.canvas.zoom > 1.0;
    switch (key) {
        case SDLK_ESCAPE: app.quitConfirmOpen = true; break;
        case SDLK_0: if (app.slotId < INT_MAX) app.slotId += 1; break;
        case SDLK_1: if (app.slotId > 0) app.slotId -= 1; break;
        case SDLK_u: undo(app); break;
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

void mouseDown(Application& app, int button) {
    app.paintPressed = true;
    if (app.pointerY < kToolbarTop && pencilOrEraser(app)) takeBackup(app.canvas, app.canvas.surface);
    if (button == SDL_BUTTON_RIGHT) app.rightButtonHeld = true;
    if (button == SDL_BUTTON_LEFT) app.mouseTouchDown = true;
}

void mouseUp(Application& app, int button) {
    app.paintPressed = false;
    if (button == SDL_BUTTON_LEFT) {
        app.mouseTouchDown = false;
        if (app.currentTool == TOOL_ZOOM && app.pointerY < kToolbarTop) app.canvas.zoomIn();
    } else if (button == SDL_BUTTON_RIGHT) {
        app.rightButtonHeld = false;
        if (app.currentTool == TOOL_ZOOM && app.canvas.zoom > 1.0 && app.pointerY < kToolbarTop)
            app.canvas.zoomOut();
        if (app.canvas.zoom == 1.0) app.canvas.resetScroll();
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
        case SDL_MOUSEBUTTONDOWN: mouseDown(app, event.button.button); break;
        case SDL_MOUSEBUTTONUP: mouseUp(app, event.button.button); break;
        case SDL_QUIT: app.quitConfirmOpen = true; break;
        default: break;
    }
}

// A hat change becomes releases of the directions let go, then presses of
// the new ones.
void hatMotion(Application& app, Uint8 value) {
    static const struct { Uint8 bit; int button; } kHat[] = {
        {SDL_HAT_UP, BTN_UP}, {SDL_HAT_DOWN, BTN_DOWN},
        {SDL_HAT_LEFT, BTN_LEFT}, {SDL_HAT_RIGHT, BTN_RIGHT}};
    Uint8 before = app.hatState;
    app.hatState = value;
    for (const auto& h : kHat)
        if ((before & h.bit) && !(value & h.bit))
            handleConsoleEvent(app, consoleButtonEvent(h.button, false));
    for (const auto& h : kHat)
        if (!(before & h.bit) && (value & h.bit))
            handleConsoleEvent(app, consoleButtonEvent(h.button, true));
}

}  // namespace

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
    if (app.f200Mode) {
        std::optional<TouchSample> first = readPen(app);
        if (!first || first->down == 0) {
            app.paintPressed = false;
        } else {
            if (app.pointerY < kToolbarTop && pencilOrEraser(app) && app.undoTimer.elapsed() >= 4000) {
                app.undoTimer.reset();
                takeBackup(app.canvas, app.canvas.surface);
            }
            app.paintPressed = true;
        }
        std::optional<TouchSample> second = readPen(app);
        if (second) app.pointerX = second->x;
        std::optional<TouchSample> third = readPen(app);
        if (third) app.pointerY = third->y;
        return;
    }
    if (app.downHeld) {
        app.pointerY += app.pointerSpeed;
        accelerate(app);
    } else if (app.upHeld) {
        app.pointerY -= app.pointerSpeed;
        accelerate(app);
    }
    if (app.leftHeld) {
        app.pointerX -= app.pointerSpeed;
        accelerate(app);
    } else if (app.rightHeld) {
        app.pointerX += app.pointerSpeed;
        accelerate(app);
    }
    if (!app.upHeld && !app.downHeld && !app.leftHeld && !app.rightHeld) {
        app.accelTimer.reset();
        app.pointerSpeed = 1;
    }
    if (app.pointerSpeed > 9) app.pointerSpeed = 10;
}

void drawPointer(Application& app) {
    if (app.currentTool < 0 || app.currentTool >= static_cast<int>(app.toolList.size())) return;
    double angle = (app.currentTool == TOOL_ZOOM || app.currentTool == TOOL_FILL) ? 0.0 : 90.0;
    app.engine->drawImage(app.toolList[app.currentTool].name, Engine::makeRect(0, 0, 10, 10),
                          Engine::makeRect(app.pointerX, app.pointerY, 10, 10), 255, angle);
}

void drawArrowPointer(Application& app) {
    app.engine->drawImage("cursor", Engine::makeRect(4, 1, 16, 16),
                          Engine::makeRect(app.pointerX, app.pointerY, 16, 16), 255, 0.0);
}
