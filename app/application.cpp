// Start-up, the loop pass and shut-down of the application.
#include "app/application.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include "app/controls.h"
#include "app/dialogs.h"
#include "app/options.h"
#include "app/window_title.h"
#include "app/screen.h"
#include "app/tool_input.h"
#include "app/toolbar.h"
#include "assets/pictures.h"
#include "engine/clock.h"
#include "engine/display_loss.h"
#include "engine/files.h"
#include "engine/folder_lock.h"
#include "engine/format.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/report.h"
#include "imagefiles/file_checks.h"
#include "imagefiles/palette_files.h"

namespace {

// Held while the program runs: see FolderLock.
const char* const kFolderLockFile = ".mirsel.lock";

// The largest undoMemory taken, in MiB.
constexpr int kMaxUndoMiB = 1024;

// The pictures and fonts besides the icons (assets/pictures.h), loaded
// after them; fontSize is a font's point size.
struct ResourceRow {
    const char* name;
    const char* file;
    uint16_t kind;
    bool colorKey;
    uint16_t r, g, b;
    uint16_t fontSize;
};

const ResourceRow kResourceTable[] = {
    // The palette editor's chart, which also stands for the colours tool's icon.
    {"colors", "colors.bmp", SDL_IMG, false, 0, 0, 0, 0},
    {"font", "arial.ttf", STTF_FONT, false, 0, 0, 0, 10},
    {"fontbig", "arial.ttf", STTF_FONT, false, 0, 0, 0, 12},
};

// A path given relative to the folder the program was started in, made
// to hold after the program moves to the user's folder.
std::string absoluteFromStart(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr) return path;
    return std::string(here) + "/" + path;
}

}  // namespace

std::string loadStartPalette(Palette& palette, const std::string& setting,
                             const std::string& commandLine) {
    std::string refusal;
    auto load = [&](const std::string& file) {
        const PaletteRead read = readPaletteFile(file);
        if (read.colours.empty()) {
            std::fprintf(stderr, "mirsel: can't load the palette \"%s\": %s; the palette stays as it was\n",
                         file.c_str(), read.error.c_str());
            std::fflush(stderr);
            // Short enough for the status line; the file is named on standard error.
            refusal = "Palette not loaded: " + read.error + ".";
            return;
        }
        applyPaletteColours(palette, read.colours);
    };
    if (!setting.empty()) load(setting);
    // The kept palette is there only once an entry was edited.
    if (access(kKeptPaletteFile, F_OK) == 0) load(kKeptPaletteFile);
    if (!commandLine.empty()) load(commandLine);
    return refusal;
}

void Application::keepPalette() {
    if (pointer.pressed || palette == keptPalette) return;
    if (!writePaletteFile(kKeptPaletteFile, palette)) {
        reportError("_Can't keep the palette: ", std::string("\"") + kKeptPaletteFile + "\"");
        showStatus(std::string("Can't keep the palette in \"") + kKeptPaletteFile + "\".");
    }
    keptPalette = palette;  // a failed write is not tried again until the next edit
}

std::string welcomeMessage(size_t trackCount, bool console) {
    // The whole line fits the status line with the way to the help card.
    return std::string("Mirsel v") + kMirselVersion + " by Onvek- / " + toString(static_cast<uint32_t>(trackCount)) +
           " musics / " + (console ? "L+R for help" : "h for help");
}

void Application::showStatus(const std::string& message) {
    status.text = message;
    status.visible = true;
    status.fromStart = false;
    status.timer.reset();
    requestRedraw();
}

const char* undoMessage(UndoOutcome outcome) {
    const bool moved = outcome == UndoOutcome::Undone || outcome == UndoOutcome::Redone;
    return moved ? "Last action recovered." : "Last action don't available.";
}

std::string historyMessage(UndoOutcome outcome, const History& history) {
    const std::string of = " of " + toString(static_cast<uint32_t>(history.steps()));
    switch (outcome) {
        case UndoOutcome::Undone:
            return "Undo " + toString(static_cast<uint32_t>(history.position() + 1)) + of;
        case UndoOutcome::Redone:
            return "Redo " + toString(static_cast<uint32_t>(history.position())) + of;
        case UndoOutcome::NothingToUndo: return "Nothing more to undo.";
        case UndoOutcome::NothingToRedo: break;
    }
    return "Nothing more to redo.";
}

void showRecordOutcome(Application& app, RecordOutcome outcome) {
    if (outcome == RecordOutcome::NoMemory) app.showStatus(kNoMemoryForUndo);
}

void finishStroke(Application& app) { showRecordOutcome(app, endStroke(app.stroke, app.document.history)); }

void Application::openDevices() {
    // Video; a failure ends the process.
    std::string failure;
    EngineConfig video;
    video.fullscreen = startFullscreen;
    video.scale = chooseWindowScale(commandLineScale, *settings);
    engine = Engine::open(resources, video, failure);
    if (!engine) {
        reportLine(failure);
        std::exit(1);
    }
    input.attach(engine.get());
    touch.attach(engine.get());
    document.canvas.shownOn = engine.get();
    engine->setIcon(fileLocations().pictures + "icons/mirsel.bmp");
    // Logging out or the X server going away ends the program as the quit
    // icon would have: with the picture's recovery copy written.
    onDisplayLost([this] {
        document.writeRecoveryNow();
        return !document.recovery.failing;
    });
    // Audio; a failure ends the process.
    sound = SoundPlayer::open(resources, 22050, AUDIO_S16LSB, 2, 1024, failure);
    if (!sound) {
        reportLine(failure);
        SDL_Quit();
        std::exit(1);
    }
    // TrueType.
    text = std::make_unique<TextRenderer>(resources, *engine);
    resources.setFontSize(10);
}

void Application::loadPicturesAndFonts() {
    // Pictures and fonts: the icons, then the rest.
    for (const PictureRow& p : kPictureRows)
        resources.loadResource(p.name, fileLocations().pictures + p.file, SDL_IMG, 0, nullptr,
                               p.keyed ? 1 : 0, p.keyR, p.keyG, p.keyB);
    for (const ResourceRow& r : kResourceTable) {
        if (r.kind == STTF_FONT) resources.setFontSize(r.fontSize);
        const std::string file = r.kind == STTF_FONT ? fileLocations().font
                                                     : fileLocations().pictures + r.file;
        resources.loadResource(r.name, file, r.kind, 0, nullptr, r.colorKey ? 1 : 0, r.r, r.g,
                               r.b);
    }
}

void Application::startUp() {
    // A write past a file-size limit (ulimit -f) fails like a full disk,
    // leaving the old file whole, instead of ending the program unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    // Where the files are: the run folder, or the installed pictures and a
    // folder of the user's own; without one for the user the program ends.
    bool firstStart = false;
    const std::string paletteFile = absoluteFromStart(commandLinePalette);
    const std::string noFolder = useFileLocations(locateFiles(searchHere()), firstStart);
    if (!noFolder.empty()) {
        reportError("_No folder for config.xml, save/ and jukebox/: ", noFolder);
        std::exit(1);
    }
    // Settings, before the window: they may choose its size.
    settings = std::make_unique<Settings>();
    settings->load("config.xml");
    openDevices();
    // The rest of the settings.
    dpad.accelMs = settings->getInt("cursorSpeedTime", 300);
    newImage.repeatMs = settings->getInt("newImageSpeed", 60);
    // The dialog offers only sizes a picture can have.
    newImage.width = std::clamp(settings->getInt("newImageWidth", 320), 1, kMaxCanvasSide);
    newImage.height = std::clamp(settings->getInt("newImageHeight", 240), 1, kMaxCanvasSide);
    const std::string jukeboxFolder = settings->getString("jukeboxFolder", "./jukebox");
    // One program at a time keeps the folder's recovery copy and clears
    // what its interrupted saves left; a second one leaves both alone.
    document.recovery.shared = folderLock.take(kFolderLockFile) == FolderLock::Taken;
    if (!document.recovery.shared) removeStaleTempFiles("save");  // what saves cut short by a kill or a power loss left
    // Undo memory in MiB; the console has less to spare.
    const int undoMiB = settings->getInt("undoMemory", consoleBuild() ? 8 : 32);
    document.history.setBudget(static_cast<size_t>(std::clamp(undoMiB, 0, kMaxUndoMiB)) << 20);
    stroke.join = settings->getInt("joinStrokes", 1) != 0;
    // Palette, jukebox.
    palette = startPalette();
    const std::string paletteRefusal =
        loadStartPalette(palette, settings->getString("palette", ""), paletteFile);
    keptPalette = palette;
    jukebox.open(jukeboxFolder);
    // Timers, in order.
    status.timer.reset();
    jukebox.restartSkipTimer();
    dpad.accelTimer.reset();
    newImage.repeatTimer.reset();
    tools.timer.reset();
    loadPicturesAndFonts();
    // The first canvas.
    document.canvas.newCanvas(320, 240);
    // Welcome.
    showStatus(welcomeMessage(jukebox.tracks().size(), consoleBuild()));
    if (firstStart) showStatus("Saves and settings: " + fileLocations().shownFolder);
    if (!paletteRefusal.empty()) showStatus(paletteRefusal);
    // The picture of a run that ended without saving it comes back; the
    // command line's picture then replaces it as a load would (Ctrl+Z
    // brings it back).
    showOutcome(document.recoverAtStart());
    if (startPicture != nullptr) {
        SDL_Surface* picture = startPicture;
        startPicture = nullptr;
        showOutcome(document.open(startPicturePath, picture));
    }
    status.fromStart = true;
    // The console's speed-ups; a desktop build never touches hardware.
    if (consoleBuild()) {
        loadMmuHack();
        applyHardwareTweaks();
    }
    // The airbrush's random generator.
    seedRandom(static_cast<uint32_t>(std::time(nullptr)));
}

namespace {

// One step of the tool in use, and what the shell does about its outcome.
void runTool(Application& app) {
    if (!app.engine) return;
    const ToolContext context{*app.engine, app.document.canvas, app.pen, app.pointer,
                              PaintRows{kToolbarTop, app.modes.toolbarShown}, app.stroke, app.document.history,
                              app.band, app.preview};
    const ToolResult result = toolStep(app.tools.current, context);
    showRecordOutcome(app, result.record);
    switch (result.outcome) {
        case ToolOutcome::None:
            return;
        case ToolOutcome::Picked:
            app.scratchColor.r = static_cast<Uint8>(result.picked.r);
            app.scratchColor.g = static_cast<Uint8>(result.picked.g);
            app.scratchColor.b = static_cast<Uint8>(result.picked.b);
            break;
        case ToolOutcome::OpenPaletteEditor:
            app.overlays.open(Overlay::PaletteEditor);
            break;
        case ToolOutcome::Undone:
            app.showStatus(undoMessage(result.undo));
            app.tools.current = app.tools.previous;
            break;
        case ToolOutcome::Inverted:
            app.tools.current = app.tools.previous;
            break;
    }
    // The canvas or the tool changed.
    app.requestRedraw();
}

// A button, key or the pen held down: its effect goes on pass after pass
// (the pointer moves, the airbrush sprays, the size repeats, a click repeats).
bool somethingHeld(const Application& app) {
    const DPad& d = app.dpad;
    return d.up || d.down || d.left || d.right || app.pointer.pressed || app.pointer.rightHeld ||
           app.desktop.mouseTouchDown || app.newImage.widthStep != SizeStep::None ||
           app.newImage.heightStep != SizeStep::None;
}

// How often the loop reads an open touchscreen while waiting: it sends no events.
constexpr uint32_t kTouchReadMs = 10;
// How often the loop looks whether the recovery copy's thread is done.
constexpr uint32_t kRecoveryCollectMs = 50;

}  // namespace

uint32_t Application::msUntilDue() const {
    // Every timer whose end changes the screen. Add new ones here.
    uint32_t due = kNothingDue;
    auto at = [&due](uint32_t ms) { due = std::min(due, ms); };
    if (status.visible) at(status.msLeft());          // the status line's end
    if (touch.touchOpen()) at(kTouchReadMs);          // the touchscreen is read by passes
    // The recovery copy shows nothing, but the pass starts it when it is due
    // and collects it once its thread has written it.
    // A copy already due that the pass could not start (one still being
    // written, a stroke under way) is looked at again shortly.
    if (const std::optional<uint32_t> copy = document.recoveryDeadline()) {
        const int32_t left = static_cast<int32_t>(*copy - clockseam::ticks());
        at(left <= 0 ? kRecoveryCollectMs : static_cast<uint32_t>(left));
    }
    if (document.recovery.writer.busy()) at(kRecoveryCollectMs);
    // The overlays' own timers.
    for (Overlay o : overlays.stack)
        if (const auto due = overlayRow(o).msUntilDue) at(due(*this));
    // The dialogs' closing pauses are waited out inside the pass; the size
    // repeat and the pointer's acceleration run only while a button is held,
    // and then every pass draws. The jukebox's fades and a track's end show
    // nothing.
    return due;
}

bool Application::runPass() {
    // Input.
    updatePointer(*this);
    bool inputCame = false;
    bool onlyMotion = true;  // every event was the mouse moving
    while (input.poll() == 1) {
        const SDL_Event event = input.getEvent();
        handleEvent(*this, event);
        inputCame = true;
        onlyMotion = onlyMotion && event.type == SDL_MOUSEMOTION;
    }
    // The name of the toolbar item the mouse came to, before the actions:
    // a click's own message takes its place.
    showHover(*this);
    // Actions: the tool, the size repeat, the clicks on the toolbar and on
    // the overlay in front.
    if (!overlays.any()) runTool(*this);
    else finishStroke(*this);
    if (void (*chord)(Application&) = desktop.afterTool) {
        // The tool has painted to where the mouse's pen let go: the stroke
        // ends here rather than at the next reading. One still held is
        // saved as it stands.
        desktop.afterTool = nullptr;
        if (modes.touchPointer && !desktop.mouseTouchDown) finishStroke(*this);
        chord(*this);
    }
    adjustNewImageSize(newImage);
    toolbarClicks(*this);
    overlayClicks(*this);
    keepPalette();
    // Another tool chosen or an overlay opened takes in what a tool held
    // unfinished (a shape being drawn), before it is shown.
    cancelIdleTools(*this);

    // Drawing, from the snapshot of what is shown, when it changed. A
    // full-screen key is taken out of the events and carried out by the
    // next flip.
    Snapshot now = takeSnapshot(*this);
    const bool held = somethingHeld(*this);
    const bool expiring = status.visible && status.expired();
    const bool draw = inputCame || redraw.everyPass || redraw.requested || held || expiring ||
                      engine->fullscreenRequested || !redraw.drawn || !(now == redraw.shown);
    if (draw) {
        // Where the mouse only moved, nothing held, the canvas's pixels are
        // as they were: only the pointer and the readout are drawn again.
        std::optional<std::vector<SDL_Rect>> areas;
        if (onlyMotion && !redraw.requested && !redraw.everyPass && !held && !expiring &&
            redraw.drawn && !engine->fullscreenRequested)
            areas = pointerMoveAreas(now, redraw.shown);
        redraw.requested = false;
        redraw.pointerOnly = areas.has_value();
        if (areas) {
            drawSnapshotAreas(*engine, *text, now, *areas);
            engine->flip(0);
        } else {
            drawAndFlip(now);
        }
        redraw.shown = std::move(now);
        redraw.drawn = true;
    }
    // The status line's last showing was drawn.
    if (status.visible && status.expired()) status.visible = false;
    // The recovery copy follows the canvas whether or not the pass drew;
    // so does the window's title.
    if (const char* said = document.keepRecovery()) showStatus(said);
    keepTitle(*this);
    // A press acts in the pass it began in; what it holds down lasts.
    pointer.pressBegan = false;
    return draw;
}

void Application::drawAndFlip(const Snapshot& now) {
    drawSnapshot(*engine, *text, now, redraw.drawn ? &redraw.shown : nullptr);
    engine->flip(0);
}

bool Application::loopStep() {
    // The console's own speed sets the pace of its passes, and the D-pad
    // pointer and the airbrush move per pass. A desktop runs passes thousands
    // of times faster, so there the loop keeps the console's 60 passes a
    // second. A pass that drew nothing had nothing to do: then the loop
    // sleeps until input comes or a timer is due, on both, and looks at the
    // running flag at least every 250 ms.
    //
    // While the mouse only moves the pointer over a desktop's window, the
    // pointer is drawn 30 times a second: every pass costs the program and
    // the X server a wake-up and a round trip, whatever it draws, and at 30
    // the pointer still follows the hand. A click or a key that comes
    // meanwhile is seen two frames later at most, and its pass is back at 60.
    constexpr uint32_t kLongestIdleMs = 250;
    constexpr int kPointerOnlyFrames = 2;
    const bool drew = runPass();
    if (!drew) {
        input.waitForEvent(std::min(msUntilDue(), kLongestIdleMs));
    } else if (!consoleBuild()) {
        const int frames = redraw.pointerOnly ? kPointerOnlyFrames : 1;
        for (int i = 0; i < frames; ++i) engine->waitFrame();
    }
    return drew;
}

void Application::runLoop() {
    while (engine && engine->isRunning()) loopStep();
}

void Application::endAtOnce() {
    clearDisplayLost();
    document.writeRecoveryNow();
    if (document.recovery.failing)
        reportError("_Ended without a crash copy of the picture: ", quoted(kRecoveryFile));
    folderLock.release();
    std::fflush(nullptr);
    std::_Exit(0);
}

int Application::shutDown() {
    clearDisplayLost();
    showOutcome(document.writeRecoveryNow());
    pointer.pressed = false;
    keepPalette();
    document.recovery.writer.finish();
    // No decoder runs on after the libraries close.
    gallery.thumbnails.stop();
    // Freeing music that is fading out would wait for the fade to end.
    if (sound) sound->haltMusic();
    resources.freeAllResources();
    sound.reset();
    document.history.clear();
    document.canvas.release();
    text.reset();
    settings.reset();
    // The six timers hold nothing to release.
    if (modes.touchPointer) touch.closeTouch();
    folderLock.release();
    input.attach(nullptr);
    touch.attach(nullptr);
    document.canvas.shownOn = nullptr;
    engine.reset();  // quits SDL; on the console the menu program takes over here
    return 0;
}
