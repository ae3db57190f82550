// The toolbar along the bottom of the screen and the status line.
#pragma once

struct Application;

// Draws the toolbar and answers its clicks.
void drawToolbar(Application& app);
void drawStatusLine(Application& app);
