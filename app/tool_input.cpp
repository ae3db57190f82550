// The tool rows' input hooks as the shell calls them: each gets the view,
// the pen and the shape being drawn, and the shell shows what it says.
#include "app/tool_input.h"

#include "app/application.h"

namespace {

ToolInput toolInput(Application& app) { return ToolInput{app.document.canvas, app.pen, app.band, app.preview}; }

const ToolRow* rowInUse(const Application& app) {
    return isTool(app.tools.current) ? &toolRow(app.tools.current) : nullptr;
}

bool follow(Application& app, const ToolReply& reply) {
    if (!reply.message.empty()) app.showStatus(reply.message);
    return reply.taken;
}

}  // namespace

bool cancelTool(Application& app) {
    const ToolRow* row = rowInUse(app);
    return row != nullptr && row->cancel != nullptr && row->cancel(toolInput(app));
}

void cancelIdleTools(Application& app) {
    if (app.preview.shapes.empty()) return;  // nothing held unfinished
    cancelTools(app.overlays.any() ? -1 : app.tools.current, toolInput(app));
}

bool toolTakesPenStep(Application& app, int step) {
    const ToolRow* row = rowInUse(app);
    return row != nullptr && row->penStep != nullptr && follow(app, row->penStep(toolInput(app), step));
}

bool toolTakesButton(Application& app, ToolButton button) {
    const ToolRow* row = rowInUse(app);
    return row != nullptr && row->button != nullptr && follow(app, row->button(toolInput(app), button));
}

bool toolTakesClick(Application& app, const ToolClick& click) {
    const ToolRow* row = rowInUse(app);
    return row != nullptr && row->click != nullptr && follow(app, row->click(toolInput(app), click));
}

void toolChosen(Application& app, int id, bool again) {
    if (!isTool(id)) return;
    const ToolRow& row = toolRow(id);
    if (row.chosen != nullptr) follow(app, row.chosen(toolInput(app), again));
}
