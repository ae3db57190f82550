// Saving a picture: the writers (PNG, BMP), streaming the picture's rows
// through a buffer into a temporary file in the same folder that replaces
// the file only once complete (or into the file itself, once its new size
// is reserved, where the folder takes no new files).
#include "imagefiles/picture_files.h"

#include "engine/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <new>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "imagefiles/file_checks.h"
#include "imagefiles/picture_rows.h"
#include "imagefiles/png_writer.h"
#include "paint/canvas.h"

namespace {

// The six letters or digits mkstemp puts in for XXXXXX.
bool isMkstempSuffix(const std::string& s) {
    return s.size() == 6 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

std::string folderOf(const std::string& file) {
    const std::string folder = splitPath(file).folder;
    if (folder.empty()) return ".";
    return folder == "/" ? folder : folder.substr(0, folder.size() - 1);
}

}  // namespace

// Where a writer's bytes go: an open file, written from its first byte
// through a buffer the writer may fill in place (claim, then advance). The
// first failed write is kept as the reason; later ones do nothing. An
// in-place save reserves the file's new size before anything is written.
class PictureSink {
public:
    static constexpr size_t kBufferSize = 256 * 1024;

    PictureSink(int fd, bool reserveFirst, off_t oldSize)
        : fd_(fd), reserveFirst_(reserveFirst), oldSize_(oldSize) {
        buffer_ = std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[kBufferSize]);
        if (!buffer_) error_ = SaveError::NoMemory;
    }

    // Makes sure that size bytes can be written without the disk running
    // out (posix_fallocate) where the file is written in place; nothing
    // for a new file, which replaces the old one only once complete. A
    // refused reservation leaves the file at its old size and contents.
    bool reserve(unsigned long long size) {
        if (error_ != SaveError::None) return false;
        if (!reserveFirst_) return true;
        const int failed = posix_fallocate(fd_, 0, static_cast<off_t>(size));
        if (failed == 0) return true;
        struct stat now;
        if (fstat(fd_, &now) == 0 && now.st_size != oldSize_) {
            // Blocks reserved past the old end go again.
            if (ftruncate(fd_, oldSize_) != 0) {}
        }
        fail(failed);
        return false;
    }

    // Room for size bytes and one more, at the end of what is buffered;
    // null after a failure.
    uint8_t* claim(size_t size) {
        if (error_ != SaveError::None) return nullptr;
        if (used_ + size + 1 > kBufferSize && !flush()) return nullptr;
        if (size + 1 > kBufferSize) {
            error_ = SaveError::Failed;  // a row longer than any picture's
            return nullptr;
        }
        return buffer_.get() + used_;
    }
    // The size bytes claimed last are written.
    void advance(size_t size) { used_ += size; }

    bool put(const uint8_t* bytes, size_t size) {
        while (size > 0) {
            uint8_t* room = claim(0);
            if (room == nullptr) return false;
            const size_t n = std::min(size, kBufferSize - 1 - used_);
            if (n == 0) {
                if (!flush()) return false;
                continue;
            }
            std::memcpy(room, bytes, n);
            advance(n);
            bytes += n;
            size -= n;
        }
        return true;
    }

    // Writes out what is buffered.
    bool flush() {
        if (error_ != SaveError::None) return false;
        const uint8_t* p = buffer_.get();
        size_t left = used_;
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                fail(n < 0 ? errno : ENOSPC);
                return false;
            }
            p += n;
            left -= static_cast<size_t>(n);
            written_ += static_cast<unsigned long long>(n);
        }
        used_ = 0;
        return true;
    }

    SaveError error() const { return error_; }
    unsigned long long written() const { return written_; }

private:
    void fail(int errnoValue) {
        error_ = errnoValue == ENOSPC || errnoValue == EDQUOT ? SaveError::DiskFull
                                                                : SaveError::Failed;
    }

    int fd_;
    bool reserveFirst_;
    off_t oldSize_;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t used_ = 0;
    unsigned long long written_ = 0;
    SaveError error_ = SaveError::None;
};

namespace {

// A temporary file beside the file a save replaces (the file named, or
// the file a symbolic link there leads to, so that the link stays);
// removed unless commit() moved it over that file. A missing folder is
// made first. Where the folder refuses new files but the file may be
// written, the file itself is written, as nothing else can be: opened
// without cutting it, so that nothing changes before the sink's
// reservation, and cut to the new length at the end.
class TempFile {
public:
    explicit TempFile(const std::string& file) {
        if (!resolveLinks(file, target_)) return;
        folder_ = folderOf(target_);
        struct stat old;
        const bool exists = stat(target_.c_str(), &old) == 0;
        if (exists && !S_ISREG(old.st_mode)) return;  // only files are replaced
        std::string pattern = tempSavePattern(target_);
        fd_ = mkstemp(pattern.data());
        if (fd_ < 0 && errno == ENOENT && target_ == file && mkdir(folder_.c_str(), 0777) == 0) {
            pattern = tempSavePattern(target_);
            fd_ = mkstemp(pattern.data());
        }
        if (fd_ < 0) {
            if ((errno == EACCES || errno == EPERM) && exists) openInPlace();
            return;
        }
        name_ = pattern;
        // The new file gets the old one's permissions, or the usual ones
        // for a new file (mkstemp makes it private).
        const mode_t mode = exists ? old.st_mode & 07777 : newFileMode();
        if (fchmod(fd_, mode) != 0) discard();
    }
    ~TempFile() { discard(); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    bool inPlace() const { return inPlace_; }
    off_t oldSize() const { return oldSize_; }

    // Puts the written file (length bytes) on disk and moves it over the
    // file it replaces.
    bool commit(unsigned long long length) {
        if (fd_ < 0) return false;
        if (inPlace_) {
            // What is left of a longer old file, or of the reservation, goes.
            bool good = ftruncate(fd_, static_cast<off_t>(length)) == 0 && fsync(fd_) == 0;
            good = (close(fd_) == 0) && good;
            fd_ = -1;
            inPlace_ = false;
            return good;
        }
        bool good = fsync(fd_) == 0;
        good = (close(fd_) == 0) && good;
        fd_ = -1;
        if (good && rename(name_.c_str(), target_.c_str()) == 0) {
            name_.clear();
            syncFolder(folder_);
            return true;
        }
        discard();
        return false;
    }

private:
    void openInPlace() {
        const int fd = open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (fd < 0) return;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            return;
        }
        fd_ = fd;
        inPlace_ = true;
        oldSize_ = st.st_size;
    }

    void discard() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        if (inPlace_) name_.clear();  // the slot file itself: never removed
        inPlace_ = false;
        if (!name_.empty()) unlink(name_.c_str());
        name_.clear();
    }

    std::string target_;
    std::string folder_;
    std::string name_;
    int fd_ = -1;
    bool inPlace_ = false;
    off_t oldSize_ = 0;
};

// An existing file that may not be written is left alone, as opening it
// for writing would have failed.
bool writable(const std::string& file) {
    return access(file.c_str(), F_OK) != 0 || access(file.c_str(), W_OK) == 0;
}

void putLe16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void putLe32(uint8_t* p, uint32_t v) {
    putLe16(p, v & 0xFFFF);
    putLe16(p + 2, v >> 16);
}

// Both formats save the picture's channels widened to 8 bits as the colour
// picker reports them (white is 255, 255, 255, not 248, 252, 248); loading
// such a file cuts them back to the canvas's exact pixels.

// A picture of at most 256 colours becomes a palette PNG of 1, 2, 4 or 8
// bits a pixel; any other an 8-bit RGB one. Either way the rows are made
// one at a time from the picture as libpng asks for them. The file's size
// is not known before it is compressed: its bound (the rows stored
// uncompressed) is what a save in place reserves.
SaveError writePngTo(SDL_Surface* picture, PictureSink& out) {
    const PictureColours colours(picture);
    if (!colours.ok()) return SaveError::NoMemory;
    PngLayout layout;
    layout.width = picture->w;
    layout.height = picture->h;
    std::vector<unsigned char> palette;
    std::unique_ptr<RgbRows> rgb;
    std::vector<uint8_t> row;
    try {
        if (colours.fit()) {
            layout.colourType = PNG_COLOR_TYPE_PALETTE;
            layout.bitDepth = colours.bitDepth();
            for (const SDL_Color& c : colours.colours()) palette.insert(palette.end(), {c.r, c.g, c.b});
            layout.palette = palette.data();
            layout.entries = colours.count();
        } else {
            layout.colourType = PNG_COLOR_TYPE_RGB;
            rgb = std::make_unique<RgbRows>(picture, RgbRows::Order::Rgb);
            if (!rgb->ok()) return SaveError::NoMemory;
        }
        row.resize(static_cast<size_t>(picture->w) * 3 + 1);
    } catch (const std::bad_alloc&) {
        return SaveError::NoMemory;
    }
    if (!out.reserve(pngSizeBound(layout))) return out.error();
    const int result = writePNGRows(
        layout,
        [&](int y) -> const unsigned char* {
            if (rgb) rgb->row(y, row.data());
            else colours.row(y, row.data());
            return row.data();
        },
        [&](const unsigned char* bytes, size_t size) { return out.put(bytes, size); });
    if (result == kPngNoMemory) return SaveError::NoMemory;
    if (result != 0) return out.error() != SaveError::None ? out.error() : SaveError::Failed;
    return out.flush() ? SaveError::None : out.error();
}

// A 24-bit BMP (the 40-byte info header, rows bottom-up in blue, green,
// red order, each padded to 4 bytes), written row by row straight into the
// sink's buffer. Its size is known before the first byte.
SaveError writeBmpTo(SDL_Surface* picture, PictureSink& out) {
    const int width = picture->w;
    const int height = picture->h;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    const unsigned long long size = 54 + static_cast<unsigned long long>(stride) * height;
    if (size > 0xFFFFFFFFull) return SaveError::Failed;
    if (!out.reserve(size)) return out.error();
    const RgbRows rows(picture, RgbRows::Order::Bgr);
    if (!rows.ok()) return SaveError::NoMemory;
    uint8_t* h = out.claim(54);
    if (h == nullptr) return out.error();
    std::memset(h, 0, 54);
    h[0] = 'B';
    h[1] = 'M';
    putLe32(h + 2, static_cast<uint32_t>(size));
    putLe32(h + 10, 54);                   // where the pixels start
    putLe32(h + 14, 40);                   // the info header's size
    putLe32(h + 18, static_cast<uint32_t>(width));
    putLe32(h + 22, static_cast<uint32_t>(height));  // positive: bottom-up
    putLe16(h + 26, 1);                    // planes
    putLe16(h + 28, 24);                   // bits a pixel; compression 0: none
    putLe32(h + 34, static_cast<uint32_t>(size - 54));
    out.advance(54);
    const size_t pixelBytes = static_cast<size_t>(width) * 3;
    for (int y = height - 1; y >= 0; --y) {
        uint8_t* row = out.claim(stride);
        if (row == nullptr) return out.error();
        rows.row(y, row);
        std::memset(row + pixelBytes, 0, stride - pixelBytes);
        out.advance(stride);
    }
    return out.flush() ? SaveError::None : out.error();
}

const PictureWriter kWriters[] = {
    {PictureFormat::Bmp, "BMP", ".bmp", writeBmpTo},
    {PictureFormat::Png, "PNG", ".png", writePngTo},
};

}  // namespace

const PictureWriter& pictureWriter(PictureFormat format) {
    for (const PictureWriter& w : kWriters)
        if (w.format == format) return w;
    return kWriters[0];
}

std::optional<PictureFormat> pictureFormatFor(const std::string& path) {
    for (const PictureWriter& w : kWriters)
        if (hasExtension(path, w.extension)) return w.format;
    return std::nullopt;
}

mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

void syncFolder(const std::string& folder) {
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    fsync(dir);
    close(dir);
}

bool savePicture(const Canvas& canvas, const std::string& path, PictureFormat format,
                 SaveError* why) {
    SaveError error = SaveError::Failed;
    SDL_Surface* picture = canvas.surface;
    if (picture && writable(path)) {
        TempFile temp(path);
        if (temp.ok()) {
            PictureSink sink(temp.fd(), temp.inPlace(), temp.oldSize());
            const bool locked = SDL_MUSTLOCK(picture);
            if (locked && SDL_LockSurface(picture) != 0) {
                error = SaveError::Failed;
            } else {
                error = pictureWriter(format).write(picture, sink);
                if (locked) SDL_UnlockSurface(picture);
            }
            if (error == SaveError::None && !temp.commit(sink.written())) error = SaveError::Failed;
        }
    }
    if (why) *why = error;
    return error == SaveError::None;
}

std::string tempSavePattern(const std::string& file) {
    return folderOf(file) + "/." + splitPath(file).name + ".XXXXXX";
}

bool isTempSaveName(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return false;
    const std::string::size_type dot = name.rfind('.');
    if (dot == 0 || !isMkstempSuffix(name.substr(dot + 1))) return false;
    // ".img_N.XXXXXX", as earlier versions named them.
    size_t i = 5;
    if (name.compare(0, i, ".img_") == 0) {
        while (i < dot && std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
        if (i > 5 && i == dot) return true;
    }
    // "." + a picture's name + ".XXXXXX".
    const std::string picture = name.substr(1, dot - 1);
    for (const PictureWriter& w : kWriters) {
        const std::string ext = w.extension;
        if (picture.size() > ext.size() &&
            picture.compare(picture.size() - ext.size(), ext.size(), ext) == 0)
            return true;
    }
    return false;
}

int removeStaleTempFiles(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        if (!isTempSaveName(entry->d_name) && !isTempRecoveryName(entry->d_name)) continue;
        struct stat info;
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && unlinkat(dirfd(dir), entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    closedir(dir);
    return removed;
}
