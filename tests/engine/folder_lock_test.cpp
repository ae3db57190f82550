// The folder's lock between programs: two processes asking for it through
// lockFolder, one owns the folder and the other is told it is taken, until
// the owner lets go or ends.
#include "engine/folder_lock.h"

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/test_support.h"

namespace {

// What lockFolder tells a second program, run in a child process that ends
// (and so lets go) once it has asked.
FolderLock lockInAnotherProgram(const std::string& file) {
    const ChildOutcome outcome = runInChild([&] { return static_cast<int>(lockFolder(file)); }, 20);
    EXPECT_TRUE(outcome.ended);
    return static_cast<FolderLock>(outcome.status);
}

TEST(FolderLock, OneProgramOwnsTheFolderUntilItLetsGoOrEnds) {
    TempDir dir;
    const std::string file = dir.file(".mirsel.lock");
    ASSERT_EQ(lockFolder(file), FolderLock::Owned);
    EXPECT_EQ(lockInAnotherProgram(file), FolderLock::Taken);
    EXPECT_EQ(lockInAnotherProgram(file), FolderLock::Taken) << "a refused program took nothing";
    releaseFolderLock();
    EXPECT_EQ(lockInAnotherProgram(file), FolderLock::Owned);
    // That program ended holding the lock: the system let it go with it.
    EXPECT_EQ(lockFolder(file), FolderLock::Owned);
    releaseFolderLock();
}

}  // namespace
