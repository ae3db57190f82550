// The picture being edited, as one document: its pixels (the canvas, with
// the view onto them), its own file, its undo history and its crash copy in
// save/. Opening, saving and replacing the picture are its operations; each
// returns what happened, and the shell shows it.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "imagefiles/picture_files.h"
#include "imagefiles/recovery.h"
#include "paint/canvas.h"
#include "paint/history.h"

// The picture's own file: the one it came from or was last saved to. A new
// image and a slot's picture have none.
struct OwnFile {
    std::string path;                     // empty: none
    std::optional<PictureFormat> format;  // by the name's extension; none: a kind never written
    uint64_t version = 0;                 // counts the changes of path
};

// The crash copy of the picture in save/: written a few seconds after the
// picture changes (never in the middle of a stroke), unneeded once the
// picture is in a file, removed when the user quits through the
// confirmation, and written at once by any other end of the program.
struct RecoveryState {
    RecoverySchedule schedule;  // when the next copy is due
    RecoveryWriter writer;      // writes it on a thread of its own
    bool leaving = false;       // quit through the confirmation: no copy is kept
    bool failing = false;       // the last write failed (reported once)
    bool shared = false;        // another program owns the folder: its copy is
                                // never read, replaced or removed from here
    // Copies of pictures a new image or a load replaced (save/recovery-N.png)
    // made by this run; each goes when the history no longer holds the step
    // that replaced its picture (tagged N), unless it has none.
    struct Kept {
        int number;
        bool tracked;  // the replacing step is in the history
    };
    std::vector<Kept> kept;
};

// What an operation on the document did: whether it did it, and the status
// line's message about it (empty: nothing to say).
struct DocumentOutcome {
    bool done = false;
    std::string message;
};

// The status line's messages of the document's own.
extern const char* const kRecoveredMessage;     // the picture came back from a crash copy
extern const char* const kNotRecoveredMessage;  // the copy could not be read (it is kept aside)
extern const char* const kCopyFailingMessage;   // copies started failing to be written
extern const char* const kCopyLeftMessage;      // a copy that should go could not be removed
extern const char* const kSharedFolderMessage;  // another program owns the folder and its copy
// After a load or a new image replaced a picture with unsaved changes, in
// place of the load's or the new image's own: the two together do not fit
// on the status line.
extern const char* const kReplacedUnsavedMessage;
// An action changed the picture but its undo step could not be kept.
extern const char* const kNoMemoryForUndo;

struct Document {
    Canvas canvas;          // the pixels and the view onto them
    History history;        // undo steps (undoMemory); counts the picture's edits
    OwnFile file;           // the file Ctrl+S and the floppy button save to
    RecoveryState recovery; // the crash copy

    // Opening and replacing. Each replaced picture becomes one undo step; a
    // picture whose changes are in no file keeps a crash copy
    // (save/recovery-N.png) for as long as the history holds that step.
    // Nothing changes when the new picture cannot be had.

    // The picture file at path (read through the header checks) becomes the
    // picture, and its own file.
    DocumentOutcome open(const std::string& path);
    // open with the file's picture already read: picture is taken over (it
    // becomes the picture or is freed); null reads the file.
    DocumentOutcome open(const std::string& path, SDL_Surface* picture);
    // A numbered slot's file becomes the picture; it has no own file (the
    // next save goes to the slot).
    DocumentOutcome loadSlot(int slotId, PictureFormat format);
    // A new black picture; nothing to lose yet: no crash copy, no own file.
    DocumentOutcome replaceWithNew(int width, int height);

    // Saving. A picture saved is in a file: its crash copy goes.

    // Into the own file in its format; a picture with none goes to the slot;
    // an own file of a kind never written (a GIF) leaves it for a new PNG
    // beside it.
    DocumentOutcome save(int slotId, PictureFormat slotFormat);
    // Into the numbered slot.
    DocumentOutcome saveSlot(int slotId, PictureFormat format);
    // Under a new name made from the date and time (newPictureFile) in
    // folder, as PNG; the file becomes the own file.
    DocumentOutcome saveAsNew(const std::string& folder);

    // Whether the picture holds changes that are in no file (the crash copy
    // aside): since the last save or load, undone ones included.
    bool hasUnsavedChanges() const;
    // The own file's name without its folders, as messages give it; empty
    // without one.
    std::string fileName() const;
    // The own file's folder ("./" for a bare name), else "save/".
    std::string folder() const;

    // The crash copy.

    // At start-up, on the first picture: a copy left by an earlier run
    // becomes the picture, in no file and with nothing to undo.
    DocumentOutcome recoverAtStart();
    // Once a pass: starts writing a copy when one is due and takes the
    // result of the last write; a replaced picture's copy goes with the last
    // undo step that leads back to it. What to say of it, or null.
    const char* keepRecovery();
    // Writes the copy at once when the picture holds changes that neither a
    // file nor the copy has (the program is ending).
    DocumentOutcome writeRecoveryNow();
    // When the next copy is due, if one is; a loop that sleeps while idle
    // wakes up then.
    std::optional<uint32_t> recoveryDeadline() const;
    // The user quits through the quit confirmation: the copy and the copies
    // of replaced pictures go, and none is written at shut-down.
    DocumentOutcome quitWithoutRecovery();

private:
    DocumentOutcome replaced(SDL_Surface* previous, bool unsaved, const std::string& message);
    RecordOutcome recordReplaced(SDL_Surface* previous, DocumentOutcome& said);
    void inFile(DocumentOutcome& said);
    void discardCopy(DocumentOutcome& said);
    void noteWrite(std::optional<bool> written, DocumentOutcome& said);
    void setFile(const std::string& path);
    void forgetFile();
};

// The new file's name in folder for a save at when: picture-YYYY-MM-DD-
// HHMMSS.png, then -2, -3... before the extension while taken says a name
// is in use. folder may end in '/' or not; empty is the current folder.
std::string newPictureFile(const std::string& folder, const std::tm& when,
                           const std::function<bool(const std::string&)>& taken);

// The picture of `mirsel FILE`, read before anything starts: the file's
// path made absolute (start-up may change the folder) and its picture, or
// the one line that says why it cannot be opened (picture null).
struct StartPicture {
    SDL_Surface* picture = nullptr;
    std::string path;
    std::string error;
};
StartPicture readStartPicture(const std::string& file);
