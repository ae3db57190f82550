#include <gtest/gtest.h>

#include "app/controls.h"
#include "engine/platform.h"
#include "engine/touch.h"
#include "support/test_support.h"

namespace {

struct Controls : ::testing::Test {
    AppHarness h;
    Application& app = h.app;
};

}  // namespace

TEST_F(Controls, OppositeDirectionsFavourDownAndLeft) {
    app.pointerX = 100;
    app.pointerY = 100;
    h.pushJoy(BTN_DOWN, true);
    h.pushJoy(BTN_UP, true);
    h.pushJoy(BTN_LEFT, true);
    h.pushJoy(BTN_RIGHT, true);
    h.pass();  // events arrive after the pointer update of this pass
    h.pass();
    EXPECT_EQ(app.pointerY, 101);
    EXPECT_EQ(app.pointerX, 99);
}

TEST_F(Controls, HoldingAcceleratesAndReleasingResets) {
    app.cursorSpeedTime = 300;
    h.pushJoy(BTN_RIGHT, true);
    h.pass();
    for (int i = 0; i < 3; ++i) {
        h.clock.advance(300);
        h.pass();
    }
    EXPECT_EQ(app.pointerSpeed, 4);
    int x = app.pointerX;
    h.pass();
    EXPECT_EQ(app.pointerX - x, 4);
    h.pushJoy(BTN_RIGHT, false);
    h.pass();
    h.pass();
    EXPECT_EQ(app.pointerSpeed, 1);
    // Never faster than 10 pixels per pass.
    h.pushJoy(BTN_DOWN, true);
    for (int i = 0; i < 20; ++i) {
        h.clock.advance(300);
        h.pass();
        EXPECT_LE(app.pointerSpeed, 10);
    }
    EXPECT_EQ(app.pointerSpeed, 10);
}

TEST_F(Controls, XCyclesTheVolModesUnlessZoomingOut) {
    const char* messages[] = {"Volume mode.", "Pentype mode.", "Tool size mode.",
                              "Image saving mode."};
    for (const char* m : messages) {
        h.pushJoy(BTN_X, true);
        h.pass();
        EXPECT_EQ(app.statusText, m);
        EXPECT_EQ(app.volumeMode + app.pentypeMode + app.toolSizeMode + app.imageSavingMode, 1);
    }
    app.currentTool = TOOL_ZOOM;
    h.pushJoy(BTN_X, true);  // zoom tool at 1.0: still the mode cycle
    h.pass();
    EXPECT_EQ(app.statusText, "Volume mode.");
    app.canvas.zoom = 1.5;
    app.canvas.scrollX = 77;
    h.pushJoy(BTN_X, true);
    h.pass();
    EXPECT_EQ(app.canvas.zoom, 1.0);
    EXPECT_EQ(app.canvas.scrollX, 0);  // re-centred on the 320x240 canvas
    EXPECT_EQ(app.statusText, "Zoom-");
    EXPECT_TRUE(app.volumeMode);
}

TEST_F(Controls, VolButtonsPerMode) {
    // Image saving mode: both buttons toggle the format.
    h.pushJoy(BTN_VOLUP, true);
    h.pass();
    EXPECT_TRUE(app.pngFormat);
    EXPECT_EQ(app.statusText, "Mirsel will load/save in PNG now.");
    h.pushJoy(BTN_VOLDOWN, true);
    h.pass();
    EXPECT_FALSE(app.pngFormat);
    EXPECT_EQ(app.statusText, "Mirsel will load/save in BMP now.");

    // Volume mode: stays within 0..100.
    app.imageSavingMode = false;
    app.volumeMode = true;
    h.pushJoy(BTN_VOLUP, true);
    h.pass();
    EXPECT_EQ(app.musicVolume, 100);
    EXPECT_EQ(app.statusText, "Music volume: 100");
    h.pushJoy(BTN_VOLDOWN, true);
    h.pass();
    EXPECT_EQ(app.musicVolume, 99);
    EXPECT_EQ(app.statusText, "Music volume: 99");

    // Pen type mode wraps both ways and sets the fill flags.
    app.volumeMode = false;
    app.pentypeMode = true;
    h.pushJoy(BTN_VOLDOWN, true);
    h.pass();
    EXPECT_EQ(app.pen.penType, 3);
    EXPECT_EQ(app.statusText, "Box no filling mode.");
    EXPECT_FALSE(app.pen.boxFilled);
    h.pushJoy(BTN_VOLUP, true);
    h.pass();
    EXPECT_EQ(app.pen.penType, 0);
    EXPECT_EQ(app.statusText, "Pixel/Box mode.");
    EXPECT_TRUE(app.pen.boxFilled);
    h.pushJoy(BTN_VOLUP, true);
    h.pushJoy(BTN_VOLUP, true);
    h.pass();
    EXPECT_EQ(app.statusText, "Circle no filling mode.");
    EXPECT_FALSE(app.pen.circleFilled);
}

TEST_F(Controls, ToolSizesAndTheirFloors) {
    app.imageSavingMode = false;
    app.toolSizeMode = true;
    h.pushJoy(BTN_VOLDOWN, true);
    h.pass();
    EXPECT_EQ(app.pen.boxWidth, 1);  // VOL- stops at 1x1
    h.pushJoy(BTN_VOLUP, true);
    h.pass();
    EXPECT_EQ(app.pen.boxWidth, 2);
    EXPECT_EQ(app.pen.boxHeight, 2);
    EXPECT_EQ(app.statusText, "Pen size: 2");
    app.pen.penType = 1;
    h.pushJoy(BTN_VOLUP, true);
    h.pass();
    EXPECT_EQ(app.statusText, "Circle size: 5");
    app.currentTool = TOOL_ERASER;
    h.pushJoy(BTN_VOLDOWN, true);
    h.pass();
    EXPECT_EQ(app.statusText, "Eraser size: 4");
    app.currentTool = TOOL_AIRBRUSH;
    h.pushJoy(BTN_VOLUP, true);
    h.pass();
    EXPECT_EQ(app.statusText, "Airbrush size: 5");
    // The picker has no size: nothing changes, nothing is shown.
    app.currentTool = TOOL_PICKER;
    app.statusText = "unchanged";
    h.pushJoy(BTN_VOLUP, true);
    h.pushJoy(BTN_VOLDOWN, true);
    h.pass();
    EXPECT_EQ(app.statusText, "unchanged");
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
        EXPECT_EQ(app.statusText, m);
    }
    EXPECT_TRUE(app.toolbarShown);
    EXPECT_FALSE(app.scrollingMode);
    // In scrolling mode the D-pad scrolls by 40.
    h.pushJoy(BTN_Y, true);
    h.pushJoy(BTN_RIGHT, true);
    h.pass();
    EXPECT_EQ(app.canvas.scrollX, 40);
    EXPECT_FALSE(app.rightHeld);
    // The zoom tool zooms in instead.
    app.currentTool = TOOL_ZOOM;
    h.pushJoy(BTN_Y, true);
    h.pass();
    EXPECT_EQ(app.canvas.zoom, 1.5);
    EXPECT_EQ(app.statusText, "Zoom+");
    EXPECT_TRUE(app.scrollingMode);
}

TEST_F(Controls, MouseButtonsZoomAndResetTheScroll) {
    app.pointerY = 100;
    app.canvas.scrollX = 33;
    h.pushMouse(SDL_BUTTON_RIGHT, true);
    h.pushMouse(SDL_BUTTON_RIGHT, false);
    h.pass();
    EXPECT_EQ(app.canvas.scrollX, 0);  // any tool at zoom 1.0
    app.currentTool = TOOL_ZOOM;
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass();
    EXPECT_EQ(app.canvas.zoom, 2.0);
    h.pushMouse(SDL_BUTTON_RIGHT, true);
    h.pushMouse(SDL_BUTTON_RIGHT, false);
    h.pass();
    EXPECT_EQ(app.canvas.zoom, 1.5);
    EXPECT_FALSE(app.paintPressed);
    EXPECT_FALSE(app.rightButtonHeld);
    // Over the toolbar the zoom tool does nothing.
    app.pointerY = 213;
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass();
    EXPECT_EQ(app.canvas.zoom, 1.5);
}

TEST_F(Controls, QuitRequestsOnlyOpenTheConfirmation) {
    h.pushKey(SDLK_ESCAPE);
    h.pass();
    EXPECT_TRUE(app.quitConfirmOpen);
    app.quitConfirmOpen = false;
    h.pushQuit();
    h.pass();
    EXPECT_TRUE(app.quitConfirmOpen);
    app.quitConfirmOpen = false;
    h.pushJoy(BTN_START, true);
    h.pass();
    EXPECT_TRUE(app.quitConfirmOpen);
    EXPECT_TRUE(app.engine->isRunning());
}

TEST_F(Controls, SlotNumberNeverNegative) {
    h.pushKey(SDLK_1);
    h.pushJoy(BTN_R, true);
    h.pass();
    EXPECT_EQ(app.slotId, 0);
    h.pushKey(SDLK_0);
    h.pushJoy(BTN_L, true);
    h.pass();
    EXPECT_EQ(app.slotId, 2);
}

TEST_F(Controls, NewImageDialogTakesTheSizeButtons) {
    app.newImageDialogOpen = true;
    h.pushJoy(BTN_L, true);
    h.pushJoy(BTN_VOLDOWN, true);
    h.pass();
    EXPECT_EQ(app.widthAdjust, 2);
    EXPECT_EQ(app.heightAdjust, 1);
    EXPECT_EQ(app.slotId, 0);
    h.pushJoy(BTN_L, false);
    h.pushJoy(BTN_VOLDOWN, false);
    h.pass();
    EXPECT_EQ(app.widthAdjust, 0);
    EXPECT_EQ(app.heightAdjust, 0);
}

TEST_F(Controls, BSwitchesControlModes) {
    app.pointerX = 50;
    app.pointerY = 60;
    h.pushJoy(BTN_B, true);
    h.pushJoy(BTN_B, false);
    h.pass();
    EXPECT_TRUE(app.f200Mode);
    EXPECT_EQ(app.statusText, "F200 mode.");
    h.pushJoy(BTN_B, false);
    h.pass();
    EXPECT_FALSE(app.f200Mode);
    EXPECT_EQ(app.statusText, "F100 mode.");
    EXPECT_EQ(app.pointerX, 0);
    EXPECT_EQ(app.pointerY, 0);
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
    EXPECT_TRUE(app.downHeld);
    h.pushKey(SDLK_s, false);
    SDL_Event hat{};
    hat.type = SDL_JOYHATMOTION;
    hat.jhat.which = 0;
    hat.jhat.hat = 0;
    hat.jhat.value = SDL_HAT_RIGHTUP;
    SDL_PushEvent(&hat);
    h.pass();
    EXPECT_FALSE(app.downHeld);
    EXPECT_TRUE(app.rightHeld);
    EXPECT_TRUE(app.upHeld);
    hat.jhat.value = SDL_HAT_CENTERED;
    SDL_PushEvent(&hat);
    h.pass();
    EXPECT_FALSE(app.rightHeld || app.upHeld);
}

TEST_F(Controls, MouseStandsInForTheTouchscreen) {
    h.pushJoy(BTN_B, false);
    h.pass();
    ASSERT_TRUE(app.f200Mode);
    SDL_WarpMouse(500, 20);  // clamped to the screen
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pass();
    h.pass();
    EXPECT_TRUE(app.paintPressed);
    EXPECT_EQ(app.pointerX, 319);
    EXPECT_EQ(app.pointerY, 20);
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass();
    h.pass();
    EXPECT_FALSE(app.paintPressed);
    // A toggles the toolbar in F200 mode.
    h.pushJoy(BTN_A, true);
    h.pass();
    EXPECT_FALSE(app.toolbarShown);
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

// F200 mode on a touchscreen device: three reads a pass (pen, x, y), and an
// undo copy at most every 4000 ms while the pencil is down.
TEST(TouchscreenMode, ThreeReadsAPassAndThrottledUndoCopies) {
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
    resetTouchState();
    {
        AppHarness h;
        Application& app = h.app;
        app.pointerY = 100;
        h.pushJoy(BTN_B, false);
        h.pass();
        ASSERT_TRUE(app.f200Mode);
        ASSERT_TRUE(app.touch.touchOpen());
        h.clock.advance(4000);
        h.pass();  // pen down: copy taken, pencil stamps at (160, 119)
        EXPECT_TRUE(app.paintPressed);
        EXPECT_EQ(app.pointerX, 160);
        EXPECT_EQ(app.pointerY, 119);
        ASSERT_NE(app.canvas.backup, nullptr);
        EXPECT_EQ(h.canvasPixel(160, 119).r, 255);
        EXPECT_EQ(surfacePixel(app.canvas.backup, 160, 119).r, 0);
        h.clock.advance(3999);
        h.pass();  // still down, within 4000 ms: the copy is not renewed
        EXPECT_EQ(surfacePixel(app.canvas.backup, 160, 119).r, 0);
        h.pass();  // pen up: position kept
        EXPECT_FALSE(app.paintPressed);
        EXPECT_EQ(app.pointerX, 160);
        EXPECT_EQ(app.pointerY, 119);
        h.pushJoy(BTN_B, false);
        h.pass();
        EXPECT_FALSE(app.touch.touchOpen());
    }
    platform() = saved;
    resetTouchState();
}

// The joystick's paint button takes an undo copy at most every 400 ms; the
// mouse takes one at every press with the pencil or the eraser.
TEST_F(Controls, UndoCopiesOnPressesAreThrottledForTheButtonOnly) {
    app.pointerX = 10;
    app.pointerY = 10;
    h.clock.advance(400);
    h.pushJoy(BTN_A, true);
    h.pass();  // copy taken before the stamp at (10, 10)
    h.pushJoy(BTN_A, false);
    h.pass();
    ASSERT_NE(app.canvas.backup, nullptr);
    EXPECT_EQ(surfacePixel(app.canvas.backup, 10, 10).r, 0);
    app.pointerX = 20;
    h.clock.advance(300);
    h.pushJoy(BTN_A, true);  // 300 ms later: no new copy, so (10, 10) stays out of it
    h.pass();
    h.pushJoy(BTN_A, false);
    h.pass();
    EXPECT_EQ(surfacePixel(app.canvas.backup, 10, 10).r, 0);
    EXPECT_EQ(h.canvasPixel(20, 10).r, 255);
    h.pushMouse(SDL_BUTTON_LEFT, true);  // the mouse: a copy at once
    h.pass();
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass();
    EXPECT_EQ(surfacePixel(app.canvas.backup, 10, 10).r, 255);
    EXPECT_EQ(surfacePixel(app.canvas.backup, 20, 10).r, 255);
}
