// Golden screens: the screen after one pass, rendered headless, compared
// pixel for pixel with PNGs committed under tests/golden/. After an intended
// change, regenerate them with MIRSEL_UPDATE_GOLDEN=1 (see the README); a
// failing comparison leaves <name>-actual.png beside the expected file's
// name in the build's golden-actual/ folder.
#include <gtest/gtest.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/platform.h"
#include "imagefiles/png_writer.h"
#include "support/app_harness.h"

namespace {

const std::string kGoldenDir = std::string(MIRSEL_SOURCE_DIR) + "/tests/golden";

bool writeScreenPng(SDL_Surface* screen, const std::string& path) {
    SDL_Surface* rgb = SDL_CreateRGBSurface(0, screen->w, screen->h, 24, 0x0000FF, 0x00FF00,
                                            0xFF0000, 0);
    if (!rgb) return false;
    SDL_BlitSurface(screen, nullptr, rgb, nullptr);
    std::vector<unsigned char*> rows(rgb->h);
    for (int y = 0; y < rgb->h; ++y) rows[y] = static_cast<unsigned char*>(rgb->pixels) + y * rgb->pitch;
    int result = writePNG(path, rows.data(), rgb->w, rgb->h, 2, 8);
    SDL_FreeSurface(rgb);
    return result == 0;
}

void expectGolden(AppHarness& h, const std::string& name) {
    SDL_Surface* screen = h.app.engine->getScreen();
    std::string expectedPath = kGoldenDir + "/" + name + ".png";
    if (std::getenv("MIRSEL_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(kGoldenDir);
        ASSERT_TRUE(writeScreenPng(screen, expectedPath));
        return;
    }
    SDL_Surface* expected = IMG_Load(expectedPath.c_str());
    ASSERT_NE(expected, nullptr) << "missing " << expectedPath
                                 << " (run with MIRSEL_UPDATE_GOLDEN=1 to create it)";
    int differing = 0;
    int firstX = -1, firstY = -1;
    ASSERT_EQ(expected->w, screen->w);
    ASSERT_EQ(expected->h, screen->h);
    for (int y = 0; y < screen->h; ++y) {
        for (int x = 0; x < screen->w; ++x) {
            SDL_Color a = surfacePixel(screen, x, y);
            SDL_Color e = surfacePixel(expected, x, y);
            // The PNG holds the 16-bit pixels' bits shifted up; compare those bits.
            if ((a.r >> 3) != (e.r >> 3) || (a.g >> 2) != (e.g >> 2) || (a.b >> 3) != (e.b >> 3)) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    SDL_FreeSurface(expected);
    if (differing > 0) {
        std::string actualDir = std::filesystem::path(MIRSEL_BINARY).parent_path().string() +
                                "/golden-actual";
        std::filesystem::create_directories(actualDir);
        writeScreenPng(screen, actualDir + "/" + name + "-actual.png");
    }
    EXPECT_EQ(differing, 0) << name << ": first difference at (" << firstX << ", " << firstY
                            << "); actual screen kept as golden-actual/" << name << "-actual.png";
}

}  // namespace

TEST(Golden, StartupScreen) {
    AppHarness h;
    h.pass();
    expectGolden(h, "startup");
}

TEST(Golden, PaletteEditor) {
    AppHarness h;
    h.app.tools.current = TOOL_COLORS;
    // Over the chart's one pure cyan: its readout is the same whichever
    // way the SDL build fills in the low bits of 16-bit channels.
    h.app.pointer.x = 120;
    h.app.pointer.y = 95;
    h.pass(2);
    ASSERT_TRUE(h.app.overlays.is(Overlay::PaletteEditor));
    expectGolden(h, "palette-editor");
}

TEST(Golden, NewImageDialog) {
    AppHarness h;
    h.app.overlays.open(Overlay::NewImageDialog);
    h.app.pointer.x = 150;
    h.app.pointer.y = 125;
    h.pass();
    expectGolden(h, "new-image-dialog");
}

TEST(Golden, QuitConfirmation) {
    AppHarness h;
    h.pushKey(SDLK_ESCAPE);
    h.app.pointer.x = 60;
    h.app.pointer.y = 60;
    h.pass();
    expectGolden(h, "quit-confirmation");
}

// With changes in no file, it says so between its buttons.
TEST(Golden, QuitConfirmationNotSaved) {
    AppHarness h;
    h.clickAt(40, 150);
    h.release();
    h.pushKey(SDLK_ESCAPE);
    h.app.pointer.x = 60;
    h.app.pointer.y = 60;
    h.pass();
    expectGolden(h, "quit-confirmation-not-saved");
}

TEST(Golden, ZoomedTestPattern) {
    AppHarness h;
    SDL_Surface* canvas = h.app.document.canvas.surface;
    for (int y = 0; y < canvas->h; ++y)
        for (int x = 0; x < canvas->w; ++x)
            h.app.engine->putPixel(canvas, x, y, (x * 7) & 0xFF, (y * 5) & 0xFF, ((x ^ y) * 3) & 0xFF, 1);
    h.app.document.canvas.zoom = 3.0;
    h.app.document.canvas.scrollX = 50;
    h.app.document.canvas.scrollY = -20;
    h.app.status.visible = false;
    h.app.pointer.x = 200;
    h.app.pointer.y = 100;
    h.pass();
    expectGolden(h, "zoom3-pattern");
}

// A rubber band at zoom 3: an ellipse drawn with a 3-pixel circle pen over
// a striped picture, the shapes tool's ellipse icon in the toolbar.
TEST(Golden, RubberBandAtZoom3) {
    AppHarness h;
    SDL_Surface* canvas = h.app.document.canvas.surface;
    for (int y = 0; y < canvas->h; ++y)
        for (int x = 0; x < canvas->w; ++x)
            h.app.engine->putPixel(canvas, x, y, ((x / 4) & 1) ? 40 : 0, 0, (y / 5 & 1) ? 90 : 30, 1);
    h.app.document.canvas.zoom = 3.0;
    h.app.document.canvas.scrollX = 30;
    h.app.document.canvas.scrollY = 15;
    h.app.status.visible = false;
    h.app.tools.current = TOOL_SHAPES;
    h.app.pen.shapeKind = ShapeKind::Ellipse;
    h.app.pen.shape = PenShape::Circle;
    h.app.pen.circleRadius = 1;
    h.app.pen.firstColor = Rgb{255, 220, 0};
    h.clickAt(40, 30);
    h.app.pointer.x = 250;
    h.app.pointer.y = 170;
    h.pass();
    ASSERT_TRUE(h.app.band.out);
    expectGolden(h, "rubber-band-zoom3");
}

// The pixel grid at zoom 4 over a small checked picture, scrolled so that
// its edges show: lines on each canvas pixel's first screen row and column,
// only over the picture; the pen indicator shows a circle and the size 5.
TEST(Golden, GridAtZoom4) {
    AppHarness h;
    ASSERT_TRUE(h.app.document.canvas.newCanvas(40, 30));
    SDL_Surface* canvas = h.app.document.canvas.surface;
    for (int y = 0; y < canvas->h; ++y)
        for (int x = 0; x < canvas->w; ++x)
            h.app.engine->putPixel(canvas, x, y, ((x + y) & 1) ? 255 : 0, (x * 6) & 0xFF, 60, 1);
    h.app.document.canvas.zoom = 4.0;
    h.app.document.canvas.scrollX = -20;
    h.app.document.canvas.scrollY = -10;
    h.app.modes.grid = true;
    h.app.pen.shape = PenShape::Circle;
    h.app.pen.circleRadius = 5;
    h.app.status.visible = false;
    h.app.pointer.x = 300;
    h.app.pointer.y = 180;
    h.pass();
    expectGolden(h, "grid-zoom4");
}

TEST(Golden, HelpCard) {
    if (consoleBuild()) GTEST_SKIP() << "the console's card lists its buttons";
    AppHarness h;
    h.pushKey(SDLK_h);
    h.app.pointer.x = 290;
    h.app.pointer.y = 60;
    h.pass();
    ASSERT_TRUE(h.app.overlays.is(Overlay::HelpCard));
    expectGolden(h, "help-card");
}

// The mouse resting on the fill tool names it; the shapes tool in use is
// framed at the toolbar's bottom right corner.
TEST(Golden, ToolbarNamesTheToolUnderTheMouse) {
    if (consoleBuild()) GTEST_SKIP() << "the console has no mouse to rest";
    AppHarness h;
    h.app.tools.current = TOOL_SHAPES;
    h.pushMotion(185, 218);
    h.pass();
    h.app.modes.touchPointer = false;  // the pointer stays where the test puts it
    h.app.pointer.x = 150;
    h.app.pointer.y = 120;
    h.pass();
    ASSERT_EQ(h.app.status.text, "Fill \u2014 click an area to fill it");
    expectGolden(h, "toolbar-hover");
}

// The gallery on save/: the slot file chosen, thumbnails of both shapes, a
// folder, a broken file, and a long name cut to fit.
TEST(Golden, Gallery) {
    auto picture = [](const char* name, int w, int h, Uint32 back, Uint32 front) {
        SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        SDL_FillRect(s, nullptr, back);
        SDL_Rect r{static_cast<Sint16>(w / 4), static_cast<Sint16>(h / 4), static_cast<Uint16>(w / 2),
                   static_cast<Uint16>(h / 2)};
        SDL_FillRect(s, &r, front);
        SDL_SaveBMP(s, name);
        SDL_FreeSurface(s);
    };
    AppHarness h("<?xml version=\"1.0\" ?><settings></settings>", 100000, [&] {
        picture("save/img_0.bmp", 320, 240, 0x3060C0, 0xFFD020);
        picture("save/img_1.bmp", 120, 300, 0x20A040, 0xFFFFFF);
        picture("save/a rather long name for a picture.bmp", 64, 64, 0xC02020, 0x000000);
        writeFile("save/broken.png", "not a picture");
        std::filesystem::create_directory("save/old");
    });
    h.app.pointer.x = 150;
    h.app.pointer.y = 190;
    h.pushKey(SDLK_o, true, KMOD_LCTRL);
    h.pass();
    ASSERT_TRUE(h.app.overlays.is(Overlay::Gallery));
    for (int i = 0; i < 2000 && h.app.gallery.thumbnails.waiting(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        h.pass();
    }
    h.app.status.visible = false;
    h.pass();
    expectGolden(h, "gallery");
}
