// flock on a file kept open: the lock belongs to this open file, so a
// second open of the same file, in this program or another, cannot take it.
#include "engine/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace {

int lockDescriptor = -1;

}  // namespace

FolderLock lockFolder(const std::string& lockFile) {
    releaseFolderLock();
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return FolderLock::Unlocked;
    int taken;
    do {
        taken = flock(fd, LOCK_EX | LOCK_NB);
    } while (taken != 0 && errno == EINTR);
    if (taken != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return held ? FolderLock::Taken : FolderLock::Unlocked;
    }
    lockDescriptor = fd;
    return FolderLock::Owned;
}

void releaseFolderLock() {
    if (lockDescriptor < 0) return;
    close(lockDescriptor);  // the lock goes with it
    lockDescriptor = -1;
}
