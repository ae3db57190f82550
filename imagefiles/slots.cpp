// Numbered image slots: saving the canvas to save/img_N.png or .bmp and
// loading a slot file back into the canvas. A save goes to a temporary
// file in the same folder that replaces the slot file only once complete.
#include "imagefiles/slots.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "engine/format.h"
#include "imagefiles/png_writer.h"
#include "paint/canvas.h"

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// A temporary file beside the slot file; removed unless commit() moved it
// over the slot file.
class TempSlotFile {
public:
    TempSlotFile(const std::string& target, int slotId) : target_(target) {
        const std::string::size_type slash = target.rfind('/');
        folder_ = slash == std::string::npos ? "." : target.substr(0, slash);
        std::string pattern = folder_ + "/.img_" + toString(slotId) + ".XXXXXX";
        fd_ = mkstemp(pattern.data());
        if (fd_ < 0) return;
        name_ = pattern;
        // The new slot file gets the old one's permissions, or the usual
        // ones for a new file (mkstemp makes it private).
        struct stat old;
        mode_t mode;
        if (stat(target_.c_str(), &old) == 0) {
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

    bool ok() const { return fd_ >= 0; }
    const std::string& name() const { return name_; }
    int descriptor() const { return fd_; }

    // Puts the written file on disk and moves it over the slot file.
    bool commit() {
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
    void discard() {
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
};

// An existing slot file that may not be written is left alone, as opening
// it for writing would have failed.
bool slotWritable(const std::string& file) {
    return access(file.c_str(), F_OK) != 0 || access(file.c_str(), W_OK) == 0;
}

bool writePngTo(const std::string& file, SDL_Surface* canvas) {
    SDL_Surface* rgb = SDL_CreateRGBSurface(0, canvas->w, canvas->h, 24, redMask, greenMask,
                                            blueMask, alphaMask);
    if (!rgb) return false;
    std::vector<unsigned char*> rows;
    bool written = false;
    if (SDL_BlitSurface(canvas, nullptr, rgb, nullptr) == 0) {
        rows.resize(static_cast<size_t>(rgb->h));
        unsigned char* pixels = static_cast<unsigned char*>(rgb->pixels);
        for (int i = 0; i < rgb->h; ++i) rows[static_cast<size_t>(i)] = pixels + i * rgb->pitch;
        written = writePNG(file, rows.data(), rgb->w, rgb->h, PNG_COLOR_TYPE_RGB, 8) == 0;
    }
    SDL_FreeSurface(rgb);
    return written;
}

uint32_t readLE32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// SDL writes the BMP through a stream of ours so that the final flush and
// close are checked, then the file's size must match its header.
bool writeBmpTo(const std::string& file, SDL_Surface* canvas) {
    std::FILE* out = std::fopen(file.c_str(), "w+b");
    if (!out) return false;
    bool good = false;
    if (SDL_RWops* rw = SDL_RWFromFP(out, 0)) {
        good = SDL_SaveBMP_RW(canvas, rw, 0) == 0;
        SDL_RWclose(rw);
    }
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
    SDL_Surface* picture = IMG_Load(file.c_str());
    if (!picture) return SDL_GetError();
    const int width = picture->w;
    const int height = picture->h;
    const bool replaced = canvas.replaceSurface(picture, previous);
    SDL_FreeSurface(picture);
    if (replaced) return "Image " + quoted(file) + " loaded.";
    if (width > kMaxCanvasSide || height > kMaxCanvasSide) {
        return "Can't load the image " + quoted(file) + ": larger than " +
               toString(kMaxCanvasSide) + "x" + toString(kMaxCanvasSide) + " pixels.";
    }
    return "Can't load the image " + quoted(file) + ": not enough memory.";
}
