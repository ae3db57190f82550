// Joined strokes on the real Application: fast drags and the D-pad at full speed leave no gap, slow ones are unchanged, joinStrokes 0 stamps once a pass.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/controls.h"
#include "engine/scaler.h"
#include "support/app_harness.h"

namespace {

std::string config(const std::string& options) {
    return "<?xml version=\"1.0\" ?><settings>" + options + "</settings>";
}
const std::string kNoJoining = "<option name=\"joinStrokes\" value=\"0\"/>";

void mouseMode(AppHarness& h) {
    h.pushJoy(BTN_B, false);
    h.pass();
}

// A mouse drag through the given points, one pass at each.
void drag(AppHarness& h, const std::vector<std::pair<int, int>>& points) {
    SDL_WarpMouse(static_cast<Uint16>(points[0].first), static_cast<Uint16>(points[0].second));
    h.pass();
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pass();
    for (size_t i = 1; i < points.size(); ++i) {
        SDL_WarpMouse(static_cast<Uint16>(points[i].first), static_cast<Uint16>(points[i].second));
        h.clock.advance(16);
        h.pass();
    }
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pass();
    h.pass();  // the pen lifts at the next reading
}

std::vector<std::pair<int, int>> row(int x0, int x1, int step, int y) {
    std::vector<std::pair<int, int>> points;
    for (int x = x0; x <= x1; x += step) points.push_back({x, y});
    return points;
}

std::vector<int> litColumns(AppHarness& h, int y) {
    std::vector<int> lit;
    for (int x = 0; x < h.app.document.canvas.width(); ++x)
        if (h.canvasPixel(x, y).r == 255) lit.push_back(x);
    return lit;
}

std::vector<int> range(int from, int to, int step = 1) {
    std::vector<int> v;
    for (int x = from; x <= to; x += step) v.push_back(x);
    return v;
}

int litPixels(AppHarness& h) {
    int n = 0;
    for (int y = 0; y < h.app.document.canvas.height(); ++y) n += static_cast<int>(litColumns(h, y).size());
    return n;
}

}  // namespace

// A drag of 12 pixels a pass with the 1-pixel pencil draws a solid line;
// with joinStrokes 0 it leaves one dot a pass, as it used to.
TEST(Strokes, AFastDragLeavesNoGapUnlessJoiningIsOff) {
    {
        AppHarness h;
        mouseMode(h);
        drag(h, row(40, 160, 12, 100));
        EXPECT_EQ(litColumns(h, 100), range(40, 160));
        EXPECT_EQ(litPixels(h), 121);
        EXPECT_EQ(h.app.document.history.steps(), 1u);
    }
    {
        AppHarness h(config(kNoJoining));
        mouseMode(h);
        drag(h, row(40, 160, 12, 100));
        EXPECT_EQ(litColumns(h, 100), range(40, 160, 12));
        EXPECT_EQ(litPixels(h), 11);
    }
}

// The last move of a drag and the release can arrive in one pass, before
// the mouse's state shows the move: the line still reaches the release.
TEST(Strokes, ALineReachesWhereTheMouseLetGo) {
    AppHarness h;
    mouseMode(h);
    drag(h, row(40, 80, 20, 100));  // down at 40, up at 80: a finished stroke
    SDL_WarpMouse(40, 120);
    h.pass();
    h.pushMouse(SDL_BUTTON_LEFT, true);
    h.pass();
    h.pushMouseAt(SDL_BUTTON_LEFT, false, 100, 120);
    h.pass();
    h.pass();
    EXPECT_EQ(litColumns(h, 120), range(40, 100));
    EXPECT_EQ(h.app.document.history.steps(), 2u);
}

// A whole drag can come in one pass (a quick flick, a busy machine): the
// line runs from where the button went down to where it came up, whether
// the mouse was already painting or took over from the D-pad with that move.
TEST(Strokes, ADragWithinOnePassDrawsItsLine) {
    for (const bool fromDPad : {false, true}) {
        SCOPED_TRACE(fromDPad ? "the mouse takes over" : "in mouse mode");
        AppHarness h;
        if (!fromDPad) mouseMode(h);
        SDL_WarpMouse(40, 100);
        h.pushMouse(SDL_BUTTON_LEFT, true);
        SDL_WarpMouse(100, 130);
        h.pushMouse(SDL_BUTTON_LEFT, false);
        h.pass();
        h.pass();
        EXPECT_TRUE(h.app.modes.touchPointer);
        EXPECT_EQ(h.canvasPixel(40, 100).r, 255);
        EXPECT_EQ(h.canvasPixel(70, 115).r, 255);
        EXPECT_EQ(h.canvasPixel(100, 130).r, 255);
        EXPECT_EQ(litPixels(h), 61);
        EXPECT_EQ(h.app.document.history.steps(), 1u);
    }
}

// A drag of a pixel a pass, straight or diagonal, with a circle pen paints
// the same joined or not.
TEST(Strokes, ASlowDragIsUnchanged) {
    std::vector<std::pair<int, int>> points = row(40, 80, 1, 100);
    for (int i = 1; i <= 30; ++i) points.push_back({80 + i, 100 + i});
    std::vector<std::vector<int>> rows[2];
    for (int join = 0; join < 2; ++join) {
        AppHarness h(join ? config("") : config(kNoJoining));
        mouseMode(h);
        h.app.pen.shape = PenShape::Circle;
        h.app.pen.circleRadius = 3;
        drag(h, points);
        for (int y = 90; y < 140; ++y) rows[join].push_back(litColumns(h, y));
    }
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_FALSE(rows[1][10].empty());
}

// The D-pad pointer at full speed (10 pixels a pass) with A held: one
// joined stroke, one undo step.
TEST(Strokes, TheDPadAtFullSpeedLeavesNoGap) {
    AppHarness h(config("<option name=\"cursorSpeedTime\" value=\"10\"/>"));
    Application& app = h.app;
    app.modes.toolbarShown = false;
    app.pointer.x = 5;
    app.pointer.y = 50;
    h.pushJoy(BTN_A, true);
    h.pass();
    h.pushJoy(BTN_RIGHT, true);
    h.pushJoy(BTN_DOWN, true);
    for (int i = 0; i < 13; ++i) {
        h.clock.advance(10);
        h.pass();
    }
    EXPECT_EQ(app.dpad.speed, 10);
    h.pushJoy(BTN_DOWN, false);
    h.pass();
    const int endX = app.pointer.x;
    for (int i = 0; i < 5; ++i) {
        h.clock.advance(10);
        h.pass();
    }
    h.pushJoy(BTN_RIGHT, false);
    h.pass();
    h.pushJoy(BTN_A, false);
    h.pass();
    EXPECT_GE(app.pointer.x - endX, 40);
    // Every canvas row between the start and the end holds part of the
    // diagonal, and the last row the 10-pixel steps joined.
    for (int y = 50; y <= app.pointer.y; ++y) EXPECT_FALSE(litColumns(h, y).empty()) << y;
    const std::vector<int> last = litColumns(h, app.pointer.y);
    EXPECT_EQ(last.back() - last.front() + 1, static_cast<int>(last.size()));
    EXPECT_GE(last.back(), app.pointer.x);
    EXPECT_EQ(app.document.history.steps(), 1u);
}

// A new press starts a new stroke: nothing joins the end of one stroke to
// the start of the next.
TEST(Strokes, ANewPressStartsANewStroke) {
    AppHarness h;
    mouseMode(h);
    drag(h, row(40, 60, 10, 100));
    drag(h, row(100, 120, 10, 100));
    std::vector<int> want = range(40, 60);
    for (int x : range(100, 120)) want.push_back(x);
    EXPECT_EQ(litColumns(h, 100), want);
    EXPECT_EQ(h.app.document.history.steps(), 2u);
}

namespace {

// A full-screen layout in the test: the screen at (40, 30) of a 400x300
// window, a border around it; the window's own layout comes back after.
class BorderedScreen {
public:
    explicit BorderedScreen(AppHarness& h) : layout_(h.app.engine->layout), saved_(layout_) {
        layout_.offsetX = 40;
        layout_.offsetY = 30;
        layout_.windowWidth = 400;
        layout_.windowHeight = 300;
    }
    ~BorderedScreen() { layout_ = saved_; }

private:
    ScreenLayout& layout_;
    ScreenLayout saved_;
};

}  // namespace

// A drag that leaves the screen paints its true path, clipped to the
// picture, not a line along the edge where the mouse's position stops; a
// press off the screen (the border around a full-screen picture) paints
// nothing, even dragged onto the picture.
TEST(Strokes, ADragOffTheScreenFollowsItsTruePathAndAPressOffItPaintsNothing) {
    AppHarness h;
    mouseMode(h);
    BorderedScreen bordered(h);
    drag(h, {{10, 100}, {60, 100}, {120, 110}});  // from the left border onto the picture
    EXPECT_EQ(litPixels(h), 0);
    EXPECT_EQ(h.app.document.history.steps(), 0u);

    // Screen (50, 50) to (-40, 130): the line leaves the picture's left
    // edge at row 94.
    drag(h, {{90, 80}, {0, 160}});
    EXPECT_EQ(h.canvasPixel(50, 50).r, 255);
    std::vector<int> edgeRows;
    for (int y = 0; y < h.app.document.canvas.height(); ++y)
        if (h.canvasPixel(0, y).r == 255) edgeRows.push_back(y);
    ASSERT_FALSE(edgeRows.empty());
    EXPECT_GE(edgeRows.front(), 92);
    EXPECT_LE(edgeRows.back(), 97) << "painted along the edge";
    EXPECT_EQ(h.app.document.history.steps(), 1u);
}
