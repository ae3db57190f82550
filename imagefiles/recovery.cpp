// The recovery copy of the canvas in save/: when it is due, how it is
// written (pixels copied on the caller's thread, converted and compressed on
// a thread of its own, put in place by a rename) and how it is read back.
#include "imagefiles/recovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/drawing.h"
#include "imagefiles/file_checks.h"
#include "imagefiles/picture_files.h"
#include "imagefiles/png_writer.h"
#include "paint/canvas.h"

const char* const kRecoveryFile = "save/recovery.png";
const char* const kUnreadRecoveryFile = "save/recovery-unread.png";

namespace {

const char* const kRecoveryFolder = "save";
// The copy is only kept until the picture is in a file: the fastest
// compression, several times faster than the default, suits it.
constexpr int kZlibLevel = 1;

// Whether time a is at or after time b on a clock that may wrap.
bool atOrAfter(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) >= 0; }

uint32_t later(uint32_t a, uint32_t b) { return atOrAfter(a, b) ? a : b; }
uint32_t earlier(uint32_t a, uint32_t b) { return atOrAfter(a, b) ? b : a; }

}  // namespace

// ---------------------------------------------------------------------------
// RecoverySchedule

void RecoverySchedule::follow(uint64_t edits, uint32_t now) {
    if (edits == seen_) return;
    seen_ = edits;
    lastChange_ = now;
    if (!pending_ && edits != held_) firstChange_ = now;
    pending_ = edits != held_;
}

std::optional<uint32_t> RecoverySchedule::deadline() const {
    if (!pending_) return std::nullopt;
    uint32_t due = earlier(lastChange_ + kQuietMs, firstChange_ + kMaxWaitMs);
    if (lastWrite_) due = later(due, *lastWrite_ + kMinGapMs);
    return due;
}

bool RecoverySchedule::due(uint32_t now, bool inStroke) const {
    const std::optional<uint32_t> when = deadline();
    return when && !inStroke && atOrAfter(now, *when);
}

void RecoverySchedule::written(uint64_t edits, uint32_t now) {
    fromCopy(edits);
    lastWrite_ = now;
}

void RecoverySchedule::inFile(uint64_t edits) {
    fromCopy(edits);
    filed_ = edits;
}

void RecoverySchedule::fromCopy(uint64_t edits) {
    held_ = seen_ = edits;
    pending_ = false;
}

// ---------------------------------------------------------------------------
// RecoveryWriter

// The picture as the writer needs it: its pixel bytes (the writer's copy,
// or the caller's surface while writing at once) and how to read colours
// from them. The canvas holds 2 or 4 bytes a pixel, without a palette.
struct RecoveryWriter::Pixels {
    int width = 0;
    int height = 0;
    int pitch = 0;
    int bytesPerPixel = 0;
    const uint8_t* bytes = nullptr;   // the rows, pitch bytes apart
    SDL_PixelFormat format{};         // masks, shifts and losses; palette cleared
    mode_t mode = 0600;               // permissions of the new file

    static bool describe(SDL_Surface* s, Pixels& p) {
        if (s == nullptr || s->w <= 0 || s->h <= 0 || s->format->palette != nullptr) return false;
        const int bpp = s->format->BytesPerPixel;
        if (bpp != 2 && bpp != 4) return false;
        p.width = s->w;
        p.height = s->h;
        p.pitch = s->pitch;
        p.bytesPerPixel = bpp;
        p.format = *s->format;
        p.format.palette = nullptr;
        p.mode = newFileMode();
        return true;
    }

    // Red, green and blue bytes of row y, widened as the slot files widen
    // them (white is 255, 255, 255), so that the copy holds what a slot's
    // PNG would.
    void rgbRow(int y, std::vector<uint8_t>& out) const {
        const uint8_t* row = bytes + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        uint8_t* o = out.data();
        for (int x = 0; x < width; ++x, row += bytesPerPixel, o += 3) {
            Uint32 v;
            if (bytesPerPixel == 2) {
                Uint16 v16;
                std::memcpy(&v16, row, 2);
                v = v16;
            } else {
                std::memcpy(&v, row, 4);
            }
            o[0] = widenChannel((v & format.Rmask) >> format.Rshift, format.Rloss);
            o[1] = widenChannel((v & format.Gmask) >> format.Gshift, format.Gloss);
            o[2] = widenChannel((v & format.Bmask) >> format.Bshift, format.Bloss);
        }
    }
};

namespace {

// A copy of at most this many bytes is kept from one write to the next;
// a larger one goes once written, so that a large picture's copy costs
// memory only while it is written.
constexpr size_t kKeptCopyBytes = 4u << 20;

}  // namespace

bool RecoveryWriter::Mapping::map(size_t wanted) {
    if (bytes != nullptr && size == wanted) return true;
    release();
    // Mapped, so that giving it back returns it to the system at once.
    void* p = mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    bytes = p;
    size = wanted;
    return true;
}

void RecoveryWriter::Mapping::release() {
    if (bytes != nullptr) munmap(bytes, size);
    bytes = nullptr;
    size = 0;
}

RecoveryWriter::~RecoveryWriter() { finish(); }

void RecoveryWriter::start(SDL_Surface* picture) {
    finish();
    Pixels p;
    if (!Pixels::describe(picture, p)) return;
    const size_t size = static_cast<size_t>(p.pitch) * static_cast<size_t>(p.height);
    // A small copy's memory is kept from one write to the next: fresh
    // memory costs the pass that copies more than the copying itself. A
    // canvas too large to copy (the console has little memory) is written
    // at once.
    if (!copy_.map(size)) {
        ready_ = writeNow(picture);
        return;
    }
    const bool locked = SDL_MUSTLOCK(picture) && SDL_LockSurface(picture) == 0;
    std::memcpy(copy_.bytes, picture->pixels, size);
    if (locked) SDL_UnlockSurface(picture);
    p.bytes = static_cast<const uint8_t*>(copy_.bytes);
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(commit_);
        generation = generation_;
    }
    done_ = false;
    worker_ = std::thread(&RecoveryWriter::run, this, std::move(p), generation);
}

void RecoveryWriter::run(Pixels pixels, uint64_t generation) {
    result_ = writeFile(pixels, generation);
    if (copy_.size > kKeptCopyBytes) copy_.release();
    done_ = true;
}

bool RecoveryWriter::writeNow(SDL_Surface* picture, const char* file) {
    finish();
    Pixels p;
    if (!Pixels::describe(picture, p)) return false;
    const bool locked = SDL_MUSTLOCK(picture) && SDL_LockSurface(picture) == 0;
    p.bytes = static_cast<const uint8_t*>(picture->pixels);
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(commit_);
        generation = generation_;
    }
    // discard() runs on this thread too, so it cannot outrun this write.
    const bool written = writeFile(p, generation, file).value_or(false);
    if (locked) SDL_UnlockSurface(picture);
    return written;
}

std::optional<bool> RecoveryWriter::writeFile(const Pixels& pixels, uint64_t generation,
                                              const char* target) {
    std::string temp = tempRecoveryPattern(kRecoveryFolder);
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    // A missing save/ folder is made, as the first save would make it.
    if (fd < 0 && errno == ENOENT && mkdir(kRecoveryFolder, 0777) == 0) {
        temp = tempRecoveryPattern(kRecoveryFolder);
        fd = mkostemp(temp.data(), O_CLOEXEC);
    }
    if (fd < 0) return false;
    bool good = fchmod(fd, pixels.mode) == 0;
    std::FILE* file = good ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    std::vector<uint8_t> row(static_cast<size_t>(pixels.width) * 3);
    good = writePNGStream(file, pixels.width, pixels.height, PNG_COLOR_TYPE_RGB, 8,
                          [&](int y) -> const unsigned char* {
                              pixels.rgbRow(y, row);
                              return row.data();
                          },
                          kZlibLevel) == 0;
    good = std::fflush(file) == 0 && good;
    good = good && fsync(fileno(file)) == 0;
    good = std::fclose(file) == 0 && good;
    {
        // A discard() since the copy was taken wins: the copy is not put in place.
        std::lock_guard<std::mutex> lock(commit_);
        if (generation != generation_) {
            unlink(temp.c_str());
            return std::nullopt;
        }
        good = good && rename(temp.c_str(), target) == 0;
        if (!good) unlink(temp.c_str());
    }
    if (good) syncFolder(kRecoveryFolder);
    return good;
}

std::optional<bool> RecoveryWriter::collect() {
    if (worker_.joinable()) {
        if (!done_) return std::nullopt;
        worker_.join();
        ready_ = result_;
    }
    std::optional<bool> result = ready_;
    ready_.reset();
    return result;
}

std::optional<bool> RecoveryWriter::finish() {
    if (worker_.joinable()) {
        worker_.join();
        ready_ = result_;
    }
    return collect();
}

bool RecoveryWriter::keepAs(const char* file) {
    finish();
    std::lock_guard<std::mutex> lock(commit_);
    if (!recoveryCopyExists() || rename(kRecoveryFile, file) != 0) return false;
    syncFolder(kRecoveryFolder);
    return true;
}

bool RecoveryWriter::discard() {
    std::lock_guard<std::mutex> lock(commit_);
    ++generation_;
    if (unlink(kRecoveryFile) == 0) {
        syncFolder(kRecoveryFolder);
        return true;
    }
    if (errno == ENOENT) return true;
    // A folder that takes no changes may still hold a writable copy:
    // emptied, it is no picture to bring back.
    const int fd = open(kRecoveryFile, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool emptied = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ftruncate(fd, 0) == 0 &&
                         fsync(fd) == 0;
    close(fd);
    return emptied;
}

// ---------------------------------------------------------------------------
// Reading back

std::string keptCopyFile(int number) {
    return std::string(kRecoveryFolder) + "/recovery-" + std::to_string(number) + ".png";
}

std::vector<int> keptCopyNumbers() {
    std::vector<int> numbers;
    DIR* dir = opendir(kRecoveryFolder);
    if (dir == nullptr) return numbers;
    while (const dirent* entry = readdir(dir)) {
        // recovery-N.png, N a number from 1 written without leading zeros
        const std::string name = entry->d_name;
        const std::string prefix = "recovery-", suffix = ".png";
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (digits.size() > 9 || digits[0] == '0' ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        numbers.push_back(std::stoi(digits));
    }
    closedir(dir);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool recoveryCopyExists() {
    // An empty file is a copy emptied where it could not be removed.
    struct stat st;
    return lstat(kRecoveryFile, &st) == 0 && !(S_ISREG(st.st_mode) && st.st_size == 0);
}

std::optional<std::string> loadRecoveryCopy(Canvas& canvas) {
    // The checks a slot file gets: a regular file only, opened without
    // blocking, and its declared size checked before anything is decoded.
    bool tooLarge = false;
    SDL_Surface* picture = loadPictureFile(kRecoveryFile, kMaxCanvasSide, tooLarge,
                                           canvas.surface ? canvas.surface->format : nullptr);
    if (picture == nullptr) {
        if (tooLarge) return "larger than " + std::to_string(kMaxCanvasSide) + "x" +
                             std::to_string(kMaxCanvasSide) + " pixels";
        return std::string(SDL_GetError());
    }
    if (!canvas.takeSurface(picture)) return std::string("too large, or not enough memory");
    return std::nullopt;
}

bool keepUnreadRecoveryCopy() { return rename(kRecoveryFile, kUnreadRecoveryFile) == 0; }
