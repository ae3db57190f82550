// The icon and rectangle drawing shared by the toolbar, the dialogs and the
// gallery.
#include "app/buttons.h"

#include "engine/engine.h"

// The source rectangle is the image's top-left size x size pixels, drawn at (x, y) at the same
// size.
void drawIcon(Engine& engine, const std::string& name, int x, int y, int size) {
    engine.drawImage(name, Engine::makeRect(0, 0, size, size), Engine::makeRect(x, y, size, size),
                     255, 0.0);
}

// A button with its own draw function is drawn by it alone; its icon is not drawn as well.
void drawButton(Engine& engine, TextRenderer& text, const Snapshot& shown, const Button& b) {
    if (b.draw != nullptr) b.draw(engine, text, shown, b);
    else drawIcon(engine, b.icon, b.x, b.y, b.size);
}

// fillRect and outlineRect differ only in drawRect's last argument: 1 fills, 0 draws the one-pixel
// outline.
void fillRect(Engine& engine, int x, int y, int w, int h, int r, int g, int b) {
    engine.drawRect(Engine::makeRect(x, y, w, h), static_cast<uint16_t>(r), static_cast<uint16_t>(g),
                    static_cast<uint16_t>(b), 1);
}

void outlineRect(Engine& engine, int x, int y, int w, int h, int r, int g, int b) {
    engine.drawRect(Engine::makeRect(x, y, w, h), static_cast<uint16_t>(r), static_cast<uint16_t>(g),
                    static_cast<uint16_t>(b), 0);
}

void drawMark(Engine& engine, int x, int y, int size, bool plus) {
    // The white fill goes first and the black frame over it; the other way round, the fill would
    // cover the frame.
    engine.drawRect(Engine::makeRect(x, y, size, size), 255, 255, 255, 1);
    engine.drawRect(Engine::makeRect(x, y, size, size), 0, 0, 0, 0);
    const int arm = size - 4;   // the bars' length, two pixels in from the frame
    const int mid = size / 2;
    // With size 11, arm is 7 and mid 5: the bar covers x+2 to x+8 on row y+5, inside the frame at
    // x and x+10.
    engine.drawRect(Engine::makeRect(x + 2, y + mid, arm, 1), 0, 0, 0, 1);
    if (plus) engine.drawRect(Engine::makeRect(x + mid, y + 2, 1, arm), 0, 0, 0, 1);
}
