// The command line (--help, --version, --scale N, --fullscreen, --palette
// FILE, a picture FILE to open) and the control map that --help prints and the README's Controls table shows.
#pragma once
#include <string>
#include <vector>

class Settings;

// The project's version, from CMake.
constexpr const char* kMirselVersion = MIRSEL_VERSION;

// One row of the control map; texts may hold Markdown `code` marks.
struct ControlRow {
    const char* consoleButton;
    const char* desktopKey;
    const char* action;
};

const std::vector<ControlRow>& controlTable();

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    int scale = 0;            // 0: not given
    bool fullscreen = false;
    std::string palette;      // palette file to load at start; empty: none given
    std::string picture;      // picture file to open at start; empty: none given
    std::string error;        // the one line to print for Action::Error
};

// Reads the arguments after the program's name.
CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string helpText();
std::string versionText();

// The window's factor: the command line's, else config.xml's windowScale
// (0 or absent: automatic). A value outside 0..8 in the file is reported on
// one line and taken as automatic.
int chooseWindowScale(int commandLineScale, Settings& settings);

// A Markdown table row of the control map, as the README shows it.
std::string markdownRow(const ControlRow& row);
// The text without its Markdown `code` marks, as --help prints it.
std::string plainText(const std::string& markdown);
