// The recovery copy: a PNG of the canvas in save/ while the canvas holds
// changes that are in no slot file, so that a crash, a kill or a flat
// battery loses at most the last few seconds of painting. When to write
// (RecoverySchedule), the writing itself on a thread of its own from a copy
// of the pixels (RecoveryWriter), and reading the copy back at start-up.
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "imagefiles/banded_png.h"

class Canvas;

// The recovery copy's file, and where a copy that could not be read is kept.
extern const char* const kRecoveryFile;
extern const char* const kUnreadRecoveryFile;

// When the recovery copy is due. Times are the clock's milliseconds; only
// differences are used, so the clock may wrap.
class RecoverySchedule {
public:
    // A copy is written once the canvas has been still for kQuietMs, or
    // kMaxWaitMs after the first change it lacks while changes go on; never
    // sooner than kMinGapMs after the previous write began.
    static constexpr uint32_t kQuietMs = 2000;
    static constexpr uint32_t kMaxWaitMs = 5000;
    static constexpr uint32_t kMinGapMs = 3000;

    // Follows the canvas's edit count; call once a pass.
    void follow(uint64_t edits, uint32_t now);
    // Whether the canvas holds changes that neither a file nor the recovery copy has.
    bool pending() const { return pending_; }
    // When the next copy is due, if one is.
    std::optional<uint32_t> deadline() const;
    // Whether a copy should be written now (never while a stroke goes on).
    bool due(uint32_t now, bool inStroke) const;
    // A copy of the canvas at edit count edits was taken at now.
    void written(uint64_t edits, uint32_t now);
    // The canvas at edit count edits is in a file (saved or loaded):
    // nothing to keep until it changes.
    void inFile(uint64_t edits);
    // The canvas at edit count edits is held by the recovery copy (one was
    // just written): nothing to write until it changes.
    void fromCopy(uint64_t edits);
    // The canvas at edit count edits came back from the recovery copy at
    // start-up: nothing to write until it changes, and it is in no file,
    // whatever the blank picture before it was.
    void recovered(uint64_t edits);
    // Whether the canvas at edit count edits is in a file, and whether the
    // last copy taken (or the one recovered) holds it.
    bool filed(uint64_t edits) const { return filed_ && *filed_ == edits; }
    bool copyHolds(uint64_t edits) const { return held_ == edits && !filed(edits); }

private:
    uint64_t held_ = 0;        // edit count that a file or the recovery copy holds
    std::optional<uint64_t> filed_;  // edit count that a file holds
    uint64_t seen_ = 0;        // edit count at the last follow()
    bool pending_ = false;     // seen_ != held_
    uint32_t lastChange_ = 0;  // when the edit count last moved
    uint32_t firstChange_ = 0; // when it first moved past held_
    std::optional<uint32_t> lastWrite_;  // when the previous write began
};

// Writes the recovery copy: a temporary file beside it, renamed over the old
// copy once complete, so that save/ never holds a half-written copy. The
// copy is a PNG whose rows are compressed in bands, each on its own and in
// an IDAT chunk of its own: a band whose pixels are as in the copy in place
// is taken from that file as it stands, so a copy costs what changed since
// the last one (and a read of the picture to find it).
class RecoveryWriter {
public:
    RecoveryWriter() = default;
    ~RecoveryWriter();  // waits for a write in progress
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // Copies the picture's pixels and writes them on a thread of its own
    // (after any write in progress). Where no copy can be made (memory),
    // writes at once instead.
    void start(SDL_Surface* picture);
    // Writes the picture now, after any write in progress, as the recovery
    // copy or as file (in save/); true when written.
    bool writeNow(SDL_Surface* picture, const char* file = kRecoveryFile);
    // Moves the recovery copy to file (in save/), after any write in
    // progress; false when there is none or it cannot be moved.
    bool keepAs(const char* file);
    // Whether a write is in progress.
    bool busy() const { return worker_.joinable() && !done_; }
    // The result of a finished write started by start(), once: true when
    // the copy was put in place; nothing while it goes on, after collecting,
    // or when a discard() outran it (a copy no longer wanted is no failure).
    std::optional<bool> collect();
    // Waits for the write in progress, then collects.
    std::optional<bool> finish();
    // Removes the recovery copy; a write in progress is thrown away.
    // false when a copy is left that could be neither removed nor emptied
    // (an empty copy counts as none).
    bool discard();

    // Rows in a band of the copy.
    static constexpr int kBandRows = 16;

private:
    struct Pixels;
    struct Plan;
    // A band of the copy in place: a hash of its pixels, and where its
    // chunk lies in the file.
    struct Band {
        uint64_t hash = 0;
        PngBand chunk;
    };
    void run(Plan plan);
    // true when written, false when it failed, nothing when a discard()
    // since the copy was taken kept it out of place.
    std::optional<bool> writeFile(const Plan& plan, const char* target = kRecoveryFile);

    // The pixels being written: mapped memory, kept for the next copy while
    // it is small, given back once written when the picture is large.
    struct Mapping {
        void* bytes = nullptr;
        size_t size = 0;
        ~Mapping() { release(); }
        bool map(size_t size);
        void release();
    };
    Mapping copy_;
    std::thread worker_;
    std::atomic<bool> done_{false};
    std::optional<bool> result_;  // the worker's result, read after join
    std::optional<bool> ready_;   // a result not yet collected
    std::mutex commit_;           // held while the copy is renamed into place or removed
    uint64_t generation_ = 0;     // raised by discard(): older writes are not put in place
    // The bands of the copy in place, its file's identity and what picture
    // it holds; none known when empty. Changed under commit_.
    std::vector<Band> bands_;
    uint64_t copyFile_ = 0;       // device and inode of the copy in place
    uint64_t copyShape_ = 0;      // size and pixel format of its picture
};

// The copies of pictures that a new image or a load replaced while their
// changes were in no file: save/recovery-N.png, N from 1.
std::string keptCopyFile(int number);
// The numbers of the kept copies in save/, in order.
std::vector<int> keptCopyNumbers();

// Whether a recovery copy is there (whatever it is).
bool recoveryCopyExists();
// Loads the recovery copy into the canvas as a slot load does (the checks
// of slot files, the view re-centred, zoom 1). On failure the canvas is
// unchanged and the reason is returned.
std::optional<std::string> loadRecoveryCopy(Canvas& canvas);
// Moves a recovery copy that could not be read out of the writer's way, to
// kUnreadRecoveryFile (replacing an older one there); false when it stays.
bool keepUnreadRecoveryCopy();
