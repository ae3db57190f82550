// The control modes' messages: the console's texts, and the words desktops
// add to each, with the keys named as the key map names them.
#include "app/mode_messages.h"

#include "app/key_map.h"
#include "engine/platform.h"

std::string modeMessage(const std::string& text, bool desktop) {
    if (!desktop) return text;
    const std::string volKeys = std::string(desktopKeyName(BTN_VOLUP)) + "/" + desktopKeyName(BTN_VOLDOWN);
    const std::string directions = std::string(desktopKeyName(BTN_UP)) + " " + desktopKeyName(BTN_LEFT) +
                                   " " + desktopKeyName(BTN_DOWN) + " " + desktopKeyName(BTN_RIGHT);
    // Each message of a control mode, and what desktops add to it.
    const struct {
        const char* text;
        std::string words;
    } kWords[] = {
        {"F200 mode.", "The mouse is the pen."},
        {"F100 mode.", directions + " move the pointer."},
        {"Volume mode.", volKeys + " set the music volume."},
        {"Pentype mode.", volKeys + " change the pen shape."},
        {"Tool size mode.", volKeys + " change the tool size."},
        {"Image saving mode.", volKeys + " switch PNG/BMP."},
        {"Scrolling mode.", directions + " scroll the view."},
        {"Hide toolbar.", std::string(desktopKeyName(BTN_Y)) + " shows it again."},
    };
    for (const auto& w : kWords)
        if (text == w.text) return text + " " + w.words;
    return text;
}

std::string modeMessage(const std::string& text) { return modeMessage(text, !consoleBuild()); }
