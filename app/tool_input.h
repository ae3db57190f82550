// The tool in use as the shell's input reaches it: its row's hooks (cancel,
// pen step, X/Y, mouse releases) called with the view and the pen, and what
// they reply shown on the status line.
#pragma once
#include "paint/tools.h"

struct Application;

// The tool in use drops what it holds unfinished; true when it held
// something.
bool cancelTool(Application& app);
// Every tool but the one in use, and every tool while an overlay is open,
// drops what it holds unfinished.
void cancelIdleTools(Application& app);
// The tool in use offered a pen-type step, X or Y, or a mouse button's
// release; its message, if any, is shown. True when it took it.
bool toolTakesPenStep(Application& app, int step);
bool toolTakesButton(Application& app, ToolButton button);
bool toolTakesClick(Application& app, const ToolClick& click);
// Tool id chosen on the toolbar (again: it was in use already): its row's
// chosen hook, whose word shows on the status line.
void toolChosen(Application& app, int id, bool again);
