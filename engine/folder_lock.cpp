// flock on a file kept open: the lock belongs to this open file, so a
// second open of the same file, in this program or another, cannot take it.
#include "engine/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

FolderLock::Outcome FolderLock::take(const std::string& lockFile) {
    release();
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return Unlocked;
    int taken;
    do {
        taken = flock(fd, LOCK_EX | LOCK_NB);
    } while (taken != 0 && errno == EINTR);
    if (taken != 0) {
        const bool busy = errno == EWOULDBLOCK;
        close(fd);
        return busy ? Taken : Unlocked;
    }
    descriptor = fd;
    return Owned;
}

void FolderLock::release() {
    if (descriptor < 0) return;
    close(descriptor);  // the lock goes with it
    descriptor = -1;
}
