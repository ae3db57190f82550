// The control modes: the VOL modes and their actions, the view modes of Y,
// F100/F200 and the desktop's switch between them by the device used.
#include "app/control_modes.h"

#include "app/application.h"
#include "app/dpad.h"
#include "app/key_map.h"
#include "app/mode_messages.h"
#include "app/tool_input.h"
#include "engine/format.h"
#include "engine/platform.h"

namespace {

// Every shape gets a message: BoxOutline breaks out to the return below, as would any value
// outside the four cases.
const char* penShapeMessage(PenShape shape) {
    switch (shape) {
        case PenShape::Box: return "Pixel/Box mode.";
        case PenShape::Circle: return "Circle mode.";
        case PenShape::CircleOutline: return "Circle no filling mode.";
        case PenShape::BoxOutline: break;
    }
    return "Box no filling mode.";
}

}  // namespace

void stepPenType(Application& app, int step) {
    // A tool with its own pen-type step consumes it, and the pen shape and status line stay as
    // they are.
    if (toolTakesPenStep(app, step)) return;
    stepPenShape(app.pen, step);
    app.showStatus(penShapeMessage(app.pen.shape));
}

void changeToolSize(Application& app, int step) {
    if (!isTool(app.tools.current)) return;
    const ToolRow& tool = toolRow(app.tools.current);
    if (tool.size == nullptr) return;
    const ToolSize size = tool.size(app.pen);
    // Only the main value is tested: at 1, a step of -1 returns silently; at 3, it becomes 2 and
    // the label shows 2.
    if (step < 0 && *size.value <= 1) return;
    *size.value += step;
    // A follower, when the row gives one, moves by the same step, so the two keep their distance.
    if (size.follower) *size.follower += step;
    app.showStatus(size.label + toString(*size.value));
}

void toggleFormat(Application& app) {
    SlotChoice& slot = app.slot;
    // Any format other than Png becomes Png, so the toggle always lands on one of the two.
    slot.format = slot.format == PictureFormat::Png ? PictureFormat::Bmp : PictureFormat::Png;
    app.showStatus(std::string("Mirsel will load/save in ") + pictureWriter(slot.format).name + " now.");
}

void stepSlotUp(Application& app) {
    // 99 steps to 0, and so does any id above 99 reached with L/R or the keys.
    app.slot.id = app.slot.id >= kLastClickedSlot ? 0 : app.slot.id + 1;
    app.showStatus("S/L id:" + toString(app.slot.id));
}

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
        // Both VOL+ and VOL- toggle the format; the step is not read.
        case VolMode::ImageSaving:
            toggleFormat(app);
            break;
    }
}

void nextVolMode(Application& app) {
    // The mode that follows each one, in VolMode's order, and its message.
    static const struct { VolMode next; const char* message; } kNext[] = {
        {VolMode::Volume, "Volume mode."},
        {VolMode::PenShape, "Pentype mode."},
        {VolMode::ToolSize, "Tool size mode."},
        {VolMode::ImageSaving, "Image saving mode."},
    };
    // The table is indexed by the current mode's value, so it needs one row per VolMode value in
    // the enum's order; the row gives the mode to move to and its message.
    const auto& step = kNext[static_cast<int>(app.modes.vol)];
    app.modes.vol = step.next;
    app.showStatus(modeMessage(step.message));
}

void nextViewMode(Application& app) {
    ControlModes& m = app.modes;
    if (m.touchPointer) return;
    // Outside F200 mode, three states cycle: toolbar shown, scrolling, toolbar hidden, then shown
    // again. Scrolling with the toolbar hidden matches no branch and is left as it is.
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
    if (app.modes.touchPointer) {
        app.showStatus(modeMessage("F100 mode."));
        app.modes.touchPointer = false;
        app.touch.closeTouch();
        clearDirections(app.dpad);
        app.pointer.pressed = false;  // the touchscreen's pen is read no more
        // Leaving F200 mode, the D-pad moves the pointer on from the top-left corner.
        app.pointer.x = 0;
        app.pointer.y = 0;
    } else {
        app.showStatus(modeMessage("F200 mode."));
        app.modes.touchPointer = true;
        app.touch.openTouch();
        // Both ways the D-pad's held directions are cleared, so none keeps driving the pointer
        // after the switch. Entering F200 mode leaves the pointer where it was.
        clearDirections(app.dpad);
    }
}

bool switchDeviceFor(Application& app, const SDL_Event& event) {
    if (consoleBuild() || !platform().mouseAsTouch) return false;
    bool wanted = false;  // the mode the event asks for differs from the one in force
    switch (event.type) {
        case SDL_MOUSEMOTION: wanted = !app.modes.touchPointer; break;
        // A wheel notch is no press, so turning the wheel keeps D-pad mode.
        case SDL_MOUSEBUTTONDOWN: wanted = !app.modes.touchPointer && !wheelButton(event.button.button); break;
        case SDL_KEYDOWN: {
            const int button = buttonForKey(event.key.keysym.sym);
            wanted = app.modes.touchPointer && (button == BTN_UP || button == BTN_DOWN ||
                                        button == BTN_LEFT || button == BTN_RIGHT);
            break;
        }
        case SDL_JOYHATMOTION:
            // A direction newly pressed on the gamepad's D-pad.
            wanted = app.modes.touchPointer && event.jhat.which == 0 && event.jhat.hat == 0 &&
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
        // The switch replaces the text with its F100/F200 message, so it is kept here and restored
        // with fromStart.
        const std::string shown = app.status.text;
        switchControlMode(app);
        if (quiet) {
            app.status.text = shown;
            app.status.fromStart = true;
        }
    }
    return wanted;
}
