// One program at a time owns the folder it keeps its files in: an advisory
// lock on a file there, held for as long as the program runs and released
// by the system when it ends, however it ends (a crash leaves no stale lock).
#pragma once
#include <string>

class FolderLock {
public:
    enum Outcome {
        Owned,     // this program holds the lock
        Taken,     // another program holds it
        Unlocked,  // no lock could be made (a read-only folder): nobody holds one
    };

    FolderLock() = default;
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on lockFile (made if missing) without waiting, letting
    // go of one held before. The lock stays until release(), the end of this
    // object or the end of the program.
    Outcome take(const std::string& lockFile);
    void release();
    bool held() const { return descriptor >= 0; }

private:
    int descriptor = -1;  // the open lock file, which the lock belongs to
};
