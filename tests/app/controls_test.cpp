// Input mapping and control modes on the real Application: pointer, buttons, keys, mouse, touchscreen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/document.h"
#include "app/window_title.h"
#include "app/controls.h"
#include "app/mode_messages.h"
#include "engine/platform.h"
#include "engine/touch.h"
#include "support/app_harness.h"

namespace {

struct Controls : ::testing::Test {
    AppHarness h;
    Application& app = h.app;
};

}  // namespace

TEST_F(Controls, OppositeDirectionsFavourDownAndLeft) {
    app.pointer.x = 100;
    app.pointer.y = 100;
    h.pushJoy(BTN_DOWN, true);
    h.pushJoy(BTN_UP, true);
    h.pushJoy(BTN_LEFT, true);
    h.pushJoy(BTN_RIGHT, true);
    h.pass();  // events arrive after the pointer update of this pass
    h.pass();
    EXPECT_EQ(app.pointer.y, 101);
    EXPECT_EQ(app.pointer.x, 99);
}

TEST_F(Controls, HoldingAcceleratesAndReleasingResets) {
    app.dpad.accelMs = 300;
    h.pushJoy(BTN_RIGHT, true);
    h.pass();
    for (int i = 0; i < 3; ++i) {
        h.clock.advance(300);
        h.pass();
    }
    EXPECT_EQ(app.dpad.speed, 4);
    int x = app.pointer.x;
    h.pass();
    EXPECT_EQ(app.pointer.x - x, 4);
    h.pushJoy(BTN_RIGHT, false);
    h.pass();
    h.pass();
    EXPECT_EQ(app.dpad.speed, 1);
    // Never faster than 10 pixels per pass.
    h.pushJoy(BTN_DOWN, true);
    for (int i = 0; i < 20; ++i) {
        h.clock.advance(300);
        h.pass();
        EXPECT_LE(app.dpad.speed, 10);
    }
    EXPECT_EQ(app.dpad.speed, 10);
}

TEST_F(Controls, XCyclesTheVolModesUnlessZoomingOut) {
    const std::pair<const char*, VolMode> steps[] = {{"Volume mode.", VolMode::Volume},
                                                     {"Pentype mode.", VolMode::PenShape},
                                                     {"Tool size mode.", VolMode::ToolSize},
                                                     {"Image saving mode.", VolMode::ImageSaving}};
    for (auto [message, mode] : steps) {
        h.pushJoy(BTN_X, true);
        h.pass();
        EXPECT_EQ(app.status.text, modeMessage(message));
        EXPECT_EQ(app.modes.vol, mode);
    }
    app.tools.current = TOOL_ZOOM;
    h.pushJoy(BTN_X, true);  // zoom tool at 1.0: still the mode cycle
    h.pass();
    EXPECT_EQ(app.status.text, modeMessage("Volume mode."));
    app.document.canvas.zoom = 1.5;
    app.document.canvas.scrollX = 77;
    h.pushJoy(BTN_X, true);
    h.pass();
    EXPECT_EQ(app.document.canvas.zoom, 1.0);
    EXPECT_EQ(app.document.canvas.scrollX, 0);  // re-centred on the 320x240 canvas
    EXPECT_EQ(app.status.text, "Zoom-");
    EXPECT_EQ(app.modes.vol, VolMode::Volume);
}

// Desktops add a few plain words to the control modes' messages; the
// console shows its own texts exactly, and other messages never change.
TEST(ModeMessages, TheConsoleKeepsItsTextsAndDesktopsAddWords) {
    const struct {
        const char* text;
        const char* desktop;
    } cases[] = {
        {"F200 mode.", "F200 mode. The mouse is the pen."},
        {"F100 mode.", "F100 mode. w a s d move the pointer."},
        {"Volume mode.", "Volume mode. +/- set the music volume."},
        {"Pentype mode.", "Pentype mode. +/- change the pen shape."},
        {"Tool size mode.", "Tool size mode. +/- change the tool size."},
        {"Image saving mode.", "Image saving mode. +/- switch PNG/BMP."},
        {"Scrolling mode.", "Scrolling mode. w a s d scroll the view."},
        {"Hide toolbar.", "Hide toolbar. y shows it again."},
        {"Show toolbar & pointer mode.", "Show toolbar & pointer mode."},
        {"Pixel/Box mode.", "Pixel/Box mode."},
        {"Zoom+", "Zoom+"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modeMessage(c.text, false), c.text);
        EXPECT_EQ(modeMessage(c.text, true), c.desktop);
    }
}

TEST_F(Controls, VolButtonsPerMode) {
    // Image saving mode: both buttons toggle the format.
    h.pushJoy(BTN_VOLUP, true);
    h.pass();
    EXPECT_EQ(app.slot.format, PictureFormat::Png);
    EXPECT_EQ(app.status.text, "Mirsel will load/save in PNG now.");
    h.pushJoy(BTN_VOLDOWN, true);
    h.pass();
    EXPECT_EQ(app.slot.format, PictureFormat::Bmp);
    EXPECT_EQ(app.status.text, "Mirsel will load/save in BMP now.");

    // Volume mode: stays within 0..100.
    app.modes.vol = VolMode::Volume;
    h.pushJoy(BTN_VOLUP, true);
    h.pass();
    EXPECT_EQ(app.jukebox.volume(), 100);
    EXPECT_EQ(app.status.text, "Music volume: 100");
    h.pushJoy(BTN_VOLDOWN, true);
    h.pass();
    EXPECT_EQ(app.jukebox.volume(), 99);
    EXPECT_EQ(app.status.text, "Music volume: 99");

    // Pen type mode wraps both ways and sets the fill flags.
    app.modes.vol = VolMode::PenShape;
    h.pushJoy(BTN_VOLDOWN, true);
    h.pass();
    EXPECT_EQ(app.pen.shape, PenShape::BoxOutline);
    EXPECT_EQ(app.status.text, "Box no filling mode.");
    EXPECT_FALSE(app.pen.boxFilled);
    h.pushJoy(BTN_VOLUP, true);
    h.pass();
    EXPECT_EQ(app.pen.shape, PenShape::Box);
    EXPECT_EQ(app.status.text, "Pixel/Box mode.");
    EXPECT_TRUE(app.pen.boxFilled);
    h.pushJoy(BTN_VOLUP, true);
    h.pushJoy(BTN_VOLUP, true);
    h.pass();
    EXPECT_EQ(app.status.text, "Circle no filling mode.");
    EXPECT_FALSE(app.pen.circleFilled);
}

TEST_F(Controls, ToolSizesAndTheirFloors) {
    app.modes.vol = VolMode::ToolSize;
    h.pushJoy(BTN_VOLDOWN, true);
    h.pass();
    EXPECT_EQ(app.pen.boxWidth, 1);  // VOL- stops at 1x1
    h.pushJoy(BTN_VOLUP, true);
    h.pass();
    EXPECT_EQ(app.pen.boxWidth, 2);
    EXPECT_EQ(app.pen.boxHeight, 2);
    EXPECT_EQ(app.status.text, "Pen size: 2");
    app.pen.shape = PenShape::Circle;
    h.pushJoy(BTN_VOLUP, true);
    h.pass();
    EXPECT_EQ(app.status.text, "Circle size: 5");
    app.tools.current = TOOL_ERASER;
    h.pushJoy(BTN_VOLDOWN, true);
    h.pass();
    EXPECT_EQ(app.status.text, "Eraser size: 4");
    app.tools.current = TOOL_AIRBRUSH;
    h.pushJoy(BTN_VOLUP, true);
    h.pass();
    EXPECT_EQ(app.status.text, "Airbrush size: 5");
    // The picker has no size: nothing changes, nothing is shown.
    app.tools.current = TOOL_PICKER;
    app.status.text = "unchanged";
    h.pushJoy(BTN_VOLUP, true);
    h.pushJoy(BTN_VOLDOWN, true);
    h.pass();
    EXPECT_EQ(app.status.text, "unchanged");
    // F2 takes the box down to 0x0 and no further.
    for (int i = 0; i < 5; ++i) h.pushKey(SDLK_F2);
    h.pass();
    EXPECT_EQ(app.pen.boxWidth, 0);
    EXPECT_EQ(app.pen.boxHeight, 0);
    h.pushKey(SDLK_F1);
    h.pass();
    EXPECT_EQ(app.pen.boxWidth, 1);
}

TEST_F(Controls, YCyclesTheViewModes) {
    const char* messages[] = {"Scrolling mode.", "Hide toolbar.", "Show toolbar & pointer mode."};
    for (const char* m : messages) {
        h.pushJoy(BTN_Y, true);
        h.pass();
        EXPECT_EQ(app.status.text, modeMessage(m));
    }
    EXPECT_TRUE(app.modes.toolbarShown);
    EXPECT_FALSE(app.modes.scrolling);
    // In scrolling mode the D-pad scrolls by 40.
    h.pushJoy(BTN_Y, true);
    h.pushJoy(BTN_RIGHT, true);
    h.pass();
    EXPECT_EQ(app.document.canvas.scrollX, 40);
    EXPECT_FALSE(app.dpad.right);
    // The zoom tool zooms in instead.
    app.tools.current = TOOL_ZOOM;
    h.pushJoy(BTN_Y, true);
    h.pass();
    EXPECT_EQ(app.document.canvas.zoom, 1.5);
    EXPECT_EQ(app.status.text, "Zoom+");
    EXPECT_TRUE(app.modes.scrolling);
}

TEST_F(Controls, MouseButtonsZoomAndResetTheScroll) {
    SDL_WarpMouse(100, 100);
    app.document.canvas.scrollX = 33;
    h.pushMouse(SDL_BUTTON_RIGHT, true);
    h.pushMouse(SDL_BUTTON_RIGHT, false);
    h.pass();
    EXPECT_EQ(app.document.canvas.scrollX, 0);  // any tool at zoom 1.0
    app.tools.current = TOOL_ZOOM;
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass();
    EXPECT_EQ(app.document.canvas.zoom, 2.0);
    h.pushMouse(SDL_BUTTON_RIGHT, true);
    h.pushMouse(SDL_BUTTON_RIGHT, false);
    h.pass();
    EXPECT_EQ(app.document.canvas.zoom, 1.5);
    EXPECT_FALSE(app.pointer.pressed);
    EXPECT_FALSE(app.pointer.rightHeld);
    // Over the toolbar the zoom tool does nothing.
    SDL_WarpMouse(100, 213);
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass();
    EXPECT_EQ(app.document.canvas.zoom, 1.5);
}

TEST_F(Controls, QuitRequestsOnlyOpenTheConfirmation) {
    h.pushKey(SDLK_ESCAPE);
    h.pass();
    EXPECT_TRUE(app.overlays.is(Overlay::QuitConfirm));
    app.overlays.close(Overlay::QuitConfirm);
    h.pushQuit();
    h.pass();
    EXPECT_TRUE(app.overlays.is(Overlay::QuitConfirm));
    app.overlays.close(Overlay::QuitConfirm);
    h.pushJoy(BTN_START, true);
    h.pass();
    EXPECT_TRUE(app.overlays.is(Overlay::QuitConfirm));
    EXPECT_TRUE(app.engine->isRunning());
}

TEST_F(Controls, SelectTogglesTheColourInUse) {
    h.pushJoy(BTN_SELECT, true);
    h.pass();
    EXPECT_EQ(app.pen.activeColour, 2);
    EXPECT_EQ(app.status.text, "Second color selected.");
    h.pushJoy(BTN_SELECT, true);
    h.pass();
    EXPECT_EQ(app.pen.activeColour, 1);
    EXPECT_EQ(app.status.text, "First color selected.");
}

TEST_F(Controls, SlotNumberNeverNegative) {
    h.pushKey(SDLK_1);
    h.pushJoy(BTN_R, true);
    h.pass();
    EXPECT_EQ(app.slot.id, 0);
    h.pushKey(SDLK_0);
    h.pushJoy(BTN_L, true);
    h.pass();
    EXPECT_EQ(app.slot.id, 2);
}

TEST_F(Controls, NewImageDialogTakesTheSizeButtons) {
    app.overlays.open(Overlay::NewImageDialog);
    h.pushJoy(BTN_L, true);
    h.pushJoy(BTN_VOLDOWN, true);
    h.pass();
    EXPECT_EQ(app.newImage.widthStep, SizeStep::Grow);
    EXPECT_EQ(app.newImage.heightStep, SizeStep::Shrink);
    EXPECT_EQ(app.slot.id, 0);
    h.pushJoy(BTN_L, false);
    h.pushJoy(BTN_VOLDOWN, false);
    h.pass();
    EXPECT_EQ(app.newImage.widthStep, SizeStep::None);
    EXPECT_EQ(app.newImage.heightStep, SizeStep::None);
}

TEST_F(Controls, BSwitchesControlModes) {
    app.pointer.x = 50;
    app.pointer.y = 60;
    h.pushJoy(BTN_B, true);
    h.pushJoy(BTN_B, false);
    h.pass();
    EXPECT_TRUE(app.modes.touchPointer);
    EXPECT_EQ(app.status.text, modeMessage("F200 mode."));
    h.pushJoy(BTN_B, false);
    h.pass();
    EXPECT_FALSE(app.modes.touchPointer);
    EXPECT_EQ(app.status.text, modeMessage("F100 mode."));
    EXPECT_EQ(app.pointer.x, 0);
    EXPECT_EQ(app.pointer.y, 0);
}

TEST(DesktopKeys, StandForConsoleButtons) {
    const std::pair<SDLKey, int> map[] = {
        {SDLK_w, BTN_UP},     {SDLK_a, BTN_LEFT},     {SDLK_s, BTN_DOWN},    {SDLK_d, BTN_RIGHT},
        {SDLK_RETURN, BTN_START}, {SDLK_TAB, BTN_SELECT}, {SDLK_q, BTN_L},   {SDLK_e, BTN_R},
        {SDLK_SPACE, BTN_A},  {SDLK_b, BTN_B},        {SDLK_x, BTN_X},       {SDLK_y, BTN_Y},
        {SDLK_EQUALS, BTN_VOLUP}, {SDLK_KP_PLUS, BTN_VOLUP}, {SDLK_MINUS, BTN_VOLDOWN},
        {SDLK_KP_MINUS, BTN_VOLDOWN}};
    for (auto [key, button] : map) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.sym = key;
            SDL_Event out{};
            ASSERT_TRUE(translateDesktopEvent(e, out)) << key;
            EXPECT_EQ(out.type, down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP);
            EXPECT_EQ(out.jbutton.button, button);
        }
    }
    for (SDLKey key : {SDLK_ESCAPE, SDLK_u, SDLK_0, SDLK_1, SDLK_UP, SDLK_F1}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_Event out{};
        EXPECT_FALSE(translateDesktopEvent(e, out)) << key;
    }
}

TEST_F(Controls, KeysAndHatDriveThePointer) {
    h.pushKey(SDLK_s, true);
    h.pass();
    EXPECT_TRUE(app.dpad.down);
    h.pushKey(SDLK_s, false);
    SDL_Event hat{};
    hat.type = SDL_JOYHATMOTION;
    hat.jhat.which = 0;
    hat.jhat.hat = 0;
    hat.jhat.value = SDL_HAT_RIGHTUP;
    SDL_PushEvent(&hat);
    h.pass();
    EXPECT_FALSE(app.dpad.down);
    EXPECT_TRUE(app.dpad.right);
    EXPECT_TRUE(app.dpad.up);
    hat.jhat.value = SDL_HAT_CENTERED;
    SDL_PushEvent(&hat);
    h.pass();
    EXPECT_FALSE(app.dpad.right || app.dpad.up);
}

TEST_F(Controls, MouseStandsInForTheTouchscreen) {
    h.pushJoy(BTN_B, false);
    h.pass();
    ASSERT_TRUE(app.modes.touchPointer);
    SDL_WarpMouse(500, 20);  // clamped to the screen
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pass();
    h.pass();
    EXPECT_TRUE(app.pointer.pressed);
    EXPECT_EQ(app.pointer.x, 319);
    EXPECT_EQ(app.pointer.y, 20);
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass();
    h.pass();
    EXPECT_FALSE(app.pointer.pressed);
    // A toggles the toolbar in F200 mode.
    h.pushJoy(BTN_A, true);
    h.pass();
    EXPECT_FALSE(app.modes.toolbarShown);
}

namespace {

// A touchscreen record: pressure, x, y as little-endian 16-bit words.
std::string touchRecord(uint16_t pressure, uint16_t x, uint16_t y) {
    std::string r(16, '\0');
    const uint16_t words[] = {pressure, x, y};
    for (int i = 0; i < 3; ++i) {
        r[2 * i] = static_cast<char>(words[i] & 0xFF);
        r[2 * i + 1] = static_cast<char>(words[i] >> 8);
    }
    return r;
}

}  // namespace

// F200 mode on a touchscreen device: three reads a pass (pen, x, y); one
// touch is one stroke and one undo step, however long it lasts.
TEST(TouchscreenMode, ThreeReadsAPassAndOneUndoStepPerTouch) {
    TempDir device;
    const std::string path = device.file("touch");
    // Raw (1933, 1970) calibrates to (160, 119) with the built-in values.
    std::string records;
    for (int i = 0; i < 6; ++i) records += touchRecord(100, 1933, 1970);
    for (int i = 0; i < 3; ++i) records += touchRecord(0, 1933, 1970);
    writeFile(path, records);
    PlatformSettings saved = platform();
    platform().touchDevice = path;
    platform().calibrationFile = device.file("no-pointercal");
    {
        AppHarness h;
        Application& app = h.app;
        app.pointer.y = 100;
        h.pushJoy(BTN_B, false);
        h.pass();
        ASSERT_TRUE(app.modes.touchPointer);
        ASSERT_TRUE(app.touch.touchOpen());
        h.clock.advance(4000);
        h.pass();  // pen down: the pencil stamps at (160, 119)
        EXPECT_TRUE(app.pointer.pressed);
        EXPECT_EQ(app.pointer.x, 160);
        EXPECT_EQ(app.pointer.y, 119);
        EXPECT_EQ(h.canvasPixel(160, 119).r, 255);
        h.clock.advance(4000);
        h.pass();  // still down
        h.pass();  // pen up: position kept, the stroke recorded
        EXPECT_FALSE(app.pointer.pressed);
        EXPECT_EQ(app.pointer.x, 160);
        EXPECT_EQ(app.pointer.y, 119);
        EXPECT_EQ(app.document.history.steps(), 1u);
        h.pushKey(SDLK_u);
        h.pass();
        EXPECT_EQ(h.canvasPixel(160, 119).r, 0);
        h.pushJoy(BTN_B, false);
        h.pass();
        EXPECT_FALSE(app.touch.touchOpen());
    }
    platform() = saved;
}

// Every press of the paint button or the mouse is its own undo step, even
// two presses 300 ms apart.
TEST_F(Controls, EveryPressIsOneUndoStep) {
    app.pointer.x = 10;
    app.pointer.y = 10;
    h.pushJoy(BTN_A, true);
    h.pass();
    h.pushJoy(BTN_A, false);
    h.pass();
    app.pointer.x = 20;
    h.clock.advance(300);
    h.pushJoy(BTN_A, true);
    h.pass();
    h.pushJoy(BTN_A, false);
    h.pass();
    SDL_WarpMouse(30, 10);  // the mouse takes over the pointer
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pass();
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass();
    h.pass();  // the pen lifts at the next reading
    EXPECT_EQ(app.document.history.steps(), 3u);
    for (int x : {30, 20, 10}) {
        ASSERT_EQ(h.canvasPixel(x, 10).r, 255);
        h.pushKey(SDLK_z, true, KMOD_LCTRL);
        h.pass();
        EXPECT_EQ(h.canvasPixel(x, 10).r, 0) << x;
    }
}

namespace {

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    return e;
}

SDL_Event keyEvent(SDLKey key, SDLMod mod = KMOD_NONE, bool down = true) {
    SDL_Event e{};
    e.type = e.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event hatEvent(Uint8 value) {
    SDL_Event e{};
    e.type = e.jhat.type = SDL_JOYHATMOTION;
    e.jhat.value = value;
    return e;
}

}  // namespace

// On desktops the mouse takes the pointer over as soon as it moves over the
// window, and a D-pad key or the gamepad's D-pad hands it back, each with
// B's message; the event then acts in the new mode. Other keys, the Ctrl
// chords, D-pad releases and B keep working as they did.
TEST_F(Controls, TheMouseAndTheDPadTakeThePointerOver) {
    const struct {
        SDL_Event event;
        bool f200After;
        const char* message;  // nullptr: no switch, the status line as it was
    } steps[] = {
        {mouseMotion(50, 60), true, "F200 mode."},
        {mouseMotion(51, 60), true, nullptr},
        {keyEvent(SDLK_SPACE), true, nullptr},
        {keyEvent(SDLK_x), true, nullptr},
        {keyEvent(SDLK_s, KMOD_LCTRL), true, nullptr},
        {keyEvent(SDLK_d, KMOD_NONE, false), true, nullptr},
        {keyEvent(SDLK_d), false, "F100 mode."},
        {keyEvent(SDLK_d), false, nullptr},
        {mouseMotion(52, 60), true, "F200 mode."},
        {hatEvent(SDL_HAT_UP), false, "F100 mode."},
        {hatEvent(SDL_HAT_CENTERED), false, nullptr},
        {keyEvent(SDLK_b, KMOD_NONE, false), true, "F200 mode."},
        {keyEvent(SDLK_b, KMOD_NONE, false), false, "F100 mode."},
    };
    int i = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(i++);
        app.showStatus("-");
        SDL_Event e = step.event;
        SDL_PushEvent(&e);
        h.pass();
        EXPECT_EQ(app.modes.touchPointer, step.f200After);
        if (step.message) {
            EXPECT_EQ(app.status.text, modeMessage(step.message));
        } else {
            EXPECT_NE(app.status.text, modeMessage("F100 mode."));
            EXPECT_NE(app.status.text, modeMessage("F200 mode."));
        }
    }
    // The keys that switched back drive the pointer at once.
    h.pushKey(SDLK_a);
    h.pass();
    EXPECT_TRUE(app.dpad.left);
}

// The mouse resting over the window at start moves in at once: it takes
// the pointer without hiding the start's message; a later switch speaks.
TEST_F(Controls, TheMouseAtStartLeavesTheStartMessage) {
    ASSERT_FALSE(app.modes.touchPointer);
    const std::string atStart = app.status.text;
    ASSERT_NE(atStart.find("Mirsel"), std::string::npos);
    SDL_Event e = mouseMotion(50, 60);
    SDL_PushEvent(&e);
    h.pass();
    EXPECT_TRUE(app.modes.touchPointer);
    EXPECT_EQ(app.status.text, atStart);
    h.pushKey(SDLK_d);
    h.pass();
    EXPECT_EQ(app.status.text, modeMessage("F100 mode."));
    e = mouseMotion(60, 60);
    SDL_PushEvent(&e);
    h.pass();
    EXPECT_EQ(app.status.text, modeMessage("F200 mode."));
}

// A newcomer's first press of the mouse paints where it went down, in the
// keyboard-pointer mode the program starts in, and the drag goes on.
TEST_F(Controls, TheFirstMousePressPaintsAtOnce) {
    ASSERT_FALSE(app.modes.touchPointer);
    app.pointer.x = 10;  // the keyboard's pointer, elsewhere
    app.pointer.y = 10;
    // The mouse is over (100, 50) but no motion was seen.
    SDL_WarpMouse(100, 50);
    SDL_Event dropped[8];
    SDL_PeepEvents(dropped, 8, SDL_GETEVENT, SDL_MOUSEMOTIONMASK);
    h.pushMouseAt(SDL_BUTTON_LEFT, true, 100, 50);
    h.pass();
    EXPECT_TRUE(app.modes.touchPointer);
    EXPECT_EQ(app.status.text, modeMessage("F200 mode."));
    EXPECT_EQ(h.canvasPixel(100, 50).r, 255);
    EXPECT_EQ(h.canvasPixel(10, 10).r, 0);
    for (int x = 110; x <= 140; x += 10) {
        SDL_WarpMouse(static_cast<Uint16>(x), 50);
        h.clock.advance(16);
        h.pass();
    }
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass();
    h.pass();
    for (int x = 100; x <= 140; ++x) EXPECT_EQ(h.canvasPixel(x, 50).r, 255) << x;
    EXPECT_EQ(app.document.history.steps(), 1u);
}

// Ctrl+S and Ctrl+O are the toolbar's save and folder buttons: the same
// files, the same messages; Ctrl+O's gallery chooses the slot's file, whose
// load is one undo step; s stays no D-pad key.
TEST_F(Controls, CtrlSSavesAndCtrlOLoadsTheCurrentSlot) {
    h.clickAt(40, 40);
    h.release();
    h.pushKey(SDLK_s, true, KMOD_LCTRL);
    h.pass();
    EXPECT_EQ(app.status.text, "Image saved in \"save/img_0.bmp\"");
    EXPECT_FALSE(app.dpad.down);
    const std::string bySaveKey = readFile("save/img_0.bmp");
    ASSERT_FALSE(bySaveKey.empty());
    std::remove("save/img_0.bmp");
    h.clock.advance(500);
    h.clickAt(313, 232);  // the toolbar's save
    h.release();
    EXPECT_EQ(readFile("save/img_0.bmp"), bySaveKey);

    h.clickAt(80, 80);
    h.release();
    const size_t steps = app.document.history.steps();
    h.pushKey(SDLK_o, true, KMOD_RCTRL);  // the gallery, the slot's file chosen
    h.pass();
    ASSERT_TRUE(app.overlays.is(Overlay::Gallery));
    h.pushKey(SDLK_RETURN);
    h.pass();
    EXPECT_EQ(app.status.text, kReplacedUnsavedMessage);
    EXPECT_EQ(h.canvasPixel(80, 80).r, 0);
    EXPECT_EQ(h.canvasPixel(40, 40).r, 255);
    EXPECT_EQ(app.document.history.steps(), steps + 1);
    // Not while a dialog is in front, as the buttons.
    app.overlays.open(Overlay::NewImageDialog);
    h.pushKey(SDLK_s, true, KMOD_LCTRL);
    h.pass();
    EXPECT_EQ(app.status.text, kReplacedUnsavedMessage);
    app.overlays.close(Overlay::NewImageDialog);
    // Without Ctrl, s is the D-pad's down.
    h.pushKey(SDLK_s);
    h.pass();
    EXPECT_TRUE(app.dpad.down);
}

// On desktops a key pressed with Ctrl is a shortcut or nothing: neither its
// press nor its release acts as the plain key (Ctrl+A is no D-pad left,
// Ctrl+Plus no VOL+, Ctrl+B no switch of the control mode).
TEST_F(Controls, CtrlWithAKeyIsAShortcutOrNothing) {
    if (consoleBuild()) GTEST_SKIP() << "the console has no Ctrl chords";
    h.clickAt(40, 40);
    h.release();
    ASSERT_EQ(h.canvasPixel(40, 40).r, 255);
    const SDLMod ctrlShift = static_cast<SDLMod>(KMOD_LCTRL | KMOD_LSHIFT);
    const SDLKey idle[] = {SDLK_a, SDLK_w, SDLK_d, SDLK_q, SDLK_e, SDLK_b, SDLK_x,
                           SDLK_SPACE, SDLK_TAB, SDLK_RETURN, SDLK_EQUALS, SDLK_PLUS,
                           SDLK_KP_PLUS, SDLK_MINUS, SDLK_KP_MINUS, SDLK_u, SDLK_0,
                           SDLK_1, SDLK_F1, SDLK_F2, SDLK_ESCAPE, SDLK_c, SDLK_v};
    for (SDLMod mod : {KMOD_LCTRL, KMOD_RCTRL, ctrlShift}) {
        for (SDLKey key : idle) {
            SCOPED_TRACE(testing::Message() << "key " << key << " mod " << mod);
            app.showStatus("-");
            const bool touchPointer = app.modes.touchPointer;
            const int x = app.pointer.x, y = app.pointer.y, slot = app.slot.id;
            const int box = app.pen.boxWidth;
            const PictureFormat format = app.slot.format;
            const size_t steps = app.document.history.steps();
            h.pushKey(key, true, mod);
            h.pass(3);
            // The release comes with Ctrl still held, or after it was let go.
            h.pushKey(key, false, key == SDLK_b ? KMOD_NONE : mod);
            h.pass(3);
            EXPECT_EQ(app.status.text, "-");
            EXPECT_EQ(app.modes.touchPointer, touchPointer);
            EXPECT_FALSE(app.dpad.up || app.dpad.down || app.dpad.left || app.dpad.right);
            EXPECT_EQ(app.pointer.x, x);
            EXPECT_EQ(app.pointer.y, y);
            EXPECT_EQ(app.slot.id, slot);
            EXPECT_EQ(app.slot.format, format);
            EXPECT_EQ(app.pen.boxWidth, box);
            EXPECT_EQ(app.document.history.steps(), steps);
            EXPECT_FALSE(app.overlays.any());
            EXPECT_EQ(h.canvasPixel(40, 40).r, 255);
        }
    }
    // The shortcuts, in turn; the canvas pixel painted above tells undo from redo.
    const struct {
        SDLKey key;
        SDLMod mod;
        int pixelAfter;
        const char* statusStart;
    } chords[] = {
        {SDLK_z, KMOD_LCTRL, 0, nullptr},
        {SDLK_y, KMOD_RCTRL, 255, nullptr},
        {SDLK_z, KMOD_RCTRL, 0, nullptr},
        {SDLK_z, ctrlShift, 255, nullptr},
        {SDLK_s, KMOD_LCTRL, 255, "Image saved in"},
        {SDLK_z, KMOD_LCTRL, 0, nullptr},
    };
    for (const auto& c : chords) {
        SCOPED_TRACE(testing::Message() << "chord " << c.key << " mod " << c.mod);
        app.showStatus("-");
        h.pushKey(c.key, true, c.mod);
        h.pass();
        h.pushKey(c.key, false, c.mod);
        h.pass();
        EXPECT_NE(app.status.text, "-");
        if (c.statusStart) {
            EXPECT_EQ(app.status.text.rfind(c.statusStart, 0), 0u) << app.status.text;
        }
        EXPECT_EQ(h.canvasPixel(40, 40).r, c.pixelAfter);
        EXPECT_FALSE(app.dpad.down);
    }
    // Ctrl+O opens the gallery and closes it again; o alone is nothing.
    for (bool open : {true, false}) {
        h.pushKey(SDLK_o, true, KMOD_LCTRL);
        h.pass();
        h.pushKey(SDLK_o, false, KMOD_LCTRL);
        h.pass();
        EXPECT_EQ(app.overlays.is(Overlay::Gallery), open);
    }
    // Plain keys still act once Ctrl is let go.
    h.pushKey(SDLK_a);
    h.pass();
    EXPECT_TRUE(app.dpad.left);
}
