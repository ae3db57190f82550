// The control modes' messages on the status line ("F200 mode."): the
// system's own texts, to which desktop builds add a few plain words on what
// to do now, naming the keys from the key map (app/key_map.h).
#pragma once
#include <string>

// A control mode's message, as this build shows it.
std::string modeMessage(const std::string& text);
// As a desktop (desktop) or the console shows it.
std::string modeMessage(const std::string& text, bool desktop);
