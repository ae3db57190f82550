// The snapshot of what a pass shows, and the drawing of the whole screen
// from it: the view, the toolbar, the status line, the overlay in front
// and the pointer, in that order.
#include "app/screen.h"

#include "app/application.h"
#include "app/pointer_picture.h"
#include "app/view_controls.h"
#include "app/dialogs.h"
#include "app/toolbar.h"

namespace {

// The parts of the screen around r.
int around(const SDL_Rect& r, int width, int height, SDL_Rect (&parts)[4]) {
    // Keeps only the parts with positive width and height, and returns their count; the right part
    // takes the full height, so the others stop at r's right edge and none overlap. For example, r
    // = {10, 20, 100, 50} on 320x240 gives right {110, 0, 210, 240}, below {0, 70, 110, 170},
    // above {0, 0, 110, 20} and left {0, 20, 10, 50}.
    int n = 0;
    auto add = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0) parts[n++] = Engine::makeRect(x, y, w, h);
    };
    add(r.x + r.w, 0, width - r.x - r.w, height);   // right
    add(0, r.y + r.h, r.x + r.w, height - r.y - r.h);  // below
    add(0, 0, r.x + r.w, r.y);                      // above
    add(0, r.y, r.x, r.h);                          // left
    return n;
}

// The view, then the preview layer over it.
void drawView(Engine& engine, const Snapshot& s) {
    const ViewShown& view = s.view;
    drawCanvasView(engine, view.canvas, view.scrollX, view.scrollY, view.zoom);
    if (!s.preview.empty() && view.canvas != nullptr)
        drawPreview(engine.getScreen(), s.preview, view.canvas->w, view.canvas->h, view.scrollX,
                    view.scrollY, view.zoom);
}

}  // namespace

std::optional<std::vector<SDL_Rect>> pointerMoveAreas(const Snapshot& now, const Snapshot& last) {
    // An open overlay or a shown preview, in either snapshot, always means the whole screen is
    // drawn.
    if (now.overlay.row >= 0 || last.overlay.row >= 0 || !now.preview.empty() ||
        !last.preview.empty())
        return std::nullopt;
    // last with now's pointer position and readout: if this still differs from now, something else
    // changed, such as the tool or its icon.
    Snapshot moved = last;
    moved.pointer.x = now.pointer.x;
    moved.pointer.y = now.pointer.y;
    moved.toolbar.readout = now.toolbar.readout;
    moved.toolbar.readoutX = now.toolbar.readoutX;
    moved.toolbar.readoutY = now.toolbar.readoutY;
    // Snapshots that are equal in every field give an empty list, so nothing is drawn.
    if (!(moved == now)) return std::nullopt;
    std::vector<SDL_Rect> areas;
    // The old place is drawn to erase the pointer there, and the new place to show it.
    if (now.pointer.x != last.pointer.x || now.pointer.y != last.pointer.y) {
        areas.push_back(pointerArea(last.pointer));
        areas.push_back(pointerArea(now.pointer));
    }
    if (now.toolbar.readout != last.toolbar.readout || now.toolbar.readoutX != last.toolbar.readoutX ||
        now.toolbar.readoutY != last.toolbar.readoutY)
        areas.push_back(readoutArea());
    return areas;
}

void drawSnapshotAreas(Engine& engine, TextRenderer& text, const Snapshot& now,
                       const std::vector<SDL_Rect>& areas) {
    SDL_Surface* screen = engine.getScreen();
    // Each area is clipped, cleared and drawn in drawSnapshot's order; the overlay is left out
    // because these areas only come with no overlay open.
    for (SDL_Rect area : areas) {
        SDL_SetClipRect(screen, &area);
        engine.clearScreen(0, 0, 0);
        drawView(engine, now);
        drawToolbar(engine, text, now);
        drawStatusLine(engine, text, now);
        drawPointer(engine, now.pointer);
    }
    // The clip is reset so that later drawing reaches the whole screen.
    SDL_SetClipRect(screen, nullptr);
}

Snapshot takeSnapshot(Application& app) {
    Snapshot s;
    s.view = ViewShown{app.document.canvas.surface, app.document.canvas.scrollX, app.document.canvas.scrollY, app.document.canvas.zoom};
    // The preview is copied only when it holds something; the grid flag is set on every pass.
    if (!app.preview.empty()) s.preview = app.preview;
    // The grid shows only from kGridZoom up, so toggling it at a lower zoom changes nothing drawn.
    s.preview.grid = app.modes.grid && app.document.canvas.zoom >= kGridZoom;
    s.palette.colours = app.palette;
    s.toolbar = showToolbar(app);
    s.status.visible = app.status.visible;
    // The text is copied only while it is visible, so hidden text that changes does not count as a
    // difference.
    if (s.status.visible) s.status.text = app.status.text;
    showOverlay(app, s.overlay);
    s.pointer.x = app.pointer.x;
    s.pointer.y = app.pointer.y;
    // -1 makes drawPointer draw the arrow while any overlay is open.
    s.pointer.tool = app.overlays.any() ? -1 : app.tools.current;
    if (isTool(s.pointer.tool)) s.pointer.icon = toolIcon(s.pointer.tool, app.pen);
    return s;
}

void drawSnapshot(Engine& engine, TextRenderer& text, const Snapshot& now, const Snapshot* last) {
    SDL_Surface* screen = engine.getScreen();
    // An opaque overlay that stays: what it covers is neither cleared nor drawn.
    const bool keepPanel = last != nullptr && now.overlay.row >= 0 &&
                           last->overlay.row == now.overlay.row &&
                           overlayRow(static_cast<Overlay>(now.overlay.row)).opaque;
    // Only the parts around the panel are cleared and get the view; the overlay is drawn again
    // over its panel below.
    if (keepPanel) {
        SDL_Rect parts[4];
        const int n = around(overlayRow(static_cast<Overlay>(now.overlay.row)).panel, screen->w,
                             screen->h, parts);
        for (int i = 0; i < n; ++i) {
            SDL_SetClipRect(screen, &parts[i]);
            engine.clearScreen(0, 0, 0);
            drawView(engine, now);
        }
        SDL_SetClipRect(screen, nullptr);
    } else {
        engine.clearScreen(0, 0, 0);
        drawView(engine, now);
    }
    drawToolbar(engine, text, now);
    drawStatusLine(engine, text, now);
    drawOverlay(engine, text, now);
    drawPointer(engine, now.pointer);
}
