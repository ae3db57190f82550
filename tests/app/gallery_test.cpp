// The gallery on the real Application: opened by the folder button and
// Ctrl+O on the slot files' folder with the current slot chosen; moved
// through by the D-pad, keys and the wheel; a picture opened by A, a tap
// or a mouse click as one undo step; folders entered and left; the "new
// file" tile; and passes that draw only when a thumbnail arrives.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/controls.h"
#include "app/gallery.h"
#include "engine/scaler.h"
#include "imagefiles/picture_makers.h"
#include "support/app_harness.h"

namespace fs = std::filesystem;

namespace {

// save/ holds slot files 0 and 1 (of different sizes), a picture whose
// name has a space, one that is no picture, and a folder with two pictures.
void fillSave() {
    writeFile("save/img_0.png", makers::png(40, 30));
    writeFile("save/img_1.png", makers::png(50, 20));
    writeFile("save/my cat.png", makers::png(64, 64));
    writeFile("save/broken.png", "not a picture");
    fs::create_directory("save/old");
    writeFile("save/old/first.bmp", makers::bmp(33, 22));
    writeFile("save/old/last.bmp", makers::bmp(44, 22));
}

struct GalleryTest : ::testing::Test {
    AppHarness h{"<?xml version=\"1.0\" ?><settings></settings>", 100000, fillSave};
    Application& app = h.app;
    Gallery& g = app.gallery;

    // Passes until every thumbnail asked for has come.
    void settle() {
        for (int i = 0; i < 2000 && g.thumbnails.waiting(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            h.clock.advance(15);
            h.pass();
        }
        h.pass();
    }
    std::string chosenName() const {
        const FolderEntry* e = g.entry(g.chosen);
        return e ? e->name : "(new file)";
    }
    void openByButton() {
        h.clickAt(301, 232);
        h.release();
        ASSERT_TRUE(app.overlays.is(Overlay::Gallery));
    }
};

}  // namespace

// Tiles: new file, "..", old/, then the pictures by name.
TEST_F(GalleryTest, OpensOnTheSlotFolderWithTheSlotChosenAndCloses) {
    app.slot.id = 1;
    app.slot.format = PictureFormat::Png;
    openByButton();
    EXPECT_EQ(chosenName(), "img_1.png");
    EXPECT_EQ(g.tileCount(), 1u + 6u);
    h.pushKey(SDLK_ESCAPE);
    h.pass();
    struct Closer {
        const char* how;
        std::function<void()> close;
    };
    const Closer closers[] = {
        {"folder button", [&] { h.clickAt(301, 232); h.release(); }},
        {"Escape", [&] { h.pushKey(SDLK_ESCAPE); h.pass(); }},
        {"Ctrl+O", [&] { h.pushKey(SDLK_o, true, KMOD_LCTRL); h.pass(); }},
        {"B", [&] { h.pressJoy(BTN_B); h.pass(); }},
    };
    for (const Closer& c : closers) {
        SCOPED_TRACE(c.how);
        h.pushKey(SDLK_o, true, KMOD_LCTRL);
        h.pass();
        ASSERT_TRUE(app.overlays.is(Overlay::Gallery));
        const bool touchPointer = app.modes.touchPointer;
        c.close();
        EXPECT_FALSE(app.overlays.any());
        EXPECT_EQ(app.modes.touchPointer, touchPointer) << "B only closes the gallery";
        EXPECT_EQ(g.tileCount(), 1u) << "the listing goes";
        EXPECT_EQ(g.thumbnails.state(3), ThumbnailMaker::State::None) << "the thumbnails go";
    }
}

// The console's flow: the folder button, then A loads the current slot as
// the button did; the D-pad chooses another; each load is one undo step.
TEST_F(GalleryTest, TheDPadAndAOpenTheChosenPicture) {
    app.slot.format = PictureFormat::Png;
    openByButton();
    ASSERT_EQ(chosenName(), "img_0.png");
    h.pressJoy(BTN_A);
    h.pass();
    EXPECT_FALSE(app.overlays.any());
    EXPECT_EQ(app.document.canvas.surface->w, 40);
    EXPECT_EQ(app.document.history.steps(), 1u);
    openByButton();
    h.pressJoy(BTN_RIGHT);  // img_1.png
    h.pass();
    h.pressJoy(BTN_RIGHT);  // my cat.png
    h.pass();
    EXPECT_EQ(chosenName(), "my cat.png");
    h.pushKey(SDLK_RETURN);
    h.pass();
    EXPECT_EQ(app.document.canvas.surface->w, 64);
    EXPECT_EQ(app.document.history.steps(), 2u);
    EXPECT_NE(app.status.text.find("my cat.png"), std::string::npos) << app.status.text;
}

// One tap, or one mouse click, on a tile opens it.
TEST_F(GalleryTest, ATapOrAClickOpensATile) {
    // The 4x2 grid below the title: new file, "..", old/, broken.png, then
    // img_0.png and img_1.png begin the second row.
    struct Case {
        const char* how;
        int x, y;
        bool mouse;
        int width;
    };
    const Case cases[] = {
        {"tap", 40, 150, false, 40},
        {"mouse", 120, 150, true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        openByButton();
        if (c.mouse) {
            const ScreenPoint at = screenToWindow(app.engine->layout, c.x, c.y);
            app.touch.warp(static_cast<Uint16>(c.x), static_cast<Uint16>(c.y));
            h.pushMouseAt(SDL_BUTTON_LEFT, true, at.x, at.y);
            h.pass();
            h.pushMouseAt(SDL_BUTTON_LEFT, false, at.x, at.y);
            h.pass();
        } else {
            h.clickAt(c.x, c.y);
            h.release();
        }
        EXPECT_FALSE(app.overlays.any());
        EXPECT_EQ(app.document.canvas.surface->w, c.width);
    }
}

// A tap on a later page opens that page's tile, not the one in the same
// place on the first page; a tap past the last page's last tile does
// nothing.
TEST_F(GalleryTest, ATapOnALaterPageOpensThatPagesTile) {
    // Tiles 7 to 16 are q10.png to q19.png, q1N.png 20 + N pixels wide:
    // page 2 (tiles 8 to 15) begins at q11.png, page 3 holds q19.png alone.
    for (int n = 0; n < 10; ++n) writeFile("save/q1" + std::to_string(n) + ".png", makers::png(20 + n, 8));
    struct Case {
        const char* how;
        std::function<void()> turn;  // from page 1 to the page tapped
        int x, y;                    // the tap
        int width;                   // of the picture opened; 0: none
    };
    const Case cases[] = {
        {"R, then the fifth tile", [&] { h.pressJoy(BTN_R); h.pass(); }, 40, 150, 25},
        {"Page Down, then the last tile", [&] { h.pushKey(SDLK_PAGEDOWN); h.pass(); }, 280, 150, 28},
        {"the wheel twice, then the first tile",
         [&] {
             for (int i = 0; i < 2; ++i) {
                 h.pushMouse(SDL_BUTTON_WHEELDOWN, true);
                 h.pushMouse(SDL_BUTTON_WHEELDOWN, false);
                 h.pass();
             }
         },
         40, 60, 29},
        {"End, then past the last tile", [&] { h.pushKey(SDLK_END); h.pass(); }, 120, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        openByButton();
        ASSERT_EQ(g.tileCount(), 17u);
        g.chosen = g.first = 0;
        c.turn();
        ASSERT_NE(g.first, 0u);
        const int before = app.document.canvas.surface->w;
        h.clickAt(c.x, c.y);
        h.release();
        if (c.width == 0) {
            EXPECT_TRUE(app.overlays.is(Overlay::Gallery));
            EXPECT_EQ(app.document.canvas.surface->w, before);
            h.pushKey(SDLK_ESCAPE);
            h.pass();
        } else {
            EXPECT_FALSE(app.overlays.any());
            EXPECT_EQ(app.document.canvas.surface->w, c.width);
        }
    }
}

// Pages of eight tiles: the D-pad, the page keys and the wheel move the
// choice, and the page follows it; the ends hold.
TEST_F(GalleryTest, MovesAndPages) {
    for (int i = 0; i < 20; ++i) writeFile("save/p" + std::to_string(10 + i) + ".png", makers::png(8, 8));
    openByButton();
    ASSERT_EQ(g.tileCount(), 27u);
    g.chosen = 0;
    struct Step {
        std::function<void()> act;
        size_t chosen, first;
    };
    auto joy = [&](int b) { return [&, b] { h.pressJoy(b); h.pass(); }; };
    auto key = [&](SDLKey k) { return [&, k] { h.pushKey(k); h.pass(); }; };
    auto wheel = [&](int b) { return [&, b] { h.pushMouse(b, true); h.pushMouse(b, false); h.pass(); }; };
    const Step steps[] = {
        {joy(BTN_LEFT), 0, 0},          // the start holds
        {joy(BTN_DOWN), 4, 0},
        {joy(BTN_DOWN), 8, 8},          // down off the page: the next page
        {key(SDLK_RIGHT), 9, 8},
        {key(SDLK_PAGEDOWN), 17, 16},
        {wheel(SDL_BUTTON_WHEELDOWN), 25, 24},
        {wheel(SDL_BUTTON_WHEELDOWN), 26, 24},  // the end holds
        {wheel(SDL_BUTTON_WHEELUP), 18, 16},
        {joy(BTN_L), 10, 8},
        {key(SDLK_UP), 6, 0},
        {key(SDLK_END), 26, 24},
        {key(SDLK_HOME), 0, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].act();
        EXPECT_EQ(g.chosen, steps[i].chosen);
        EXPECT_EQ(g.first, steps[i].first);
    }
}

// Folders are entered and left from the grid; back up, the folder left is
// chosen. A picture there opens, and the next gallery opens on its folder
// with it chosen.
TEST_F(GalleryTest, FoldersAreEnteredAndLeft) {
    openByButton();
    g.chosen = 2;
    ASSERT_EQ(chosenName(), "old");
    h.pressJoy(BTN_A);
    h.pass();
    ASSERT_TRUE(app.overlays.is(Overlay::Gallery));
    EXPECT_TRUE(samePlace(g.folder(), "save/old"));
    EXPECT_EQ(chosenName(), "first.bmp");
    h.pushKey(SDLK_BACKSPACE);
    h.pass();
    EXPECT_TRUE(samePlace(g.folder(), "save"));
    EXPECT_EQ(chosenName(), "old");
    h.pressJoy(BTN_A);
    h.pass();
    h.pressJoy(BTN_RIGHT);
    h.pressJoy(BTN_A);
    h.pass();
    EXPECT_EQ(app.document.canvas.surface->w, 44);
    openByButton();
    EXPECT_TRUE(samePlace(g.folder(), "save/old"));
    EXPECT_EQ(chosenName(), "last.bmp");
}

// The "new file" tile saves the picture under a new name in the folder shown.
TEST_F(GalleryTest, TheNewFileTileSavesUnderANewName) {
    openByButton();
    h.pressJoy(BTN_UP);  // from the fourth tile to the first
    h.pass();
    h.pressJoy(BTN_LEFT);
    h.pressJoy(BTN_LEFT);
    h.pressJoy(BTN_LEFT);
    h.pass();
    ASSERT_EQ(g.chosen, 0u);
    h.pressJoy(BTN_A);
    h.pass();
    EXPECT_FALSE(app.overlays.any());
    int made = 0;
    for (const auto& e : fs::directory_iterator("save"))
        if (e.path().filename().string().rfind("picture-", 0) == 0) ++made;
    EXPECT_EQ(made, 1);
}

// Thumbnails arrive over passes, each arrival drawn; the broken file shows
// as broken; once all have come, a pass draws nothing and nothing is due.
TEST_F(GalleryTest, PassesDrawAsThumbnailsArriveThenRest) {
    openByButton();
    settle();
    const size_t cat = 5, broken = 2;  // entries: .., old, broken.png, img_0, img_1, my cat
    ASSERT_EQ(g.listing().entries[cat].name, "my cat.png");
    EXPECT_EQ(g.thumbnails.state(cat), ThumbnailMaker::State::Ready);
    EXPECT_EQ(g.thumbnails.state(broken), ThumbnailMaker::State::Broken);
    EXPECT_EQ(g.thumbnails.state(1), ThumbnailMaker::State::None) << "a folder has none";
    EXPECT_FALSE(g.thumbnails.waiting());
    app.status.visible = false;
    h.pass();
    EXPECT_EQ(app.msUntilDue(), kNothingDue);
    EXPECT_FALSE(app.runPass()) << "an idle gallery draws nothing";
    // The folder listed again draws; its thumbnails, asked for here as a
    // pass would, are made while no pass runs: the loop wakes for them, and
    // the pass that takes them in draws.
    showFolder(g, g.folder());
    g.wantedFirst = g.first;
    EXPECT_TRUE(app.runPass());
    EXPECT_FALSE(app.runPass());
    g.thumbnails.want(0, kGalleryPage);
    for (int i = 0; i < 5000 && g.thumbnails.arrivals() < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(g.thumbnails.arrivals(), 4u);
    EXPECT_NE(app.msUntilDue(), kNothingDue) << "thumbnails made are looked for";
    EXPECT_EQ(g.thumbnails.state(cat), ThumbnailMaker::State::Waiting);
    EXPECT_TRUE(app.runPass());
    EXPECT_EQ(g.thumbnails.state(cat), ThumbnailMaker::State::Ready);
    EXPECT_FALSE(app.runPass());
}
