// The recovery copy in the running program: written after painting (not during a stroke), gone after a save, a load or a quit, written at once by a shut-down that is no quit, and loaded at the next start with its message.
#include "app/dialogs.h"
#include "app/document.h"
#include "app/toolbar.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "imagefiles/file_checks.h"
#include "imagefiles/recovery.h"
#include "imagefiles/picture_makers.h"
#include "support/app_harness.h"
#include "support/child_process.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The canvas in the recovery copy, or nothing when there is no copy.
std::optional<std::vector<uint16_t>> copyOnDisk() {
    Canvas loaded;
    if (loadRecoveryCopy(loaded)) return std::nullopt;
    return pixelsOf(loaded.surface);
}

class RecoveryApp : public ::testing::Test {
protected:
    // A stroke from (x, 50) to (x + 5, 50), the pen lifted after it.
    void stroke(int x) {
        for (int i = 0; i < 6; ++i) h.clickAt(x + i, 50);
        h.app.pointer.pressed = false;
        h.pass();
    }
    // Lets time pass, runs a pass, and waits for any write it began (its
    // result is left for the next pass).
    void later(uint32_t ms) {
        h.clock.advance(ms);
        h.pass();
        for (int i = 0; i < 60000 && h.app.document.recovery.writer.busy(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(h.app.document.recovery.writer.busy());
    }
    std::vector<uint16_t> canvas() const { return pixelsOf(h.app.document.canvas.surface); }

    AppHarness h;
};

TEST_F(RecoveryApp, PaintingIsCopiedAfterAPauseButNeverDuringAStroke) {
    later(60000);
    EXPECT_FALSE(recoveryCopyExists()) << "the blank first canvas needs no copy";

    stroke(10);
    later(RecoverySchedule::kQuietMs - 1);
    EXPECT_FALSE(recoveryCopyExists());
    later(1);
    EXPECT_EQ(copyOnDisk(), canvas());

    // A long stroke: nothing is written until the pen is lifted.
    const std::vector<uint16_t> before = canvas();
    for (int i = 0; i < 10; ++i) {
        h.clickAt(100 + i, 80);
        later(1000);
    }
    EXPECT_EQ(copyOnDisk(), before);
    h.app.pointer.pressed = false;
    later(0);
    EXPECT_EQ(copyOnDisk(), canvas());
    EXPECT_EQ(h.app.document.recoveryDeadline(), std::nullopt);
    EXPECT_EQ(std::distance(fs::directory_iterator("save"), fs::directory_iterator{}), 1)
        << "nothing but the copy is left in save/";
}

TEST_F(RecoveryApp, ASaveOrALoadMakesTheCanvasCleanUntilItChanges) {
    stroke(10);
    later(RecoverySchedule::kQuietMs);
    ASSERT_TRUE(recoveryCopyExists());

    h.clickAt(313, 232);  // save: slot 0, BMP
    h.app.pointer.pressed = false;
    ASSERT_EQ(h.app.status.text, "Image saved in \"save/img_0.bmp\"");
    EXPECT_FALSE(recoveryCopyExists());
    later(60000);
    EXPECT_FALSE(recoveryCopyExists());
    EXPECT_EQ(h.app.document.recoveryDeadline(), std::nullopt);

    stroke(40);
    ASSERT_TRUE(h.app.document.recoveryDeadline().has_value());
    later(RecoverySchedule::kMaxWaitMs);
    ASSERT_TRUE(recoveryCopyExists());
    h.loadSlotFromGallery();
    ASSERT_EQ(h.app.status.text, kReplacedUnsavedMessage);
    EXPECT_FALSE(recoveryCopyExists());
    later(60000);
    EXPECT_FALSE(recoveryCopyExists());
}

TEST_F(RecoveryApp, QuittingThroughTheConfirmationRemovesTheCopy) {
    stroke(10);
    later(RecoverySchedule::kQuietMs);
    ASSERT_TRUE(recoveryCopyExists());
    stroke(30);  // changes the copy lacks
    h.pushKey(SDLK_ESCAPE);
    h.pass();
    ASSERT_EQ(h.app.overlays.front(), Overlay::QuitConfirm);
    h.clickAt(110, 126);  // quit
    EXPECT_FALSE(h.app.engine->isRunning());
    EXPECT_FALSE(recoveryCopyExists());
    h.app.shutDown();
    EXPECT_FALSE(recoveryCopyExists()) << "the shut-down after a quit writes none";
}

// A new image or a load that replaces a picture whose changes are in no
// file keeps that picture's copy (save/recovery-N.png), taken from the
// recovery copy when it is up to date and written otherwise, for as long as
// the history can bring the picture back; a picture in a file keeps none.
TEST_F(RecoveryApp, APictureReplacedWhileUnsavedKeepsACopyWhileTheHistoryHoldsIt) {
    auto newImage = [&] {
        h.app.overlays.open(Overlay::NewImageDialog);
        h.clickAt(110, 125);  // the create icon
        h.app.pointer.pressed = false;
        h.pass();
    };
    auto kept = [](int n) {
        Canvas loaded;
        loaded.newCanvas(1, 1);
        bool tooLarge = false;
        SDL_Surface* picture = loadPictureFile(keptCopyFile(n), 4096, tooLarge, loaded.surface->format);
        if (picture == nullptr) return std::vector<uint16_t>();
        loaded.takeSurface(picture);
        return pixelsOf(loaded.surface);
    };
    stroke(10);
    later(RecoverySchedule::kQuietMs);
    ASSERT_TRUE(recoveryCopyExists());
    const std::vector<uint16_t> copied = canvas();
    newImage();  // the copy is up to date: it becomes the kept one
    EXPECT_EQ(keptCopyNumbers(), std::vector<int>{1});
    EXPECT_EQ(kept(1), copied);

    stroke(20);  // a change no copy has yet
    const std::vector<uint16_t> painted = canvas();
    loadFromSlot(h.app);  // a load that fails replaces nothing
    h.pass();
    EXPECT_EQ(keptCopyNumbers(), std::vector<int>{1});
    newImage();
    EXPECT_EQ(keptCopyNumbers(), (std::vector<int>{1, 2}));
    EXPECT_EQ(kept(2), painted);

    // A picture in a file keeps none.
    h.clickAt(313, 232);  // save: slot 0, BMP
    h.app.pointer.pressed = false;
    newImage();
    EXPECT_EQ(keptCopyNumbers(), (std::vector<int>{1, 2}));

    // Undone and then overwritten by a new action, the step that replaced
    // the second picture goes, and its copy with it; the first stays.
    h.pushKey(SDLK_z, true, KMOD_LCTRL);
    h.pass();
    h.pushKey(SDLK_z, true, KMOD_LCTRL);
    h.pass();
    ASSERT_EQ(canvas(), painted);
    stroke(60);
    later(0);
    EXPECT_EQ(keptCopyNumbers(), std::vector<int>{1});

    // Quitting through the confirmation gives them up.
    h.pushKey(SDLK_ESCAPE);
    h.pass();
    h.clickAt(110, 126);
    EXPECT_TRUE(keptCopyNumbers().empty());
}

// The next start names the kept copies of an earlier run.
TEST(RecoveryAtStart, KeptCopiesOfReplacedPicturesAreNamed) {
    const std::string picture = makers::png(8, 8);
    {
        AppHarness next("<?xml version=\"1.0\" ?><settings></settings>", 100000, [&] {
            writeFile(kRecoveryFile, picture);
            writeFile(keptCopyFile(1), picture);
            writeFile(keptCopyFile(3), picture);
            writeFile("save/recovery-03.png", picture);  // not one of the program's names
        });
        EXPECT_EQ(next.app.status.text, "Picture recovered; 2 older ones kept in save/.");
    }
    AppHarness without("<?xml version=\"1.0\" ?><settings></settings>", 100000,
                       [&] { writeFile(keptCopyFile(1), picture); });
    EXPECT_EQ(without.app.status.text, "1 unsaved picture kept in save/ (recovery-N).");
}

// With a file in the way of save/ the copies fail: one line when they start
// failing, none while they go on failing, painting unaffected. A missing
// save/ is made.
TEST_F(RecoveryApp, FailingWritesAreReportedOnce) {
    fs::remove_all("save");
    writeFile("save", "a file in the way");
    testing::internal::CaptureStderr();
    stroke(10);
    later(RecoverySchedule::kQuietMs);
    later(0);
    stroke(20);
    later(RecoverySchedule::kMaxWaitMs);
    later(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "_Can't write the recovery copy: \"save/recovery.png\"\n");
    EXPECT_EQ(h.canvasPixel(24, 50).r, 255);
    fs::remove("save");
    stroke(30);
    later(RecoverySchedule::kMaxWaitMs);
    EXPECT_EQ(copyOnDisk(), canvas());
}

// Any other end (a termination signal) writes the copy at once, and the next
// start shows it.
TEST(RecoveryAtStart, TheCopyComesBackWithItsMessage) {
    std::string copy;
    std::vector<uint16_t> painted;
    {
        AppHarness first;
        first.app.document.canvas.newCanvas(400, 300);
        for (int i = 0; i < 5; ++i) first.clickAt(20 + i, 30);
        painted = pixelsOf(first.app.document.canvas.surface);
        first.app.shutDown();  // in the middle of the stroke
        ASSERT_TRUE(recoveryCopyExists());
        copy = readFile(kRecoveryFile);
    }
    AppHarness next("<?xml version=\"1.0\" ?><settings></settings>", 100000, [&] {
        writeFile(kRecoveryFile, copy);
        writeFile("save/.recovery.Ab12Cd", "left by a write that was killed");
    });
    EXPECT_EQ(next.app.status.text, kRecoveredMessage);
    ASSERT_EQ(next.app.document.canvas.width(), 400);
    EXPECT_EQ(pixelsOf(next.app.document.canvas.surface), painted);
    EXPECT_EQ(next.app.document.canvas.scrollX, 200 - 160);
    EXPECT_EQ(next.app.document.canvas.scrollY, 150 - 120);
    EXPECT_EQ(next.app.document.history.steps(), 0u) << "nothing before it to undo to";
    EXPECT_FALSE(fs::exists("save/.recovery.Ab12Cd"));
    // The copy holds the canvas: nothing to write, and it stays.
    EXPECT_EQ(next.app.document.recoveryDeadline(), std::nullopt);
    next.app.shutDown();
    EXPECT_EQ(readFile(kRecoveryFile), copy);
}

// The recovered picture is in no file: the quit confirmation warns, and a
// picture opened over it keeps it as recovery-1.png, as a load over any
// unsaved picture does; undoing the load brings it back.
TEST(RecoveryAtStart, TheRecoveredPictureIsUnsavedUntilItIsInAFile) {
    std::string copy;
    std::vector<uint16_t> painted;
    {
        AppHarness first;
        first.clickAt(20, 30);
        first.release();
        painted = pixelsOf(first.app.document.canvas.surface);
        first.app.shutDown();
        ASSERT_TRUE(recoveryCopyExists());
        copy = readFile(kRecoveryFile);
    }
    AppHarness next("<?xml version=\"1.0\" ?><settings></settings>", 100000,
                    [&] { writeFile(kRecoveryFile, copy); });
    ASSERT_EQ(next.app.status.text, kRecoveredMessage);
    EXPECT_TRUE(next.app.document.hasUnsavedChanges());
    next.pushKey(SDLK_ESCAPE);
    next.pass();
    ASSERT_TRUE(next.app.overlays.is(Overlay::QuitConfirm));
    const auto* shown = std::get_if<QuitConfirmShown>(&next.app.redraw.shown.overlay.what);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->unsaved) << "the quit confirmation says Not saved!";
    next.app.overlays.close(Overlay::QuitConfirm);

    writeFile("dog.png", makers::png(20, 10));
    const DocumentOutcome opened = next.app.document.open("dog.png");
    ASSERT_TRUE(opened.done);
    EXPECT_EQ(opened.message, kReplacedUnsavedMessage);
    ASSERT_TRUE(fs::exists(keptCopyFile(1))) << "the recovered picture is kept";
    ASSERT_EQ(historyMessage(next.app.document.history.undo(next.app.document.canvas), next.app.document.history),
              "Undo 1 of 1");
    EXPECT_EQ(pixelsOf(next.app.document.canvas.surface), painted);
    next.app.shutDown();
}

// A copy that cannot be read: the usual start with a message and one line
// on standard error; the copy is kept aside, out of the next copy's way.
// It is read with the checks of slot files: a picture claiming a huge size
// is not decoded (a FIFO in its place: Recovery.ACopyThatIsNoPicture…).
TEST(RecoveryAtStart, ACopyThatCannotBeReadIsKeptAsideAndTheStartGoesOn) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"no picture", [] { writeFile(kRecoveryFile, "not a picture"); }},
        {"cut short", [] { writeFile(kRecoveryFile, makers::png(64, 64).substr(0, 60)); }},
        {"too large", [] { writeFile(kRecoveryFile, makers::png(16000, 16000)); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        testing::internal::CaptureStderr();
        AppHarness damaged("<?xml version=\"1.0\" ?><settings></settings>", 100000, make);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("_Can't load the recovery copy: \"save/recovery.png\" -> ", 0), 0u) << err;
        EXPECT_NE(err.find("; kept as \"save/recovery-unread.png\"\n"), std::string::npos) << err;
        EXPECT_EQ(damaged.app.status.text, kNotRecoveredMessage);
        EXPECT_EQ(damaged.app.document.canvas.width(), 320);
        EXPECT_FALSE(fs::exists(kRecoveryFile));
        EXPECT_TRUE(fs::exists(fs::symlink_status(kUnreadRecoveryFile)));
        // Painting goes on and gets copies of its own.
        damaged.clickAt(40, 40);
        damaged.app.pointer.pressed = false;
        damaged.pass();
        damaged.app.shutDown();
        EXPECT_TRUE(fs::is_regular_file(kRecoveryFile));
    }
}

// A second program started in a folder whose first program still runs
// (holding the folder's lock) never reads, replaces or removes the first
// one's recovery copy or temporary files, and says it keeps no copy. Once
// the first has ended, the next start owns the folder again.
TEST(SharedFolder, ASecondProgramLeavesTheFirstOnesFilesAlone) {
    const std::string first = makers::png(40, 30);
    int held = -1;
    auto firstProgramRuns = [&] {
        fs::create_directory("save");
        writeFile(kRecoveryFile, first);
        writeFile("save/.img_0.Ab12Cd", "a save under way");
        held = open(".mirsel.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    };
    AppHarness second("<?xml version=\"1.0\" ?><settings></settings>", 100000, firstProgramRuns);
    EXPECT_EQ(second.app.status.text, kSharedFolderMessage);
    EXPECT_EQ(second.app.document.canvas.width(), 320) << "the first program's picture was taken";
    second.clickAt(40, 40);
    second.app.pointer.pressed = false;
    second.clock.advance(60000);
    second.pass(3);
    second.app.document.recovery.leaving = false;
    second.app.document.quitWithoutRecovery();  // quitting through the confirmation
    second.app.shutDown();
    EXPECT_EQ(readFile(kRecoveryFile), first);
    EXPECT_TRUE(fs::exists("save/.img_0.Ab12Cd"));

    close(held);  // the first program ends
    second.app.startUp();
    EXPECT_NE(second.app.status.text, kSharedFolderMessage);
    EXPECT_EQ(second.app.document.canvas.width(), 40) << "the copy comes back once the folder is free";
    EXPECT_FALSE(fs::exists("save/.img_0.Ab12Cd"));
}

}  // namespace

// A termination signal ends the program with status 0 even where the crash
// copy cannot be written (save/ is no folder here): it says so in one line
// on standard error instead.
TEST(RecoveryAtEnd, ATerminationWithoutRoomForTheCopyEndsWithStatusZeroAndSaysSo) {
    AppHarness h;
    h.clickAt(20, 30);
    h.release();
    fs::remove_all("save");
    writeFile("save", "a file where the folder was");
    const std::string said = h.dir.file("stderr.txt");
    const ChildOutcome outcome = runInChild(
        [&] {
            if (std::freopen(said.c_str(), "w", stderr) == nullptr) return 10;
            h.app.endAtOnce();
        },
        30);
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, 0);
    const std::string err = readFile(said);
    EXPECT_NE(err.find("_Ended without a crash copy of the picture: "), std::string::npos) << err;
}
