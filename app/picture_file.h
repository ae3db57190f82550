// The picture's own file: opening a picture file in place of the canvas's
// picture, saving back to it or under a new name made from the date and
// time, the window's title that names it, and whether the picture holds
// changes that are in no file.
#pragma once
#include <SDL.h>
#include <ctime>
#include <functional>
#include <string>

struct Application;

// Opens the picture file at path in place of the canvas's picture: one undo
// step (as a slot load is), the file becomes the picture's own file, the
// status line names it (and says when unsaved changes were replaced:
// "... Ctrl+Z brings the last picture back."). False (canvas unchanged,
// the reason on the status line) when it cannot be read.
bool openPictureFile(Application& app, const std::string& path);
// openPictureFile with the file's picture already read (picture is taken
// over: it becomes the canvas or is freed).
bool openLoadedPicture(Application& app, const std::string& path, SDL_Surface* picture);
// The picture of `mirsel FILE`, read before anything starts: the file's
// path made absolute (start-up may change the folder) and its picture, or
// the one line that says why it cannot be opened (picture null).
struct StartPicture {
    SDL_Surface* picture = nullptr;
    std::string path;
    std::string error;
};
StartPicture readStartPicture(const std::string& file);
// Saves the picture under a new name made from the date and time
// ("picture-2026-12-14-103005.png", PNG) in folder; the file becomes the
// picture's own file. False on failure (said on the status line).
bool savePictureAsNew(Application& app, const std::string& folder);
// The folder the gallery shows first: the own file's folder, else "save/".
std::string galleryFolder(const Application& app);
// The own file's name without its folders, as messages give it; empty
// without one.
std::string ownFileName(const Application& app);

// The floppy button and Ctrl+S: into the own file in its format; a picture
// with none goes to the current slot; an own file of a kind never written
// (a GIF) leaves it for a new PNG beside it.
void saveToOwnFile(Application& app);
// The picture no longer has an own file (a new image, a slot's picture).
void forgetOwnFile(Application& app);

// Whether the picture holds changes that are in no file (the recovery copy
// aside): since the last save or load, undone ones included.
bool hasUnsavedChanges(const Application& app);
// The status line's message after a load or a new image replaced a picture
// with unsaved changes, in place of the load's or the new image's own: the
// two together do not fit on the status line.
extern const char* const kReplacedUnsavedMessage;

// The new file's name in folder for a save at when: picture-YYYY-MM-DD-
// HHMMSS.png, then -2, -3... before the extension while taken says a name
// is in use. folder may end in '/' or not; empty is the current folder.
std::string newPictureFile(const std::string& folder, const std::tm& when,
                           const std::function<bool(const std::string&)>& taken);
// The window's title: "picture.png — Mirsel" for an own file, with "*"
// after the name while there are unsaved changes; "Mirsel" without one.
std::string windowTitle(const std::string& ownFile, bool unsaved);
// Sets the window's title when what it shows changed; once a pass.
void keepTitle(Application& app);
