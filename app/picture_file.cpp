// The picture's own file: opened in place of the canvas's picture as a slot
// file is loaded (one undo step), saved back to in its format, or made
// anew from the date and time; the window's title names it and marks
// unsaved changes. Unsaved changes are those since the canvas was last in
// a file, as the recovery copy counts them.
#include "app/picture_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/application.h"
#include "app/recovery.h"
#include "app/toolbar.h"
#include "engine/clock.h"
#include "engine/format.h"
#include "imagefiles/file_checks.h"
#include "imagefiles/slots.h"
#include "paint/canvas.h"

namespace {

// How messages name a file: its name without the folders, which the
// status line has no room for.
std::string shownName(const std::string& path) {
    // Keeps what follows the last '/': "save/a.png" gives "a.png", a path with no slash is kept
    // whole, and a trailing slash leaves an empty name.
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// version goes up even when the path is the same, which tells keepTitle to look again.
// pictureFormatFor may give no format, and saveToOwnFile then writes a new PNG instead.
void setOwnFile(Application& app, const std::string& path) {
    app.ownFile.path = path;
    app.ownFile.format = pictureFormatFor(path);
    ++app.ownFile.version;
}

// The canvas after a load of path (out); previous is the picture before,
// unsaved whether it held changes in no file.
bool afterOpen(Application& app, const std::string& path, const LoadOutcome& out,
               SDL_Surface* previous, bool unsaved) {
    // A failed load shows its message and changes nothing else: the own file, the undo history and
    // the unsaved state stay as they were.
    if (!out.loaded) {
        app.showStatus(out.message);
        return false;
    }
    // The replaced picture goes into the undo history before the canvas is marked as in a file.
    // For the message, no memory for undo comes before the unsaved warning, which comes before the
    // load's own message.
    const RecordOutcome recorded = recordReplacedPicture(app, previous);
    canvasInFile(app);
    setOwnFile(app, path);
    if (recorded == RecordOutcome::NoMemory)
        app.showStatus(kNoMemoryForUndo);
    else if (unsaved)
        app.showStatus(kReplacedUnsavedMessage);
    else
        app.showStatus(out.message);
    return true;
}

// lstat does not follow links, so any existing entry counts as taken, a dangling symbolic link
// included.
bool nameTaken(const std::string& file) {
    struct stat info;
    return lstat(file.c_str(), &info) == 0;
}

}  // namespace

bool openPictureFile(Application& app, const std::string& path) {
    // A stroke in progress is finished first, before the load replaces the canvas.
    finishStroke(app);
    // Measured before the load, because afterOpen's canvasInFile makes the new picture count as
    // saved.
    const bool unsaved = hasUnsavedChanges(app);
    SDL_Surface* previous = nullptr;
    const LoadOutcome out = loadIntoCanvas(app.canvas, path, shownName(path), &previous);
    return afterOpen(app, path, out, previous, unsaved);
}

// The same steps as openPictureFile, for a picture that has already been decoded into a surface.
bool openLoadedPicture(Application& app, const std::string& path, SDL_Surface* picture) {
    finishStroke(app);
    const bool unsaved = hasUnsavedChanges(app);
    SDL_Surface* previous = nullptr;
    const LoadOutcome out = takeIntoCanvas(app.canvas, picture, shownName(path), &previous);
    return afterOpen(app, path, out, previous, unsaved);
}

StartPicture readStartPicture(const std::string& file) {
    StartPicture start;
    start.path = file;
    // A relative name is made absolute against the working folder; if getcwd fails, it stays
    // relative. The checks below use file as given.
    if (!file.empty() && file[0] != '/') {
        char here[4096];
        if (getcwd(here, sizeof here) != nullptr) start.path = std::string(here) + "/" + file;
    }
    const std::string cannot = "mirsel: can't open the picture " + quoted(file) + ": ";
    struct stat info;
    // The checks run in order (exists, regular file, readable, loads within kMaxCanvasSide), and
    // the first failure's message becomes error with picture left null.
    if (stat(file.c_str(), &info) != 0) {
        start.error = cannot + std::strerror(errno);
        return start;
    }
    if (!S_ISREG(info.st_mode)) {
        start.error = cannot + "not a file";
        return start;
    }
    if (access(file.c_str(), R_OK) != 0) {
        start.error = cannot + std::strerror(errno);
        return start;
    }
    bool tooLarge = false;
    start.picture = loadPictureFile(file, kMaxCanvasSide, tooLarge);
    if (start.picture == nullptr)
        start.error = cannot + (tooLarge ? "larger than " + toString(kMaxCanvasSide) + "x" +
                                               toString(kMaxCanvasSide) + " pixels"
                                         : std::string(SDL_GetError()));
    return start;
}

bool savePictureAsNew(Application& app, const std::string& folder) {
    // The name comes from local wall-clock time, and nameTaken adds a numbered suffix when that
    // name already exists.
    const std::time_t now = clockseam::wallTime();
    std::tm when{};
    localtime_r(&now, &when);
    const std::string file = newPictureFile(folder, when, nameTaken);
    const SlotOutcome outcome = saveCanvasAs(app.canvas, file, shownName(file), PictureFormat::Png);
    // The own file and the saved state change only on success; the outcome's message is shown
    // either way.
    if (outcome.saved) {
        canvasInFile(app);
        setOwnFile(app, file);
    }
    app.showStatus(outcome.message);
    return outcome.saved;
}

// The own file's folder, slash included: "pics/a.png" gives "pics/", "a.png" gives "./", and no
// own file gives "save/".
std::string galleryFolder(const Application& app) {
    const std::string& own = app.ownFile.path;
    const std::string::size_type slash = own.rfind('/');
    if (own.empty()) return "save/";
    return slash == std::string::npos ? "./" : own.substr(0, slash + 1);
}

// No own file saves to the slot; an own file of unknown format gets a new PNG beside it; otherwise
// the file is overwritten in its own format.
void saveToOwnFile(Application& app) {
    const OwnFile& own = app.ownFile;
    if (own.path.empty()) {
        saveToSlot(app);
        return;
    }
    if (!own.format) {
        savePictureAsNew(app, galleryFolder(app));
        return;
    }
    const SlotOutcome outcome = saveCanvasAs(app.canvas, own.path, shownName(own.path), *own.format);
    if (outcome.saved) canvasInFile(app);
    app.showStatus(outcome.message);
}

std::string ownFileName(const Application& app) { return shownName(app.ownFile.path); }

// Returns early when there is no own file, so version is not bumped and the title is not redone.
void forgetOwnFile(Application& app) {
    if (app.ownFile.path.empty()) return;
    app.ownFile.path.clear();
    app.ownFile.format.reset();
    ++app.ownFile.version;
}

// Unsaved means the recovery schedule has not filed the current count of canvas edits, or an edit
// is still under way.
bool hasUnsavedChanges(const Application& app) {
    return !app.recovery.schedule.filed(app.history.canvasEdits) || app.history.changing();
}

const char* const kReplacedUnsavedMessage = "Unsaved picture replaced: Ctrl+Z brings it back.";

std::string newPictureFile(const std::string& folder, const std::tm& when,
                           const std::function<bool(const std::string&)>& taken) {
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "picture-%04d-%02d-%02d-%02d%02d%02d", when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    // An empty folder gives a bare name in the working folder; otherwise one slash is ensured.
    const std::string start =
        folder.empty() ? std::string() : folder.back() == '/' ? folder : folder + "/";
    std::string file = start + stamp + ".png";
    // A taken name gets "-2", "-3" and so on before ".png", until taken returns false.
    for (int n = 2; taken(file); ++n) file = start + stamp + "-" + toString(n) + ".png";
    return file;
}

// With no own file the title is the bare program name, with no unsaved mark even if there are
// changes.
std::string windowTitle(const std::string& ownFile, bool unsaved) {
    if (ownFile.empty()) return "Mirsel";
    return shownName(ownFile) + (unsaved ? "*" : "") + " \xE2\x80\x94 Mirsel";
}

// Called often and cheap: it returns unless the own file's version or the unsaved state changed,
// and it skips setCaption when the text comes out the same.
void keepTitle(Application& app) {
    // With no engine there is no window to title.
    if (!app.engine) return;
    const bool unsaved = hasUnsavedChanges(app);
    TitleShown& t = app.title;
    if (t.version == app.ownFile.version && t.unsaved == unsaved) return;
    t.version = app.ownFile.version;
    t.unsaved = unsaved;
    std::string text = windowTitle(app.ownFile.path, unsaved);
    if (text == t.text) return;
    app.engine->setCaption(text);
    t.text = std::move(text);
}
