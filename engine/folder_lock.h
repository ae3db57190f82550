// One program at a time owns the folder it keeps its files in: an advisory
// lock on a file there, held for as long as the program runs and released
// by the system when it ends, however it ends (a crash leaves no stale lock).
#pragma once
#include <string>

enum class FolderLock {
    Owned,     // this program holds the lock
    Taken,     // another program holds it
    Unlocked,  // no lock could be made (a read-only folder): nobody holds one
};

// Takes the lock on lockFile (made if missing) without waiting. The lock
// stays until releaseFolderLock() or the end of the program.
FolderLock lockFolder(const std::string& lockFile);
void releaseFolderLock();
