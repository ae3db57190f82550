// Image slots on the real Application: file names, round trips in both
// formats, the view after loading, bad slot files, slot names that are not
// files, failed saves that must leave the old slot file whole, and saves
// through links, into locked folders and into a missing folder.
#include <gtest/gtest.h>

#include <png.h>
#include <signal.h>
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

#include "imagefiles/picture_makers.h"
#include "imagefiles/png_writer.h"
#include "imagefiles/slots.h"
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

TEST(Slots, FileNames) {
    EXPECT_EQ(slotFileName(0, false), "save/img_0.bmp");
    EXPECT_EQ(slotFileName(7, true), "save/img_7.png");
    EXPECT_EQ(slotFileName(7, false), "save/img_7.bmp");
    EXPECT_EQ(slotFileName(12, true), "save/img_12.png");
    EXPECT_EQ(slotFileName(12, false), "save/img_12.bmp");
}

TEST(Slots, RoundTripInBothFormatsReplacesTheSlotFile) {
    AppHarness h;
    Application& app = h.app;
    app.slotId = 3;
    for (bool png : {true, false}) {
        SCOPED_TRACE(png ? "PNG" : "BMP");
        app.pngFormat = png;
        const std::string file = slotFileName(3, png);
        writeFile(file, "an older picture");
        ASSERT_TRUE(app.canvas.newCanvas(37, 23));  // odd width: padded rows
        fillNoise(app.canvas.surface, png ? 5 : 9);
        const std::vector<uint16_t> painted = pixelsOf(app.canvas.surface);

        saveSlot(app);
        EXPECT_EQ(app.statusText, "Image saved in " + quoted(file));
        EXPECT_EQ(pixelsOf(app.canvas.surface), painted) << "saving changes nothing";
        EXPECT_EQ(readFile(file).substr(0, 2), png ? "\x89P" : "BM");
        EXPECT_EQ(folderEntries("save").count(file.substr(5)), 1u);

        ASSERT_TRUE(app.canvas.newCanvas(320, 240));
        app.canvas.zoom = 2.5;
        loadSlot(app);
        EXPECT_EQ(app.statusText, "Image " + quoted(file) + " loaded.");
        ASSERT_EQ(app.canvas.width(), 37);
        ASSERT_EQ(app.canvas.height(), 23);
        EXPECT_EQ(pixelsOf(app.canvas.surface), painted);
        EXPECT_EQ(app.canvas.zoom, 1.0);
    }
    EXPECT_EQ(folderEntries("save"), (std::set<std::string>{"img_3.png", "img_3.bmp"}));
}

TEST(Slots, LoadingRecentresAndTakesNoUndoCopy) {
    AppHarness h;
    Application& app = h.app;
    SDL_Surface* backup = app.canvas.backup;
    const std::array<int, 4> cases[] = {{100, 50, -110, -95}, {1, 1, -160, -120}};
    for (auto [w, hgt, sx, sy] : cases) {
        SDL_Surface* picture = SDL_CreateRGBSurface(0, w, hgt, 24, 0xFF, 0xFF00, 0xFF0000, 0);
        ASSERT_NE(picture, nullptr);
        SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 255, 0, 0));
        ASSERT_EQ(SDL_SaveBMP(picture, "save/img_0.bmp"), 0);
        SDL_FreeSurface(picture);
        app.canvas.zoom = 2.5;
        loadSlot(app);
        EXPECT_EQ(app.statusText, "Image \"save/img_0.bmp\" loaded.");
        EXPECT_EQ(app.canvas.width(), w);
        EXPECT_EQ(app.canvas.height(), hgt);
        EXPECT_EQ(app.canvas.scrollX, sx);
        EXPECT_EQ(app.canvas.scrollY, sy);
        EXPECT_EQ(app.canvas.zoom, 1.0);
        EXPECT_EQ(h.canvasPixel(0, 0).r, 255);
        EXPECT_EQ(app.canvas.backup, backup);
    }
}

TEST(Slots, BadSlotFilesChangeNothing) {
    AppHarness h;
    Application& app = h.app;
    app.pngFormat = true;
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
    fillNoise(app.canvas.surface, 3);
    const std::vector<uint16_t> before = pixelsOf(app.canvas.surface);
    SDL_Surface* surface = app.canvas.surface;
    app.canvas.zoom = 2.0;
    app.canvas.scrollX = 5;
    app.canvas.scrollY = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file);
        if (c.exists) writeFile(file, c.contents);
        loadSlot(app);
        if (c.message.empty()) {
            EXPECT_FALSE(app.statusText.empty());
            EXPECT_EQ(app.statusText, SDL_GetError());
        } else {
            EXPECT_EQ(app.statusText, c.message);
        }
        EXPECT_EQ(app.canvas.surface, surface);
        EXPECT_EQ(pixelsOf(app.canvas.surface), before);
        EXPECT_EQ(app.canvas.zoom, 2.0);
        EXPECT_EQ(app.canvas.scrollX, 5);
        EXPECT_EQ(app.canvas.scrollY, 6);
        EXPECT_EQ(readFile(file), c.contents) << "the slot file is only read";
    }
}

// Saves in a child process whose files may not grow past limit bytes; true
// when the child showed the expected message.
bool saveInChild(Application& app, rlim_t limit, const std::string& expected) {
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
        saveSlot(app);
        _exit(app.statusText == expected ? 0 : 1);
    }
    int status = -1;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST(Slots, FailedSavesKeepTheOldSlotFile) {
    AppHarness h;
    Application& app = h.app;
    fillNoise(app.canvas.surface, 11);
    const std::vector<uint16_t> painted = pixelsOf(app.canvas.surface);
    for (bool png : {true, false}) {
        SCOPED_TRACE(png ? "PNG" : "BMP");
        app.pngFormat = png;
        const std::string file = slotFileName(0, png);
        const std::string failure =
            std::string(png ? "Can't save the PNG image " : "Can't save the BMP image ") +
            quoted(file);

        // A full medium: the old file stays whole, no partial file is left.
        writeFile(file, "the picture saved before");
        EXPECT_TRUE(saveInChild(app, 1000, failure));
        EXPECT_EQ(readFile(file), "the picture saved before");
        EXPECT_EQ(folderEntries("save"), std::set<std::string>{file.substr(5)});
        fs::remove(file);

        // The slot's name taken by a folder.
        fs::create_directory(file);
        saveSlot(app);
        EXPECT_EQ(app.statusText, failure);
        EXPECT_TRUE(fs::is_directory(file));
        EXPECT_EQ(folderEntries("save"), std::set<std::string>{file.substr(5)});
        fs::remove(file);

        EXPECT_EQ(pixelsOf(app.canvas.surface), painted);
    }
}

// A FIFO would block the open for good; a device or a folder is no picture.
// Each load runs in a child with a deadline.
TEST(Slots, SlotNamesThatAreNotFilesFailAtOnce) {
    AppHarness h;
    Application& app = h.app;
    app.pngFormat = true;
    const std::string file = "save/img_0.png";
    fillNoise(app.canvas.surface, 4);
    const std::vector<uint16_t> before = pixelsOf(app.canvas.surface);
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
                loadSlot(app);
                return app.statusText == "Couldn't open " + file &&
                               pixelsOf(app.canvas.surface) == before
                           ? 0
                           : 1;
            },
            30);
        EXPECT_TRUE(load.ended);
        EXPECT_EQ(load.status, 0);
        // Saving leaves what is not a file in place.
        const ChildOutcome save = runInChild(
            [&] {
                saveSlot(app);
                return app.statusText == "Can't save the PNG image " + quoted(file) ? 0 : 1;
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
TEST(Slots, LinkedSlotFilesAreSavedThrough) {
    AppHarness h;
    Application& app = h.app;
    fs::create_directory("pictures");
    writeFile("pictures/mine.png", "an older picture");
    fs::create_symlink("../pictures/mine.png", "save/img_0.png");
    fs::create_symlink("../pictures/new.bmp", "save/img_0.bmp");
    fillNoise(app.canvas.surface, 21);
    const std::vector<uint16_t> painted = pixelsOf(app.canvas.surface);
    for (bool png : {true, false}) {
        SCOPED_TRACE(png ? "PNG" : "BMP");
        app.pngFormat = png;
        const std::string file = slotFileName(0, png);
        saveSlot(app);
        EXPECT_EQ(app.statusText, "Image saved in " + quoted(file));
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_EQ(readFile(png ? "pictures/mine.png" : "pictures/new.bmp").substr(0, 2),
                  png ? "\x89P" : "BM");
        ASSERT_TRUE(app.canvas.newCanvas(8, 8));
        loadSlot(app);
        EXPECT_EQ(pixelsOf(app.canvas.surface), painted);
    }
    EXPECT_EQ(folderEntries("pictures"), (std::set<std::string>{"mine.png", "new.bmp"}));
    EXPECT_EQ(folderEntries("save"), (std::set<std::string>{"img_0.png", "img_0.bmp"}));
}

// A folder that refuses new files: a slot file that may be written is
// written in place, one that does not exist cannot be made. Root writes
// anywhere, so the saves run in a child that drops to an unprivileged user.
TEST(Slots, LockedFolderWithAWritableSlotFileIsWrittenInPlace) {
    AppHarness h;
    Application& app = h.app;
    app.pngFormat = true;
    writeFile("save/img_0.png", "the picture saved before");
    chmod("save/img_0.png", 0666);
    chmod("save", 0555);
    chmod(h.dir.path().c_str(), 0755);
    fillNoise(app.canvas.surface, 8);
    const ChildOutcome outcome = runInChild(
        [&] {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 4;
            if (access("save", W_OK) == 0) return 5;  // the refusal must be real
            app.slotId = 1;
            saveSlot(app);
            if (app.statusText != "Can't save the PNG image \"save/img_1.png\"") return 6;
            app.slotId = 0;
            saveSlot(app);
            return app.statusText == "Image saved in \"save/img_0.png\"" ? 0 : 7;
        },
        60);
    chmod("save", 0755);
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(readFile("save/img_0.png").substr(0, 2), "\x89P");
    EXPECT_EQ(folderEntries("save"), std::set<std::string>{"img_0.png"});
}

TEST(Slots, MissingSlotFolderIsMadeOnTheFirstSave) {
    AppHarness h;
    Application& app = h.app;
    fs::remove_all("save");
    saveSlot(app);
    EXPECT_EQ(app.statusText, "Image saved in \"save/img_0.bmp\"");
    EXPECT_EQ(folderEntries("save"), std::set<std::string>{"img_0.bmp"});
}

}  // namespace
