// Runs the real Application headless through one named scene and counts,
// under callgrind, only the instructions inside the loop passes (collection
// is switched on around each pass). The scenes draw every pass, whether
// anything changed or not, except "idle": passes with no input after the
// first, which draw nothing. "bare" measures a bare frame instead: clear
// the screen, blit one 320x240 picture, flip. A scene named with "-xF"
// after it (F from 1 to 8) is that scene in a window F times the screen's
// size; without it the window is the screen's size.
// Usage: mirsel_scenes <scene> <passes> <runtime dir>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/application.h"
#include "app/controls.h"
#include "engine/clock.h"
#include "engine/random.h"

namespace fs = std::filesystem;

namespace {

void prepare(Application& app, const std::string& scene) {
    auto bigCanvas = [&](int side, double zoom) {
        if (side > 0) app.document.canvas.newCanvas(side, side);
        SDL_Surface* s = app.document.canvas.surface;
        for (int y = 0; y < s->h; y += 7)
            for (int x = 0; x < s->w; x += 5) app.engine->putPixel(s, x, y, x & 255, y & 255, 128, 1);
        app.document.canvas.zoom = zoom;
        app.status.visible = false;
        app.pointer.x = 150;
        app.pointer.y = 100;
    };
    if (scene == "idle") return;
    app.redraw.everyPass = true;
    if (scene == "startup") return;
    if (scene == "airbrush") {
        app.tools.current = TOOL_AIRBRUSH;
        app.pointer.x = 160;
        app.pointer.y = 100;
        pressPen(app);
    } else if (scene == "canvas320-z1") bigCanvas(0, 1.0);
    else if (scene == "canvas320-z2") bigCanvas(0, 2.0);
    else if (scene == "canvas320-z16") bigCanvas(0, 16.0);
    else if (scene == "canvas2048-z1") bigCanvas(2048, 1.0);
    else if (scene == "canvas2048-z3") bigCanvas(2048, 3.0);
    else if (scene == "canvas2048-z16") bigCanvas(2048, 16.0);
    else if (scene == "canvas4096-z1") bigCanvas(4096, 1.0);
    else if (scene == "canvas4096-z3") bigCanvas(4096, 3.0);
    else if (scene == "canvas4096-z16") bigCanvas(4096, 16.0);
    else if (scene == "preview") {
        // A rubber band's worth of shapes over a zoomed big picture.
        bigCanvas(4096, 3.0);
        const Rgb white{255, 255, 255};
        app.preview.add(PreviewKind::Rect, 10, 5, 100, 65, white);
        app.preview.add(PreviewKind::Line, 12, 7, 98, 63, white);
        app.preview.add(PreviewKind::FilledRect, 40, 30, 60, 40, white);
    } else if (scene == "pointer4096-z1" || scene.rfind("band4096-z1", 0) == 0) {
        // The pointer moving right a pixel a pass over a big picture; for
        // the band scenes, with the shapes tool's rubber band following it
        // from a press at (60, 40): a line, a rectangle or an ellipse.
        bigCanvas(4096, 1.0);
        app.dpad.right = true;
        if (scene != "pointer4096-z1") {
            app.tools.current = TOOL_SHAPES;
            if (scene == "band4096-z1-rect") app.pen.shapeKind = ShapeKind::Rect;
            else if (scene == "band4096-z1-ellipse") app.pen.shapeKind = ShapeKind::Ellipse;
            else if (scene != "band4096-z1") {
                std::fprintf(stderr, "unknown scene %s\n", scene.c_str());
                std::exit(2);
            }
            app.pointer.x = 60;
            app.pointer.y = 40;
            pressPen(app);
            app.runPass();
            app.pointer.x = 150;
            app.pointer.y = 100;
        }
    } else if (scene == "toolbar-hidden") {
        app.modes.toolbarShown = false;
        app.status.visible = false;
    } else if (scene == "palette-editor") {
        app.tools.current = TOOL_COLORS;
        app.pointer.x = 120;
        app.pointer.y = 60;
    } else {
        std::fprintf(stderr, "unknown scene %s\n", scene.c_str());
        std::exit(2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mirsel_scenes <scene> <passes> <runtime dir>\n");
        return 2;
    }
    std::string scene = argv[1];
    int passes = std::atoi(argv[2]);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::path dir = fs::temp_directory_path() / ("mirsel-scene-" + std::to_string(getpid()));
    fs::create_directories(dir / "save");
    fs::create_directories(dir / "jukebox");
    fs::copy(argv[3], dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    {
        std::FILE* f = std::fopen((dir / "config.xml").c_str(), "w");
        std::fputs("<?xml version=\"1.0\" ?><settings></settings>\n", f);
        std::fclose(f);
    }
    fs::current_path(dir);
    clockseam::FakeClock clock(100000);

    Application app;
    // A window F times the screen: every flip enlarges the screen.
    app.commandLineScale = 1;
    const size_t suffix = scene.rfind("-x");
    if (suffix != std::string::npos && suffix + 3 == scene.size() && scene[suffix + 2] >= '1' &&
        scene[suffix + 2] <= '8') {
        app.commandLineScale = scene[suffix + 2] - '0';
        scene.resize(suffix);
    }
    app.startUp();
    // As in a desktop's window, whose display draws the mouse pointer
    // itself: a flip sends only what changed. (The headless driver would
    // draw a pointer into the window, so it sends everything.)
    SDL_ShowCursor(SDL_DISABLE);
    app.engine->partialFlips = true;
    seedRandom(1);
    if (scene == "bare") {
        SDL_Surface* screen = app.engine->getScreen();
        SDL_Surface* picture = SDL_DisplayFormat(app.document.canvas.surface);
        for (int i = 0; i < passes + 10; ++i) {
            if (i >= 10) CALLGRIND_TOGGLE_COLLECT;
            SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
            SDL_BlitSurface(picture, nullptr, screen, nullptr);
            SDL_Flip(screen);
            if (i >= 10) CALLGRIND_TOGGLE_COLLECT;
        }
        SDL_FreeSurface(picture);
    } else {
        prepare(app, scene);
        for (int i = 0; i < passes + 10; ++i) {  // ten passes to warm up
            if (i >= 10) CALLGRIND_TOGGLE_COLLECT;
            app.runPass();
            if (i >= 10) CALLGRIND_TOGGLE_COLLECT;
        }
    }
    app.shutDown();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    return 0;
}
