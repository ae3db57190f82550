// The recovery copy on a canvas of its own: when it is due, writing it (on its
// thread and at once) and reading it back, a write thrown away by a discard,
// a folder that cannot be written, and a FIFO in its place.
#include "imagefiles/recovery.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <sys/stat.h>

#include <filesystem>
#include <future>
#include <set>
#include <vector>

#include "engine/drawing.h"
#include "imagefiles/picture_files.h"
#include "paint/canvas.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using S = RecoverySchedule;

// Follows edits at now and says whether a copy is due (outside a stroke).
bool dueAfter(S& s, uint64_t edits, uint32_t now) {
    s.follow(edits, now);
    return s.due(now, false);
}

TEST(RecoverySchedule, QuietTimeMaximumWaitAndGapBetweenWrites) {
    S s;
    EXPECT_FALSE(dueAfter(s, 0, 1000));
    EXPECT_EQ(s.deadline(), std::nullopt);

    // One change, then stillness: due kQuietMs later.
    EXPECT_FALSE(dueAfter(s, 1, 1000));
    EXPECT_EQ(s.deadline(), 1000 + S::kQuietMs);
    EXPECT_FALSE(dueAfter(s, 1, 1000 + S::kQuietMs - 1));
    EXPECT_TRUE(dueAfter(s, 1, 1000 + S::kQuietMs));
    EXPECT_FALSE(s.due(1000 + S::kQuietMs, true)) << "never in the middle of a stroke";
    s.written(1, 3000);
    EXPECT_FALSE(s.pending());
    EXPECT_EQ(s.deadline(), std::nullopt);

    // Changes that never stop: due kMaxWaitMs after the first of them, and
    // not sooner than kMinGapMs after the previous write.
    uint64_t edits = 1;
    uint32_t now = 3100;
    bool due = false;
    for (; !due && now < 20000; now += 100) due = dueAfter(s, ++edits, now);
    EXPECT_TRUE(due);
    EXPECT_EQ(now - 100, 3100 + S::kMaxWaitMs);

    s.written(edits, 8100);
    EXPECT_TRUE(dueAfter(s, edits + 1, 8200) == false);
    EXPECT_EQ(s.deadline(), 8100 + S::kMinGapMs) << "quiet time is shorter than the gap";
}

TEST(RecoverySchedule, AFileHoldingTheCanvasCancelsAndTheClockMayWrap) {
    S s;
    s.follow(5, 0xFFFFFF00u);
    ASSERT_TRUE(s.pending());
    s.inFile(5);
    EXPECT_FALSE(s.pending());
    EXPECT_FALSE(dueAfter(s, 5, 0xFFFFFF00u + 60000));

    s.follow(6, 0xFFFFFF00u);  // due 2000 ms later, past the wrap
    EXPECT_FALSE(s.due(0xFFFFFFFFu, false));
    EXPECT_TRUE(s.due(0xFFFFFF00u + S::kQuietMs, false));
}

// A 320x240x16 dummy video mode, so that canvases get the screen's pixel
// format, and a working folder holding save/.
class Recovery : public ::testing::Test {
protected:
    void SetUp() override {
        useHeadlessDrivers();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        ASSERT_NE(SDL_SetVideoMode(320, 240, 16, SDL_SWSURFACE), nullptr);
        fs::create_directory(dir.file("save"));
        cd = std::make_unique<ScopedChdir>(dir.path());
        ASSERT_TRUE(canvas.newCanvas(37, 23));
        paintNoise(canvas.surface, 7);
    }
    void TearDown() override {
        canvas.release();
        cd.reset();
        SDL_Quit();
    }

    static void paintNoise(SDL_Surface* s, uint32_t seed) {
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) {
                seed = seed * 1103515245u + 12345u;
                row[x] = static_cast<uint16_t>(seed >> 12);
            }
        }
    }
    static std::set<std::string> saveFolder() {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator("save")) names.insert(e.path().filename());
        return names;
    }

    TempDir dir;
    std::unique_ptr<ScopedChdir> cd;
    Canvas canvas;
};

TEST_F(Recovery, CopiesWrittenOnTheirThreadOrAtOnceLoadBackExactly) {
    const std::vector<uint16_t> painted = pixelsOf(canvas.surface);
    RecoveryWriter writer;
    EXPECT_EQ(writer.collect(), std::nullopt);
    writer.start(canvas.surface);
    paintNoise(canvas.surface, 8);  // the writer works from its own copy
    EXPECT_EQ(writer.finish(), true);
    EXPECT_EQ(writer.collect(), std::nullopt) << "a result is taken once";
    EXPECT_EQ(saveFolder(), std::set<std::string>{"recovery.png"});

    Canvas loaded;
    ASSERT_TRUE(loaded.newCanvas(320, 240));
    loaded.zoom = 2.5;
    EXPECT_EQ(loadRecoveryCopy(loaded), std::nullopt);
    EXPECT_EQ(pixelsOf(loaded.surface), painted);
    EXPECT_EQ(loaded.zoom, 1.0);
    EXPECT_EQ(loaded.scrollX, 37 / 2 - 160);

    const std::vector<uint16_t> repainted = pixelsOf(canvas.surface);
    EXPECT_TRUE(writer.writeNow(canvas.surface));
    EXPECT_EQ(loadRecoveryCopy(loaded), std::nullopt);
    EXPECT_EQ(pixelsOf(loaded.surface), repainted);
    EXPECT_EQ(saveFolder(), std::set<std::string>{"recovery.png"});
}

// The copy widens the channels to 8 bits as a slot's PNG does: white is
// 255, 255, 255 in both (not 248, 252, 248), and every pixel's top bits
// are the canvas's.
TEST_F(Recovery, TheCopyHoldsWhiteAsASlotsPngDoes) {
    SDL_Rect corner{0, 0, 2, 1};
    SDL_FillRect(canvas.surface, &corner, SDL_MapRGB(canvas.surface->format, 255, 255, 255));
    RecoveryWriter writer;
    ASSERT_TRUE(writer.writeNow(canvas.surface));
    ASSERT_TRUE(savePicture(canvas, "save/slot.png", PictureFormat::Png));
    SDL_Surface* copy = IMG_Load(kRecoveryFile);
    SDL_Surface* slot = IMG_Load("save/slot.png");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(slot, nullptr);
    auto rgb = [](SDL_Surface* s, int x, int y) {
        Uint8 r, g, b;
        SDL_GetRGB(readRawPixel(s, x, y), s->format, &r, &g, &b);
        return std::vector<int>{r, g, b};
    };
    EXPECT_EQ(rgb(copy, 0, 0), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(rgb(slot, 0, 0), (std::vector<int>{255, 255, 255}));
    const SDL_PixelFormat* f = canvas.surface->format;
    int differ = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const std::vector<int> c = rgb(copy, x, y);
            const Uint32 raw = readRawPixel(canvas.surface, x, y);
            differ += (c[0] >> f->Rloss) != static_cast<int>((raw & f->Rmask) >> f->Rshift) ||
                      (c[1] >> f->Gloss) != static_cast<int>((raw & f->Gmask) >> f->Gshift) ||
                      (c[2] >> f->Bloss) != static_cast<int>((raw & f->Bmask) >> f->Bshift);
        }
    EXPECT_EQ(differ, 0);
    SDL_FreeSurface(copy);
    SDL_FreeSurface(slot);
}

TEST_F(Recovery, DiscardRemovesTheCopyAndOutrunsAWriteInProgress) {
    RecoveryWriter writer;
    ASSERT_TRUE(writer.writeNow(canvas.surface));
    ASSERT_TRUE(recoveryCopyExists());
    ASSERT_TRUE(canvas.newCanvas(2048, 2048));  // long enough to be in progress
    writer.start(canvas.surface);
    writer.discard();
    EXPECT_FALSE(recoveryCopyExists());
    // Outrun, the write reports nothing: a copy no longer wanted is no failure.
    EXPECT_NE(writer.finish(), std::optional<bool>(false));
    EXPECT_TRUE(saveFolder().empty()) << "a write begun before the discard is not put in place";
}

#ifndef __SANITIZE_ADDRESS__
// The memory of a large picture's copy goes back to the system once the copy
// is written; a small one's is kept for the next copy. (The address checker
// holds freed memory back, so the figure means something only without it.)
TEST_F(Recovery, ALargePicturesCopyGivesItsMemoryBackOnceWritten) {
    auto residentKb = [] {
        long pages = 0, resident = 0;
        std::FILE* f = std::fopen("/proc/self/statm", "r");
        if (f != nullptr) {
            if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
            std::fclose(f);
        }
        return resident * (sysconf(_SC_PAGESIZE) / 1024);
    };
    ASSERT_TRUE(canvas.newCanvas(2048, 2048));  // 8 MiB
    paintNoise(canvas.surface, 3);
    RecoveryWriter writer;
    const long before = residentKb();
    writer.start(canvas.surface);
    ASSERT_EQ(writer.finish(), true);
    const long after = residentKb();
    // Held, the copy would be 8 MiB; half of it leaves room for what an
    // emulator's own bookkeeping adds to the figure.
    EXPECT_LT(after - before, 4096) << "KB still held after the write";
}
#endif

// A copy after a small change takes the bands that did not change from the
// copy in place as they stand (the files share everything before the
// changed band), and still loads back exactly; with nothing changed,
// nothing is written.
TEST_F(Recovery, ACopyAfterASmallChangeTakesTheUnchangedBandsFromTheLastOne) {
    ASSERT_TRUE(canvas.newCanvas(64, 100));  // six whole bands and four rows
    paintNoise(canvas.surface, 5);
    RecoveryWriter writer;
    writer.start(canvas.surface);
    ASSERT_EQ(writer.finish(), true);
    const std::string first = readFile(kRecoveryFile);

    const int changedRow = 4 * RecoveryWriter::kBandRows + 6;
    SDL_Rect dot{9, static_cast<Sint16>(changedRow), 1, 1};
    SDL_FillRect(canvas.surface, &dot, SDL_MapRGB(canvas.surface->format, 255, 0, 255));
    writer.start(canvas.surface);
    ASSERT_EQ(writer.finish(), true);
    const std::string second = readFile(kRecoveryFile);
    size_t same = 0;
    while (same < first.size() && same < second.size() && first[same] == second[same]) ++same;
    EXPECT_GT(same, first.size() * 4 / 7) << "the bands before the change were not taken as they stand";
    EXPECT_LT(same, second.size());
    Canvas loaded;
    ASSERT_TRUE(loaded.newCanvas(1, 1));
    EXPECT_EQ(loadRecoveryCopy(loaded), std::nullopt);
    EXPECT_EQ(pixelsOf(loaded.surface), pixelsOf(canvas.surface));

    struct stat before;
    ASSERT_EQ(stat(kRecoveryFile, &before), 0);
    writer.start(canvas.surface);
    EXPECT_EQ(writer.finish(), true);
    struct stat after;
    ASSERT_EQ(stat(kRecoveryFile, &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "an unchanged picture is not written again";

    // Whatever changes, the copy in place is read back whole: the last
    // band, a band after the copy was discarded, a new size.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) writer.discard();
        if (round == 2) {
            ASSERT_TRUE(canvas.newCanvas(64, 33));
        }
        paintNoise(canvas.surface, 11 + round);
        SDL_Rect last{0, static_cast<Sint16>(canvas.height() - 1), 64, 1};
        SDL_FillRect(canvas.surface, &last, SDL_MapRGB(canvas.surface->format, 0, 255, 0));
        writer.start(canvas.surface);
        ASSERT_EQ(writer.finish(), true);
        EXPECT_EQ(loadRecoveryCopy(loaded), std::nullopt);
        EXPECT_EQ(pixelsOf(loaded.surface), pixelsOf(canvas.surface));
    }
}

// A change to nothing but a row's last pixel reaches the next copy whatever
// the width: the bytes after a row's last whole 8-byte word (all of them on
// a narrow picture) count in the band's hash, and so do the last row of a
// whole band and the last row of the picture.
TEST_F(Recovery, AChangeToARowsLastPixelReachesTheNextCopyAtOddWidths) {
    for (int width : {37, 1, 3, 5}) {
        SCOPED_TRACE(width);
        const int height = RecoveryWriter::kBandRows + 4;
        ASSERT_TRUE(canvas.newCanvas(width, height));
        ASSERT_EQ(canvas.surface->format->BytesPerPixel, 2);
        paintNoise(canvas.surface, 17 + width);
        RecoveryWriter writer;
        writer.start(canvas.surface);
        ASSERT_EQ(writer.finish(), true);
        for (int y : {RecoveryWriter::kBandRows - 1, height - 1}) {
            SCOPED_TRACE(y);
            const uint32_t was = readRawPixel(canvas.surface, width - 1, y);
            writeRawPixel(canvas.surface, width - 1, y, ~was & 0xFFFF);
            writer.start(canvas.surface);
            ASSERT_EQ(writer.finish(), true);
            Canvas loaded;
            ASSERT_TRUE(loaded.newCanvas(1, 1));
            ASSERT_EQ(loadRecoveryCopy(loaded), std::nullopt);
            EXPECT_EQ(readRawPixel(loaded.surface, width - 1, y), ~was & 0xFFFF);
            EXPECT_EQ(pixelsOf(loaded.surface), pixelsOf(canvas.surface));
        }
        writer.discard();
    }
}

// A file in the way of save/: no write succeeds, nothing is left. A missing
// save/ is made.
TEST_F(Recovery, WritesFailWithAFileInTheWayOfTheFolder) {
    fs::remove_all("save");
    writeFile("save", "a file in the way");
    RecoveryWriter writer;
    EXPECT_FALSE(writer.writeNow(canvas.surface));
    writer.start(canvas.surface);
    EXPECT_EQ(writer.finish(), false);
    fs::remove("save");
    EXPECT_TRUE(writer.writeNow(canvas.surface));
    EXPECT_EQ(saveFolder(), std::set<std::string>{"recovery.png"});
}

TEST_F(Recovery, ACopyThatIsNoPictureOrNoFileLeavesTheCanvasAlone) {
    const std::vector<uint16_t> painted = pixelsOf(canvas.surface);
    EXPECT_FALSE(recoveryCopyExists());
    EXPECT_NE(loadRecoveryCopy(canvas), std::nullopt);

    writeFile(kRecoveryFile, "not a picture");
    EXPECT_NE(loadRecoveryCopy(canvas), std::nullopt);
    fs::remove(kRecoveryFile);

    // A FIFO would block a plain open until a writer came.
    ASSERT_EQ(mkfifo(kRecoveryFile, 0600), 0);
    EXPECT_TRUE(recoveryCopyExists());
    auto loading = std::async(std::launch::async, [&] { return loadRecoveryCopy(canvas); });
    if (loading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        writeFile(kRecoveryFile, "");  // lets the blocked open return
        FAIL() << "loading a FIFO blocked";
    }
    EXPECT_EQ(loading.get(), std::string("Couldn't open save/recovery.png"));
    EXPECT_EQ(pixelsOf(canvas.surface), painted);
}

}  // namespace
