// The folder lock: one holder at a time, whichever object or program asks,
// given up by release() or by the end of the object that holds it.
#include <gtest/gtest.h>

#include "engine/folder_lock.h"
#include "support/test_support.h"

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
