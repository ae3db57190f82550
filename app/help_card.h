// The help card: the controls on one screen, listed from the control map
// (app/options.h). h or ? opens it on desktops, L and R held together on
// the console; any key, click or button closes it.
#pragma once
#include <SDL.h>

class Engine;
class TextRenderer;
struct Application;
struct Snapshot;

// The card covers the whole screen.
constexpr SDL_Rect kHelpCardPanel{0, 0, 320, 240};

void openHelpCard(Application& app);
// Whether the card takes the event: a press closes it (a wheel notch
// does not), and the release of that press is taken too, so that it does
// nothing behind the card.
bool helpCardTakes(Application& app, const SDL_Event& event);
// Desktops: whether the key opens the card: h, or ? (which SDL reports as
// the slash key with Shift on most layouts).
bool helpKey(const SDL_keysym& key);
// The card's lines, drawn over its panel.
void drawHelpCard(Engine& engine, TextRenderer& text, const Snapshot& shown);
