// The view's own controls: the wheel's zoom about the mouse, the middle
// button's drag and the pixel grid's switch.
#include "app/view_controls.h"

#include "app/application.h"
#include "app/control_modes.h"

void wheelNotch(Application& app, bool up, int x, int y) {
    if (app.modes.toolbarShown && y >= kToolbarTop) {
        changeToolSize(app, up ? 1 : -1);
        return;
    }
    if (up || app.canvas.zoom > 1.0) {
        if (app.canvas.zoomAbout(x, y, up)) app.showStatus(zoomMessage(app.canvas.zoom));
        return;
    }
    app.canvas.recentre();
}

void toggleGrid(Application& app) {
    app.modes.grid = !app.modes.grid;
    if (!app.modes.grid) app.showStatus("Grid off.");
    else if (app.canvas.zoom >= kGridZoom) app.showStatus("Grid on.");
    else app.showStatus("Grid on: it shows at zoom 4\xc3\x97 and more.");
}

void beginViewDrag(Application& app, const ScreenPoint& at) {
    app.desktop.drag = ViewDrag{true, at.x, at.y, app.canvas.scrollX, app.canvas.scrollY};
}

void dragView(Application& app, const ScreenPoint& at) {
    ViewDrag& d = app.desktop.drag;
    app.canvas.scrollX = d.scrollX - (at.x - d.fromX);
    app.canvas.scrollY = d.scrollY - (at.y - d.fromY);
}

void endViewDrag(Application& app, const ScreenPoint& at) {
    if (app.desktop.drag.active) dragView(app, at);
    app.desktop.drag.active = false;
}
