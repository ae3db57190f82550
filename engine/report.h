// The engine's one way to report a failure: one line on standard error,
// a fixed text beginning with "_" followed by the detail, then a flush.
#pragma once
#include <string>

// Writes text + detail + newline to standard error and flushes.
void reportError(const std::string& text, const std::string& detail);
// Writes text + SDL_GetError() + newline to standard error and flushes.
void reportSdlError(const std::string& text);
// Writes line + newline to standard error and flushes (a report made
// earlier, such as a start-up failure handed back to the caller).
void reportLine(const std::string& line);
