// Zoom and pan by mouse on the real Application: the wheel and the zoom
// tool zoom about the mouse, the middle button drags the view, g shows the
// pixel grid; real SDL events through one pass each.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include "app/controls.h"
#include "app/toolbar.h"
#include "support/app_harness.h"

namespace {

struct View : ::testing::Test {
    AppHarness h;
    Application& app = h.app;

    void button(int b, bool down, int x, int y) {
        SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
        h.pushMouseAt(b, down, x, y);
    }
    void notch(bool up, int x, int y) {
        const int b = up ? SDL_BUTTON_WHEELUP : SDL_BUTTON_WHEELDOWN;
        button(b, true, x, y);
        button(b, false, x, y);
        h.pass();
    }
    void motion(int x, int y) {
        SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Uint16>(x);
        e.motion.y = static_cast<Uint16>(y);
        SDL_PushEvent(&e);
    }
};

}  // namespace

// Each notch keeps the canvas pixel under the mouse where it is, and the
// status line shows the new zoom.
TEST_F(View, TheWheelZoomsAboutTheMouse) {
    ASSERT_TRUE(app.document.canvas.newCanvas(640, 480));
    const int points[][2] = {{10, 10}, {160, 120}, {300, 200}, {45, 190}};
    const char* shown[] = {"Zoom 1.5\xc3\x97", "Zoom 2\xc3\x97", "Zoom 2.5\xc3\x97", "Zoom 3\xc3\x97"};
    for (const auto& p : points) {
        app.document.canvas.zoom = 1.0;
        app.document.canvas.recentre();
        for (const char* message : shown) {
            const CanvasPoint before = app.document.canvas.screenToCanvas(p[0], p[1]);
            notch(true, p[0], p[1]);
            const CanvasPoint after = app.document.canvas.screenToCanvas(p[0], p[1]);
            EXPECT_EQ(after.x, before.x) << p[0] << "," << p[1] << " " << message;
            EXPECT_EQ(after.y, before.y) << p[0] << "," << p[1] << " " << message;
            EXPECT_EQ(app.status.text, message);
        }
        for (int i = 0; i < 4; ++i) {
            const CanvasPoint before = app.document.canvas.screenToCanvas(p[0], p[1]);
            notch(false, p[0], p[1]);
            EXPECT_EQ(app.document.canvas.screenToCanvas(p[0], p[1]).x, before.x);
        }
        EXPECT_EQ(app.document.canvas.zoom, 1.0);
        EXPECT_EQ(app.status.text, "Zoom 1\xc3\x97");
    }
    // Out at zoom 1: the whole picture again, centred.
    app.document.canvas.scrollX = 250;
    notch(false, 100, 100);
    EXPECT_EQ(app.document.canvas.scrollX, 640 / 2 - 160);
    EXPECT_EQ(app.document.canvas.scrollY, 480 / 2 - 120);
}

// The zoom tool's clicks zoom about the clicked point; the right button
// zooms out about it.
TEST_F(View, TheZoomToolZoomsAboutTheClick) {
    app.tools.current = TOOL_ZOOM;
    for (int i = 0; i < 2; ++i) {
        const CanvasPoint before = app.document.canvas.screenToCanvas(250, 40);
        button(SDL_BUTTON_LEFT, true, 250, 40);
        button(SDL_BUTTON_LEFT, false, 250, 40);
        h.pass();
        EXPECT_EQ(app.document.canvas.screenToCanvas(250, 40).x, before.x);
        EXPECT_EQ(app.document.canvas.screenToCanvas(250, 40).y, before.y);
    }
    EXPECT_EQ(app.document.canvas.zoom, 2.0);
    EXPECT_EQ(app.status.text, "Zoom 2\xc3\x97");
    const CanvasPoint before = app.document.canvas.screenToCanvas(30, 150);
    button(SDL_BUTTON_RIGHT, true, 30, 150);
    button(SDL_BUTTON_RIGHT, false, 30, 150);
    h.pass();
    EXPECT_EQ(app.document.canvas.zoom, 1.5);
    EXPECT_EQ(app.document.canvas.screenToCanvas(30, 150).x, before.x);
    EXPECT_EQ(app.document.history.steps(), 0u);
}

// The middle button drags the view with the mouse, whatever the tool, and
// never paints nor begins a press.
TEST_F(View, TheMiddleButtonPansAndNeverPaints) {
    for (const int tool : {TOOL_PENCIL, TOOL_FILL, TOOL_AIRBRUSH}) {
        app.tools.current = tool;
        app.pen.firstColor = Rgb{255, 255, 255};
        app.document.canvas.zoom = 2.0;
        app.document.canvas.scrollX = 100;
        app.document.canvas.scrollY = 50;
        button(SDL_BUTTON_MIDDLE, true, 150, 100);
        h.pass();
        motion(110, 130);
        h.pass(3);
        EXPECT_EQ(app.document.canvas.scrollX, 140);
        EXPECT_EQ(app.document.canvas.scrollY, 20);
        button(SDL_BUTTON_MIDDLE, false, 90, 140);
        h.pass();
        EXPECT_EQ(app.document.canvas.scrollX, 160);
        EXPECT_EQ(app.document.canvas.scrollY, 10);
        motion(20, 20);  // released: the view stays
        h.pass();
        EXPECT_EQ(app.document.canvas.scrollX, 160);
        EXPECT_FALSE(app.pointer.pressed);
        EXPECT_EQ(app.document.history.steps(), 0u) << tool;
    }
    for (int y = 0; y < app.document.canvas.height(); y += 7)
        for (int x = 0; x < app.document.canvas.width(); x += 7) ASSERT_EQ(h.canvasPixel(x, y).r, 0);
}

// g shows the grid at zoom 4 and more only, over the screen and never in
// the picture or a saved file.
TEST_F(View, TheGridShowsAtZoomFourAndNeverInThePicture) {
    app.status.visible = false;
    auto gridShown = [&] {
        h.pass();
        // Column 10's first screen column at zoom z with scroll 0.
        const int x = static_cast<int>(10 * app.document.canvas.zoom);
        int grey = 0;
        for (int y = 20; y < 60; ++y) {
            const SDL_Color c = h.screenPixel(x, y);
            grey += c.r > 100 && c.r < 150 && c.g > 100 && c.g < 150 && c.b > 100 && c.b < 150;
        }
        return grey == 40;
    };
    app.document.canvas.zoom = 4.0;
    app.document.canvas.resetScroll();
    EXPECT_FALSE(gridShown());
    h.pushKey(SDLK_g);
    EXPECT_TRUE(gridShown());
    EXPECT_EQ(app.status.text, "Grid on.");
    app.document.canvas.zoom = 3.5;
    EXPECT_FALSE(gridShown());
    app.document.canvas.zoom = 6.0;
    EXPECT_TRUE(gridShown());
    // The picture and a saved file hold none of it.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 53; ++x) ASSERT_EQ(h.canvasPixel(x, y).r, 0);
    app.slot.format = PictureFormat::Png;
    saveToSlot(app);
    SDL_Surface* saved = IMG_Load("save/img_0.png");
    ASSERT_NE(saved, nullptr);
    int lit = 0;
    for (int y = 0; y < saved->h; ++y)
        for (int x = 0; x < saved->w; ++x) lit += surfacePixel(saved, x, y).r != 0;
    SDL_FreeSurface(saved);
    EXPECT_EQ(lit, 0);
    h.pushKey(SDLK_g);
    EXPECT_FALSE(gridShown());
    EXPECT_EQ(app.status.text, "Grid off.");
}
