// The preview layer: every shape lands on exactly the screen pixels that the
// view shows its canvas pixels in, cut to the picture and the screen; and on
// the real Application it is drawn over the view and never into the picture.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/drawing.h"
#include "paint/canvas.h"
#include "paint/preview.h"
#include "paint/shapes.h"
#include "paint/stamps.h"
#include "support/app_harness.h"

namespace {

using Point = std::pair<int64_t, int64_t>;

// The canvas pixels a shape names, written plainly.
std::set<Point> pixelsOf(const PreviewShape& s) {
    std::set<Point> out;
    const int left = std::min(s.x0, s.x1), right = std::max(s.x0, s.x1);
    const int top = std::min(s.y0, s.y1), bottom = std::max(s.y0, s.y1);
    switch (s.kind) {
        case PreviewKind::Run:
            for (int x = left; x <= right; ++x) out.insert({x, s.y0});
            break;
        case PreviewKind::Line:
            linePoints(s.x0, s.y0, s.x1, s.y1, [&out](int64_t x, int64_t y) { out.insert({x, y}); });
            break;
        case PreviewKind::Rect:
        case PreviewKind::FilledRect:
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x)
                    if (s.kind == PreviewKind::FilledRect || y == top || y == bottom || x == left ||
                        x == right)
                        out.insert({x, y});
            break;
        case PreviewKind::Ellipse:
        case PreviewKind::FilledEllipse: {
            // As the shapes tool paints them (paint/shapes.h).
            std::vector<PixelRun> runs;
            const ShapeKind kind = s.kind == PreviewKind::Ellipse ? ShapeKind::Ellipse : ShapeKind::FilledEllipse;
            figureRuns({kind, s.x0, s.y0, s.x1, s.y1}, s.pen, Area{-1000, -1000, 3000, 3000}, runs);
            for (const PixelRun& r : runs)
                for (int64_t x = r.from; x <= r.to; ++x) out.insert({x, r.y});
            break;
        }
    }
    if (!(s.pen == kPixelPen) && s.kind == PreviewKind::Line) {
        // A line drawn with a pen: its stamps at each point.
        std::set<Point> stamped;
        for (const Point& p : out)
            for (const StampRun& r : stampRuns(s.pen))
                for (int64_t x = r.from; x <= r.to; ++x) stamped.insert({p.first + x, p.second + r.dy});
        return stamped;
    }
    return out;
}

}  // namespace

TEST(PreviewLayer, ShapesLandOnTheScreenPixelsOfTheirCanvasPixels) {
    struct View {
        int scrollX, scrollY;
        double zoom;
    };
    const View views[] = {{0, 0, 1.0}, {-37, -20, 1.0}, {30, 9, 3.0}, {5, 7, 1.5}, {160, 80, 16.0},
                          {-100, -50, 2.5}};
    const Rgb red{255, 0, 0};
    const PreviewShape shapes[] = {
        {PreviewKind::Run, 12, 5, 20, 5, red},
        {PreviewKind::Line, 3, 4, 40, 17, red},
        {PreviewKind::Line, 40, 2, -5, 30, red},        // leaves the picture on the left
        {PreviewKind::Rect, 25, 30, 2, 8, red},         // corners given in any order
        {PreviewKind::FilledRect, 90, 50, 130, 120, red},  // past the picture's corner
        {PreviewKind::Rect, 7, 7, 7, 7, red},            // one pixel
        {PreviewKind::Ellipse, 10, 5, 60, 40, red},
        {PreviewKind::FilledEllipse, 130, 90, 80, 30, red},  // past the picture's corner
        {PreviewKind::Line, 5, 50, 70, 20, red, StampShape{true, false, 0, 0, 2}},  // a ring pen
    };
    const int width = 100, height = 60;  // the picture
    SDL_Surface* screen = SDL_CreateRGBSurface(0, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
    ASSERT_NE(screen, nullptr);
    int casesOnScreen = 0;
    for (const View& v : views) {
        for (const PreviewShape& shape : shapes) {
            SCOPED_TRACE(testing::Message() << "view " << v.scrollX << "," << v.scrollY << " x" << v.zoom
                                            << ", shape " << static_cast<int>(shape.kind) << " "
                                            << shape.x0 << "," << shape.y0);
            SDL_FillRect(screen, nullptr, 0);
            PreviewLayer layer;
            layer.shapes.push_back(shape);
            drawPreview(screen, layer, width, height, v.scrollX, v.scrollY, v.zoom);
            const std::set<Point> want = pixelsOf(shape);
            Canvas view;
            view.scrollX = v.scrollX;
            view.scrollY = v.scrollY;
            view.zoom = v.zoom;
            int wrong = 0, lit = 0;
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 320; ++x) {
                    const CanvasPoint c = view.screenToCanvas(x, y);
                    const bool onPicture = c.x >= 0 && c.y >= 0 && c.x < width && c.y < height;
                    const bool expected = onPicture && want.count({c.x, c.y}) > 0;
                    const bool drawn = readRawPixel(screen, x, y) != 0;
                    lit += drawn;
                    wrong += expected != drawn;
                }
            EXPECT_EQ(wrong, 0);
            casesOnScreen += lit > 0;
        }
    }
    SDL_FreeSurface(screen);
    // Most cases show something: the comparison is not of empty screens.
    EXPECT_GE(casesOnScreen, 45);
}

TEST(PreviewLayer, IsDrawnOverTheViewAndNeverIntoThePicture) {
    AppHarness h;
    Application& app = h.app;
    app.status.visible = false;
    app.document.canvas.zoom = 3.0;
    app.document.canvas.scrollX = 0;
    app.document.canvas.scrollY = 0;
    h.pass(2);
    SDL_Surface* picture = app.document.canvas.surface;
    SDL_Surface* before = SDL_ConvertSurface(picture, picture->format, 0);
    ASSERT_NE(before, nullptr);
    auto samePicture = [&] {
        for (int y = 0; y < picture->h; ++y)
            for (int x = 0; x < picture->w; ++x)
                if (readRawPixel(picture, x, y) != readRawPixel(before, x, y)) return false;
        return true;
    };
    const SDL_Color under = h.screenPixel(31, 31);  // canvas pixel (10, 10)

    app.preview.add(PreviewKind::FilledRect, 10, 10, 12, 11, Rgb{255, 0, 0});
    EXPECT_TRUE(app.runPass());  // a new shape is a change of what is shown
    const SDL_Color shown = h.screenPixel(31, 31);
    EXPECT_EQ(shown.r, 255);
    EXPECT_EQ(shown.g, 0);
    EXPECT_EQ(h.screenPixel(38, 35).r, 255);    // canvas pixel (12, 11)
    EXPECT_EQ(h.screenPixel(39, 35).r, under.r);  // (13, 11): not on it
    EXPECT_TRUE(samePicture());
    EXPECT_FALSE(app.runPass());  // unchanged: nothing drawn

    app.preview.clear();
    EXPECT_TRUE(app.runPass());
    EXPECT_EQ(h.screenPixel(31, 31).r, under.r);
    EXPECT_TRUE(samePicture());
    SDL_FreeSurface(before);
}
