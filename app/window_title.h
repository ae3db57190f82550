// The window's title: it names the picture's own file and marks unsaved
// changes; set once a pass when what it shows changed.
#pragma once
#include <string>

struct Application;

// "picture.png — Mirsel" for an own file, with "*" after the name while
// there are unsaved changes; "Mirsel" without one.
std::string windowTitle(const std::string& ownFile, bool unsaved);
// Sets the window's title when what it shows changed; once a pass.
void keepTitle(Application& app);
