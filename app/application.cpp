// Start-up, the loop pass and shut-down of the application.
#include "app/application.h"

#include <ctime>

#include "app/controls.h"
#include "app/dialogs.h"
#include "app/options.h"
#include "app/toolbar.h"
#include "engine/format.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "jukebox/jukebox.h"

namespace {

struct ResourceRow {
    const char* name;
    const char* file;
    uint16_t kind;
    bool colorKey;
    uint16_t r, g, b;
};

const ResourceRow kResourceTable[] = {
    {"pencil", "icons/pencil.bmp", SDL_IMG, true, 0, 0, 0},
    {"picker", "icons/picker.bmp", SDL_IMG, true, 0, 0, 0},
    {"eraser", "icons/eraser.bmp", SDL_IMG, true, 0, 0, 0},
    {"zoom", "icons/zoom.bmp", SDL_IMG, true, 0, 0, 0},
    {"save", "icons/save.bmp", SDL_IMG, true, 0, 0, 0},
    {"file", "icons/file.bmp", SDL_IMG, true, 0, 0, 0},
    {"cursor", "icons/cursor.bmp", SDL_IMG, true, 0, 0, 0},
    {"newfile", "icons/newfile.bmp", SDL_IMG, true, 192, 192, 192},
    {"newfileb", "icons/newfileb.bmp", SDL_IMG, true, 192, 192, 192},
    {"fill", "icons/fill.bmp", SDL_IMG, true, 192, 192, 192},
    {"invert", "icons/invert.bmp", SDL_IMG, true, 255, 255, 255},
    {"airbrush", "icons/aero.bmp", SDL_IMG, true, 255, 255, 255},
    {"undoredo", "icons/undoredo.bmp", SDL_IMG, true, 0, 0, 0},
    {"info", "icons/info.bmp", SDL_IMG, true, 0, 0, 0},
    {"play", "icons/play.bmp", SDL_IMG, true, 0, 0, 0},
    {"stop", "icons/stop.bmp", SDL_IMG, true, 0, 0, 0},
    {"backward", "icons/backward.bmp", SDL_IMG, true, 0, 0, 0},
    {"forward", "icons/forward.bmp", SDL_IMG, true, 0, 0, 0},
    {"close", "icons/close.bmp", SDL_IMG, false, 0, 0, 0},
    {"quit", "icons/quit.bmp", SDL_IMG, false, 0, 0, 0},
    {"colors", "icons/colors.bmp", SDL_IMG, false, 0, 0, 0},
    {"colors", "colors.bmp", SDL_IMG, false, 0, 0, 0},
    {"font", "arial.ttf", STTF_FONT, false, 0, 0, 0},
    {"fontbig", "arial.ttf", STTF_FONT, false, 0, 0, 0},
};

const char* const kToolNames[] = {"pencil", "picker", "eraser", "zoom", "colors",
                                  "undoredo", "fill", "invert", "airbrush"};

}  // namespace

std::string welcomeMessage(size_t trackCount) {
    return "Mirsel v0.7 by Onvek- / " + toString(static_cast<uint32_t>(trackCount)) +
           " musics in the jukebox.";
}

void Application::showStatus(const std::string& message) {
    statusText = message;
    statusVisible = true;
    statusTimer.reset();
}

void Application::startUp() {
    // The settings file is read first: it may choose the window's size.
    settings = std::make_unique<Settings>();
    settings->load("config.xml");
    // 1. Video; failures end the process.
    engine = std::make_unique<Engine>("Mirsel", 320, 240, 16, startFullscreen, true, "", 255, 0, 255,
                                      chooseWindowScale(commandLineScale, *settings));
    engine->setIcon("icons/mirsel.bmp");
    // 2. Audio; a failure ends the process.
    sound = std::make_unique<SoundPlayer>(22050, AUDIO_S16LSB, 2, 1024);
    // 3. TrueType.
    text = std::make_unique<TextRenderer>();
    TextRenderer::setFontSize(10);
    // 4. Settings.
    cursorSpeedTime = settings->getInt("cursorSpeedTime", 300);
    newImageSpeed = settings->getInt("newImageSpeed", 60);
    newImageWidth = settings->getInt("newImageWidth", 320);
    newImageHeight = settings->getInt("newImageHeight", 240);
    jukeboxFolder = settings->getString("jukeboxFolder", "./jukebox");
    // 5. Palette, tools, jukebox.
    palette = startPalette();
    toolList.clear();
    for (int id = 0; id < 9; ++id) toolList.push_back({kToolNames[id], id});
    jukeboxIndex = 0;
    playlist = scanJukebox(jukeboxFolder);
    // 6. Timers, in order.
    statusTimer.reset();
    undoTimer.reset();
    skipTimer.reset();
    accelTimer.reset();
    sizeRepeatTimer.reset();
    toolTimer.reset();
    // 7. Pictures and fonts.
    int row = 0;
    for (const ResourceRow& r : kResourceTable) {
        ++row;
        if (row == 24) TextRenderer::setFontSize(12);
        resources.loadResource(r.name, r.file, r.kind, 0, nullptr, r.colorKey ? 1 : 0, r.r, r.g,
                               r.b);
    }
    // 8. Channel masks and the first canvas.
    redMask = 0x000000FF;
    greenMask = 0x0000FF00;
    blueMask = 0x00FF0000;
    alphaMask = 0xFF000000;
    canvas.newCanvas(320, 240);
    // 9. Welcome.
    showStatus(welcomeMessage(playlist.size()));
    // 10. The console's speed-ups; a desktop build never touches hardware.
    if (consoleBuild()) {
        loadMmuHack();
        applyHardwareTweaks();
    }
    // 11. The airbrush's random generator.
    seedRandom(static_cast<uint32_t>(std::time(nullptr)));
}

namespace {

// The palette editor's panel, (0, 1, 216, 198), is opaque: what lies under
// it need not be cleared or drawn. These are the parts of the screen around it.
const SDL_Rect kAroundPaletteEditor[] = {{216, 0, 104, 240}, {0, 199, 216, 41}, {0, 0, 216, 1}};

}  // namespace

void Application::runPass() {
    // Events may open or close the palette editor, so the view is drawn
    // after them; the screen is cleared first as always.
    SDL_Surface* screen = engine->getScreen();
    const bool editorWasOpen = paletteEditorOpen;
    if (editorWasOpen) {
        for (SDL_Rect r : kAroundPaletteEditor) {
            SDL_SetClipRect(screen, &r);
            engine->clearScreen(0, 0, 0);
        }
        SDL_SetClipRect(screen, nullptr);
    } else {
        engine->clearScreen(0, 0, 0);
    }
    updatePointer(*this);
    while (input.poll() == 1) handleEvent(*this, input.getEvent());
    if (!overlayOpen()) toolStep(*this);
    adjustNewImageSize(*this);
    if (editorWasOpen && paletteEditorOpen) {
        for (SDL_Rect r : kAroundPaletteEditor) {
            SDL_SetClipRect(screen, &r);
            canvas.drawView(*engine);
        }
        SDL_SetClipRect(screen, nullptr);
    } else {
        if (editorWasOpen) engine->clearScreen(0, 0, 0);
        canvas.drawView(*engine);
    }
    if (toolbarShown) drawToolbar(*this);
    if (statusVisible) drawStatusLine(*this);
    if (paletteEditorOpen) {
        drawPaletteEditor(*this);
        drawArrowPointer(*this);
    } else if (newImageDialogOpen) {
        drawNewImageDialog(*this);
        drawArrowPointer(*this);
    } else if (quitConfirmOpen) {
        drawQuitConfirm(*this);
        drawArrowPointer(*this);
    } else {
        drawPointer(*this);
    }
    engine->flip(0);
}

void Application::runLoop() {
    // The console's own speed sets the pace of its passes, and the D-pad
    // pointer and the airbrush move per pass. A desktop runs passes thousands
    // of times faster, so there the loop keeps the console's 60 passes a second.
    const bool paced = !consoleBuild();
    while (engine && engine->isRunning()) {
        runPass();
        if (paced) engine->waitFrame();
    }
}

int Application::shutDown() {
    // Freeing music that is fading out would wait for the fade to end.
    if (sound) sound->haltMusic();
    resources.freeAllResources();
    sound.reset();
    canvas.release();
    text.reset();
    settings.reset();
    // The six timers hold nothing to release.
    if (f200Mode) touch.closeTouch();
    engine.reset();  // quits SDL; on the console the menu program takes over here
    return 0;
}
