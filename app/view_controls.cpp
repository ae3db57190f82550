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
    // Zooming in always goes to zoomAbout, and zooming out only above zoom 1; a notch out at zoom
    // 1 or less recentres instead. The zoom is named only when zoomAbout reports true.
    if (up || app.document.canvas.zoom > 1.0) {
        if (app.document.canvas.zoomAbout(x, y, up)) app.showStatus(zoomMessage(app.document.canvas.zoom));
        return;
    }
    app.document.canvas.recentre();
}

void toggleGrid(Application& app) {
    app.modes.grid = !app.modes.grid;
    if (!app.modes.grid) app.showStatus("Grid off.");
    else if (app.document.canvas.zoom >= kGridZoom) app.showStatus("Grid on.");
    else app.showStatus("Grid on: it shows at zoom 4\xc3\x97 and more.");
}

void beginViewDrag(Application& app, const ScreenPoint& at) {
    // Keeping the starting mouse point and scroll lets dragView work from the drag's start rather
    // than adding up steps.
    app.desktop.drag = ViewDrag{true, at.x, at.y, app.document.canvas.scrollX, app.document.canvas.scrollY};
}

void dragView(Application& app, const ScreenPoint& at) {
    ViewDrag& d = app.desktop.drag;
    // For example, a drag begun at x 50 with scrollX 100 and now at x 70 gives scrollX 80, so the
    // picture follows the mouse.
    app.document.canvas.scrollX = d.scrollX - (at.x - d.fromX);
    app.document.canvas.scrollY = d.scrollY - (at.y - d.fromY);
}

void endViewDrag(Application& app, const ScreenPoint& at) {
    // The last position counts only while a drag began.
    if (app.desktop.drag.active) dragView(app, at);
    app.desktop.drag.active = false;
}
