// The zoom tool's input hooks: Y zooms in and X out (back to the whole
// picture, centred, at 1×), a click zooms in about it and a right click out;
// each says the new zoom for the status line.
#include "paint/tools.h"

#include "engine/format.h"
#include "paint/canvas.h"

std::string zoomMessage(double zoom) {
    const int halves = static_cast<int>(zoom * 2.0 + 0.5);
    std::string number = toString(halves / 2);
    if (halves % 2 != 0) number += ".5";
    return "Zoom " + number + "\xc3\x97";
}

ToolReply zoomButton(const ToolInput& input, ToolButton button) {
    Canvas& canvas = input.canvas;
    if (button == ToolButton::Y) {
        canvas.zoomIn();
        return {true, "Zoom+"};
    }
    // X at 1× is the shell's: the next VOL mode.
    if (canvas.zoom <= 1.0) return {};
    canvas.zoomOut();
    if (canvas.zoom == 1.0) canvas.recentre();
    return {true, "Zoom-"};
}

// A click zooms in about itself over the canvas; a right click zooms out
// about itself over the canvas while zoomed, and at 1× the view goes back
// to the top left wherever it was.
ToolReply zoomClick(const ToolInput& input, const ToolClick& click) {
    Canvas& canvas = input.canvas;
    const bool in = !click.secondary;
    ToolReply reply{true, {}};
    if (click.overCanvas && (in || canvas.zoom > 1.0) && canvas.zoomAbout(click.x, click.y, in))
        reply.message = zoomMessage(canvas.zoom);
    if (!in && canvas.zoom == 1.0) canvas.resetScroll();
    return reply;
}
