// The toolbar (colours, palette, tools, jukebox and file buttons, the
// coordinate readout and the slot number), which also handles its clicks,
// and the status line at the top left.
#include "app/toolbar.h"

#include "app/application.h"
#include "engine/format.h"
#include "imagefiles/slots.h"
#include "jukebox/jukebox.h"
#include "paint/colours.h"

namespace {

const SDL_Color kBlack{0, 0, 0, 0};

bool pointerIn(const Application& app, int x0, int x1, int y0, int y1) {
    return app.pointerX >= x0 && app.pointerX <= x1 && app.pointerY >= y0 && app.pointerY <= y1;
}

void fill(Application& app, int x, int y, int w, int h, int r, int g, int b) {
    app.engine->drawRect(Engine::makeRect(x, y, w, h), r, g, b, 1);
}

void outline(Application& app, int x, int y, int w, int h) {
    app.engine->drawRect(Engine::makeRect(x, y, w, h), 0, 0, 0, 0);
}

void icon(Application& app, const std::string& name, int x, int y, int size = 10) {
    app.engine->drawImage(name, Engine::makeRect(0, 0, size, size),
                          Engine::makeRect(x, y, size, size), 255, 0.0);
}

}  // namespace

bool clickIn(const Application& app, int x0, int x1, int y0, int y1) {
    return app.paintPressed && !app.rightButtonHeld && !app.overlayOpen() &&
           pointerIn(app, x0, x1, y0, y1);
}

void drawToolbar(Application& app) {
    // Background and colour box.
    fill(app, 0, 213, 320, 30, 220, 220, 220);
    fill(app, 2, 215, 23, 23, 128, 128, 128);
    outline(app, 1, 214, 25, 25);

    // The colour not in use behind, the colour in use in front.
    const Rgb& front = app.pen.colourInUse();
    const Rgb& back = app.pen.activeSlot == 2 ? app.pen.firstColor : app.pen.secondColor;
    fill(app, 10, 223, 12, 12, back.r, back.g, back.b);
    outline(app, 9, 222, 14, 14);
    fill(app, 5, 218, 12, 12, front.r, front.g, front.b);
    outline(app, 4, 217, 14, 14);

    // Palette.
    for (int i = 0; i < 16; ++i) {
        int c = i / 2, r = i % 2;
        bool rightOk = app.pen.activeSlot == 2 || !app.rightButtonHeld;
        if (app.paintPressed && rightOk && !app.overlayOpen() &&
            pointerIn(app, 30 + 13 * c, 42 + 13 * c, 214 + 13 * r, 226 + 13 * r)) {
            chooseSwatch(app, i);
        }
        const Rgb& colour = app.palette[i];
        fill(app, 31 + 13 * c, 215 + 13 * r, 10, 10, colour.r, colour.g, colour.b);
        outline(app, 30 + 13 * c, 214 + 13 * r, 12, 12);
    }

    // Tools.
    for (size_t j = 0; j < app.toolList.size(); ++j) {
        int c = 8 + static_cast<int>(j) / 2, r = static_cast<int>(j) % 2;
        if (clickIn(app, 39 + 13 * c, 52 + 13 * c, 214 + 13 * r, 226 + 13 * r) &&
            app.toolTimer.elapsed() >= 400) {
            app.previousTool = app.currentTool;
            app.currentTool = app.toolList[j].id;
            app.toolTimer.reset();
        }
        icon(app, app.toolList[j].name, 40 + 13 * c, 215 + 13 * r);
        outline(app, 39 + 13 * c, 214 + 13 * r, 12, 12);
    }

    // Current tool and buttons.
    if (app.currentTool >= 0 && app.currentTool < static_cast<int>(app.toolList.size()))
        icon(app, app.toolList[app.currentTool].name, 308, 215);
    icon(app, "save", 308, 227);
    icon(app, "file", 296, 227);
    icon(app, "newfile", 284, 227);
    icon(app, "play", 218, 227);
    icon(app, "stop", 230, 227);
    icon(app, "backward", 218, 215);
    icon(app, "forward", 230, 215);

    app.scratchColor = kBlack;

    if (clickIn(app, 218, 228, 215, 225)) jukeboxBackward(app);
    if (clickIn(app, 230, 240, 215, 225)) jukeboxForward(app);
    if (clickIn(app, 218, 228, 227, 237)) playTrack(app, true);
    if (clickIn(app, 230, 240, 227, 237)) stopJukebox(app);
    if (clickIn(app, 308, 318, 227, 237)) saveSlot(app);
    if (clickIn(app, 296, 306, 227, 237)) loadSlot(app);
    if (clickIn(app, 284, 294, 229, 239)) app.newImageDialogOpen = true;

    // Canvas coordinates under the pointer, while the mouse rests above the toolbar.
    if (!app.overlayOpen() && app.touch.getMouseY() <= 212 && app.currentTool != TOOL_ZOOM &&
        app.currentTool != TOOL_COLORS) {
        double zoom = app.canvas.zoom;
        int x = static_cast<int>(app.pointerX / zoom) + static_cast<int>(app.canvas.scrollX / zoom);
        int y = static_cast<int>(app.pointerY / zoom) + static_cast<int>(app.canvas.scrollY / zoom);
        app.text->drawText("font", "X: " + toString(x) + " Y: " + toString(y), 306, 215,
                           app.scratchColor, ALIGN_RIGHT, TEXT_BLENDED, app.textBackground);
    }
    app.text->drawText("font", "S/L id:" + toString(app.slotId), 282, 229, app.scratchColor,
                       ALIGN_RIGHT, TEXT_BLENDED, app.textBackground);
}

void drawStatusLine(Application& app) {
    icon(app, "info", 0, 0, 16);
    app.scratchColor = SDL_Color{255, 255, 255, 0};
    app.text->drawText("fontbig", app.statusText, 18, 2, app.scratchColor, ALIGN_LEFT, TEXT_SHADED,
                       kBlack);
    if (app.statusTimer.elapsed() > 2999) app.statusVisible = false;
}
