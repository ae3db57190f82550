// The desktop's stand-ins for the console's buttons (keys and a gamepad's
// hat), the Ctrl chords and what they do, and the names of both as the
// program's texts give them.
#include "app/key_map.h"

#include "app/application.h"
#include "app/gallery.h"
#include "app/toolbar.h"

namespace {

// The desktop keys that stand for console buttons. A button's first row
// names its key in the program's own texts.
struct KeyButton {
    SDLKey key;
    int button;
    const char* name;
};
const KeyButton kKeyButtons[] = {
    {SDLK_w, BTN_UP, "w"},
    {SDLK_a, BTN_LEFT, "a"},
    {SDLK_s, BTN_DOWN, "s"},
    {SDLK_d, BTN_RIGHT, "d"},
    {SDLK_RETURN, BTN_START, "Return"},
    {SDLK_TAB, BTN_SELECT, "Tab"},
    {SDLK_q, BTN_L, "q"},
    {SDLK_e, BTN_R, "e"},
    {SDLK_SPACE, BTN_A, "space"},
    {SDLK_b, BTN_B, "b"},
    {SDLK_x, BTN_X, "x"},
    {SDLK_y, BTN_Y, "y"},
    {SDLK_PLUS, BTN_VOLUP, "+"},
    {SDLK_EQUALS, BTN_VOLUP, "="},
    {SDLK_KP_PLUS, BTN_VOLUP, "keypad +"},
    {SDLK_MINUS, BTN_VOLDOWN, "-"},
    {SDLK_KP_MINUS, BTN_VOLDOWN, "keypad −"},
};

void historyBack(Application& app) { moveInHistory(app, HistoryMove::Back); }
void historyForward(Application& app) { moveInHistory(app, HistoryMove::Forward); }
void saveNow(Application& app) { saveToOwnFile(app); }
void saveAsNow(Application& app) { app.showOutcome(app.document.saveAsNew(app.document.folder())); }
// As the buttons, not while a dialog is in front. During a stroke, after
// this pass's tool step (app/application.cpp), so that a stroke let go in
// this pass is in the file whole.
void saveChord(Application& app) {
    if (app.overlays.any()) return;
    if (app.stroke.active) app.desktop.afterTool = saveNow;
    else saveNow(app);
}
void saveAsChord(Application& app) {
    if (app.overlays.any()) return;
    if (app.stroke.active) app.desktop.afterTool = saveAsNow;
    else saveAsNow(app);
}
void galleryChord(Application& app) { toggleGallery(app); }

// Whether a chord wants Shift held.
enum class ShiftHeld { Either, Without, With };

// The desktop's Ctrl chords. A shortcut's first row names it in the
// program's own texts.
struct CtrlChordRow {
    SDLKey key;
    ShiftHeld shift;
    Shortcut shortcut;
    const char* name;
    void (*act)(Application&);
};
const CtrlChordRow kCtrlChords[] = {
    {SDLK_z, ShiftHeld::Without, Shortcut::Back, "Ctrl+Z", historyBack},
    {SDLK_y, ShiftHeld::Either, Shortcut::Forward, "Ctrl+Y", historyForward},
    {SDLK_z, ShiftHeld::With, Shortcut::Forward, "Ctrl+Shift+Z", historyForward},
    {SDLK_s, ShiftHeld::Without, Shortcut::Save, "Ctrl+S", saveChord},
    {SDLK_s, ShiftHeld::With, Shortcut::SaveAs, "Ctrl+Shift+S", saveAsChord},
    {SDLK_o, ShiftHeld::Either, Shortcut::Open, "Ctrl+O", galleryChord},
};

}  // namespace

SDL_Event consoleButtonEvent(int button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.type = e.type;
    e.jbutton.which = 0;
    e.jbutton.button = static_cast<Uint8>(button);
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

int buttonForKey(SDLKey key) {
    for (const KeyButton& k : kKeyButtons)
        if (k.key == key) return k.button;
    return -1;
}

bool translateDesktopEvent(const SDL_Event& event, SDL_Event& translated) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    int button = buttonForKey(event.key.keysym.sym);
    if (button < 0) return false;
    translated = consoleButtonEvent(button, event.type == SDL_KEYDOWN);
    return true;
}

int hatEvents(Uint8 before, Uint8 value, SDL_Event (&events)[8]) {
    static const struct { Uint8 bit; int button; } kHat[] = {
        {SDL_HAT_UP, BTN_UP}, {SDL_HAT_DOWN, BTN_DOWN},
        {SDL_HAT_LEFT, BTN_LEFT}, {SDL_HAT_RIGHT, BTN_RIGHT}};
    int n = 0;
    for (const auto& h : kHat)
        if ((before & h.bit) && !(value & h.bit)) events[n++] = consoleButtonEvent(h.button, false);
    for (const auto& h : kHat)
        if (!(before & h.bit) && (value & h.bit)) events[n++] = consoleButtonEvent(h.button, true);
    return n;
}

bool modifierKey(SDLKey key) { return key >= SDLK_NUMLOCK && key <= SDLK_COMPOSE; }

void moveInHistory(Application& app, HistoryMove move) {
    finishStroke(app);
    switch (move) {
        case HistoryMove::Toggle:
            app.showStatus(undoMessage(app.document.history.toggle(app.document.canvas)));
            break;
        case HistoryMove::Back:
            app.showStatus(historyMessage(app.document.history.undo(app.document.canvas), app.document.history));
            break;
        case HistoryMove::Forward:
            app.showStatus(historyMessage(app.document.history.redo(app.document.canvas), app.document.history));
            break;
    }
}

bool ctrlChord(Application& app, const SDL_keysym& key) {
    if ((key.mod & KMOD_CTRL) == 0 || modifierKey(key.sym)) return false;
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    for (const CtrlChordRow& c : kCtrlChords) {
        if (c.key != key.sym) continue;
        if ((c.shift == ShiftHeld::With && !shift) || (c.shift == ShiftHeld::Without && shift)) continue;
        c.act(app);
        break;
    }
    return true;
}

const char* desktopKeyName(int button) {
    for (const KeyButton& k : kKeyButtons)
        if (k.button == button) return k.name;
    return "";
}

const char* shortcutName(Shortcut shortcut) {
    for (const CtrlChordRow& c : kCtrlChords)
        if (c.shortcut == shortcut) return c.name;
    return "";
}

std::vector<std::string> desktopKeyNames() {
    std::vector<std::string> names;
    for (const KeyButton& k : kKeyButtons) names.push_back(k.name);
    for (const CtrlChordRow& c : kCtrlChords) names.push_back(c.name);
    return names;
}
