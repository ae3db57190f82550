// Image slots: file names, round trips in both formats, the picker's colours in saved files, transparent and 16-bit pictures from other programs, the view after loading, bad files, names that are not files, failed saves, saves through links, into locked and missing folders.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <png.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/bytes.h"
#include "engine/drawing.h"
#include "imagefiles/picture_makers.h"
#include "imagefiles/png_writer.h"
#include "engine/format.h"
#include "imagefiles/slots.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "support/app_harness.h"
#include "support/child_process.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> folderEntries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Fills the canvas with 16-bit noise: every value is a colour of the
// canvas format, so a lossless round trip gives the same words back.
void fillNoise(SDL_Surface* s, uint32_t seed) {
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            seed = seed * 1103515245u + 12345u;
            row[x] = static_cast<uint16_t>(seed >> 12);
        }
    }
}

PictureFormat formatOf(bool png) { return png ? PictureFormat::Png : PictureFormat::Bmp; }

void putLE(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 4x2 picture of palette indices, entry 0 being the transparent one.
const uint8_t kIndices[8] = {0, 1, 2, 3, 3, 2, 1, 0};
const SDL_Color kColours[4] = {{0, 0, 255, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}, {10, 200, 30, 0}};

// The picture as a PNG written by libpng's own writer: a palette with a tRNS
// chunk (alpha per entry), or 8-bit RGBA.
void writeKeyedPng(const std::string& file, const uint8_t alpha[4], bool rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 2;
    std::vector<uint8_t> map;
    for (int i = 0; i < 4; ++i)
        map.insert(map.end(), {kColours[i].r, kColours[i].g, kColours[i].b, alpha[i]});
    if (rgba) {
        std::vector<uint8_t> pixels;
        for (uint8_t i : kIndices) pixels.insert(pixels.end(), map.begin() + 4 * i, map.begin() + 4 * i + 4);
        image.format = PNG_FORMAT_RGBA;
        ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr));
    } else {
        image.format = PNG_FORMAT_RGBA_COLORMAP;
        image.colormap_entries = 4;
        ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, kIndices, 0, map.data()));
    }
}

// The picture as a GIF whose palette entry 0 is transparent. The image data
// restarts the code table before every pixel, so each code is a literal.
std::string keyedGif() {
    std::string out = "GIF89a";
    putLE(out, 4, 2);
    putLE(out, 2, 2);
    out += std::string("\x81\x00\x00", 3);  // a 4-entry global palette
    for (const SDL_Color& c : kColours) out += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
    out += std::string("\x21\xF9\x04\x01\x00\x00\x00\x00", 8);  // transparent index 0
    out += '\x2C';
    putLE(out, 0, 4);
    putLE(out, 4, 2);
    putLE(out, 2, 2);
    out += '\x00';
    out += '\x02';  // 2-bit pixels: 3-bit codes, 4 = clear, 5 = end
    std::string data;
    uint32_t bits = 0;
    int count = 0;
    auto code = [&](uint32_t c) {
        bits |= c << count;
        count += 3;
        while (count >= 8) {
            data += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    for (uint8_t i : kIndices) {
        code(4);
        code(i);
    }
    code(5);
    if (count > 0) data += static_cast<char>(bits & 0xFF);
    out += static_cast<char>(data.size());
    out += data;
    out += '\x00';
    out += '\x3B';
    return out;
}

// A 16-bit BMP as other programs write them: 5-5-5 without masks, or the
// masks given (compression type 3), rows bottom-up padded to 4 bytes.
std::string sixteenBitBmp(const std::vector<uint16_t>& row, bool withMasks,
                          uint32_t r = 0xF800, uint32_t g = 0x07E0, uint32_t b = 0x001F) {
    const int width = static_cast<int>(row.size());
    const int rowBytes = (width * 2 + 3) & ~3;
    const uint32_t offset = 14 + 40 + (withMasks ? 12 : 0);
    std::string out = "BM";
    putLE(out, offset + rowBytes, 4);
    putLE(out, 0, 4);
    putLE(out, offset, 4);
    putLE(out, 40, 4);
    putLE(out, width, 4);
    putLE(out, 1, 4);
    putLE(out, 1, 2);
    putLE(out, 16, 2);
    putLE(out, withMasks ? 3 : 0, 4);
    putLE(out, rowBytes, 4);
    putLE(out, 2835, 4);
    putLE(out, 2835, 4);
    putLE(out, 0, 4);
    putLE(out, 0, 4);
    if (withMasks) {
        putLE(out, r, 4);
        putLE(out, g, 4);
        putLE(out, b, 4);
    }
    for (uint16_t v : row) putLE(out, v, 2);
    out.resize(offset + rowBytes, '\0');
    return out;
}

// A colour as the picker reports it after painting it on the canvas.
SDL_Color onCanvas(const SDL_Surface* canvas, SDL_Color c) {
    SDL_Color read{0, 0, 0, 0};
    SDL_GetRGB(SDL_MapRGB(canvas->format, c.r, c.g, c.b), canvas->format, &read.r, &read.g, &read.b);
    return read;
}

::testing::AssertionResult sameRgb(SDL_Color a, SDL_Color b) {
    if (a.r == b.r && a.g == b.g && a.b == b.b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(a.r) << "," << int(a.g) << "," << int(a.b)
                                         << ") != (" << int(b.r) << "," << int(b.g) << ","
                                         << int(b.b) << ")";
}

// A 320x240x16 dummy video mode, so that canvases get the screen's pixel
// format, and a working folder holding save/.
class Slots : public ::testing::Test {
protected:
    void SetUp() override {
        useHeadlessDrivers();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        ASSERT_NE(SDL_SetVideoMode(320, 240, 16, SDL_SWSURFACE), nullptr);
        fs::create_directory(dir.file("save"));
        cd = std::make_unique<ScopedChdir>(dir.path());
        ASSERT_TRUE(canvas.newCanvas(320, 240));
    }
    void TearDown() override {
        canvas.release();
        cd.reset();
        SDL_Quit();
    }

    TempDir dir;
    std::unique_ptr<ScopedChdir> cd;
    Canvas canvas;
};

TEST(SlotNames, FileNames) {
    EXPECT_EQ(slotFileName(0, formatOf(false)), "save/img_0.bmp");
    EXPECT_EQ(slotFileName(7, formatOf(true)), "save/img_7.png");
    EXPECT_EQ(slotFileName(7, formatOf(false)), "save/img_7.bmp");
    EXPECT_EQ(slotFileName(12, formatOf(true)), "save/img_12.png");
    EXPECT_EQ(slotFileName(12, formatOf(false)), "save/img_12.bmp");
}

TEST_F(Slots, RoundTripInBothFormatsReplacesTheSlotFile) {
    for (bool png : {true, false}) {
        SCOPED_TRACE(png ? "PNG" : "BMP");
        const std::string file = slotFileName(3, formatOf(png));
        writeFile(file, "an older picture");
        ASSERT_TRUE(canvas.newCanvas(37, 23));  // odd width: padded rows
        fillNoise(canvas.surface, png ? 5 : 9);
        const std::vector<uint16_t> painted = pixelsOf(canvas.surface);

        const SlotOutcome saved = saveSlot(canvas, 3, formatOf(png));
        EXPECT_TRUE(saved.saved);
        EXPECT_EQ(saved.message, "Image saved in " + quoted(file));
        EXPECT_EQ(pixelsOf(canvas.surface), painted) << "saving changes nothing";
        EXPECT_EQ(readFile(file).substr(0, 2), png ? "\x89P" : "BM");
        EXPECT_EQ(folderEntries("save").count(file.substr(5)), 1u);

        ASSERT_TRUE(canvas.newCanvas(320, 240));
        canvas.zoom = 2.5;
        EXPECT_EQ(loadSlot(canvas, 3, formatOf(png)), "Image " + quoted(file) + " loaded.");
        ASSERT_EQ(canvas.width(), 37);
        ASSERT_EQ(canvas.height(), 23);
        EXPECT_EQ(pixelsOf(canvas.surface), painted);
        EXPECT_EQ(canvas.zoom, 1.0);
    }
    EXPECT_EQ(folderEntries("save"), (std::set<std::string>{"img_3.png", "img_3.bmp"}));
}

// The picture before a load is handed back, for the undo history to keep.
TEST_F(Slots, LoadingRecentresAndHandsBackThePictureBefore) {
    const std::array<int, 4> cases[] = {{100, 50, -110, -95}, {1, 1, -160, -120}};
    for (auto [w, hgt, sx, sy] : cases) {
        SDL_Surface* picture = SDL_CreateRGBSurface(0, w, hgt, 24, 0xFF, 0xFF00, 0xFF0000, 0);
        ASSERT_NE(picture, nullptr);
        SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 255, 0, 0));
        ASSERT_EQ(SDL_SaveBMP(picture, "save/img_0.bmp"), 0);
        SDL_FreeSurface(picture);
        canvas.zoom = 2.5;
        SDL_Surface* before = canvas.surface;
        SDL_Surface* previous = nullptr;
        EXPECT_EQ(loadSlot(canvas, 0, formatOf(false), &previous), "Image \"save/img_0.bmp\" loaded.");
        EXPECT_EQ(previous, before);
        if (previous != nullptr) SDL_FreeSurface(previous);
        EXPECT_EQ(canvas.width(), w);
        EXPECT_EQ(canvas.height(), hgt);
        EXPECT_EQ(canvas.scrollX, sx);
        EXPECT_EQ(canvas.scrollY, sy);
        EXPECT_EQ(canvas.zoom, 1.0);
        EXPECT_EQ(surfacePixel(canvas.surface, 0, 0).r, 255);
    }
}

TEST_F(Slots, BadSlotFilesChangeNothing) {
    const std::string file = "save/img_0.png";

    // A valid PNG to cut short, and one wider than any canvas may be.
    std::vector<unsigned char> row(4097 * 3, 0x40);
    unsigned char* rows[1] = {row.data()};
    ASSERT_EQ(writePNG("wide.png", rows, 4097, 1, PNG_COLOR_TYPE_RGB, 8), 0);
    std::vector<unsigned char> tall(3 * 64 * 64, 0x80);
    std::vector<unsigned char*> tallRows;
    for (int y = 0; y < 64; ++y) tallRows.push_back(tall.data() + y * 64 * 3);
    ASSERT_EQ(writePNG("whole.png", tallRows.data(), 64, 64, PNG_COLOR_TYPE_RGB, 8), 0);
    const std::string whole = readFile("whole.png");

    struct Case {
        const char* what;
        bool exists;
        std::string contents;
        std::string message;  // empty: SDL's own text
    };
    const Case cases[] = {
        {"missing", false, "", ""},
        {"empty", true, "", ""},
        {"text", true, "this is not a picture\n", ""},
        {"truncated", true, whole.substr(0, whole.size() / 2), ""},
        {"too large", true, readFile("wide.png"),
         "Can't load the image \"save/img_0.png\": larger than 4096x4096 pixels."},
        {"header claiming 16000x16000", true, makers::png(16000, 16000).substr(0, 33),
         "Can't load the image \"save/img_0.png\": larger than 4096x4096 pixels."},
    };
    fillNoise(canvas.surface, 3);
    const std::vector<uint16_t> before = pixelsOf(canvas.surface);
    SDL_Surface* surface = canvas.surface;
    canvas.zoom = 2.0;
    canvas.scrollX = 5;
    canvas.scrollY = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file);
        if (c.exists) writeFile(file, c.contents);
        const std::string shown = loadSlot(canvas, 0, formatOf(true));
        if (c.message.empty()) {
            EXPECT_FALSE(shown.empty());
            EXPECT_EQ(shown, SDL_GetError());
        } else {
            EXPECT_EQ(shown, c.message);
        }
        EXPECT_EQ(canvas.surface, surface);
        EXPECT_EQ(pixelsOf(canvas.surface), before);
        EXPECT_EQ(canvas.zoom, 2.0);
        EXPECT_EQ(canvas.scrollX, 5);
        EXPECT_EQ(canvas.scrollY, 6);
        EXPECT_EQ(readFile(file), c.contents) << "the slot file is only read";
    }
}

// Saves in a child process whose files may not grow past limit bytes; true
// when the child showed the expected message.
bool saveInChild(const Canvas& canvas, bool png, rlim_t limit, const std::string& expected) {
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
        _exit(saveSlot(canvas, 0, formatOf(png)).message == expected ? 0 : 1);
    }
    int status = -1;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST_F(Slots, FailedSavesKeepTheOldSlotFile) {
    fillNoise(canvas.surface, 11);
    const std::vector<uint16_t> painted = pixelsOf(canvas.surface);
    for (bool png : {true, false}) {
        SCOPED_TRACE(png ? "PNG" : "BMP");
        const std::string file = slotFileName(0, formatOf(png));
        const std::string failure =
            std::string(png ? "Can't save the PNG image " : "Can't save the BMP image ") +
            quoted(file);

        // A full medium: the old file stays whole, no partial file is left.
        writeFile(file, "the picture saved before");
        EXPECT_TRUE(saveInChild(canvas, png, 1000, failure));
        EXPECT_EQ(readFile(file), "the picture saved before");
        EXPECT_EQ(folderEntries("save"), std::set<std::string>{file.substr(5)});
        fs::remove(file);

        // The slot's name taken by a folder.
        fs::create_directory(file);
        const SlotOutcome outcome = saveSlot(canvas, 0, formatOf(png));
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(outcome.message, failure);
        EXPECT_TRUE(fs::is_directory(file));
        EXPECT_EQ(folderEntries("save"), std::set<std::string>{file.substr(5)});
        fs::remove(file);

        EXPECT_EQ(pixelsOf(canvas.surface), painted);
    }
}

// A FIFO would block the open for good; a device or a folder is no picture.
// Each load runs in a child with a deadline.
TEST_F(Slots, SlotNamesThatAreNotFilesFailAtOnce) {
    const std::string file = "save/img_0.png";
    fillNoise(canvas.surface, 4);
    const std::vector<uint16_t> before = pixelsOf(canvas.surface);
    const std::pair<const char*, std::function<void()>> kinds[] = {
        {"FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
        {"folder", [&] { fs::create_directory(file); }},
        {"link to a device", [&] { fs::create_symlink("/dev/zero", file); }},
    };
    for (const auto& [what, make] : kinds) {
        SCOPED_TRACE(what);
        fs::remove(file);
        make();
        const ChildOutcome load = runInChild(
            [&] {
                return loadSlot(canvas, 0, formatOf(true)) == "Couldn't open " + file &&
                               pixelsOf(canvas.surface) == before
                           ? 0
                           : 1;
            },
            30);
        EXPECT_TRUE(load.ended);
        EXPECT_EQ(load.status, 0);
        // Saving leaves what is not a file in place.
        const ChildOutcome save = runInChild(
            [&] {
                return saveSlot(canvas, 0, formatOf(true)).message == "Can't save the PNG image " + quoted(file) ? 0 : 1;
            },
            30);
        EXPECT_TRUE(save.ended);
        EXPECT_EQ(save.status, 0);
        EXPECT_FALSE(fs::is_regular_file(file));
    }
    fs::remove(file);
    EXPECT_EQ(folderEntries("save"), std::set<std::string>{});
}

// A slot file that is a symbolic link is saved over the file it leads to,
// even one that does not exist yet; the link stays and no temporary file
// is left beside either.
TEST_F(Slots, LinkedSlotFilesAreSavedThrough) {
    fs::create_directory("pictures");
    writeFile("pictures/mine.png", "an older picture");
    fs::create_symlink("../pictures/mine.png", "save/img_0.png");
    fs::create_symlink("../pictures/new.bmp", "save/img_0.bmp");
    fillNoise(canvas.surface, 21);
    const std::vector<uint16_t> painted = pixelsOf(canvas.surface);
    for (bool png : {true, false}) {
        SCOPED_TRACE(png ? "PNG" : "BMP");
        const std::string file = slotFileName(0, formatOf(png));
        EXPECT_EQ(saveSlot(canvas, 0, formatOf(png)).message, "Image saved in " + quoted(file));
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_EQ(readFile(png ? "pictures/mine.png" : "pictures/new.bmp").substr(0, 2),
                  png ? "\x89P" : "BM");
        ASSERT_TRUE(canvas.newCanvas(8, 8));
        loadSlot(canvas, 0, formatOf(png));
        EXPECT_EQ(pixelsOf(canvas.surface), painted);
    }
    EXPECT_EQ(folderEntries("pictures"), (std::set<std::string>{"mine.png", "new.bmp"}));
    EXPECT_EQ(folderEntries("save"), (std::set<std::string>{"img_0.png", "img_0.bmp"}));
}

// A folder that refuses new files: a slot file that may be written is
// written in place, one that does not exist cannot be made. Root writes
// anywhere, so the saves run in a child that drops to an unprivileged user.
TEST_F(Slots, LockedFolderWithAWritableSlotFileIsWrittenInPlace) {
    writeFile("save/img_0.png", "the picture saved before");
    chmod("save/img_0.png", 0666);
    chmod("save", 0555);
    chmod(dir.path().c_str(), 0755);
    fillNoise(canvas.surface, 8);
    const ChildOutcome outcome = runInChild(
        [&] {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 4;
            if (access("save", W_OK) == 0) return 5;  // the refusal must be real
            if (saveSlot(canvas, 1, formatOf(true)).message != "Can't save the PNG image \"save/img_1.png\"") return 6;
            return saveSlot(canvas, 0, formatOf(true)).message == "Image saved in \"save/img_0.png\"" ? 0 : 7;
        },
        60);
    chmod("save", 0755);
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(readFile("save/img_0.png").substr(0, 2), "\x89P");
    EXPECT_EQ(folderEntries("save"), std::set<std::string>{"img_0.png"});
}

// A save in place (the folder takes no new file) onto a disk without room
// for the new file: the reservation fails before anything is written, so
// the old slot file stays whole. Two disks: a file size limit (any
// machine) and a nearly full tmpfs of its own, mounted in a mount namespace
// of the child's where the machine lets root do that.
TEST_F(Slots, InPlaceSavesOntoAFullDiskKeepTheOldFile) {
    fillNoise(canvas.surface, 12);
    // Drops to an unprivileged user (root writes anywhere) and saves; 0
    // when the message was the one expected and the folder refused new files.
    auto saveLocked = [&](bool png, const std::string& expected) {
        const ChildOutcome saved = runInChild(
            [&] {
                if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 4;
                if (access("save", W_OK) == 0) return 5;
                return saveSlot(canvas, 0, formatOf(png)).message == expected ? 0 : 6;
            },
            60);
        return saved.ended ? saved.status : -1;
    };
    auto failure = [](bool png, const char* reason) {
        return std::string("Can't save the ") + (png ? "PNG" : "BMP") + " image " +
               quoted(slotFileName(0, formatOf(png))) + reason;
    };

    // A file size limit below the new file's size.
    chmod(dir.path().c_str(), 0755);
    for (bool png : {true, false}) {
        SCOPED_TRACE(png ? "PNG, size limit" : "BMP, size limit");
        const std::string file = slotFileName(0, formatOf(png));
        writeFile(file, "the picture saved before");
        chmod(file.c_str(), 0666);
        chmod("save", 0555);
        const ChildOutcome limited = runInChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            rlimit r{1000, 1000};
            setrlimit(RLIMIT_FSIZE, &r);
            return saveLocked(png, failure(png, ""));
        });
        chmod("save", 0755);
        EXPECT_TRUE(limited.ended);
        EXPECT_EQ(limited.status, 0);
        EXPECT_TRUE(readFile(file) == "the picture saved before");
        fs::remove(file);
    }

    // A tmpfs of 512 KiB with a real slot file of 30 KB and a filler that
    // leaves less room than the 230 KB of the new BMP or the bound of the
    // PNG; then, the filler gone, the same saves succeed in place.
    const ChildOutcome onTmpfs = runInChild([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return 77;
        fs::create_directory("disk");
        if (mount("tmpfs", "disk", "tmpfs", 0, "size=512k,mode=0755") != 0) return 77;
        if (chdir("disk") != 0 || mkdir("save", 0755) != 0) return 10;
        Canvas small;
        if (!small.newCanvas(100, 100)) return 11;
        fillNoise(small.surface, 3);
        for (bool png : {true, false}) {
            const std::string file = slotFileName(0, formatOf(png));
            if (!saveSlot(small, 0, formatOf(png)).saved) return 12;
            chmod(file.c_str(), 0666);
            const std::string before = readFile(file);
            writeFile("filler", std::string(512 * 1024 - 30 * 1024 - before.size(), 'x'));
            chmod("save", 0555);
            if (saveLocked(png, failure(png, ": the disk is full.")) != 0) return 13;
            if (readFile(file) != before) return 14;
            fs::remove("filler");
            const int status = saveLocked(png, "Image saved in " + quoted(file));
            chmod("save", 0755);
            if (status != 0) return 15;
            if (fs::file_size(file) <= before.size()) return 16;
            if (!small.newCanvas(1, 1) || loadSlot(small, 0, formatOf(png)) != "Image " + quoted(file) + " loaded.")
                return 17;
            if (pixelsOf(small.surface) != pixelsOf(canvas.surface)) return 18;
            fs::remove(file);
            small.newCanvas(100, 100);
            fillNoise(small.surface, 3);
        }
        return 0;
    });
    EXPECT_TRUE(onTmpfs.ended);
    if (onTmpfs.status == 77) GTEST_SKIP() << "no tmpfs of our own here (mount namespaces need root)";
    EXPECT_EQ(onTmpfs.status, 0);
}

#ifndef __SANITIZE_ADDRESS__
// Saving needs little memory beyond the picture (its rows are streamed);
// where even that cannot be had, the message says so. The address checker
// cannot run under an address-space limit.
TEST_F(Slots, SavesWithoutMemorySaySo) {
    fillNoise(canvas.surface, 13);
    for (bool png : {true, false}) {
        SCOPED_TRACE(png ? "PNG" : "BMP");
        const std::string file = slotFileName(0, formatOf(png));
        writeFile(file, "the picture saved before");
        const ChildOutcome outcome = runInChild([&] {
            // No address space beyond what the process has, whose free
            // memory is then taken but for 96 KiB set aside first: enough
            // for small allocations, too little for any buffer or table of
            // a save. (How much the process has free at the limit depends
            // on the libraries: none at all over SDL 2.)
            std::vector<void*> held;
            held.reserve(1 << 16);
            void* aside = std::malloc(96 * 1024);
            std::string status = readFile("/proc/self/status");
            const size_t at = status.find("VmSize:");
            if (aside == nullptr || at == std::string::npos) return 2;
            const rlim_t limit = std::stoull(status.substr(at + 7)) * 1024;
            rlimit r{limit, limit};
            if (setrlimit(RLIMIT_AS, &r) != 0) return 3;
            while (held.size() < held.capacity())
                if (void* p = std::malloc(32 * 1024)) held.push_back(p);
                else break;
            if (held.size() == held.capacity()) return 4;  // the limit did not hold
            std::free(aside);
            return saveSlot(canvas, 0, formatOf(png)).message ==
                           std::string("Can't save the ") + (png ? "PNG" : "BMP") + " image " +
                               quoted(file) + ": not enough memory."
                       ? 0
                       : 1;
        });
        EXPECT_TRUE(outcome.ended);
        // An emulator (qemu's user mode) keeps the guest's memory in space
        // it set aside at start: the limit does not hold there.
        if (outcome.status == 4) GTEST_SKIP() << "no address-space limit holds here";
        EXPECT_EQ(outcome.status, 0);
        EXPECT_TRUE(readFile(file) == "the picture saved before");
        EXPECT_EQ(folderEntries("save"), std::set<std::string>{file.substr(5)});
        fs::remove(file);
    }
}
#endif

// A picture of at most 256 colours is saved as a palette PNG of the fewest
// bits a pixel that hold its colours, above that as 8-bit RGB; libpng reads
// the picker's colours from either, and loading gives the canvas back.
TEST_F(Slots, FewColoursAreSavedWithAPaletteAndLoadBackExactly) {
    struct Case {
        int colours;
        int colourType;
        int bitDepth;
    };
    const Case cases[] = {
        {1, PNG_COLOR_TYPE_PALETTE, 1},  {2, PNG_COLOR_TYPE_PALETTE, 1},
        {3, PNG_COLOR_TYPE_PALETTE, 2},  {16, PNG_COLOR_TYPE_PALETTE, 4},
        {17, PNG_COLOR_TYPE_PALETTE, 8}, {256, PNG_COLOR_TYPE_PALETTE, 8},
        {257, PNG_COLOR_TYPE_RGB, 8},    {5000, PNG_COLOR_TYPE_RGB, 8},
    };
    const std::string file = "save/img_0.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.colours) + " colours");
        // 37 wide: rows end inside a byte at every depth below 8.
        ASSERT_TRUE(canvas.newCanvas(37, 140));
        SDL_Surface* picture = canvas.surface;
        for (int y = 0; y < picture->h; ++y)
            for (int x = 0; x < picture->w; ++x)
                writeRawPixel(picture, x, y, uint32_t((x + y * 37) % c.colours) * 251u + 0xF800u);
        const std::vector<uint16_t> painted = pixelsOf(picture);
        ASSERT_EQ(saveSlot(canvas, 0, formatOf(true)).message, "Image saved in \"save/img_0.png\"");

        const std::string bytes = readFile(file);
        ASSERT_GT(bytes.size(), 33u);
        EXPECT_EQ(uint8_t(bytes[24]), c.bitDepth);
        EXPECT_EQ(uint8_t(bytes[25]), c.colourType);
        if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
            EXPECT_EQ(bytes.substr(37, 4), "PLTE");
            EXPECT_EQ(be32(reinterpret_cast<const unsigned char*>(bytes.data()) + 33), uint32_t(3 * c.colours));
        }
        png_image read{};
        read.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&read, file.c_str()));
        read.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(read));
        ASSERT_TRUE(png_image_finish_read(&read, nullptr, rgb.data(), 0, nullptr));
        int wrong = 0;
        for (int y = 0; y < picture->h; ++y)
            for (int x = 0; x < picture->w; ++x) {
                const uint8_t* p = rgb.data() + (y * picture->w + x) * 3;
                if (!sameRgb(SDL_Color{p[0], p[1], p[2], 0}, surfacePixel(picture, x, y)) && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0);

        ASSERT_TRUE(canvas.newCanvas(5, 5));
        ASSERT_EQ(loadSlot(canvas, 0, formatOf(true)), "Image \"save/img_0.png\" loaded.");
        EXPECT_EQ(pixelsOf(canvas.surface), painted);
    }
}

TEST_F(Slots, MissingSlotFolderIsMadeOnTheFirstSave) {
    fs::remove_all("save");
    EXPECT_EQ(saveSlot(canvas, 0, formatOf(false)).message, "Image saved in \"save/img_0.bmp\"");
    EXPECT_EQ(folderEntries("save"), std::set<std::string>{"img_0.bmp"});
}

// Every 16-bit canvas value, and the palette, saved in both formats and read
// back by readers other than ours (libpng's for PNG, SDL's for BMP): each
// channel is what the picker reports, white is (255, 255, 255), the BMP is
// 24-bit, and loading the file gives back the identical canvas.
TEST_F(Slots, SavedFilesHoldThePickerColoursAndLoadBackExactly) {
    ASSERT_TRUE(canvas.newCanvas(256, 257));
    SDL_Surface* picture = canvas.surface;
    ASSERT_EQ(picture->format->BytesPerPixel, 2);
    for (int v = 0; v < 65536; ++v) writeRawPixel(picture, v % 256, v / 256, static_cast<uint32_t>(v));
    const Palette palette = startPalette();
    for (size_t i = 0; i < palette.size(); ++i)
        writeRawPixel(picture, static_cast<int>(i), 256,
                      SDL_MapRGB(picture->format, palette[i].r, palette[i].g, palette[i].b));
    const std::vector<uint16_t> painted = pixelsOf(picture);

    for (bool png : {true, false}) {
        SCOPED_TRACE(png ? "PNG" : "BMP");
        const std::string file = slotFileName(0, formatOf(png));
        ASSERT_EQ(saveSlot(canvas, 0, formatOf(png)).message, "Image saved in " + quoted(file));

        // The file's pixels, r, g, b per pixel, row after row.
        std::vector<uint8_t> rgb;
        if (png) {
            png_image read{};
            read.version = PNG_IMAGE_VERSION;
            ASSERT_TRUE(png_image_begin_read_from_file(&read, file.c_str()));
            read.format = PNG_FORMAT_RGB;
            rgb.resize(PNG_IMAGE_SIZE(read));
            ASSERT_TRUE(png_image_finish_read(&read, nullptr, rgb.data(), 0, nullptr));
        } else {
            EXPECT_EQ(uint8_t(readFile(file)[28]), 24) << "bits per pixel";
            SDL_Surface* bmp = SDL_LoadBMP(file.c_str());
            ASSERT_NE(bmp, nullptr);
            ASSERT_EQ(bmp->format->BytesPerPixel, 3);
            for (int y = 0; y < bmp->h; ++y)
                for (int x = 0; x < bmp->w; ++x) {
                    Uint8 r, g, b;
                    SDL_GetRGB(readRawPixel(bmp, x, y), bmp->format, &r, &g, &b);
                    rgb.insert(rgb.end(), {r, g, b});
                }
            SDL_FreeSurface(bmp);
        }
        ASSERT_EQ(rgb.size(), size_t{256 * 257 * 3});
        auto filePixel = [&](int x, int y) {
            const uint8_t* p = rgb.data() + (y * 256 + x) * 3;
            return SDL_Color{p[0], p[1], p[2], 0};
        };
        int wrong = 0;
        for (int y = 0; y < 257; ++y)
            for (int x = 0; x < 256; ++x)
                if (!sameRgb(filePixel(x, y), surfacePixel(picture, x, y)) && ++wrong <= 3)
                    ADD_FAILURE() << x << "," << y << ": "
                                  << sameRgb(filePixel(x, y), surfacePixel(picture, x, y)).message();
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(sameRgb(filePixel(1, 256), SDL_Color{255, 255, 255, 0}));  // white
        EXPECT_TRUE(sameRgb(filePixel(5, 256), SDL_Color{255, 0, 0, 0}));      // red
        EXPECT_TRUE(sameRgb(filePixel(2, 256),
                            storedColour(picture->format, Uint8(palette[2].r),
                                         Uint8(palette[2].g), Uint8(palette[2].b))));  // grey

        ASSERT_TRUE(canvas.newCanvas(10, 10));
        ASSERT_EQ(loadSlot(canvas, 0, formatOf(png)), "Image " + quoted(file) + " loaded.");
        picture = canvas.surface;
        EXPECT_EQ(pixelsOf(picture), painted);
    }
}

// Pictures with a transparent colour or alpha load as plain pixels: no colour
// key or alpha stays on the canvas, a transparent pixel has the colour the
// file stores under it, the view shows it, and inverting twice gives the
// picture back.
TEST(SlotsInTheProgram, TransparentPicturesLoadAsPlainPixels) {
    AppHarness h;
    Application& app = h.app;
    const std::string file = "save/img_0.png";
    const uint8_t oneClear[4] = {0, 255, 255, 255};
    const uint8_t mixed[4] = {0, 128, 0, 255};
    struct Case {
        const char* what;
        std::function<void()> write;
        Uint32 loadedFlag;  // what IMG_Load leaves on the picture
    };
    const Case cases[] = {
        {"palette PNG, one transparent entry", [&] { writeKeyedPng(file, oneClear, false); },
         SDL_SRCCOLORKEY},
        {"palette PNG, several alpha entries", [&] { writeKeyedPng(file, mixed, false); },
         SDL_SRCALPHA},
        {"RGBA PNG", [&] { writeKeyedPng(file, mixed, true); }, SDL_SRCALPHA},
        {"GIF with a transparent index", [&] { writeFile(file, keyedGif()); }, SDL_SRCCOLORKEY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
        SDL_Surface* raw = IMG_Load(file.c_str());
        ASSERT_NE(raw, nullptr) << IMG_GetError();
        EXPECT_TRUE(raw->flags & c.loadedFlag) << "the file carries transparency";
        SDL_FreeSurface(raw);

        ASSERT_TRUE(app.document.canvas.newCanvas(320, 240));
        ASSERT_EQ(loadSlot(app.document.canvas, 0, formatOf(true)), "Image " + quoted(file) + " loaded.");
        SDL_Surface* canvas = app.document.canvas.surface;
        ASSERT_EQ(canvas->w, 4);
        EXPECT_EQ(canvas->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA), 0u);
        const std::vector<uint16_t> loaded = pixelsOf(canvas);
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(sameRgb(h.canvasPixel(i % 4, i / 4), onCanvas(canvas, kColours[kIndices[i]])))
                << "pixel " << i;

        // The transparent blue pixel (0, 0) shows blue at zoom 1 and 2.
        for (double zoom : {1.0, 2.0}) {
            app.document.canvas.zoom = zoom;
            app.document.canvas.scrollX = -100;
            app.document.canvas.scrollY = -100;
            h.pass();
            EXPECT_TRUE(sameRgb(h.screenPixel(100, 100), SDL_Color{0, 0, 255, 0})) << zoom;
        }
        ASSERT_TRUE(invertSurface(canvas));
        ASSERT_TRUE(invertSurface(canvas));
        EXPECT_EQ(pixelsOf(canvas), loaded);
    }
}

// 16-bit BMPs from other programs: 5-5-5 without masks and 5-6-5 with them
// load with full channels as the picker reports them (white stays white).
TEST_F(Slots, SixteenBitBmpsFromOtherProgramsLoad) {
    const std::string file = "save/img_0.bmp";
    const SDL_Color expected[] = {
        {255, 255, 255, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {0, 0, 0, 0}};
    struct Case {
        const char* what;
        std::string bmp;
    };
    const Case cases[] = {
        {"5-5-5", sixteenBitBmp({0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x0000}, false)},
        {"5-5-5 with masks",
         sixteenBitBmp({0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x0000}, true, 0x7C00, 0x03E0, 0x001F)},
        {"5-6-5", sixteenBitBmp({0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0000}, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file, c.bmp);
        ASSERT_EQ(loadSlot(canvas, 0, formatOf(false)), "Image " + quoted(file) + " loaded.");
        ASSERT_EQ(canvas.width(), 5);
        ASSERT_EQ(canvas.height(), 1);
        for (int x = 0; x < 5; ++x) EXPECT_TRUE(sameRgb(surfacePixel(canvas.surface, x, 0), expected[x])) << x;
    }
    // 5-6-5 words are the canvas's own: they arrive unchanged.
    EXPECT_EQ(pixelsOf(canvas.surface),
              (std::vector<uint16_t>{0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0000}));
}

}  // namespace
