// The application record: every piece of state the program shares, the
// start-up sequence, one pass of the main loop and the shut-down.
#pragma once
#include <SDL.h>
#include <memory>
#include <string>
#include <vector>
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/text.h"
#include "engine/timer.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "paint/pens.h"

struct ToolEntry {
    std::string name;
    int id;
};

struct Application {
    // Owned objects, created by startUp and destroyed by shutDown.
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SoundPlayer> sound;
    std::unique_ptr<TextRenderer> text;
    std::unique_ptr<Settings> settings;
    ResourceManager resources;
    Input input;
    Pointer touch;
    Canvas canvas;
    PenSettings pen;
    Palette palette = startPalette();
    int editedEntry = 18;

    Timer statusTimer;
    Timer undoTimer;
    Timer skipTimer;
    Timer accelTimer;
    Timer sizeRepeatTimer;
    Timer toolTimer;

    // Settings from config.xml.
    int cursorSpeedTime = 300;
    int newImageSpeed = 60;
    int newImageWidth = 320;
    int newImageHeight = 240;
    std::string jukeboxFolder = "./jukebox";

    // Pointer and tools.
    int pointerX = 0;
    int pointerY = 0;
    int pointerSpeed = 1;
    int currentTool = 0;
    int previousTool = 0;
    std::vector<ToolEntry> toolList;
    SDL_Color scratchColor{0, 0, 0, 0};
    SDL_Color textBackground{0, 0, 0, 0};

    // Control modes and input flags.
    bool f200Mode = false;
    bool scrollingMode = false;
    bool toolbarShown = true;
    bool volumeMode = false;
    bool pentypeMode = false;
    bool toolSizeMode = false;
    bool imageSavingMode = true;
    bool pngFormat = false;
    int slotId = 0;
    bool upHeld = false;
    bool downHeld = false;
    bool leftHeld = false;
    bool rightHeld = false;
    bool paintPressed = false;
    bool rightButtonHeld = false;

    // Overlays and status line.
    bool quitConfirmOpen = false;
    bool newImageDialogOpen = false;
    bool paletteEditorOpen = false;
    int widthAdjust = 0;
    int heightAdjust = 0;
    bool statusVisible = true;
    std::string statusText;

    // Jukebox.
    std::vector<std::string> playlist;
    int jukeboxIndex = 0;
    int musicVolume = 100;

    // Desktop stand-ins: left mouse button held (the touchscreen's pen) and
    // the last direction reported by a gamepad's hat.
    bool mouseTouchDown = false;
    uint8_t hatState = 0;

    // From the command line (app/options.h): the window's factor (0: from
    // config.xml or automatic) and a full-screen start.
    int commandLineScale = 0;
    bool startFullscreen = false;

    void showStatus(const std::string& message);

    // Start-up steps 1 to 11; ends the process on the fatal failures.
    void startUp();
    // One pass of the main loop.
    void runPass();
    // Passes while the engine is running.
    void runLoop();
    // Shut-down; returns the program's exit status (0).
    int shutDown();
    // Whether any overlay is open.
    bool overlayOpen() const { return paletteEditorOpen || newImageDialogOpen || quitConfirmOpen; }
};

// The welcome message shown at start-up.
std::string welcomeMessage(size_t trackCount);
