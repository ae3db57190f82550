// Numbered image slots: save/img_N.png or save/img_N.bmp.
#pragma once
#include <string>

struct Application;

std::string slotFileName(int slotId, bool png);
void saveSlot(Application& app);
void loadSlot(Application& app);
