// Mirsel: a paint program for a 320x240 handheld and the desktop.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/options.h"
#include "app/document.h"
#include "app/window_title.h"
#include "engine/engine.h"
#include "engine/platform.h"

int main(int argc, char** argv) {
    const CommandLine options = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (options.action) {
        case CommandLine::Action::Help: std::fputs(helpText().c_str(), stdout); return 0;
        case CommandLine::Action::Version: std::fputs(versionText().c_str(), stdout); return 0;
        case CommandLine::Action::Error: std::fprintf(stderr, "%s\n", options.error.c_str()); return 2;
        case CommandLine::Action::Run: break;
    }
    // The picture to open is read before anything starts, so that one that
    // cannot be read changes nothing.
    StartPicture picture;
    if (!options.picture.empty()) {
        picture = readStartPicture(options.picture);
        if (picture.picture == nullptr) {
            std::fprintf(stderr, "%s\n", picture.error.c_str());
            return 2;
        }
    }
    Application app;
    app.startPicture = picture.picture;
    app.startPicturePath = picture.path;
    app.commandLineScale = options.scale;
    app.startFullscreen = options.fullscreen;
    app.commandLinePalette = options.palette;
    app.startUp();
    app.runLoop();
    // A desktop ended by SIGTERM, SIGINT or SIGHUP ends at once once the
    // picture is safe; the console hands over to its menu as usual.
    if (!consoleBuild() && Engine::terminationRequested()) app.endAtOnce();
    return app.shutDown();
}
