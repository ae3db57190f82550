// The application record: every piece of state the program shares, grouped
// by what it is for, the start-up sequence, one pass of the main loop and
// the shut-down. Only app/ sees it; the lower layers are handed their parts.
#pragma once
#include <SDL.h>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "app/document.h"
#include "app/gallery.h"
#include "app/overlays.h"
#include "app/screen.h"
#include "app/toolbar.h"
#include "engine/engine.h"
#include "engine/folder_lock.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/text.h"
#include "engine/timer.h"
#include "engine/touch.h"
#include "imagefiles/picture_files.h"
#include "jukebox/jukebox.h"
#include "paint/colours.h"
#include "paint/pens.h"
#include "paint/preview.h"
#include "paint/tools.h"

// What VOL+ and VOL- do; X steps through them in this order.
enum class VolMode { ImageSaving, Volume, PenShape, ToolSize };

// A held size button of the new-image dialog.
enum class SizeStep { None, Shrink, Grow };

// editedEntry when no palette entry is chosen: before the palette editor
// was first used, and after it was closed.
constexpr int kNoPaletteEntry = 18;
constexpr int kNoPaletteEntryAfterClose = 17;

// The D-pad's pointer motion.
struct DPad {
    bool up = false;     // direction buttons held
    bool down = false;
    bool left = false;
    bool right = false;
    int speed = 1;       // pixels a pass, 1..10
    int accelMs = 300;   // holding this long adds 1 to the speed (cursorSpeedTime)
    Timer accelTimer;    // since the last speed-up
};

// How the buttons are read and what they do.
struct ControlModes {
    bool touchPointer = false;                  // the touchscreen moves the pointer (else the D-pad)
    bool scrolling = false;             // the D-pad scrolls the view
    bool toolbarShown = true;           // the toolbar and the tools' pointer are shown
    VolMode vol = VolMode::ImageSaving; // what VOL+ and VOL- do
    bool grid = false;                  // g: the pixel grid over the view (shown at zoom 4 and more)
};

// The view dragged with the middle mouse button.
struct ViewDrag {
    bool active = false;   // the middle button is held
    int fromX = 0;         // where it went down (screen pixels)
    int fromY = 0;
    int scrollX = 0;       // the view's scroll then
    int scrollY = 0;
};

// The tool in use.
struct Tools {
    int current = TOOL_PENCIL;   // ToolId in use (its row in the tool table, paint/tools.h)
    int previous = TOOL_PENCIL;  // ToolId to go back to after a one-shot tool
    Timer timer;                 // the toolbar's 400 ms choice debounce and the fill's repeat
};

// The slot the file buttons load and save.
struct SlotChoice {
    int id = 0;                                 // slot number, never negative
    PictureFormat format = PictureFormat::Bmp;  // of the slot files loaded and saved
};

// The window's title as last set, and what it was made from.
struct TitleShown {
    uint64_t version = 0;         // of the own file
    bool unsaved = false;         // whether the picture had unsaved changes
    std::string text = "Mirsel";  // the window opens with it
};

// The new-image dialog's offered size and its repeat.
struct NewImageDialog {
    int width = 320;                         // size of the next new image
    int height = 240;
    SizeStep widthStep = SizeStep::None;     // L (grow) or R (shrink) held
    SizeStep heightStep = SizeStep::None;    // VOL+ (grow) or VOL- (shrink) held
    int repeatMs = 60;                       // one step per this many ms (newImageSpeed)
    Timer repeatTimer;                       // since the last step
    // A +/- mark held down with the pen: it repeats, faster and faster.
    struct MarkHold {
        int mark = -1;        // the mark's row in the dialog's buttons; -1: none
        int repeats = 0;      // steps since the first
        int32_t nextMs = 0;   // the next step is due when the timer shows this
        Timer timer;          // since the press
    } hold;
};

// The status line at the top left.
struct StatusLine {
    static constexpr int32_t kShownMs = 3000;  // how long a message stays

    std::string text;      // the message shown
    bool visible = true;   // hidden three seconds after the last message
    bool fromStart = false;  // the message is the start's (welcome, a recovered picture)
    Timer timer;           // since the last message

    // The message's time is up: the next status line drawn is its last.
    bool expired() const { return timer.elapsed() >= kShownMs; }
    // Milliseconds until the message's time is up.
    uint32_t msLeft() const {
        const int32_t e = timer.elapsed();
        return e >= kShownMs ? 0u : static_cast<uint32_t>(kShownMs - (e < 0 ? 0 : e));
    }
};

// Desktop stand-ins for the console's devices.
struct DesktopStandIns {
    bool mouseTouchDown = false;  // left mouse button held: the touchscreen's pen
    uint8_t hat = 0;              // the last direction a gamepad's hat reported
    std::bitset<SDLK_LAST> ctrlTaken;  // keys whose press a Ctrl chord took:
                                       // their release is no key either
    ViewDrag drag;                // the middle button pans the view
    bool mouseIn = false;         // the mouse is over the window (it moved there)
    int mouseX = 0;               // where it was last seen, in screen pixels
    int mouseY = 0;
    // A save chord that came during a stroke: it waits for the pass's tool
    // step, which paints the stroke's last stretch to where the button let
    // go, so that the file holds the stroke whole.
    void (*afterTool)(Application&) = nullptr;
};

// What the mouse rests over in the toolbar, and the name shown for it (desktops).
struct Hover {
    ToolbarItem item;   // none while the mouse is off the toolbar
    std::string text;   // what the status line was given for it
};

// The help card's console chord, and the press that closed the card.
struct HelpCardState {
    bool lHeld = false;      // L and R held together open the card
    bool rHeld = false;
    SDL_Event closedBy{};    // the press that closed it (type 0: none): its release is taken too
};

// Whether passes draw, and what the last drawn screen shows.
struct Redraw {
    bool everyPass = false;  // draw and flip in every pass, changed or not
    bool requested = true;   // the canvas's pixels changed, or a message came; the first pass draws
    bool drawn = false;      // a screen was drawn (shown holds what it shows)
    bool pointerOnly = false;  // the last pass drew only the pointer's move
    Snapshot shown;          // what the last drawn screen shows
};

// msUntilDue when no timer whose end shows is running.
constexpr uint32_t kNothingDue = UINT32_MAX;

struct Application {
    // Owned objects, created by startUp and destroyed by shutDown.
    std::unique_ptr<Engine> engine;        // video, drawing, pictures
    std::unique_ptr<SoundPlayer> sound;    // audio
    std::unique_ptr<TextRenderer> text;    // fonts
    std::unique_ptr<Settings> settings;    // config.xml
    // Pictures, fonts and music by name; handed to engine, sound and text, and
    // declared after them so that it releases what it holds before they shut
    // their libraries down.
    ResourceManager resources;
    Input input;                           // the event queue
    TouchDevice touch;                     // the touchscreen device and the mouse
    FolderLock folderLock;                 // held while the program runs

    // Painting.
    Document document;                      // the picture, its file, its history and its crash copy
    PreviewLayer preview;                   // shown over the view, never painted into the picture
    PenSettings pen;                        // colours, shapes and sizes
    Palette palette = startPalette();       // the 16 swatches
    Palette keptPalette = startPalette();   // as palette.gpl beside config.xml holds it
    int editedEntry = kNoPaletteEntry;      // palette entry the editor changes, 0..15
    Tools tools;                            // the tool in use
    PointerState pointer;                   // where the pointer is and what holds it down
    Stroke stroke;                          // the stroke under way (joinStrokes)
    RubberBand band;                        // the shape being drawn (shown on preview)

    // Controls.
    DPad dpad;                 // D-pad motion
    ControlModes modes;        // F100/F200, scrolling, toolbar, VOL mode
    SlotChoice slot;           // slot number and file format
    DesktopStandIns desktop;   // mouse and hat standing in for console devices

    // What is shown besides the canvas.
    Overlays overlays;          // the open overlay
    NewImageDialog newImage;    // the new-image dialog's size
    Gallery gallery;            // the gallery's folder, tiles and thumbnails
    StatusLine status;          // the status line
    Hover hover;                // what the mouse rests over in the toolbar
    HelpCardState helpCard;     // how the help card opens and closes
    Jukebox jukebox;            // tracks, index, skip debounce, volume

    SDL_Color scratchColor{0, 0, 0, 0};    // last colour read or drawn with (text, picker, chart)
    SDL_Color textBackground{0, 0, 0, 0};  // background of blended text (unused by it)

    // From the command line (app/options.h): the window's factor (0: from
    // config.xml or automatic), a full-screen start and a palette file.
    int commandLineScale = 0;
    bool startFullscreen = false;
    std::string commandLinePalette;  // --palette FILE; empty: none

    // The picture of `mirsel FILE`, read before start-up and taken in by
    // it; null: none.
    SDL_Surface* startPicture = nullptr;
    std::string startPicturePath;

    Redraw redraw;  // whether a pass draws
    TitleShown title;  // the window's title

    // A new message on the status line (it asks for a redraw).
    void showStatus(const std::string& message);
    // What the document said of an operation, if anything, on the status line.
    void showOutcome(const DocumentOutcome& outcome) {
        if (!outcome.message.empty()) showStatus(outcome.message);
    }
    // The next pass draws: for changes to what is shown that come neither
    // from input nor from a held button, nor show in the snapshot (the
    // canvas's pixels changed).
    void requestRedraw() { redraw.requested = true; }
    // Milliseconds from now until a pass has something to do with no input
    // (the earliest end of a timer whose end shows, the recovery copy's
    // time), or kNothingDue.
    uint32_t msUntilDue() const;

    // The palette edited since palette.gpl was last written is written
    // there, once the pen is lifted; a failure is said once.
    void keepPalette();
    // Opens video, audio and fonts, reads the settings, loads the pictures
    // and makes the first canvas; ends the process on the fatal failures.
    void startUp();
    // Start-up's steps: the window, audio and fonts (a failure is said on
    // standard error and ends the process); the pictures and fonts by name.
    void openDevices();
    void loadPicturesAndFonts();
    // One pass of the main loop: the pointer, the events, the tool, the
    // size repeat; then, when anything shown changed (or redraw.everyPass),
    // the screen is drawn and flipped. True when it was.
    bool runPass();
    // Clears and draws the whole screen from the snapshot, then flips it:
    // the only place that presents a frame.
    void drawAndFlip(const Snapshot& now);
    // One pass and the pause after it: after a pass that drew nothing, the
    // wait for input or for the next timer due; after a drawn one, on a
    // desktop, the frame limiter. True when the pass drew.
    bool loopStep();
    // Loop steps while the engine is running.
    void runLoop();
    // Shut-down; returns the program's exit status (0). Unless the user
    // quit through the confirmation, the recovery copy is written first.
    int shutDown();
    // Ended by a termination signal on a desktop: writes what must be kept
    // (the recovery copy) and ends the process at once with status 0, as
    // the quit icon would; a copy that could not be written is said in one
    // line on standard error. The system frees the rest; closing the audio
    // device would wait on SDL's audio thread.
    [[noreturn]] void endAtOnce();
};

// The welcome message shown at start-up, which says how to open the help
// card on the console or on a desktop.
std::string welcomeMessage(size_t trackCount, bool console);
// The palette at start: palette as it is, then the file the palette setting
// names (relative to config.xml's folder), then palette.gpl there, which
// holds the palette as last edited, then the --palette file; the later
// ones win entry by entry. A file that cannot be read leaves the palette as
// it was, with one line on standard error naming it; the status-line text
// for the last such file is returned (empty when all loaded).
std::string loadStartPalette(Palette& palette, const std::string& setting,
                             const std::string& commandLine);
// The status line's message for the undo/redo toggle (the toolbar's tool
// and the u key).
const char* undoMessage(UndoOutcome outcome);
// The status line's message for a step back or forward through the history.
std::string historyMessage(UndoOutcome outcome, const History& history);
// Ends the stroke under way, if any; says so when its step could not be kept.
void finishStroke(Application& app);
// Says so when a step could not be kept.
void showRecordOutcome(Application& app, RecordOutcome outcome);
