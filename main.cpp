// Mirsel: a paint program for a 320x240 handheld and the desktop.
#include "app/application.h"

int main() {
    Application app;
    app.startUp();
    app.runLoop();
    return app.shutDown();
}
