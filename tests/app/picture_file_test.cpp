// The picture's own file: opening any picture file, saving back to it in its
// format, saving under a new dated name, the window's title, and what the
// quit confirmation and the status line say of unsaved changes.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <sys/resource.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "app/dialogs.h"
#include "app/document.h"
#include "app/key_map.h"
#include "app/window_title.h"
#include "app/toolbar.h"
#include "imagefiles/picture_makers.h"
#include "engine/drawing.h"
#include "imagefiles/slots.h"
#include "support/child_process.h"
#include "support/app_harness.h"
#include "support/test_support.h"

namespace {

// The date seam held at a fixed time, in UTC.
class FixedDate {
public:
    explicit FixedDate(std::time_t at) {
        setenv("TZ", "UTC", 1);
        tzset();
        clockseam::setWallSource([at] { return at; });
    }
    ~FixedDate() { clockseam::setWallSource(nullptr); }
};

// 2026-12-14 10:30:05 UTC.
constexpr std::time_t kDecember14 = 1797244205;

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

// A picture opened or saved as the gallery does it: the document's
// operation, its word on the status line.
bool openPicture(Application& app, const std::string& path) {
    const DocumentOutcome outcome = app.document.open(path);
    app.showOutcome(outcome);
    return outcome.done;
}
bool saveAsNew(Application& app, const std::string& folder) {
    const DocumentOutcome outcome = app.document.saveAsNew(folder);
    app.showOutcome(outcome);
    return outcome.done;
}

void paintAt(AppHarness& h, int x, int y) {
    h.clickAt(x, y);
    h.release();
}

}  // namespace

TEST(PictureFile, NewNamesComeFromTheDateAndStepPastTakenOnes) {
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 4;
    when.tm_hour = 9;
    when.tm_min = 3;
    when.tm_sec = 7;
    const struct {
        const char* folder;
        std::set<std::string> taken;
        const char* expected;
    } cases[] = {
        {"save/", {}, "save/picture-2026-01-04-090307.png"},
        {"/home/me/Pictures", {}, "/home/me/Pictures/picture-2026-01-04-090307.png"},
        {"", {}, "picture-2026-01-04-090307.png"},
        {"save/", {"save/picture-2026-01-04-090307.png"}, "save/picture-2026-01-04-090307-2.png"},
        {"save/",
         {"save/picture-2026-01-04-090307.png", "save/picture-2026-01-04-090307-2.png"},
         "save/picture-2026-01-04-090307-3.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(newPictureFile(c.folder, when,
                                 [&](const std::string& f) { return c.taken.count(f) != 0; }),
                  c.expected);
    }
}

TEST(PictureFile, TitleNamesTheFileAndMarksUnsavedChanges) {
    const struct {
        const char* file;
        bool unsaved;
        const char* expected;
    } cases[] = {
        {"", false, "Mirsel"},
        {"", true, "Mirsel"},
        {"/home/me/cat.png", false, "cat.png \u2014 Mirsel"},
        {"/home/me/cat.png", true, "cat.png* \u2014 Mirsel"},
        {"save/my picture.bmp", true, "my picture.bmp* \u2014 Mirsel"},
    };
    for (const auto& c : cases) EXPECT_EQ(windowTitle(c.file, c.unsaved), c.expected) << c.file;
}

TEST(PictureFile, FormatComesFromTheExtensionInAnyCase) {
    const struct {
        const char* path;
        std::optional<PictureFormat> format;
    } cases[] = {
        {"a.png", PictureFormat::Png}, {"dir/A.PNG", PictureFormat::Png},
        {"b.Bmp", PictureFormat::Bmp}, {"c.gif", std::nullopt},
        {"x.png/picture", std::nullopt}, {"png", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(pictureFormatFor(c.path), c.format) << c.path;
}

// Opened, painted on and saved with Ctrl+S, a PNG and a BMP are written back
// in their own format with the change; no slot file is written; the title
// follows.
TEST(PictureFile, CtrlSSavesBackToTheOpenedFileInItsFormat) {
    for (const char* name : {"pictures/cat.png", "pictures/dog.BMP"}) {
        SCOPED_TRACE(name);
        AppHarness h;
        const bool png = std::string(name).find(".png") != std::string::npos;
        std::filesystem::create_directories(h.dir.file("pictures"));
        writeFile(h.dir.file(name), png ? makers::png(40, 30) : makers::bmp(40, 30));
        const size_t steps = h.app.document.history.steps();
        ASSERT_TRUE(openPicture(h.app, name));
        const std::string shown = std::string(name).substr(9);
        EXPECT_EQ(h.app.status.text, "Image \"" + shown + "\" loaded.");
        EXPECT_EQ(h.app.document.history.steps(), steps + 1);
        EXPECT_EQ(h.app.document.canvas.surface->w, 40);
        EXPECT_EQ(h.app.document.folder(), "pictures/");
        h.pass();
        EXPECT_EQ(h.app.title.text, shown + " \u2014 Mirsel");

        // A small picture is shown in the middle of the view: paint there
        // and find the dot.
        paintAt(h, 160, 106);
        int px = -1, py = -1;
        for (int y = 0; y < 30 && px < 0; ++y)
            for (int x = 0; x < 40 && px < 0; ++x) {
                const SDL_Color c = h.canvasPixel(x, y);
                if (c.r + c.g + c.b != 0) px = x, py = y;
            }
        ASSERT_GE(px, 0) << "nothing painted";
        const SDL_Color painted = h.canvasPixel(px, py);
        EXPECT_TRUE(h.app.document.hasUnsavedChanges());
        EXPECT_EQ(h.app.title.text, shown + "* \u2014 Mirsel");

        h.pushKey(SDLK_s, true, KMOD_LCTRL);
        h.pass();
        EXPECT_EQ(h.app.status.text, "Image saved in \"" + shown + "\"");
        EXPECT_FALSE(h.app.document.hasUnsavedChanges());
        EXPECT_EQ(h.app.title.text, shown + " \u2014 Mirsel");
        const std::string bytes = readFile(h.dir.file(name));
        EXPECT_EQ(bytes.substr(0, png ? 4 : 2), png ? "\x89PNG" : "BM");
        SDL_Surface* saved = IMG_Load(h.dir.file(name).c_str());
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->w, 40);
        EXPECT_EQ(saved->h, 30);
        const SDL_Color back = surfacePixel(saved, px, py);
        EXPECT_EQ(storedColour(h.app.document.canvas.surface->format, back.r, back.g, back.b).r, painted.r);
        EXPECT_EQ(surfacePixel(saved, (px + 20) % 40, (py + 15) % 30).r, 0);
        SDL_FreeSurface(saved);
        EXPECT_FALSE(fileExists(h.dir.file("save/img_0.bmp")));
        EXPECT_FALSE(fileExists(h.dir.file("save/img_0.png")));
    }
}

// A file that cannot be read leaves the canvas, its history and its own
// file as they were, and the status line says why.
TEST(PictureFile, AnUnreadableFileChangesNothing) {
    AppHarness h;
    writeFile(h.dir.file("first.png"), makers::png(20, 10));
    ASSERT_TRUE(openPicture(h.app, "first.png"));
    writeFile(h.dir.file("huge.png"), makers::png(5000, 64).substr(0, 33));
    writeFile(h.dir.file("junk.png"), "not a picture");
    for (const char* bad : {"missing.png", "huge.png", "junk.png", "."}) {
        SCOPED_TRACE(bad);
        const size_t steps = h.app.document.history.steps();
        h.app.status.text.clear();
        EXPECT_FALSE(openPicture(h.app, bad));
        EXPECT_FALSE(h.app.status.text.empty());
        EXPECT_EQ(h.app.document.canvas.surface->w, 20);
        EXPECT_EQ(h.app.document.history.steps(), steps);
        EXPECT_EQ(h.app.document.file.path, "first.png");
    }
}

// Ctrl+Shift+S saves a PNG named from the date in save/ (the folder of no
// own file), then beside the own file; the new file becomes the own one.
TEST(PictureFile, CtrlShiftSSavesUnderANewDatedName) {
    AppHarness h;
    FixedDate date(kDecember14);
    paintAt(h, 10, 10);
    h.pushKey(SDLK_s, true, static_cast<SDLMod>(KMOD_LCTRL | KMOD_LSHIFT));
    h.pass();
    const std::string first = "save/picture-2026-12-14-103005.png";
    EXPECT_EQ(h.app.status.text, "Image saved in \"picture-2026-12-14-103005.png\"");
    EXPECT_EQ(readFile(h.dir.file(first)).substr(0, 4), "\x89PNG");
    EXPECT_EQ(h.app.document.file.path, first);
    EXPECT_FALSE(h.app.document.hasUnsavedChanges());
    EXPECT_FALSE(fileExists(h.dir.file("save/img_0.bmp")));

    std::filesystem::create_directories(h.dir.file("album"));
    writeFile(h.dir.file("album/old.bmp"), makers::bmp(8, 8));
    ASSERT_TRUE(openPicture(h.app, "album/old.bmp"));
    ASSERT_TRUE(saveAsNew(h.app, h.app.document.folder()));
    ASSERT_TRUE(saveAsNew(h.app, h.app.document.folder()));
    EXPECT_TRUE(fileExists(h.dir.file("album/picture-2026-12-14-103005.png")));
    EXPECT_EQ(h.app.document.file.path, "album/picture-2026-12-14-103005-2.png");
    EXPECT_EQ(h.app.document.file.format, PictureFormat::Png);
}

// A picture with changes in no file: the quit confirmation warns, and a new
// image, a slot load or an opened file that replaces it says Ctrl+Z brings
// it back, which it does. A slot's picture and a new image have no own file.
TEST(PictureFile, UnsavedChangesAreNeverReplacedWithoutAWord) {
    AppHarness h;
    h.pushKey(SDLK_ESCAPE);
    h.pass();
    ASSERT_TRUE(h.app.overlays.is(Overlay::QuitConfirm));
    EXPECT_EQ(std::get<QuitConfirmShown>(h.app.redraw.shown.overlay.what).unsaved, false)
        << "the blank first canvas loses nothing";
    h.app.overlays.close(Overlay::QuitConfirm);

    writeFile(h.dir.file("cat.png"), makers::png(40, 30));
    writeFile(h.dir.file("save/img_0.bmp"), makers::bmp(16, 16));
    const struct {
        const char* what;
        std::function<void()> replace;
        std::string message;
    } cases[] = {
        {"opened file", [&] { openPicture(h.app, "cat.png"); }, kReplacedUnsavedMessage},
        {"slot", [&] { loadFromSlot(h.app); },
         kReplacedUnsavedMessage},
        {"new image",
         [&] { h.app.overlays.open(Overlay::NewImageDialog); h.clickAt(105, 121); h.release(); },
         kReplacedUnsavedMessage},
    };
    int x = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        x += 10;
        paintAt(h, x, 40);
        const SDL_Color painted = h.canvasPixel(x, 40);
        ASSERT_NE(painted.r + painted.g + painted.b, 0);
        h.pushKey(SDLK_ESCAPE);
        h.pass();
        ASSERT_TRUE(h.app.overlays.is(Overlay::QuitConfirm));
        EXPECT_EQ(std::get<QuitConfirmShown>(h.app.redraw.shown.overlay.what).unsaved, true);
        h.app.overlays.close(Overlay::QuitConfirm);
        h.clock.advance(500);

        c.replace();
        EXPECT_EQ(h.app.status.text, c.message);
        EXPECT_EQ(h.app.document.file.path.empty(), std::string(c.what) != "opened file");
        h.pushKey(SDLK_z, true, KMOD_LCTRL);
        h.pass();
        EXPECT_EQ(h.canvasPixel(x, 40).r, painted.r);
        h.clock.advance(500);
    }
    // A new blank picture holds nothing to lose.
    h.app.overlays.open(Overlay::NewImageDialog);
    h.clickAt(105, 121);
    h.release();
    h.pushKey(SDLK_ESCAPE);
    h.pass();
    ASSERT_TRUE(h.app.overlays.is(Overlay::QuitConfirm));
    EXPECT_EQ(std::get<QuitConfirmShown>(h.app.redraw.shown.overlay.what).unsaved, false);
}

// Past a file-size limit (ulimit -f) a save fails as on a full disk: the
// program goes on, says so, and the slot file before is whole.
TEST(PictureFile, ASavePastTheFileSizeLimitFailsAndTheProgramGoesOn) {
    AppHarness h;
    const std::string old = makers::bmp(8, 8);
    writeFile(h.dir.file(slotFileName(0, PictureFormat::Bmp)), old);
    const ChildOutcome outcome = runInChild(
        [&] {
            const rlimit limit{4096, 4096};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
            // A 512x512 BMP is 768 KiB, far past the limit.
            if (!h.app.document.canvas.newCanvas(512, 512)) return 11;
            const DocumentOutcome saved = h.app.document.saveSlot(0, PictureFormat::Bmp);
            if (saved.done) return 12;
            if (saved.message.empty()) return 13;
            return readFile(h.dir.file(slotFileName(0, PictureFormat::Bmp))) == old ? 0 : 14;
        },
        30);
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, 0) << "-1: the program was ended by the limit's signal";
}

// Ctrl+S in the pass that lets a mouse stroke go saves the stroke whole, to
// where the button let go, and leaves nothing unsaved.
TEST(PictureFile, CtrlSWithAStrokesReleaseSavesTheWholeStroke) {
    AppHarness h;
    h.pushJoy(BTN_B, false);
    h.pass();
    ASSERT_TRUE(h.app.modes.touchPointer);
    auto mouseTo = [&](int x, int y) {
        SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
        h.clock.advance(16);
        h.pass();
    };
    mouseTo(40, 40);
    h.pushMouseAt(SDL_BUTTON_LEFT, true, 40, 40);
    h.pass();
    mouseTo(60, 40);
    SDL_WarpMouse(100, 40);
    h.pushMouseAt(SDL_BUTTON_LEFT, false, 100, 40);
    h.pushKey(SDLK_s, true, KMOD_LCTRL);
    h.pass();
    h.pass(2);
    EXPECT_FALSE(h.app.document.hasUnsavedChanges());
    const SDL_Color end = h.canvasPixel(98, 40);
    ASSERT_NE(end.r + end.g + end.b, 0) << "the stroke reaches the release";
    SDL_Surface* saved = SDL_LoadBMP(slotFileName(0, PictureFormat::Bmp).c_str());
    ASSERT_NE(saved, nullptr);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(readRawPixel(saved, 98, 40), saved->format, &r, &g, &b);
    SDL_FreeSurface(saved);
    EXPECT_EQ(r + g + b, end.r + end.g + end.b) << "the file holds the stroke's last stretch";
}

// Ctrl+S with the mouse still held saves the stroke as it stands; the
// stroke goes on, and the picture is unsaved again once it ends.
TEST(PictureFile, CtrlSWithTheMouseHeldSavesTheStrokeSoFar) {
    AppHarness h;
    h.pushJoy(BTN_B, false);
    h.pass();
    ASSERT_TRUE(h.app.modes.touchPointer);
    auto mouseTo = [&](int x, int y) {
        SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
        h.clock.advance(16);
        h.pass();
    };
    mouseTo(40, 40);
    h.pushMouseAt(SDL_BUTTON_LEFT, true, 40, 40);
    h.pass();
    mouseTo(60, 40);
    h.pushKey(SDLK_s, true, KMOD_LCTRL);
    h.pass();
    EXPECT_TRUE(h.app.stroke.active) << "the stroke goes on";
    EXPECT_TRUE(std::filesystem::exists(slotFileName(0, PictureFormat::Bmp)));
    mouseTo(80, 40);
    h.pushMouseAt(SDL_BUTTON_LEFT, false, 80, 40);
    h.pass(2);
    EXPECT_FALSE(h.app.stroke.active);
    EXPECT_TRUE(h.app.document.hasUnsavedChanges()) << "the stroke's rest is in no file";
}
