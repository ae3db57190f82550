// The document: the picture opened, saved and replaced as one thing, with
// its own file, its undo history and its crash copy kept in step. A
// replaced picture becomes an undo step; unsaved changes are those since the
// picture was last in a file, as the crash copy's schedule counts them.
#include "app/document.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/clock.h"
#include "engine/files.h"
#include "engine/format.h"
#include "engine/report.h"
#include "imagefiles/file_checks.h"
#include "imagefiles/slots.h"

const char* const kRecoveredMessage = "Picture recovered from the last run.";
const char* const kNotRecoveredMessage = "The last run's picture could not be read.";
const char* const kCopyFailingMessage =
    "Can't write the crash copy in save/: a crash now would lose the picture.";
const char* const kCopyLeftMessage =
    "Can't remove the old crash copy in save/: the next start offers it again.";
const char* const kSharedFolderMessage =
    "Another Mirsel uses this folder: this one keeps no crash copy.";
const char* const kReplacedUnsavedMessage = "Unsaved picture replaced: Ctrl+Z brings it back.";
const char* const kNoMemoryForUndo = "Not enough memory: this action can't be undone.";

namespace {

const char* const kKeptCopyFailingMessage =
    "Can't keep a crash copy of the replaced picture in save/.";

// How messages name a file: its name without the folders, which the
// status line has no room for.
std::string shownName(const std::string& path) { return splitPath(path).name; }

bool nameTaken(const std::string& file) {
    struct stat info;
    return lstat(file.c_str(), &info) == 0;
}

// The start names the copies of replaced pictures an earlier run kept.
void mentionKeptCopies(DocumentOutcome& said, bool recovered) {
    const size_t older = keptCopyNumbers().size();
    if (older == 0) return;
    // Short enough for the status line.
    const std::string n = std::to_string(older);
    said.message = recovered ? "Picture recovered; " + n + (older == 1 ? " older one" : " older ones") +
                                   " kept in save/."
                             : n + (older == 1 ? " unsaved picture" : " unsaved pictures") +
                                   " kept in save/ (recovery-N).";
}

int nextKeptNumber(const RecoveryState& r) {
    int last = 0;
    for (int n : keptCopyNumbers()) last = std::max(last, n);
    for (const RecoveryState::Kept& k : r.kept) last = std::max(last, k.number);
    return last + 1;
}

}  // namespace

// ---- Opening and replacing ----------------------------------------------

DocumentOutcome Document::open(const std::string& path) { return open(path, nullptr); }

DocumentOutcome Document::open(const std::string& path, SDL_Surface* picture) {
    const bool unsaved = hasUnsavedChanges();
    SDL_Surface* previous = nullptr;
    const LoadOutcome out = picture ? takeIntoCanvas(canvas, picture, shownName(path), &previous)
                                    : loadIntoCanvas(canvas, path, shownName(path), &previous);
    if (!out.loaded) return {false, out.message};
    setFile(path);
    return replaced(previous, unsaved, out.message);
}

DocumentOutcome Document::loadSlot(int slotId, PictureFormat format) {
    const bool unsaved = hasUnsavedChanges();
    SDL_Surface* previous = nullptr;
    const std::string message = ::loadSlot(canvas, slotId, format, &previous);
    if (previous == nullptr) return {false, message};
    forgetFile();
    return replaced(previous, unsaved, message);
}

DocumentOutcome Document::replaceWithNew(int width, int height) {
    const std::string size = toString(width) + "x" + toString(height);
    const bool unsaved = hasUnsavedChanges();
    SDL_Surface* previous = nullptr;
    if (!canvas.newCanvas(width, height, &previous)) return {false, "Can't create a new image " + size};
    forgetFile();
    // A blank picture holds nothing to lose: no crash copy, no warning.
    return replaced(previous, unsaved, "New image " + size + " created");
}

// The picture before (previous) becomes the undo step of its replacement,
// and the new picture is in a file; unsaved says whether the one replaced
// held changes in no file.
DocumentOutcome Document::replaced(SDL_Surface* previous, bool unsaved, const std::string& message) {
    DocumentOutcome said{true, {}};
    const RecordOutcome recorded = recordReplaced(previous, said);
    inFile(said);
    if (recorded == RecordOutcome::NoMemory)
        said.message = kNoMemoryForUndo;
    else if (unsaved)
        said.message = kReplacedUnsavedMessage;
    else
        said.message = message;
    return said;
}

RecordOutcome Document::recordReplaced(SDL_Surface* previous, DocumentOutcome& said) {
    RecoveryState& r = recovery;
    // The count of the picture replaced: the history has not seen the new one yet.
    const uint64_t edits = history.canvasEdits;
    int kept = 0;
    if (previous != nullptr && !r.shared && !r.leaving && !r.schedule.filed(edits)) {
        noteWrite(r.writer.finish(), said);
        const int number = nextKeptNumber(r);
        const std::string file = keptCopyFile(number);
        // The crash copy is moved when it holds the picture, else written.
        const bool moved = r.schedule.copyHolds(edits) && !r.failing && r.writer.keepAs(file.c_str());
        if (moved || r.writer.writeNow(previous, file.c_str())) {
            kept = number;
        } else {
            reportError("_Can't keep the replaced picture: ", quoted(file));
            said.message = kKeptCopyFailingMessage;
        }
    }
    const RecordOutcome recorded = history.recordReplaced(previous);
    if (kept != 0) {
        const bool tracked = recorded == RecordOutcome::Recorded;
        if (tracked) history.tagNewest(static_cast<uint64_t>(kept));
        r.kept.push_back({kept, tracked});
    }
    return recorded;
}

// ---- Saving ----------------------------------------------------------------

DocumentOutcome Document::save(int slotId, PictureFormat slotFormat) {
    if (file.path.empty()) return saveSlot(slotId, slotFormat);
    if (!file.format) return saveAsNew(folder());
    const SlotOutcome outcome = saveCanvasAs(canvas, file.path, shownName(file.path), *file.format);
    DocumentOutcome said{outcome.saved, {}};
    if (outcome.saved) inFile(said);
    said.message = outcome.message;
    return said;
}

DocumentOutcome Document::saveSlot(int slotId, PictureFormat format) {
    const SlotOutcome outcome = ::saveSlot(canvas, slotId, format);
    DocumentOutcome said{outcome.saved, {}};
    if (outcome.saved) inFile(said);
    said.message = outcome.message;
    return said;
}

DocumentOutcome Document::saveAsNew(const std::string& folder) {
    const std::time_t now = clockseam::wallTime();
    std::tm when{};
    localtime_r(&now, &when);
    const std::string name = newPictureFile(folder, when, nameTaken);
    const SlotOutcome outcome = saveCanvasAs(canvas, name, shownName(name), PictureFormat::Png);
    DocumentOutcome said{outcome.saved, {}};
    if (outcome.saved) {
        inFile(said);
        setFile(name);
    }
    said.message = outcome.message;
    return said;
}

// ---- The own file ----------------------------------------------------------

bool Document::hasUnsavedChanges() const {
    return !recovery.schedule.filed(history.canvasEdits) || history.changing();
}

std::string Document::fileName() const { return shownName(file.path); }

std::string Document::folder() const {
    if (file.path.empty()) return "save/";
    const std::string where = splitPath(file.path).folder;
    return where.empty() ? "./" : where;
}

void Document::setFile(const std::string& path) {
    file.path = path;
    file.format = pictureFormatFor(path);
    ++file.version;
}

void Document::forgetFile() {
    if (file.path.empty()) return;
    file.path.clear();
    file.format.reset();
    ++file.version;
}

// ---- The crash copy --------------------------------------------------------

DocumentOutcome Document::recoverAtStart() {
    DocumentOutcome said;
    RecoveryState& r = recovery;
    r.schedule.inFile(history.canvasEdits);  // the blank first picture is worth no copy
    if (r.shared) return {false, kSharedFolderMessage};
    if (!recoveryCopyExists()) {
        mentionKeptCopies(said, false);
        return said;
    }
    // Loaded as a slot file is, but without an undo step: there is nothing
    // before it to go back to.
    if (std::optional<std::string> problem = loadRecoveryCopy(canvas)) {
        // The start goes on with the blank picture. The copy is moved aside,
        // so that the next copy does not replace what may still be mended.
        const bool kept = keepUnreadRecoveryCopy();
        reportError("_Can't load the recovery copy: ",
                    quoted(kRecoveryFile) + " -> " + *problem +
                        (kept ? std::string("; kept as ") + quoted(kUnreadRecoveryFile) : ""));
        return {false, kNotRecoveredMessage};
    }
    // The copy holds this picture, which is in no file; it stays until a
    // save, a load or a quit.
    r.schedule.recovered(history.canvasEdits);
    said = {true, kRecoveredMessage};
    mentionKeptCopies(said, true);
    return said;
}

const char* Document::keepRecovery() {
    RecoveryState& r = recovery;
    const char* said = nullptr;
    if (const std::optional<bool> written = r.writer.collect()) {
        DocumentOutcome noted;
        noteWrite(written, noted);
        if (!noted.message.empty()) said = kCopyFailingMessage;
    }
    // A replaced picture's copy goes with the last way back to it.
    for (size_t i = 0; i < r.kept.size();) {
        const RecoveryState::Kept k = r.kept[i];
        if (k.tracked && !history.holds(static_cast<uint64_t>(k.number))) {
            unlink(keptCopyFile(k.number).c_str());
            r.kept.erase(r.kept.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (r.leaving || r.shared || canvas.surface == nullptr) return said;
    const uint32_t now = clockseam::ticks();
    r.schedule.follow(history.canvasEdits, now);
    // A change under way (a stroke) is counted only once it ends.
    if (r.writer.busy() || !r.schedule.due(now, history.changing())) return said;
    r.writer.start(canvas.surface);
    r.schedule.written(history.canvasEdits, now);
    return said;
}

DocumentOutcome Document::writeRecoveryNow() {
    DocumentOutcome said;
    RecoveryState& r = recovery;
    noteWrite(r.writer.finish(), said);
    if (r.leaving || r.shared || canvas.surface == nullptr) return said;
    const uint32_t now = clockseam::ticks();
    r.schedule.follow(history.canvasEdits, now);
    // A stroke under way has changed the picture before the history counts it.
    if (!r.schedule.pending() && !history.changing()) return said;
    noteWrite(r.writer.writeNow(canvas.surface), said);
    r.schedule.written(history.canvasEdits, now);
    said.done = !r.failing;
    return said;
}

std::optional<uint32_t> Document::recoveryDeadline() const {
    if (recovery.leaving) return std::nullopt;
    std::optional<uint32_t> due = recovery.schedule.deadline();
    // A copy due while the previous one is still being written waits for
    // it; look again shortly.
    if (due && recovery.writer.busy()) {
        const uint32_t soon = clockseam::ticks() + 50;
        if (static_cast<int32_t>(soon - *due) > 0) due = soon;
    }
    return due;
}

DocumentOutcome Document::quitWithoutRecovery() {
    DocumentOutcome said{true, {}};
    recovery.leaving = true;
    discardCopy(said);
    // The pictures this run replaced were given up with it.
    for (const RecoveryState::Kept& k : recovery.kept) unlink(keptCopyFile(k.number).c_str());
    recovery.kept.clear();
    return said;
}

// The picture is in a file (saved or loaded): its copy is no longer needed.
void Document::inFile(DocumentOutcome& said) {
    discardCopy(said);
    recovery.schedule.inFile(history.canvasEdits);
}

// Removes the copy; says so when one is left that the next start would
// offer again.
void Document::discardCopy(DocumentOutcome& said) {
    if (recovery.shared || recovery.writer.discard()) return;
    reportError("_Can't remove the recovery copy: ", quoted(kRecoveryFile));
    said.message = kCopyLeftMessage;
}

// One line on standard error when writing starts to fail, none while it
// goes on failing.
void Document::noteWrite(std::optional<bool> written, DocumentOutcome& said) {
    if (!written) return;
    if (!*written && !recovery.failing) {
        reportError("_Can't write the recovery copy: ", quoted(kRecoveryFile));
        said.message = kCopyFailingMessage;
    }
    recovery.failing = !*written;
}

// ---- Names -------------------------------------------------------------------

std::string newPictureFile(const std::string& folder, const std::tm& when,
                           const std::function<bool(const std::string&)>& taken) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "picture-%04d-%02d-%02d-%02d%02d%02d", when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    const std::string start =
        folder.empty() ? std::string() : folder.back() == '/' ? folder : folder + "/";
    std::string name = start + stamp + ".png";
    for (int n = 2; taken(name); ++n) name = start + stamp + "-" + toString(n) + ".png";
    return name;
}

StartPicture readStartPicture(const std::string& file) {
    StartPicture start;
    start.path = file;
    if (!file.empty() && file[0] != '/') {
        char here[4096];
        if (getcwd(here, sizeof here) != nullptr) start.path = std::string(here) + "/" + file;
    }
    const std::string cannot = "mirsel: can't open the picture " + quoted(file) + ": ";
    struct stat info;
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
