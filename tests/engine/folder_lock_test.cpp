// The folder lock: one holder at a time, whichever object or program asks,
// given up by release(), by the end of the object that holds it or by the
// end of the program.
#include "engine/folder_lock.h"

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/test_support.h"

namespace {

// What the lock tells a second program, run in a child process that ends
// (and so lets go) once it has asked.
FolderLock::Outcome lockInAnotherProgram(const std::string& file) {
    const ChildOutcome outcome = runInChild(
        [&] {
            FolderLock lock;
            return static_cast<int>(lock.take(file));
        },
        20);
    EXPECT_TRUE(outcome.ended);
    return static_cast<FolderLock::Outcome>(outcome.status);
}

}  // namespace

TEST(FolderLock, OneProgramOwnsTheFolderUntilItLetsGoOrEnds) {
    TempDir dir;
    const std::string file = dir.file(".mirsel.lock");
    FolderLock mine;
    ASSERT_EQ(mine.take(file), FolderLock::Owned);
    EXPECT_EQ(lockInAnotherProgram(file), FolderLock::Taken);
    EXPECT_EQ(lockInAnotherProgram(file), FolderLock::Taken) << "a refused program took nothing";
    mine.release();
    EXPECT_EQ(lockInAnotherProgram(file), FolderLock::Owned);
    // That program ended holding the lock: the system let it go with it.
    EXPECT_EQ(mine.take(file), FolderLock::Owned);
}

TEST(FolderLock, OneHolderAtATimeUntilReleasedOrGone) {
    TempDir dir;
    const std::string file = dir.file(".mirsel.lock");
    FolderLock first;
    EXPECT_FALSE(first.held());
    EXPECT_EQ(first.take(file), FolderLock::Owned);
    EXPECT_TRUE(first.held());
    {
        FolderLock second;  // another open of the file, as another program's
        EXPECT_EQ(second.take(file), FolderLock::Taken);
        EXPECT_FALSE(second.held());
        first.release();
        EXPECT_FALSE(first.held());
        EXPECT_EQ(second.take(file), FolderLock::Owned);
        EXPECT_EQ(first.take(file), FolderLock::Taken);
    }
    // The second went with its lock.
    EXPECT_EQ(first.take(file), FolderLock::Owned);
    // Taking it again lets go of the one held before.
    EXPECT_EQ(first.take(file), FolderLock::Owned);
}

TEST(FolderLock, NoFileNoLock) {
    TempDir dir;
    FolderLock lock;
    EXPECT_EQ(lock.take(dir.file("missing/.mirsel.lock")), FolderLock::Unlocked);
    EXPECT_FALSE(lock.held());
}
