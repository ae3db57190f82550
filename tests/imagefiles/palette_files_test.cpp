// Palette files: GIMP palettes and RRGGBB lists read into the 16 entries,
// bad files refused with a reason, the kept palette written and read back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "imagefiles/palette_files.h"
#include "support/test_support.h"

namespace {

using Colours = std::vector<Rgb>;

}  // namespace

// Each case parses its text with a hex flag: true reads only RRGGBB lines, while false reads a
// GIMP palette when the text starts with the GIMP Palette header and an RRGGBB list otherwise, as
// the third case shows.
TEST(PaletteFiles, ReadsGimpPalettesAndHexLists) {
    const struct {
        const char* what;
        std::string text;
        bool hex;
        Colours colours;
    } cases[] = {
        {"gpl with name, columns, comments, tabs and names",
         "GIMP Palette\nName: Pico\nColumns: 4\n#\n# a comment\n  0   0   0\tBlack\n"
         "255 241 232 Off white, warm\n\n 29  43  83\n",
         false, {{0, 0, 0}, {255, 241, 232}, {29, 43, 83}}},
        {"gpl with CRLF and a byte-order mark, no final newline",
         "\xEF\xBB\xBFGIMP Palette\r\nName: x\r\n1 2 3 one\r\n255 255 255", false,
         {{1, 2, 3}, {255, 255, 255}}},
        {"hex, upper and lower case, with and without #, CRLF, blank lines",
         "ff0000\r\n#00FF00\n\n  0000ff  \n1a2B3c", false,
         {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0x1a, 0x2b, 0x3c}}},
        {"hex with a byte-order mark", "\xEF\xBB\xBF" "000000\nffffff\n", true,
         {{0, 0, 0}, {255, 255, 255}}},
    };
    for (const auto& c : cases) {
        // On success the error string is empty and the colours come back in file order, with
        // names, comments, blank lines, CR and a leading byte-order mark dropped.
        const PaletteRead read = parsePaletteText(c.text, c.hex);
        EXPECT_EQ(read.error, "") << c.what;
        EXPECT_EQ(read.colours, c.colours) << c.what;
    }
}

TEST(PaletteFiles, BadTextsAreRefusedWithTheLineAtFault) {
    const struct {
        std::string text;
        bool hex;
        const char* error;
    } cases[] = {
        {"", false, "no colours in it"},
        {"\n\n  \n", false, "no colours in it"},
        {"GIMP Palette\nName: empty\n# nothing\n", false, "no colours in it"},
        {"GIMP Palette\n1 2 3 ok\n256 0 0 too red\n", false, "line 3 is not R G B name"},
        {"GIMP Palette\n1 2\n", false, "line 2 is not R G B"},
        {"GIMP Palette\n-1 2 3\n", false, "line 2 is not R G B"},
        {"GIMP Palette\n12abc 2 3\n", false, "line 2 is not R G B"},
        {"GIMP Palette\n00000000001 2 3\n", false, "line 2 is not R G B"},
        {"GIMP Palette\nColumn: 3\n", false, "line 2 is not R G B"},
        {"ff0000\nff00\n", false, "line 2 is not RRGGBB"},
        {"ff0000\nff00001\n", false, "line 2 is not RRGGBB"},
        {"ff0000\n##00ff00\n", false, "line 2 is not RRGGBB"},
        {"gg0000\n", false, "line 1 is not RRGGBB"},
        {"GIMP Palette\n1 2 3\n", true, "line 1 is not RRGGBB"},  // read as .hex
        {"1 2 3\n", false, "line 1 is not RRGGBB"},                  // no header: no GIMP palette
        {std::string("ff0000\n\0\n", 9), false, "not a palette (binary data)"},
    };
    for (const auto& c : cases) {
        const PaletteRead read = parsePaletteText(c.text, c.hex);
        // A refused text gives no colours at all, even when earlier lines were good.
        EXPECT_TRUE(read.colours.empty()) << c.text;
        // rfind at position 0 checks only that the error begins with the expected reason, so more
        // detail may follow it.
        EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << c.text << " -> " << read.error;
    }
}

// The parser is chosen by extension, in either case: .gpl needs the header, .hex reads RRGGBB
// lines, and any other name, such as .txt, goes by the header.
TEST(PaletteFiles, FilesAreReadByTheirNameAndOnlyWhenTheyAreRegularAndSmall) {
    TempDir dir;
    writeFile(dir.file("p.gpl"), "GIMP Palette\n10 20 30 a\n");
    writeFile(dir.file("P.HEX"), "0a141e\n");
    writeFile(dir.file("headerless.gpl"), "10 20 30\n");
    writeFile(dir.file("gimp.hex"), "GIMP Palette\n10 20 30 a\n");
    writeFile(dir.file("palette.txt"), "GIMP Palette\n10 20 30 a\n");
    // One byte over kMaxPaletteFileBytes, refused for its size before any line is read.
    writeFile(dir.file("big.hex"), std::string(kMaxPaletteFileBytes + 1, '\n'));
    // Refused as not a regular file, so the read never opens it and waits for a writer.
    ASSERT_EQ(mkfifo(dir.file("fifo.gpl").c_str(), 0600), 0);
    const struct {
        const char* name;
        const char* error;  // empty: loads (10, 20, 30)
    } cases[] = {
        {"p.gpl", ""},
        {"P.HEX", ""},
        {"palette.txt", ""},
        {"headerless.gpl", "not a GIMP palette"},
        {"gimp.hex", "line 1 is not RRGGBB"},
        {"big.hex", "larger than 64 KiB"},
        {"fifo.gpl", "not a regular file"},
        {".", "not a regular file"},
        {"missing.gpl", "no such file"},
    };
    for (const auto& c : cases) {
        const PaletteRead read = readPaletteFile(dir.file(c.name));
        EXPECT_EQ(read.error, c.error) << c.name;
        // A case with an empty error expects exactly the one colour (10, 20, 30); any refusal
        // expects no colours.
        const Colours expected = *c.error == '\0' ? Colours{{10, 20, 30}} : Colours{};
        EXPECT_EQ(read.colours, expected) << c.name;
    }
}

// Colours overwrite entries from 0 in order: 2 colours change entries 0 and 1, and of 20 colours
// entries 0 to 15 take the first 16.
TEST(PaletteFiles, ColoursFillTheFirstEntriesAndTheRestStay) {
    const Palette start = startPalette();
    Palette palette = start;
    applyPaletteColours(palette, {{1, 1, 1}, {2, 2, 2}});
    EXPECT_EQ(palette[0], (Rgb{1, 1, 1}));
    EXPECT_EQ(palette[1], (Rgb{2, 2, 2}));
    for (size_t i = 2; i < 16; ++i) EXPECT_EQ(palette[i], start[i]) << i;
    Colours many;
    for (int i = 0; i < 20; ++i) many.push_back(Rgb{i, 2 * i, 3 * i});
    applyPaletteColours(palette, many);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(palette[static_cast<size_t>(i)], many[static_cast<size_t>(i)]);
}

// The file is written as a GIMP palette of all 16 entries, replacing what was at the path before.
TEST(PaletteFiles, TheKeptPaletteIsWrittenWholeAndReadsBack) {
    TempDir dir;
    Palette palette = startPalette();
    palette[0] = Rgb{1, 2, 3};
    palette[15] = Rgb{255, 128, 0};
    const std::string path = dir.file(kKeptPaletteFile);
    writeFile(path, "old");
    ASSERT_TRUE(writePaletteFile(path, palette));
    const std::string text = readFile(path);
    EXPECT_EQ(text.rfind("GIMP Palette\n", 0), 0u);
    const PaletteRead read = readPaletteFile(path);
    ASSERT_EQ(read.colours.size(), 16u);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(read.colours[i], palette[i]) << i;
    // A folder that takes no new file: the old file stays as it was.
    ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
    // Root ignores the folder's mode, so the refusal is checked only for other users.
    const bool root = geteuid() == 0;  // root writes anywhere
    const bool refused = !writePaletteFile(path, startPalette());
    // Write access comes back before the checks, so the folder can be removed whatever they find.
    chmod(dir.path().c_str(), 0700);
    if (!root) {
        EXPECT_TRUE(refused);
        EXPECT_EQ(readFile(path), text);
    }
    // A path inside a folder that does not exist makes the write return false.
    EXPECT_FALSE(writePaletteFile(dir.file("no/such/folder.gpl"), palette));
}
