// The toolbar along the bottom of the screen and the status line.
#pragma once

struct Application;

void drawToolbar(Application& app);
void drawStatusLine(Application& app);
// Whether the current pass is a click on the inclusive box.
bool clickIn(const Application& app, int x0, int x1, int y0, int y1);
