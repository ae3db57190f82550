// The toolbar along the bottom of the screen and the status line.
#pragma once

struct Application;

// Draws the toolbar and answers its clicks.
void drawToolbar(Application& app);
void drawStatusLine(Application& app);
// The file buttons (also Ctrl+S and Ctrl+O on desktops): the current slot
// saved or loaded in the chosen format, the outcome on the status line.
void saveToSlot(Application& app);
void loadFromSlot(Application& app);
