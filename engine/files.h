// Where the program's files are. Started in a folder that holds its
// pictures (the run folder, the console's SD card), everything is relative
// to that folder. Otherwise the pictures come from the installed data
// folder, the font from the system, and config.xml, save/ and jukebox/ live
// in a folder of the user's own, made on the first start. The decision is a
// plain function of what start-up sees; the paths in force are settings.
#pragma once
#include "engine/paths.h"
#include <string>

// What the decision looks at.
struct FileSearch {
    bool console = false;            // a console build always uses its own folder
    bool picturesHere = false;       // the working folder holds icons/ and colors.bmp
    const char* home = nullptr;      // $HOME, null when unset
    const char* dataHome = nullptr;  // $XDG_DATA_HOME, null when unset
    std::string installedData;       // the installed data folder, e.g. "/usr/share/mirsel"
    std::string systemFont;          // the font file used by an installed program
};

// The paths in force. The defaults are those of a run folder.
struct FileLocations {
    std::string pictures;            // put before "icons/…" and "colors.bmp": "" or a folder and '/'
    std::string font = "arial.ttf";  // the font file
    std::string userFolder;          // "" = the working folder; else the user's own folder
    std::string userBase;            // the part of userFolder that must exist already ("/" or HOME)
    std::string shownFolder;         // userFolder as the status line shows it ("~/…" under HOME)
    std::string error;               // why there is no folder for the user's files ("" if there is)
};

FileLocations locateFiles(const FileSearch& search);

// Whether folder holds the program's pictures (an icons/ folder and colors.bmp).
bool holdsPictures(const std::string& folder);

// The data folder of an installed program: relative (e.g. "../share/mirsel")
// taken from the folder of program (an absolute path), ".." and "." resolved.
std::string dataFolderBeside(const std::string& program, const std::string& relative);

// The search for this process: the working folder, HOME, XDG_DATA_HOME, the
// data folder beside the running program (the build's installation folder
// when the program cannot see where it is) and the font.
FileSearch searchHere();

// Makes the user's folder ready. On the first start it is made all at once
// (config.xml copied from defaultConfig when that exists, save/, jukebox/,
// and any missing folders between userBase and it) or not at all; later
// starts add save/ or jukebox/ if they went missing. Returns "" or the
// reason it failed; madeNow tells whether this start made the folder.
std::string prepareUserFolder(const FileLocations& where, const std::string& defaultConfig,
                              bool& madeNow);

// Puts locations in force: prepares the user's folder when there is one
// and makes it the working folder. Returns "" or the reason it failed.
std::string useFileLocations(const FileLocations& where, bool& madeNow);

// The locations in force (a run folder's until start-up settles them).
FileLocations& fileLocations();

