// Numbered image slots: saving the canvas to save/img_N.png or .bmp and
// loading a slot file back into the canvas. Saved files hold 8-bit channels
// as the colour picker reports them. A save goes to a temporary file in the
// same folder that replaces the slot file only once complete; a load reads
// only regular files whose header declares an allowed size.
#include "imagefiles/slots.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "engine/drawing.h"
#include "engine/format.h"
#include "imagefiles/file_checks.h"
#include "imagefiles/png_writer.h"
#include "paint/canvas.h"

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// A temporary file beside the file a save replaces (the slot file, or
// the file a slot file that is a symbolic link leads to, so that the link
// stays); removed unless commit() moved it over that file. A missing slot
// folder is made first. Where the folder refuses new files but the slot
// file may be written, the slot file itself is written, as nothing else
// can be.
class TempSlotFile {
public:
    TempSlotFile(const std::string& slotFile, int slotId) {
        if (!resolveLinks(slotFile, target_)) return;
        folder_ = folderOf(target_);
        struct stat old;
        const bool exists = stat(target_.c_str(), &old) == 0;
        if (exists && !S_ISREG(old.st_mode)) return;  // only files are replaced
        std::string pattern = tempSlotPattern(folder_, slotId);
        fd_ = mkstemp(pattern.data());
        if (fd_ < 0 && errno == ENOENT && target_ == slotFile && mkdir(folder_.c_str(), 0777) == 0) {
            pattern = tempSlotPattern(folder_, slotId);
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
        mode_t mode;
        if (exists) {
            mode = old.st_mode & 07777;
        } else {
            const mode_t mask = umask(0);
            umask(mask);
            mode = 0666 & ~mask;
        }
        if (fchmod(fd_, mode) != 0) discard();
    }
    ~TempSlotFile() { discard(); }
    TempSlotFile(const TempSlotFile&) = delete;
    TempSlotFile& operator=(const TempSlotFile&) = delete;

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
            syncFolder();
            return true;
        }
        discard();
        return false;
    }

private:
    static std::string folderOf(const std::string& file) {
        const std::string::size_type slash = file.rfind('/');
        if (slash == std::string::npos) return ".";
        return slash == 0 ? "/" : file.substr(0, slash);
    }
    void discard() {
        if (inPlace_) name_.clear();  // the slot file itself: never removed
        inPlace_ = false;
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        if (!name_.empty()) unlink(name_.c_str());
        name_.clear();
    }
    void syncFolder() {
        int dir = open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir < 0) return;
        fsync(dir);
        close(dir);
    }

    std::string target_;
    std::string folder_;
    std::string name_;
    int fd_ = -1;
    bool inPlace_ = false;
};

// An existing slot file that may not be written is left alone, as opening
// it for writing would have failed.
bool slotWritable(const std::string& file) {
    return access(file.c_str(), F_OK) != 0 || access(file.c_str(), W_OK) == 0;
}

// Both formats save the canvas's channels widened to 8 bits as the colour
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

uint32_t readLE32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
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
               static_cast<uint64_t>(st.st_size) == readLE32(header + 2);
    }
    good = (std::fclose(out) == 0) && good;
    return good;
}

std::string tooLargeMessage(const std::string& file) {
    return "Can't load the image " + quoted(file) + ": larger than " + toString(kMaxCanvasSide) +
           "x" + toString(kMaxCanvasSide) + " pixels.";
}

}  // namespace

std::string slotFileName(int slotId, bool png) {
    return "save/img_" + toString(slotId) + (png ? ".png" : ".bmp");
}

std::string saveSlot(const Canvas& canvas, int slotId, bool png) {
    const std::string file = slotFileName(slotId, png);
    const std::string failure =
        std::string(png ? "Can't save the PNG image " : "Can't save the BMP image ") + quoted(file);
    SDL_Surface* picture = canvas.surface;
    if (!picture || !slotWritable(file)) return failure;
    TempSlotFile temp(file, slotId);
    bool saved = temp.ok();
    if (saved) saved = png ? writePngTo(temp.name(), picture) : writeBmpTo(temp.name(), picture);
    if (saved) saved = temp.commit();
    return saved ? "Image saved in " + quoted(file) : failure;
}

std::string loadSlot(Canvas& canvas, int slotId, bool png, SDL_Surface** previous) {
    const std::string file = slotFileName(slotId, png);
    bool tooLarge = false;
    // Read straight into the canvas's format where the file allows it.
    SDL_Surface* picture = loadPictureFile(file, kMaxCanvasSide, tooLarge,
                                           canvas.surface ? canvas.surface->format : nullptr);
    if (!picture) return tooLarge ? tooLargeMessage(file) : std::string(SDL_GetError());
    const int width = picture->w;
    const int height = picture->h;
    const bool replaced = canvas.takeSurface(picture, previous);
    if (replaced) return "Image " + quoted(file) + " loaded.";
    if (width > kMaxCanvasSide || height > kMaxCanvasSide) return tooLargeMessage(file);
    return "Can't load the image " + quoted(file) + ": not enough memory.";
}
