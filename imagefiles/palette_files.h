// Palette files: GIMP palettes (.gpl) and plain lists of RRGGBB (.hex) read
// into the 16 entries, and the kept palette written as a GIMP palette.
#pragma once
#include <string>
#include <vector>

#include "paint/colours.h"

// The palette the program keeps between runs, beside config.xml.
extern const char* const kKeptPaletteFile;
// Palette files larger than this are refused unread.
constexpr long kMaxPaletteFileBytes = 64 * 1024;

struct PaletteRead {
    std::vector<Rgb> colours;  // in the file's order; empty when refused
    std::string error;         // why it was refused: a short phrase, no file name
};

// The colours of a palette file's text. A text that begins with the line
// "GIMP Palette" is read as one: Name: and Columns: lines, '#' comments and
// blank lines are skipped, every other line is "R G B" (0..255) with an
// optional name. Otherwise, or when hex is set, each line that is not blank
// is one colour RRGGBB, with or without a leading '#'. A line that is
// neither, a number out of range, or no colour at all refuses the text.
PaletteRead parsePaletteText(const std::string& text, bool hex = false);
// The same for a regular file; a name ending in ".hex" is read as hex
// whatever it holds, one ending in ".gpl" must be a GIMP palette.
PaletteRead readPaletteFile(const std::string& path);
// The colours read become the first entries; entries past them stay, and
// colours past 16 are left out.
void applyPaletteColours(Palette& palette, const std::vector<Rgb>& colours);

// The palette as a GIMP palette's text.
std::string gimpPaletteText(const Palette& palette);
// Writes it to path through a temporary file beside it renamed over it;
// false (path untouched) when that fails.
bool writePaletteFile(const std::string& path, const Palette& palette);
