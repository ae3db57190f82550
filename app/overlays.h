// The overlays (dialogs) shown over the screen, kept in a stack: the one in
// front is drawn, takes the clicks and the buttons it claims; the others
// wait behind it. Each overlay is one row of the overlay table
// (app/dialogs.cpp): its buttons, what it shows, its drawing, the console
// buttons, keys and wheel notches it takes and its timers.
#pragma once
#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <vector>

class Engine;
class TextRenderer;
struct Application;
struct Button;
struct OverlayShown;
struct Snapshot;

// The overlays, in the order of their rows in the overlay table.
enum class Overlay { None = -1, PaletteEditor, NewImageDialog, QuitConfirm, HelpCard, Gallery };

// The open overlays, the front one last.
struct Overlays {
    std::vector<Overlay> stack;

    bool any() const { return !stack.empty(); }
    Overlay front() const { return stack.empty() ? Overlay::None : stack.back(); }
    bool is(Overlay o) const { return front() == o; }
    // Whether o is open behind the front overlay.
    bool waiting(Overlay o) const {
        return stack.size() > 1 && std::find(stack.begin(), stack.end() - 1, o) != stack.end() - 1;
    }
    // o comes to the front.
    void open(Overlay o) {
        stack.erase(std::remove(stack.begin(), stack.end(), o), stack.end());
        stack.push_back(o);
    }
    // Escape, Start or the window's close: the quit confirmation opens, or
    // waits behind the overlay already open.
    void requestQuit() {
        if (stack.empty()) stack.push_back(Overlay::QuitConfirm);
        else if (!is(Overlay::QuitConfirm) && !waiting(Overlay::QuitConfirm))
            stack.insert(stack.end() - 1, Overlay::QuitConfirm);
    }
    // o closes if it is in front; the overlay behind it comes forward.
    void close(Overlay o) {
        if (is(o)) stack.pop_back();
    }
};

// One overlay. Its panel is drawn first, then under, its buttons (each a
// row read by both the drawing and the click test) and draw; clicks on the
// buttons and act run in the pass's action step, before anything is drawn.
// Input goes to the overlay in front first: what its entries take goes no
// further (to the tool, then the shell's shortcuts).
struct OverlayRow {
    Overlay id;
    SDL_Rect panel;                 // filled in the dialogs' grey
    bool opaque;                    // nothing under the panel shows: a redraw while it stays leaves it
    const Button* buttons;          // drawn, then clicked, in this order
    size_t buttonCount;
    void (*act)(Application&);                                    // clicks besides the buttons, or null
    void (*show)(Application&, OverlayShown&);                // what it shows, or null
    void (*under)(Engine&, TextRenderer&, const Snapshot&);   // drawn before the buttons, or null
    void (*draw)(Engine&, TextRenderer&, const Snapshot&);    // drawn after them, or null
    bool (*buttonDown)(Application&, int button);                 // a console button it takes, or null
    uint32_t (*msUntilDue)(const Application&);                   // its next timer's end, or null
    bool (*buttonUp)(Application&, int button) = nullptr;         // a console button's release it takes, or null
    bool (*key)(Application&, SDLKey key) = nullptr;              // a desktop key (none standing for a button), or null
    void (*wheel)(Application&, bool up) = nullptr;               // a wheel notch, or null: it does nothing
};

// The row of overlay o (o is not None).
const OverlayRow& overlayRow(Overlay o);
