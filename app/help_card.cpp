// The help card: its lines come from the control map, the rows with the
// card's few words; a desktop lists their keys, the console their buttons.
#include "app/help_card.h"

#include "app/application.h"
#include "app/buttons.h"
#include "app/options.h"
#include "engine/platform.h"

namespace {

// The keys (right-aligned) and the words (left-aligned) meet here.
constexpr int kKeysRight = 128;
constexpr int kWordsLeft = 134;
constexpr int kFirstLine = 22;
constexpr int kLinePitch = 9;

// A press that closes the card is one of these: a key down that isn't a modifier, any joystick
// button, a mouse button other than a wheel notch, or a hat leaving centre.
bool isPress(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN: {
            // Shift, Ctrl and the like alone close nothing.
            const SDLKey sym = e.key.keysym.sym;
            // SDLK_NUMLOCK to SDLK_COMPOSE is SDL's range of modifier keys. modifierKey uses the
            // same range.
            return !(sym >= SDLK_NUMLOCK && sym <= SDLK_COMPOSE);
        }
        case SDL_JOYBUTTONDOWN: return true;
        case SDL_MOUSEBUTTONDOWN:
            return e.button.button != SDL_BUTTON_WHEELUP && e.button.button != SDL_BUTTON_WHEELDOWN;
        case SDL_JOYHATMOTION: return e.jhat.value != SDL_HAT_CENTERED;
        default: return false;
    }
}

// Whether e releases what press pressed.
bool releases(const SDL_Event& e, const SDL_Event& press) {
    // Only key, joystick-button and mouse-button presses have a release to match, so a hat press
    // never has its release taken.
    switch (press.type) {
        case SDL_KEYDOWN: return e.type == SDL_KEYUP && e.key.keysym.sym == press.key.keysym.sym;
        case SDL_JOYBUTTONDOWN:
            return e.type == SDL_JOYBUTTONUP && e.jbutton.which == press.jbutton.which &&
                   e.jbutton.button == press.jbutton.button;
        case SDL_MOUSEBUTTONDOWN:
            return e.type == SDL_MOUSEBUTTONUP && e.button.button == press.button.button;
        default: return false;
    }
}

}  // namespace

void openHelpCard(Application& app) {
    app.overlays.open(Overlay::HelpCard);
    // Clearing closedBy means no release left over from an earlier close is taken after reopening.
    app.helpCard.closedBy = SDL_Event{};
}

bool helpCardTakes(Application& app, const SDL_Event& event) {
    HelpCardState& card = app.helpCard;
    // The release of the press that closed the card is taken even though the card is already gone.
    // closedBy is then cleared, so only that one release is taken.
    if (card.closedBy.type != 0 && releases(event, card.closedBy)) {
        card.closedBy = SDL_Event{};
        return true;
    }
    // While the card is open, a press closes it and is kept in closedBy.
    if (!app.overlays.is(Overlay::HelpCard) || !isPress(event)) return false;
    app.overlays.close(Overlay::HelpCard);
    card.closedBy = event;
    return true;
}

bool helpKey(const SDL_keysym& key) {
    // With Ctrl or Alt held, the key is a chord rather than the help key.
    if ((key.mod & (KMOD_CTRL | KMOD_ALT)) != 0) return false;
    return key.sym == SDLK_h || key.sym == SDLK_QUESTION ||
           (key.sym == SDLK_SLASH && (key.mod & KMOD_SHIFT) != 0);
}

void drawHelpCard(Engine&, TextRenderer& text, const Snapshot&) {
    const bool console = consoleBuild();
    text.drawText("fontbig", console ? "Controls \u2014 any button closes" : "Controls \u2014 any key closes",
                  6, 6, kBlack, ALIGN_LEFT, TEXT_BLENDED, kBlack);
    int y = kFirstLine;
    // Each drawn row moves y down by kLinePitch, so the third row drawn sits at 22 + 2 × 9 = 40.
    for (const ControlRow& row : controlTable()) {
        if (row.card == nullptr) continue;
        const std::string keys = console ? plainText(row.consoleButton) : cardKeys(row.desktopKey);
        // An em dash means this side has no key or button for the row.
        if (keys == "\u2014") continue;  // nothing on this side
        text.drawText("font", keys, kKeysRight, static_cast<uint16_t>(y), kBlack, ALIGN_RIGHT,
                      TEXT_BLENDED, kBlack);
        text.drawText("font", row.card, kWordsLeft, static_cast<uint16_t>(y), kBlack, ALIGN_LEFT,
                      TEXT_BLENDED, kBlack);
        y += kLinePitch;
    }
    // The tip sits two pixels below the last row drawn.
    if (!console)
        text.drawText("font", "Rest the mouse on a toolbar icon: the status line names it.", 6,
                      static_cast<uint16_t>(y + 2), kBlack, ALIGN_LEFT, TEXT_BLENDED, kBlack);
}
