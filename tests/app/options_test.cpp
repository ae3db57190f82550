// The command line, its errors in the built program, the window factor from
// config.xml, and the control map shared by --help and the README.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/controls.h"
#include "app/options.h"
#include "imagefiles/picture_makers.h"
#include "engine/settings.h"
#include "support/app_harness.h"
#include "support/test_support.h"

namespace {

struct ProgramRun {
    int status;
    std::string out, err;
};

// The built program with these arguments in dir, where no display can
// open: a start that got as far as SDL would end with status 1.
ProgramRun runProgram(const TempDir& dir, const std::string& args) {
    std::string cmd = "cd '" + dir.path() + "' && env -u DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "
                      "timeout 20 '" MIRSEL_BINARY "' " + args + " >out.txt 2>err.txt";
    int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(dir.file("out.txt")),
            readFile(dir.file("err.txt"))};
}

}  // namespace

TEST(Options, ParsesTheOptionsAndRefusesTheRest) {
    using A = CommandLine::Action;
    const struct {
        std::vector<std::string> args;
        A action;
        int scale;
        bool fullscreen;
        const char* error;  // part of the message
        const char* picture = "";
    } cases[] = {
        {{}, A::Run, 0, false, ""},
        {{"--scale", "3"}, A::Run, 3, false, ""},
        {{"--scale=8", "--fullscreen"}, A::Run, 8, true, ""},
        {{"--fullscreen", "--scale", "1"}, A::Run, 1, true, ""},
        {{"--scale", "2", "--scale", "5"}, A::Run, 5, false, ""},
        {{"--help"}, A::Help, 0, false, ""},
        {{"--scale", "2", "-h"}, A::Help, 2, false, ""},
        {{"--version", "--bogus"}, A::Version, 0, false, ""},
        {{"--bogus"}, A::Error, 0, false, "unknown option '--bogus'"},
        {{"-s"}, A::Error, 0, false, "unknown option '-s'"},
        {{"picture.png"}, A::Run, 0, false, "", "picture.png"},
        {{"--scale", "2", "my picture.bmp", "--fullscreen"}, A::Run, 2, true, "", "my picture.bmp"},
        {{"--", "-dash.png"}, A::Run, 0, false, "", "-dash.png"},
        {{"a.png", "b.png"}, A::Error, 0, false, "unexpected argument 'b.png'"},
        {{""}, A::Error, 0, false, "empty argument"},
        {{"--scale"}, A::Error, 0, false, "--scale needs a number from 1 to 8"},
        {{"--scale", "0"}, A::Error, 0, false, "not '0'"},
        {{"--scale", "9"}, A::Error, 0, false, "not '9'"},
        {{"--scale", "-2"}, A::Error, 0, false, "not '-2'"},
        {{"--scale", "3x"}, A::Error, 0, false, "not '3x'"},
        {{"--scale="}, A::Error, 0, false, "not ''"},
        {{"--scale", "003"}, A::Error, 0, false, "not '003'"},
        {{"--palette", "a.gpl", "--scale", "2"}, A::Run, 2, false, ""},
        {{"--palette=dir/b.hex"}, A::Run, 0, false, ""},
        {{"--palette"}, A::Error, 0, false, "--palette needs a palette file"},
        {{"--palette", ""}, A::Error, 0, false, "--palette needs a palette file"},
        {{"--palette="}, A::Error, 0, false, "--palette needs a palette file"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const CommandLine r = parseCommandLine(c.args);
        EXPECT_EQ(r.action, c.action);
        if (c.action == A::Run) {
            EXPECT_EQ(r.scale, c.scale);
            EXPECT_EQ(r.fullscreen, c.fullscreen);
            // The palette file is the argument after --palette, or after its '='.
            std::string palette;
            for (size_t i = 0; i < c.args.size(); ++i) {
                if (c.args[i] == "--palette") palette = c.args[i + 1];
                if (c.args[i].rfind("--palette=", 0) == 0) palette = c.args[i].substr(10);
            }
            EXPECT_EQ(r.palette, palette);
            EXPECT_EQ(r.picture, c.picture);
        }
        if (c.action == A::Error) {
            EXPECT_EQ(r.error.rfind("mirsel: ", 0), 0u) << r.error;
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
            EXPECT_EQ(r.error.find('\n'), std::string::npos);
        }
    }
}

TEST(Options, BadOptionsEndWithStatusTwoAndOneLineBeforeAnythingStarts) {
    for (const char* args :
         {"--bogus", "--scale 0", "--scale 9", "--scale x", "--scale", "extra", "--palette"}) {
        SCOPED_TRACE(args);
        TempDir dir;
        ProgramRun r = runProgram(dir, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("mirsel: ", 0), 0u) << r.err;
        // The settings file is the first thing a start touches.
        EXPECT_FALSE(std::ifstream(dir.file("config.xml")).good());
    }
}

// mirsel FILE reads the picture before anything starts: one that cannot be
// read ends with status 2 and one line naming it, and the folder is left as
// it was; a good one goes on to the start (which fails here for want of a
// display, with status 1).
TEST(Options, APictureThatCannotBeReadEndsWithStatusTwoBeforeAnythingStarts) {
    const struct {
        const char* file;
        int status;
        const char* reason;  // part of the line
    } cases[] = {
        {"missing.png", 2, "No such file or directory"},
        {"folder.png", 2, "not a file"},
        {"junk.png", 2, ""},
        {"huge.png", 2, "larger than 4096x4096 pixels"},
        {"'my cat.png'", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        std::filesystem::create_directories(dir.file("folder.png"));
        writeFile(dir.file("junk.png"), "\x89PNG\r\n\x1a\n and then nothing a decoder takes");
        writeFile(dir.file("huge.png"), makers::png(5000, 64));
        writeFile(dir.file("my cat.png"), makers::png(40, 30));
        std::set<std::string> before;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) before.insert(e.path().filename());
        ProgramRun r = runProgram(dir, c.file);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status != 2) continue;
        const std::string name = c.file;
        EXPECT_EQ(r.err.rfind("mirsel: can't open the picture \"" + name + "\": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        std::set<std::string> after;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) after.insert(e.path().filename());
        after.erase("out.txt");
        after.erase("err.txt");
        EXPECT_EQ(after, before);
    }
}

TEST(Options, HelpListsEveryOptionAndControlAndVersionPrintsTheVersion) {
    TempDir dir;
    ProgramRun help = runProgram(dir, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* option : {"--scale N", "--fullscreen", "--palette FILE", "FILE", "--help", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    ASSERT_GE(controlTable().size(), 21u);
    for (const ControlRow& row : controlTable()) {
        const std::string line = "  " + plainText(row.consoleButton) + " | " + plainText(row.desktopKey) + ":\n" +
                                 "      " + plainText(row.action) + "\n";
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
    }
    EXPECT_FALSE(std::ifstream(dir.file("config.xml")).good());

    ProgramRun version = runProgram(dir, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("Mirsel ") + kMirselVersion + "\n");
}

// The README's Controls table and --help come from the same rows: the
// table is the control map, row for row, in its order.
TEST(Options, ReadmeControlsTableIsTheControlMap) {
    const std::string readme = readFile(std::string(MIRSEL_SOURCE_DIR) + "/README.md");
    const size_t section = readme.find("\n## Controls\n");
    ASSERT_NE(section, std::string::npos);
    const std::string header = "\n|---|---|---|\n";
    const size_t at = readme.find(header, section);
    ASSERT_NE(at, std::string::npos);
    std::vector<std::string> table;
    std::istringstream lines(readme.substr(at + header.size()));
    for (std::string line; std::getline(lines, line) && line.rfind("| ", 0) == 0;) table.push_back(line);
    std::vector<std::string> expected;
    for (const ControlRow& row : controlTable()) expected.push_back(markdownRow(row));
    EXPECT_EQ(table, expected);
}

// The manual's CONTROLS section has an entry for each row of the control
// map, in its order, tagged with the row's console button and keys.
TEST(Options, ManualControlsFollowTheControlMap) {
    const std::string page = readFile(std::string(MIRSEL_SOURCE_DIR) + "/assets/mirsel.1.in");
    const size_t from = page.find("\n.SH CONTROLS\n");
    ASSERT_NE(from, std::string::npos);
    const std::string section = page.substr(from, page.find("\n.SH ", from + 1) - from);
    // The line after each .TP, as it reads: no macro, quotes or escapes.
    auto plain = [](std::string text) {
        for (const char* macro : {".BR ", ".B "})
            if (text.rfind(macro, 0) == 0) text.erase(0, std::strlen(macro));
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 2, "\\-") == 0) {
                out += '-';
                ++i;
            } else if (text[i] != '"') {
                out += text[i];
            }
        }
        return out;
    };
    std::vector<std::string> tags;
    for (size_t at = section.find("\n.TP\n"); at != std::string::npos;
         at = section.find("\n.TP\n", at + 1)) {
        const size_t line = at + 5;
        tags.push_back(plain(section.substr(line, section.find('\n', line) - line)));
    }
    const std::vector<ControlRow>& rows = controlTable();
    ASSERT_EQ(tags.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(tags[i]);
        std::string button = rows[i].consoleButton;
        std::string keys = rows[i].desktopKey;
        for (std::string* text : {&button, &keys}) {
            text->erase(std::remove(text->begin(), text->end(), '`'), text->end());
            for (size_t at; (at = text->find("\u2212")) != std::string::npos;)
                text->replace(at, std::strlen("\u2212"), "-");
        }
        if (button != "\u2014") {
            EXPECT_EQ(tags[i].rfind(button, 0), 0u) << button;
        }
        // Each key, leaving out what the keys' parentheses add.
        std::istringstream list(keys.substr(0, keys.find(" (")));
        for (std::string key; std::getline(list, key, ',');) {
            key.erase(0, key.find_first_not_of(' '));
            EXPECT_NE(tags[i].find(key), std::string::npos) << key;
        }
    }
}

// Every key that stands for a console button and every Ctrl shortcut the
// program takes is listed in the control map, which --help, the README, the
// manual and the help card show.
TEST(Options, EveryKeyTheProgramTakesIsInTheControlMap) {
    std::set<std::string> listed;
    for (const ControlRow& row : controlTable()) {
        std::string keys = plainText(row.desktopKey);
        for (const char* separator : {"(also ", " or ", "(", ")"})
            for (size_t at; (at = keys.find(separator)) != std::string::npos;)
                keys.replace(at, std::strlen(separator), ",");
        std::istringstream list(keys);
        for (std::string key; std::getline(list, key, ',');) {
            key.erase(0, key.find_first_not_of(' '));
            key.erase(key.find_last_not_of(' ') + 1);
            listed.insert(key);
        }
    }
    const std::vector<std::string> taken = desktopKeyNames();
    ASSERT_GE(taken.size(), 20u);
    for (const std::string& key : taken) EXPECT_EQ(listed.count(key), 1u) << key;
}

TEST(Options, WindowScaleComesFromTheCommandLineThenTheSettingsFile) {
    TempDir dir;
    const struct {
        const char* value;  // nullptr: no entry
        int commandLine;
        int chosen;
        bool reported;
    } cases[] = {
        {nullptr, 0, 0, false}, {"0", 0, 0, false},  {"2", 0, 2, false}, {"8", 0, 8, false},
        {"2", 3, 3, false},     {"9", 0, 0, true},   {"-1", 0, 0, true}, {"two", 0, 0, false},
        {"12", 4, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(none)");
        std::string xml = "<?xml version=\"1.0\" ?><settings>";
        if (c.value) xml += std::string("<option name=\"windowScale\" value=\"") + c.value + "\"/>";
        writeFile(dir.file("config.xml"), xml + "</settings>\n");
        Settings settings;
        settings.load(dir.file("config.xml"));
        testing::internal::CaptureStderr();
        EXPECT_EQ(chooseWindowScale(c.commandLine, settings), c.chosen);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.reported ? 1 : 0) << err;
    }
}

// The program draws the same screen at any factor (text included), and the
// window shows it enlarged.
TEST(Options, SettingsFileWindowScaleSizesTheWindowAroundTheSameScreen) {
    std::vector<SDL_Color> plain;
    {
        AppHarness h;
        h.pass(2);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) plain.push_back(h.screenPixel(x, y));
    }
    AppHarness h("<?xml version=\"1.0\" ?><settings><option name=\"windowScale\" value=\"2\"/></settings>");
    EXPECT_EQ(h.app.engine->scaleFactor(), 2);
    SDL_Surface* window = h.app.engine->window;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->w, 640);
    EXPECT_EQ(window->h, 480);
    // The program's pictures keep the screen's 16 bits, whatever the window's.
    EXPECT_EQ(h.app.engine->getScreen()->format->BitsPerPixel, 16);
    EXPECT_EQ(h.app.document.canvas.surface->format->BitsPerPixel, 16);
    h.pass(2);
    int differences = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const SDL_Color a = plain[y * 320 + x], b = h.screenPixel(x, y);
            // The window holds 8-bit channels: compare in the screen's 5-6-5.
            const SDL_Color shown = surfacePixel(window, 2 * x + 1, 2 * y + 1);
            if (a.r != b.r || a.g != b.g || a.b != b.b || shown.r >> 3 != b.r >> 3 ||
                shown.g >> 2 != b.g >> 2 || shown.b >> 3 != b.b >> 3)
                ++differences;
        }
    EXPECT_EQ(differences, 0);
}
