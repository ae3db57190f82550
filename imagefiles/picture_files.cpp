// Saving a picture: the writers (PNG, BMP), each behind a temporary file
// in the same folder that replaces the file only once complete.
#include "imagefiles/picture_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "engine/bytes.h"
#include "engine/drawing.h"
#include "imagefiles/file_checks.h"
#include "imagefiles/png_writer.h"
#include "paint/canvas.h"

namespace {

// The six letters or digits mkstemp puts in for XXXXXX.
bool isMkstempSuffix(const std::string& s) {
    return s.size() == 6 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

std::string folderOf(const std::string& file) {
    const std::string::size_type slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// A temporary file beside the file a save replaces (the file named, or
// the file a symbolic link there leads to, so that the link stays);
// removed unless commit() moved it over that file. A missing folder is
// made first. Where the folder refuses new files but the file may be
// written, the file itself is written, as nothing else can be.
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
            inPlace_ = (errno == EACCES || errno == EPERM) && exists &&
                       access(target_.c_str(), W_OK) == 0;
            if (inPlace_) name_ = target_;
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

    bool ok() const { return fd_ >= 0 || inPlace_; }
    const std::string& name() const { return name_; }

    // Puts the written file on disk and moves it over the file it replaces.
    bool commit() {
        if (inPlace_) {
            inPlace_ = false;
            const int fd = open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            const bool good = fd >= 0 && fsync(fd) == 0;
            if (fd >= 0) close(fd);
            return good;
        }
        if (fd_ < 0) return false;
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
    void discard() {
        if (inPlace_) name_.clear();  // the slot file itself: never removed
        inPlace_ = false;
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        if (!name_.empty()) unlink(name_.c_str());
        name_.clear();
    }

    std::string target_;
    std::string folder_;
    std::string name_;
    int fd_ = -1;
    bool inPlace_ = false;
};

// An existing file that may not be written is left alone, as opening it
// for writing would have failed.
bool writable(const std::string& file) {
    return access(file.c_str(), F_OK) != 0 || access(file.c_str(), W_OK) == 0;
}

// Both formats save the picture's channels widened to 8 bits as the colour
// picker reports them (white is 255, 255, 255, not 248, 252, 248); loading
// such a file cuts them back to the canvas's exact pixels.
bool writePngTo(const std::string& file, SDL_Surface* canvas) {
    // Bytes r, g, b in this order: the byte order of 8-bit RGB PNG rows.
    SDL_Surface* rgb = rgb24Copy(canvas, redMask, greenMask, blueMask);
    if (!rgb) return false;
    std::vector<unsigned char*> rows(static_cast<size_t>(rgb->h));
    unsigned char* pixels = static_cast<unsigned char*>(rgb->pixels);
    for (int i = 0; i < rgb->h; ++i) rows[static_cast<size_t>(i)] = pixels + i * rgb->pitch;
    const bool written = writePNG(file, rows.data(), rgb->w, rgb->h, PNG_COLOR_TYPE_RGB, 8) == 0;
    SDL_FreeSurface(rgb);
    return written;
}

// SDL writes the BMP through a stream of ours so that the final flush and
// close are checked, then the file's size must match its header. The
// picture is 24-bit, in the blue, green, red byte order BMP rows use.
bool writeBmpTo(const std::string& file, SDL_Surface* canvas) {
    SDL_Surface* bgr = rgb24Copy(canvas, 0x00FF0000, 0x0000FF00, 0x000000FF);
    if (!bgr) return false;
    std::FILE* out = std::fopen(file.c_str(), "w+b");
    if (!out) {
        SDL_FreeSurface(bgr);
        return false;
    }
    bool good = false;
    if (SDL_RWops* rw = SDL_RWFromFP(out, 0)) {
        good = SDL_SaveBMP_RW(bgr, rw, 0) == 0;
        SDL_RWclose(rw);
    }
    SDL_FreeSurface(bgr);
    good = (std::fflush(out) == 0) && !std::ferror(out) && good;
    if (good) {
        unsigned char header[6] = {};
        struct stat st;
        good = std::fseek(out, 0, SEEK_SET) == 0 && std::fread(header, 1, 6, out) == 6 &&
               header[0] == 'B' && header[1] == 'M' && fstat(fileno(out), &st) == 0 &&
               static_cast<uint64_t>(st.st_size) == le32(header + 2);
    }
    good = (std::fclose(out) == 0) && good;
    return good;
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

bool savePicture(const Canvas& canvas, const std::string& path, PictureFormat format) {
    SDL_Surface* picture = canvas.surface;
    if (!picture || !writable(path)) return false;
    TempFile temp(path);
    return temp.ok() && pictureWriter(format).write(temp.name(), picture) && temp.commit();
}

std::string tempSavePattern(const std::string& file) {
    const std::string::size_type slash = file.rfind('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    return folderOf(file) + "/." + name + ".XXXXXX";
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
