// Image slots on a canvas of their own: file names, round trips, the view after loading, bad files, failed saves.
#include <gtest/gtest.h>

#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "imagefiles/png_writer.h"
#include "imagefiles/slots.h"
#include "paint/canvas.h"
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

std::vector<uint16_t> pixelsOf(const SDL_Surface* s) {
    std::vector<uint16_t> out;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        out.insert(out.end(), row, row + s->w);
    }
    return out;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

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
    EXPECT_EQ(slotFileName(0, false), "save/img_0.bmp");
    EXPECT_EQ(slotFileName(7, true), "save/img_7.png");
    EXPECT_EQ(slotFileName(7, false), "save/img_7.bmp");
    EXPECT_EQ(slotFileName(12, true), "save/img_12.png");
    EXPECT_EQ(slotFileName(12, false), "save/img_12.bmp");
}

TEST_F(Slots, RoundTripInBothFormatsReplacesTheSlotFile) {
    for (bool png : {true, false}) {
        SCOPED_TRACE(png ? "PNG" : "BMP");
        const std::string file = slotFileName(3, png);
        writeFile(file, "an older picture");
        ASSERT_TRUE(canvas.newCanvas(37, 23));  // odd width: padded rows
        fillNoise(canvas.surface, png ? 5 : 9);
        const std::vector<uint16_t> painted = pixelsOf(canvas.surface);

        EXPECT_EQ(saveSlot(canvas, 3, png), "Image saved in " + quoted(file));
        EXPECT_EQ(pixelsOf(canvas.surface), painted) << "saving changes nothing";
        EXPECT_EQ(readFile(file).substr(0, 2), png ? "\x89P" : "BM");
        EXPECT_EQ(folderEntries("save").count(file.substr(5)), 1u);

        ASSERT_TRUE(canvas.newCanvas(320, 240));
        canvas.zoom = 2.5;
        EXPECT_EQ(loadSlot(canvas, 3, png), "Image " + quoted(file) + " loaded.");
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
        EXPECT_EQ(loadSlot(canvas, 0, false, &previous), "Image \"save/img_0.bmp\" loaded.");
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
        const std::string shown = loadSlot(canvas, 0, true);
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
        _exit(saveSlot(canvas, 0, png) == expected ? 0 : 1);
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
        const std::string file = slotFileName(0, png);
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
        EXPECT_EQ(saveSlot(canvas, 0, png), failure);
        EXPECT_TRUE(fs::is_directory(file));
        EXPECT_EQ(folderEntries("save"), std::set<std::string>{file.substr(5)});
        fs::remove(file);

        // No save/ folder: nothing is created.
        fs::rename("save", "elsewhere");
        EXPECT_EQ(saveSlot(canvas, 0, png), failure);
        EXPECT_FALSE(fs::exists("save"));
        fs::rename("elsewhere", "save");
        EXPECT_EQ(pixelsOf(canvas.surface), painted);
    }
}

}  // namespace
