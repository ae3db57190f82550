// The pointer's picture: the arrow's part of the "cursor" picture, or the
// tool's icon as the tool table turns it.
#include "app/pointer_picture.h"

#include "app/screen.h"
#include "engine/engine.h"

SDL_Rect pointerArea(const PointerShown& pointer) {
    // The arrow is 16 pixels square; a 10-pixel icon turned by any angle
    // fits in 15.
    return Engine::makeRect(pointer.x, pointer.y, 16, 16);
}

void drawPointer(Engine& engine, const PointerShown& pointer) {
    if (pointer.tool < 0) {
        // The arrow: the picture's point (4, 1) lies on the pointer.
        engine.drawImage("cursor", Engine::makeRect(4, 1, 16, 16),
                         Engine::makeRect(pointer.x, pointer.y, 16, 16), 255, 0.0);
        return;
    }
    if (!isTool(pointer.tool) || pointer.icon == nullptr) return;
    engine.drawImage(pointer.icon, Engine::makeRect(0, 0, 10, 10),
                     Engine::makeRect(pointer.x, pointer.y, 10, 10), 255,
                     toolRow(pointer.tool).pointerAngle);
}
