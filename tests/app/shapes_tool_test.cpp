// The shapes tool on the real Application: choosing its figures from its
// icon and with VOL+/VOL-, a mouse drag on a zoomed and scrolled view, the
// D-pad's two presses, Escape, an overlay and another tool taking the band
// in, Shift.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "app/controls.h"
#include "app/screen.h"
#include "support/app_harness.h"

namespace {

using Point = std::pair<int, int>;

struct ShapesTool : ::testing::Test {
    AppHarness h;
    Application& app = h.app;

    void SetUp() override {
        SDL_FillRect(app.document.canvas.surface, nullptr, 0);
        app.status.visible = false;
    }
    // A click on the shapes tool's icon (below the airbrush), past the debounce.
    void clickIcon() {
        h.clock.advance(400);
        h.clickAt(200, 232);
        h.release();
    }
    void mouseMode() {
        h.pushJoy(BTN_B, false);
        h.pass();
        ASSERT_TRUE(app.modes.touchPointer);
    }
    void moveMouse(int x, int y) {
        SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
        h.clock.advance(16);
        h.pass();
    }
    std::set<Point> lit() const {
        std::set<Point> out;
        for (int y = 0; y < app.document.canvas.height(); ++y)
            for (int x = 0; x < app.document.canvas.width(); ++x)
                if (readRawPixel(app.document.canvas.surface, x, y) != 0) out.insert({x, y});
        return out;
    }
    // The canvas pixels of the box with corners a and b, filled or its frame.
    static std::set<Point> box(Point a, Point b, bool filled) {
        std::set<Point> out;
        const int l = std::min(a.first, b.first), r = std::max(a.first, b.first);
        const int t = std::min(a.second, b.second), bt = std::max(a.second, b.second);
        for (int y = t; y <= bt; ++y)
            for (int x = l; x <= r; ++x)
                if (filled || x == l || x == r || y == t || y == bt) out.insert({x, y});
        return out;
    }
    void holdKey(SDLKey key, int passes) {
        h.pushKey(key, true);
        h.pass(passes);
        h.pushKey(key, false);
        h.pass();
    }
};

}  // namespace

// A click on the icon chooses the tool and names its figure; another click
// goes to the next figure, and so do VOL+ and VOL- in pen-type mode. The
// icon in the toolbar, the tool-in-use icon and the pointer show the figure.
TEST_F(ShapesTool, ChoosingItAgainStepsThroughTheFigures) {
    clickIcon();
    ASSERT_EQ(app.tools.current, TOOL_SHAPES);
    EXPECT_EQ(app.status.text, "Line.");
    std::vector<std::vector<Uint32>> icons;
    const char* const expected[] = {"Rectangle.", "Filled rectangle.", "Ellipse.", "Filled ellipse.", "Line."};
    for (const char* message : expected) {
        std::vector<Uint32> cell;
        for (int y = 228; y < 238; ++y)
            for (int x = 196; x < 206; ++x) cell.push_back(readRawPixel(app.engine->getScreen(), x, y));
        icons.push_back(cell);
        const Snapshot shown = takeSnapshot(app);
        EXPECT_STREQ(shown.toolbar.icons[TOOL_SHAPES], shapeIcon(app.pen.shapeKind));
        EXPECT_STREQ(shown.pointer.icon, shapeIcon(app.pen.shapeKind));
        clickIcon();
        EXPECT_EQ(app.status.text, message);
    }
    EXPECT_EQ(app.pen.shapeKind, ShapeKind::Line);
    // Five different pictures in the toolbar's cell.
    EXPECT_EQ(std::set<std::vector<Uint32>>(icons.begin(), icons.end()).size(), 5u);

    h.pressJoy(BTN_X);
    h.pressJoy(BTN_X);
    h.pass();
    ASSERT_EQ(app.modes.vol, VolMode::PenShape);
    h.pressJoy(BTN_VOLDOWN);
    h.pass();
    EXPECT_EQ(app.status.text, "Filled ellipse.");
    h.pressJoy(BTN_VOLUP);
    h.pressJoy(BTN_VOLUP);
    h.pass();
    EXPECT_EQ(app.status.text, "Rectangle.");
    EXPECT_EQ(app.pen.shape, PenShape::Box);  // the pencil's pen is left alone
}

// A mouse drag over a zoomed, scrolled view: the band shows on the screen
// while the picture stays as it was; the release paints the box between
// the canvas points under the press and the release, as the pencil maps
// them, as one step that Ctrl+Z takes back.
TEST_F(ShapesTool, AMouseDragPaintsWhereTheViewShowsIt) {
    mouseMode();
    app.tools.current = TOOL_SHAPES;
    app.pen.shapeKind = ShapeKind::FilledRect;
    app.document.canvas.zoom = 2.0;
    app.document.canvas.scrollX = 10;
    app.document.canvas.scrollY = 6;
    moveMouse(41, 31);
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pass();
    for (int x = 60; x <= 121; x += 20) moveMouse(x, 30 + x / 2);
    moveMouse(121, 91);
    ASSERT_TRUE(app.band.out);
    EXPECT_TRUE(lit().empty());
    // Shown on the screen: canvas pixel (40, 30) lies under screen (70, 54).
    EXPECT_EQ(h.screenPixel(70, 54).r, 255);
    EXPECT_EQ(h.screenPixel(130, 54).r, 0);  // right of the band

    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass(2);
    const CanvasPoint a = app.document.canvas.screenToCanvas(41, 31), b = app.document.canvas.screenToCanvas(121, 91);
    EXPECT_EQ(lit(), box({a.x, a.y}, {b.x, b.y}, true));
    EXPECT_EQ(a.x, 25);
    EXPECT_EQ(b.y, 48);
    EXPECT_FALSE(app.band.out);
    EXPECT_TRUE(app.redraw.shown.preview.empty());
    EXPECT_EQ(app.document.history.steps(), 1u);
    h.pushKey(SDLK_z, true, KMOD_LCTRL);
    h.pass();
    EXPECT_TRUE(lit().empty());
}

// Escape takes in a band that is out instead of asking to quit; the
// release then paints nothing. With no band out it asks to quit.
TEST_F(ShapesTool, EscapeDropsTheBandBeforeItAsksToQuit) {
    mouseMode();
    app.tools.current = TOOL_SHAPES;
    moveMouse(40, 40);
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pass();
    moveMouse(90, 70);
    ASSERT_FALSE(app.preview.empty());
    h.pushKey(SDLK_ESCAPE);
    h.pass();
    EXPECT_FALSE(app.band.out);
    EXPECT_TRUE(app.redraw.shown.preview.empty());
    EXPECT_FALSE(app.overlays.any());
    moveMouse(100, 80);
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass(2);
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(app.document.history.steps(), 0u);
    h.pushKey(SDLK_ESCAPE);
    h.pass();
    EXPECT_TRUE(app.overlays.is(Overlay::QuitConfirm));
}

// An overlay opening while a band is out (Start's quit confirmation) takes
// the band in: it is not shown, and the release paints nothing.
TEST_F(ShapesTool, AnOverlayOpeningTakesTheBandIn) {
    mouseMode();
    app.tools.current = TOOL_SHAPES;
    moveMouse(40, 40);
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pass();
    moveMouse(90, 70);
    ASSERT_TRUE(app.band.out);
    h.pushJoy(BTN_START, true);
    h.pass();
    ASSERT_TRUE(app.overlays.is(Overlay::QuitConfirm));
    EXPECT_FALSE(app.band.out);
    EXPECT_TRUE(app.redraw.shown.preview.empty());
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass(2);
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(app.document.history.steps(), 0u);
}

// The D-pad keys alone: space sets the first point, w/a/s/d move the band,
// space again paints the rectangle. A band that another tool's choice
// takes in paints nothing.
TEST_F(ShapesTool, TheDPadKeysDrawARectangle) {
    app.tools.current = TOOL_SHAPES;
    app.pen.shapeKind = ShapeKind::Rect;
    holdKey(SDLK_d, 12);
    holdKey(SDLK_s, 9);
    const Point first{app.pointer.x, app.pointer.y};
    holdKey(SDLK_SPACE, 3);
    ASSERT_TRUE(app.band.out);
    holdKey(SDLK_d, 30);
    holdKey(SDLK_s, 20);
    EXPECT_TRUE(lit().empty());
    EXPECT_FALSE(app.redraw.shown.preview.empty());
    const Point second{app.pointer.x, app.pointer.y};
    EXPECT_GT(second.first, first.first + 20);
    EXPECT_GT(second.second, first.second + 10);
    holdKey(SDLK_SPACE, 1);
    EXPECT_FALSE(app.band.out);
    EXPECT_EQ(lit(), box(first, second, false));
    EXPECT_EQ(app.document.history.steps(), 1u);

    // Out again, then the pencil chosen on the toolbar: taken in at once.
    holdKey(SDLK_SPACE, 1);
    holdKey(SDLK_a, 5);
    ASSERT_TRUE(app.band.out);
    h.clock.advance(400);
    app.pointer.x = 146;
    app.pointer.y = 217;  // the pencil's icon
    holdKey(SDLK_SPACE, 0);
    EXPECT_EQ(app.tools.current, TOOL_PENCIL);
    EXPECT_FALSE(app.band.out);
    EXPECT_TRUE(app.redraw.shown.preview.empty());
    EXPECT_EQ(lit(), box(first, second, false));
    EXPECT_EQ(app.document.history.steps(), 1u);
}

// Shift held keeps a dragged rectangle square; Shift+click with the pencil
// draws a line from where the last stroke ended.
TEST_F(ShapesTool, ShiftKeepsSquaresAndJoinsPencilClicks) {
    mouseMode();
    app.tools.current = TOOL_SHAPES;
    app.pen.shapeKind = ShapeKind::Rect;
    moveMouse(20, 20);
    h.pushKey(SDLK_LSHIFT, true, KMOD_LSHIFT);
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pass();
    moveMouse(50, 35);
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass(2);
    h.pushKey(SDLK_LSHIFT, false);
    h.pass();
    const CanvasPoint a = app.document.canvas.screenToCanvas(20, 20);
    EXPECT_EQ(lit(), box({a.x, a.y}, {a.x + 30, a.y + 30}, false));

    SDL_FillRect(app.document.canvas.surface, nullptr, 0);
    app.tools.current = TOOL_PENCIL;
    auto click = [&](int x, int y) {
        moveMouse(x, y);
        h.pushMouse(SDL_BUTTON_LEFT, true);
        h.pass();
        h.pushMouse(SDL_BUTTON_LEFT, false);
        h.pass(2);
    };
    click(100, 100);
    h.pushKey(SDLK_RSHIFT, true, KMOD_RSHIFT);
    click(140, 110);
    h.pushKey(SDLK_RSHIFT, false);
    click(10, 150);  // Shift let go: a dot
    EXPECT_EQ(lit().size(), 41u + 1u);
    const CanvasPoint end = app.document.canvas.screenToCanvas(140, 110);
    EXPECT_EQ(lit().count({end.x, end.y}), 1u);
    EXPECT_EQ(lit().count({end.x - 20, end.y - 5}), 1u);  // the middle of the line
}
