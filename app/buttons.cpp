// The icon drawing shared by the toolbar and the dialogs.
#include "app/buttons.h"

#include "engine/engine.h"

void drawIcon(Engine& engine, const std::string& name, int x, int y, int size) {
    engine.drawImage(name, Engine::makeRect(0, 0, size, size), Engine::makeRect(x, y, size, size),
                     255, 0.0);
}
