// The application's side of the recovery copy: when the canvas changes, the
// copy follows a few seconds later (never in the middle of a stroke); a
// save or a load makes it unneeded; quitting through the confirmation
// removes it; any other end of the program writes it at once. The canvas's
// changes are counted by the undo history.
#include "app/recovery.h"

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

void recoverAtStart(Application& app) {
    RecoveryState& r = app.recovery;
    r.schedule.inFile(app.history.canvasEdits);  // the blank first canvas is worth no copy
    if (r.shared) {
        app.showStatus(kSharedFolderMessage);
        return;
    }
    if (!recoveryCopyExists()) return;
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
    // The copy holds this canvas; it stays until a save, a load or a quit.
    r.schedule.inFile(app.history.canvasEdits);
    app.showStatus(kRecoveredMessage);
}

void keepRecovery(Application& app) {
    RecoveryState& r = app.recovery;
    noteResult(app, r.writer.collect());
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
