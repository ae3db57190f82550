// The recovery copy of the canvas in save/: when it is due, how it is
// written (pixels copied on the caller's thread, converted and compressed on
// a thread of its own, put in place by a rename) and how it is read back.
#include "imagefiles/recovery.h"

#include <dirent.h>
#include <fcntl.h>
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
#include "imagefiles/banded_png.h"
#include "imagefiles/file_checks.h"
#include "imagefiles/picture_files.h"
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

void RecoverySchedule::recovered(uint64_t edits) {
    fromCopy(edits);
    filed_.reset();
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

    // The rows in band b of the copy, and the bands.
    int bandRows(int b) const { return std::min(kBandRows, height - b * kBandRows); }
    int bands() const { return (height + kBandRows - 1) / kBandRows; }
    // The hash of each band, the rows from first on, pitch bytes apart.
    std::vector<uint64_t> bandHashes(const uint8_t* first) const;

    // Red, green and blue bytes of row y into out, widened as the slot
    // files widen them (white is 255, 255, 255), so that the copy holds
    // what a slot's PNG would.
    void rgbRow(int y, uint8_t* out) const {
        const uint8_t* row = bytes + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        uint8_t* o = out;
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

namespace {

// A hash of rows rows of width bytes, pitch apart: 8 bytes at a time.
uint64_t hashRows(const uint8_t* first, int rows, size_t width, size_t pitch) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ width;
    for (int y = 0; y < rows; ++y, first += pitch) {
        size_t i = 0;
        for (; i + 8 <= width; i += 8) {
            uint64_t w;
            std::memcpy(&w, first + i, 8);
            h = (h ^ w) * 0x100000001B3ull;
            h ^= h >> 29;
        }
        for (; i < width; ++i) h = (h ^ first[i]) * 0x100000001B3ull;
    }
    return h;
}

}  // namespace

std::vector<uint64_t> RecoveryWriter::Pixels::bandHashes(const uint8_t* first) const {
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    std::vector<uint64_t> hashes(bands());
    for (int b = 0; b < bands(); ++b)
        hashes[b] = hashRows(first + static_cast<size_t>(b) * kBandRows * pitch, bandRows(b), rowBytes, pitch);
    return hashes;
}

namespace {

// The picture's size and pixel format, as one number.
uint64_t shapeOf(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    uint64_t h = hashRows(reinterpret_cast<const uint8_t*>(&f->Rmask), 1, 12, 0);
    return h ^ (static_cast<uint64_t>(s->w) << 40) ^ (static_cast<uint64_t>(s->h) << 20) ^
           static_cast<uint64_t>(f->BytesPerPixel);
}

uint64_t identityOf(const struct stat& st) {
    return (static_cast<uint64_t>(st.st_dev) << 40) ^ static_cast<uint64_t>(st.st_ino);
}

}  // namespace

// What a write needs: the picture's description, and for each band its
// hash and its rows (null: taken from the copy in place).
struct RecoveryWriter::Plan {
    Pixels pixels;
    uint64_t generation = 0;
    uint64_t shape = 0;
    std::vector<uint64_t> hashes;
    std::vector<const uint8_t*> rows;  // each band's first row, pitch bytes apart
    std::vector<Band> reused;          // the copy in place's bands, where rows are null
    uint64_t reusedFile = 0;           // the identity of the file they lie in
};

void RecoveryWriter::start(SDL_Surface* picture) {
    finish();
    Plan plan;
    Pixels& p = plan.pixels;
    if (!Pixels::describe(picture, p)) return;
    const bool locked = SDL_MUSTLOCK(picture) && SDL_LockSurface(picture) == 0;
    const uint8_t* pixels = static_cast<const uint8_t*>(picture->pixels);
    const int bands = p.bands();
    plan.shape = shapeOf(picture);
    {
        std::lock_guard<std::mutex> lock(commit_);
        plan.generation = generation_;
        if (copyShape_ == plan.shape && static_cast<int>(bands_.size()) == bands) {
            plan.reused = bands_;
            plan.reusedFile = copyFile_;
        }
    }
    // Only the bands that changed since the copy in place are copied.
    plan.hashes = p.bandHashes(pixels);
    plan.rows.assign(bands, nullptr);
    size_t changedRows = 0;
    for (int b = 0; b < bands; ++b)
        if (plan.reused.empty() || plan.reused[b].hash != plan.hashes[b]) changedRows += p.bandRows(b);
    if (changedRows == 0) {
        // The copy in place holds the picture already.
        if (locked) SDL_UnlockSurface(picture);
        ready_ = true;
        return;
    }
    // A small copy's memory is kept from one write to the next: fresh
    // memory costs the pass that copies more than the copying itself. A
    // canvas too large to copy (the console has little memory) is written
    // at once.
    if (!copy_.map(changedRows * p.pitch)) {
        if (locked) SDL_UnlockSurface(picture);
        ready_ = writeNow(picture);
        return;
    }
    uint8_t* into = static_cast<uint8_t*>(copy_.bytes);
    for (int b = 0; b < bands; ++b) {
        if (!plan.reused.empty() && plan.reused[b].hash == plan.hashes[b]) continue;
        const size_t bytes = static_cast<size_t>(p.bandRows(b)) * p.pitch;
        std::memcpy(into, pixels + static_cast<size_t>(b) * kBandRows * p.pitch, bytes);
        plan.rows[b] = into;
        into += bytes;
    }
    if (locked) SDL_UnlockSurface(picture);
    done_ = false;
    worker_ = std::thread(&RecoveryWriter::run, this, std::move(plan));
}

void RecoveryWriter::run(Plan plan) {
    result_ = writeFile(plan);
    if (copy_.size > kKeptCopyBytes) copy_.release();
    done_ = true;
}

bool RecoveryWriter::writeNow(SDL_Surface* picture, const char* file) {
    finish();
    Plan plan;
    Pixels& p = plan.pixels;
    if (!Pixels::describe(picture, p)) return false;
    const bool locked = SDL_MUSTLOCK(picture) && SDL_LockSurface(picture) == 0;
    const uint8_t* pixels = static_cast<const uint8_t*>(picture->pixels);
    plan.shape = shapeOf(picture);
    plan.hashes = p.bandHashes(pixels);
    for (int b = 0; b < p.bands(); ++b)
        plan.rows.push_back(pixels + static_cast<size_t>(b) * kBandRows * p.pitch);
    {
        std::lock_guard<std::mutex> lock(commit_);
        plan.generation = generation_;
    }
    // discard() runs on this thread too, so it cannot outrun this write.
    const bool written = writeFile(plan, file).value_or(false);
    if (locked) SDL_UnlockSurface(picture);
    return written;
}

std::optional<bool> RecoveryWriter::writeFile(const Plan& plan, const char* target) {
    const Pixels& pixels = plan.pixels;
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
    // The bands taken from the copy in place are read from that very file.
    int old = -1;
    if (!plan.reused.empty()) {
        old = open(kRecoveryFile, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        struct stat st;
        if (old >= 0 && (fstat(old, &st) != 0 || identityOf(st) != plan.reusedFile)) {
            close(old);
            old = -1;
        }
        good = old >= 0;
    }
    BandedPngWriter png(file, pixels.width, pixels.height, kBandRows, kZlibLevel);
    good = good && png.begin();
    for (size_t b = 0; good && b < plan.hashes.size(); ++b) {
        if (plan.rows[b] == nullptr) {
            good = png.copyBand(old, plan.reused[b].chunk);  // as it stands in the copy in place
        } else {
            Pixels rows = pixels;
            rows.bytes = plan.rows[b];
            good = png.addBand([&rows](int y, uint8_t* rgb) { rows.rgbRow(y, rgb); });
        }
    }
    good = good && png.end();
    if (old >= 0) close(old);
    good = std::fflush(file) == 0 && good;
    good = good && fsync(fileno(file)) == 0;
    struct stat written;
    good = good && fstat(fileno(file), &written) == 0;
    good = std::fclose(file) == 0 && good;
    {
        // A discard() since the copy was taken wins: the copy is not put in place.
        std::lock_guard<std::mutex> lock(commit_);
        if (plan.generation != generation_) {
            unlink(temp.c_str());
            return std::nullopt;
        }
        good = good && rename(temp.c_str(), target) == 0;
        if (!good) unlink(temp.c_str());
        // What the next copy may take from: this one, if it is the copy in place.
        if (std::strcmp(target, kRecoveryFile) == 0) {
            bands_.clear();
            if (good) {
                for (size_t b = 0; b < plan.hashes.size(); ++b)
                    bands_.push_back(Band{plan.hashes[b], png.bands()[b]});
                copyFile_ = identityOf(written);
                copyShape_ = plan.shape;
            }
        }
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
    bands_.clear();
    if (!recoveryCopyExists() || rename(kRecoveryFile, file) != 0) return false;
    syncFolder(kRecoveryFolder);
    return true;
}

bool RecoveryWriter::discard() {
    std::lock_guard<std::mutex> lock(commit_);
    ++generation_;
    bands_.clear();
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
