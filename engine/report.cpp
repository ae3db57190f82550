// One-line failure reports on standard error.
#include "engine/report.h"
#include <SDL.h>
#include <cstdio>

void reportError(const std::string& text, const std::string& detail) {
    // The whole line goes out in one write, then the flush pushes it out at once.
    std::fputs((text + detail + "\n").c_str(), stderr);
    std::fflush(stderr);
}

void reportSdlError(const std::string& text) {
    // SDL's last error message becomes the detail.
    reportError(text, SDL_GetError());
}

void reportLine(const std::string& line) { reportError(line, ""); }
