// The application's side of the recovery copy: when the canvas changes, the
// copy follows a few seconds later (never in the middle of a stroke); a
// save or a load makes it unneeded; quitting through the confirmation
// removes it; any other end of the program writes it at once. The canvas's
// changes are counted by the undo history.
#include "app/recovery.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "app/application.h"
#include "engine/clock.h"
#include "engine/format.h"
#include "engine/report.h"
#include "imagefiles/recovery.h"

const char* const kRecoveredMessage = "Picture recovered from the last run.";
const char* const kNotRecoveredMessage = "The last run's picture could not be read.";
const char* const kCopyFailingMessage =
    "Can't write the crash copy in save/: a crash now would lose the picture.";
const char* const kCopyLeftMessage =
    "Can't remove the old crash copy in save/: the next start offers it again.";
const char* const kKeptCopyFailingMessage =
    "Can't keep a crash copy of the replaced picture in save/.";
const char* const kSharedFolderMessage =
    "Another Mirsel uses this folder: this one keeps no crash copy.";

namespace {

// One line on standard error when writing starts to fail, none while it
// goes on failing.
void noteResult(Application& app, std::optional<bool> written) {
    if (!written) return;
    if (!*written && !app.recovery.failing) {
        reportError("_Can't write the recovery copy: ", quoted(kRecoveryFile));
        app.showStatus(kCopyFailingMessage);
    }
    app.recovery.failing = !*written;
}

}  // namespace

namespace {

// The start names the copies of replaced pictures an earlier run kept.
void mentionKeptCopies(Application& app, bool recovered) {
    const size_t older = keptCopyNumbers().size();
    if (older == 0) return;
    // Short enough for the status line.
    const std::string n = std::to_string(older);
    app.showStatus(recovered ? "Picture recovered; " + n + (older == 1 ? " older one" : " older ones") +
                                   " kept in save/."
                             : n + (older == 1 ? " unsaved picture" : " unsaved pictures") +
                                   " kept in save/ (recovery-N).");
}

int nextKeptNumber(const RecoveryState& r) {
    int last = 0;
    for (int n : keptCopyNumbers()) last = std::max(last, n);
    for (const RecoveryState::Kept& k : r.kept) last = std::max(last, k.number);
    return last + 1;
}

}  // namespace

void recoverAtStart(Application& app) {
    RecoveryState& r = app.recovery;
    r.schedule.inFile(app.history.canvasEdits);  // the blank first canvas is worth no copy
    if (r.shared) {
        app.showStatus(kSharedFolderMessage);
        return;
    }
    if (!recoveryCopyExists()) {
        mentionKeptCopies(app, false);
        return;
    }
    // Loaded as a slot file is, but without an undo step: there is nothing
    // before it to go back to.
    if (std::optional<std::string> problem = loadRecoveryCopy(app.canvas)) {
        // The start goes on with the blank canvas. The copy is moved aside,
        // so that the next copy does not replace what may still be mended.
        const bool kept = keepUnreadRecoveryCopy();
        reportError("_Can't load the recovery copy: ",
                    quoted(kRecoveryFile) + " -> " + *problem +
                        (kept ? std::string("; kept as ") + quoted(kUnreadRecoveryFile) : ""));
        app.showStatus(kNotRecoveredMessage);
        return;
    }
    // The copy holds this canvas, which is in no file; it stays until a
    // save, a load or a quit.
    r.schedule.fromCopy(app.history.canvasEdits);
    app.showStatus(kRecoveredMessage);
    mentionKeptCopies(app, true);
}


RecordOutcome recordReplacedPicture(Application& app, SDL_Surface* previous) {
    RecoveryState& r = app.recovery;
    // The count of the picture replaced: the history has not seen the new one yet.
    const uint64_t edits = app.history.canvasEdits;
    int kept = 0;
    if (previous != nullptr && !r.shared && !r.leaving && !r.schedule.filed(edits)) {
        noteResult(app, r.writer.finish());
        const int number = nextKeptNumber(r);
        const std::string file = keptCopyFile(number);
        // The recovery copy is moved when it holds the picture, else written.
        const bool moved = r.schedule.copyHolds(edits) && !r.failing && r.writer.keepAs(file.c_str());
        if (moved || r.writer.writeNow(previous, file.c_str())) {
            kept = number;
        } else {
            reportError("_Can't keep the replaced picture: ", quoted(file));
            app.showStatus(kKeptCopyFailingMessage);
        }
    }
    const RecordOutcome recorded = app.history.recordReplaced(previous);
    if (kept != 0) {
        const bool tracked = recorded == RecordOutcome::Recorded;
        if (tracked) app.history.tagNewest(static_cast<uint64_t>(kept));
        r.kept.push_back({kept, tracked});
    }
    return recorded;
}

void keepRecovery(Application& app) {
    RecoveryState& r = app.recovery;
    noteResult(app, r.writer.collect());
    // A replaced picture's copy goes with the last way back to it.
    for (size_t i = 0; i < r.kept.size();) {
        const RecoveryState::Kept k = r.kept[i];
        if (k.tracked && !app.history.holds(static_cast<uint64_t>(k.number))) {
            unlink(keptCopyFile(k.number).c_str());
            r.kept.erase(r.kept.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (r.leaving || r.shared || app.canvas.surface == nullptr) return;
    const uint32_t now = clockseam::ticks();
    r.schedule.follow(app.history.canvasEdits, now);
    // A change under way (a stroke) is counted only once it ends.
    if (r.writer.busy() || !r.schedule.due(now, app.history.changing())) return;
    r.writer.start(app.canvas.surface);
    r.schedule.written(app.history.canvasEdits, now);
}

namespace {

// Removes the copy; says so when one is left that the next start would
// offer again.
void discardCopy(Application& app) {
    if (app.recovery.shared || app.recovery.writer.discard()) return;
    reportError("_Can't remove the recovery copy: ", quoted(kRecoveryFile));
    app.showStatus(kCopyLeftMessage);
}

}  // namespace

void canvasInFile(Application& app) {
    discardCopy(app);
    app.recovery.schedule.inFile(app.history.canvasEdits);
}

void leaveWithoutRecovery(Application& app) {
    app.recovery.leaving = true;
    discardCopy(app);
    // The pictures this run replaced were given up with it.
    for (const RecoveryState::Kept& k : app.recovery.kept) unlink(keptCopyFile(k.number).c_str());
    app.recovery.kept.clear();
}

void Application::writeRecoveryNow() {
    noteResult(*this, recovery.writer.finish());
    if (recovery.leaving || recovery.shared || canvas.surface == nullptr) return;
    const uint32_t now = clockseam::ticks();
    recovery.schedule.follow(history.canvasEdits, now);
    // A stroke under way has changed the canvas before the history counts it.
    if (!recovery.schedule.pending() && !history.changing()) return;
    noteResult(*this, recovery.writer.writeNow(canvas.surface));
    recovery.schedule.written(history.canvasEdits, now);
}

std::optional<uint32_t> Application::recoveryDeadline() const {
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
