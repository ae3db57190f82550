// Keeping the recovery copy of the canvas from the application: the check
// made each pass, the copy read at start-up, and what saving, loading and
// quitting do to it. Application::writeRecoveryNow and recoveryDeadline
// are defined with these.
#pragma once

#include <SDL.h>
#include "paint/history.h"

struct Application;

// The status line's message when the canvas came back from a recovery copy.
extern const char* const kRecoveredMessage;
// Its message when the recovery copy could not be read (it is kept aside).
extern const char* const kNotRecoveredMessage;
// The status line's message when copies start failing to be written, and
// when a copy that should go could be neither removed nor emptied.
extern const char* const kCopyFailingMessage;
extern const char* const kCopyLeftMessage;
// Its message when another program owns the folder (and its recovery copy).
extern const char* const kSharedFolderMessage;

// At start-up, after the first canvas: loads the recovery copy, if there is
// one, as the canvas.
void recoverAtStart(Application& app);
// Once a pass: starts writing a copy when one is due and takes the result
// of the last write.
void keepRecovery(Application& app);
// A new image or a load has replaced the canvas's picture; previous is the
// picture before. A picture whose changes are in no file keeps a copy
// (save/recovery-N.png) for as long as the history holds the step that
// replaced it. Then records that step, as History::recordReplaced does.
RecordOutcome recordReplacedPicture(Application& app, SDL_Surface* previous);
// The canvas was saved to or loaded from a slot: the copy goes.
void canvasInFile(Application& app);
// The user quits through the quit confirmation: the copy goes, and none is
// written at shut-down.
void leaveWithoutRecovery(Application& app);
