// Xlib calls its I/O error handler when the server's connection breaks and
// ends the program if the handler returns; ours runs the program's last
// words first and ends the program itself, without touching X again.
#include "engine/display_loss.h"

#include <unistd.h>

#include <utility>

#include "engine/report.h"

#if MIRSEL_HAVE_X11
#include <X11/Xlib.h>

namespace {

std::function<bool()>& lastWords() {
    static std::function<bool()> words;
    return words;
}

int displayLost(Display*) {
    bool kept = true;
    if (lastWords()) kept = lastWords()();
    reportError("_Lost the display: ", kept ? "the picture is kept" : "the picture could not be kept");
    _exit(kept ? 0 : 1);
}

}  // namespace

void onDisplayLost(std::function<bool()> words) {
    lastWords() = std::move(words);
    XSetIOErrorHandler(displayLost);
}

void clearDisplayLost() { lastWords() = nullptr; }

#else

void onDisplayLost(std::function<bool()>) {}
void clearDisplayLost() {}

#endif
