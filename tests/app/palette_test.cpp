// The palette between runs: edits kept in palette.gpl beside config.xml,
// the palette setting and --palette loaded at start, bad files refused.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "imagefiles/palette_files.h"
#include "support/app_harness.h"

namespace {

const char* const kPlainConfig = "<?xml version=\"1.0\" ?><settings></settings>";

bool exists(const std::string& path) { return std::ifstream(path).good(); }

}  // namespace

// An entry edited in the palette editor is written once the pen lifts, and
// the next start begins with it.
TEST(KeptPalette, AnEditIsKeptWhenThePenLiftsAndComesBackAtTheNextStart) {
    Palette edited;
    std::string kept;
    {
        AppHarness h;
        Application& app = h.app;
        const std::string file = h.dir.file(kKeptPaletteFile);
        app.tools.current = TOOL_COLORS;
        app.tools.previous = TOOL_PENCIL;
        h.pass();
        ASSERT_TRUE(app.overlays.is(Overlay::PaletteEditor));
        h.clickAt(13 + 2, 13 * 3 + 5);  // entry 11
        h.release();
        EXPECT_FALSE(exists(file)) << "choosing an entry changes no colour";
        h.clickAt(120, 60);  // the chart, pen held
        ASSERT_FALSE(app.palette[11] == startPalette()[11]);
        EXPECT_FALSE(exists(file)) << "not while the pen is down";
        h.release();
        kept = readFile(file);
        ASSERT_FALSE(kept.empty());
        edited = app.palette;
        const PaletteRead read = readPaletteFile(file);
        ASSERT_EQ(read.colours.size(), 16u);
        for (size_t i = 0; i < 16; ++i) EXPECT_EQ(read.colours[i], edited[i]) << i;
        // Nothing more to write while nothing changes.
        std::remove(file.c_str());
        h.pass(3);
        EXPECT_FALSE(exists(file));
    }
    AppHarness next(kPlainConfig, 100000, [&] { writeFile(kKeptPaletteFile, kept); });
    EXPECT_EQ(next.app.palette, edited);
    EXPECT_EQ(next.app.palette[11], edited[11]);
}

// At start: the built-in palette, then the palette setting's file, then the
// kept edits, then --palette; each loads over the entries it has.
TEST(KeptPalette, StartLoadsTheSettingThenTheKeptEditsThenTheCommandLine) {
    const Palette builtIn = startPalette();
    const struct {
        const char* what;
        const char* setting;      // file contents for the palette setting; null: no setting
        const char* keptEdits;    // palette.gpl; null: none
        const char* commandLine;  // --palette file; null: none
        Rgb first, second;        // entries 0 and 1 after start
        const char* status;       // the refusal on the status line; null: none
    } cases[] = {
        {"nothing", nullptr, nullptr, nullptr, builtIn[0], builtIn[1], nullptr},
        {"setting", "111111\n222222\n", nullptr, nullptr, {17, 17, 17}, {34, 34, 34}, nullptr},
        {"kept edits over the setting", "111111\n222222\n", "GIMP Palette\n5 5 5\n", nullptr,
         {5, 5, 5}, {34, 34, 34}, nullptr},
        {"command line over both", "111111\n222222\n", "GIMP Palette\n5 5 5\n", "#0a0b0c\n",
         {10, 11, 12}, {34, 34, 34}, nullptr},
        {"bad command line file", nullptr, "GIMP Palette\n5 5 5\n6 6 6\n", "zzz\n", {5, 5, 5},
         {6, 6, 6}, "Palette not loaded: line 1 is not RRGGBB."},
        {"bad setting file", "GIMP Palette\n1 2\n", nullptr, nullptr, builtIn[0], builtIn[1],
         "Palette not loaded: line 1 is not RRGGBB."},
    };
    TempDir elsewhere;  // where --palette files lie
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string config =
            c.setting ? "<?xml version=\"1.0\" ?><settings><option name=\"palette\" "
                        "value=\"set.hex\" /></settings>"
                      : kPlainConfig;
        const std::string cli = elsewhere.file("cli.hex");
        if (c.commandLine) writeFile(cli, c.commandLine);
        testing::internal::CaptureStderr();
        AppHarness h(config, 100000, [&] {
            if (c.setting) writeFile("set.hex", c.setting);
            if (c.keptEdits) writeFile(kKeptPaletteFile, c.keptEdits);
            if (c.commandLine) h.app.commandLinePalette = cli;
        });
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.status) {
            EXPECT_NE(err.find("mirsel: can't load the palette \""), std::string::npos) << err;
        } else {
            EXPECT_EQ(err.find("palette"), std::string::npos) << err;
        }
        EXPECT_EQ(h.app.palette[0], c.first);
        EXPECT_EQ(h.app.palette[1], c.second);
        for (size_t i = 2; i < 16; ++i) EXPECT_EQ(h.app.palette[i], builtIn[i]) << i;
        if (c.status) {
            EXPECT_EQ(h.app.status.text, c.status);
        }
        // Loading at start is not an edit: nothing is written.
        h.pass();
        EXPECT_EQ(exists(kKeptPaletteFile), c.keptEdits != nullptr);
    }
}
