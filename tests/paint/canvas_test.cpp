// Canvas creation, scroll and zoom, the screen-to-canvas mapping and the framed, exactly enlarged view.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "paint_fixture.h"

namespace {

// Gives every canvas pixel a value of its own (none of them white).
void fillPattern(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            writeRawPixel(s, x, y, static_cast<uint32_t>(x + y * s->w) % 0xFFFF);
}

// What the screen must show after clearing to black and drawing the view:
// inside the enlarged picture the canvas pixel screenToCanvas names, on the
// frame white, elsewhere black.
Uint16 expectedScreen(const Canvas& c, int px, int py) {
    const int64_t spanW = static_cast<int64_t>(c.width() * c.zoom);
    const int64_t spanH = static_cast<int64_t>(c.height() * c.zoom);
    const int64_t left = -static_cast<int64_t>(c.scrollX);
    const int64_t top = -static_cast<int64_t>(c.scrollY);
    if (px >= left && px < left + spanW && py >= top && py < top + spanH) {
        const CanvasPoint p = c.screenToCanvas(px, py);
        EXPECT_TRUE(p.x >= 0 && p.x < c.width() && p.y >= 0 && p.y < c.height())
            << "screen " << px << "," << py;
        return static_cast<Uint16>(readRawPixel(c.surface, p.x, p.y));
    }
    const bool onSide = (px == left - 1 || px == left + spanW) && py >= top - 1 && py <= top + spanH;
    const bool onEnd = (py == top - 1 || py == top + spanH) && px >= left - 1 && px <= left + spanW;
    return onSide || onEnd ? 0xFFFF : 0;
}

}  // namespace

using CanvasTest = PaintEngineTest;

TEST_F(CanvasTest, NewCanvasIsBlackCentredAtZoomOne) {
    struct Case { int w, h, scrollX, scrollY; };
    for (Case c : {Case{320, 240, 0, 0}, Case{200, 100, -60, -70}, Case{201, 101, -60, -70},
                   Case{640, 480, 160, 120}, Case{1, 1, -160, -120}}) {
        canvas.zoom = 3.0;
        ASSERT_TRUE(canvas.newCanvas(c.w, c.h));
        EXPECT_EQ(canvas.width(), c.w);
        EXPECT_EQ(canvas.height(), c.h);
        EXPECT_EQ(canvas.scrollX, c.scrollX) << c.w << "x" << c.h;
        EXPECT_EQ(canvas.scrollY, c.scrollY) << c.w << "x" << c.h;
        EXPECT_EQ(canvas.zoom, 1.0);
        EXPECT_EQ(canvas.surface->format->BitsPerPixel, 16);
    }
    ASSERT_TRUE(canvas.newCanvas(320, 240));
    int lit = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) lit += raw(canvas.surface, x, y) != 0;
    EXPECT_EQ(lit, 0);
}

TEST_F(CanvasTest, SizesOutsideTheRangeKeepThePicture) {
    ASSERT_TRUE(canvas.newCanvas(200, 100));
    canvas.scrollBy(5, 6);
    SDL_Surface* before = canvas.surface;
    for (auto size : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-1, 10},
                      std::pair{kMaxCanvasSide + 1, 1}, std::pair{1, kMaxCanvasSide + 1}}) {
        EXPECT_FALSE(canvas.newCanvas(size.first, size.second));
        EXPECT_EQ(canvas.surface, before);
        EXPECT_EQ(canvas.scrollX, -55);
    }
    EXPECT_TRUE(canvas.newCanvas(kMaxCanvasSide, 1));
    EXPECT_FALSE(canvas.replaceSurface(nullptr));
}

TEST_F(CanvasTest, ReplaceSurfaceConvertsAndRecentres) {
    ASSERT_TRUE(canvas.newCanvas(100, 100));
    canvas.zoom = 2.5;
    SDL_Surface* picture =
        SDL_CreateRGBSurface(0, 640, 480, 32, redMask, greenMask, blueMask, alphaMask);
    ASSERT_NE(picture, nullptr);
    writeRawPixel(picture, 3, 4, 0xFF0000FF);  // opaque red
    ASSERT_TRUE(canvas.replaceSurface(picture));
    SDL_FreeSurface(picture);
    EXPECT_EQ(canvas.scrollX, 160);
    EXPECT_EQ(canvas.scrollY, 120);
    EXPECT_EQ(canvas.zoom, 1.0);
    EXPECT_EQ(canvas.surface->format->BitsPerPixel, 16);
    SDL_Color c = surfacePixel(canvas.surface, 3, 4);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 0);
}

// Zooming about a screen pixel keeps the canvas pixel under it there, in
// and out, at every step and wherever the view is scrolled; at the limits
// nothing moves.
TEST_F(CanvasTest, ZoomAboutKeepsThePointUnderThePixel) {
    ASSERT_TRUE(canvas.newCanvas(640, 480));
    struct Case { double zoom; int scrollX, scrollY; bool in; };
    const Case cases[] = {{1.0, 0, 0, true},    {1.5, 37, -11, true}, {2.0, 101, 63, true},
                          {3.5, 900, 400, true}, {2.0, 13, 7, false}, {4.0, 1500, 800, false},
                          {1.5, -40, -30, false}, {15.5, 5000, 3000, true}};
    const int points[][2] = {{0, 0}, {1, 1}, {159, 119}, {77, 33}, {319, 212}, {300, 5}};
    for (const Case& c : cases) {
        for (const auto& p : points) {
            canvas.zoom = c.zoom;
            canvas.scrollX = c.scrollX;
            canvas.scrollY = c.scrollY;
            const CanvasPoint before = canvas.screenToCanvas(p[0], p[1]);
            ASSERT_TRUE(canvas.zoomAbout(p[0], p[1], c.in));
            EXPECT_EQ(canvas.zoom, c.zoom + (c.in ? 0.5 : -0.5));
            const CanvasPoint after = canvas.screenToCanvas(p[0], p[1]);
            EXPECT_EQ(after.x, before.x) << c.zoom << " at " << p[0] << "," << p[1];
            EXPECT_EQ(after.y, before.y) << c.zoom << " at " << p[0] << "," << p[1];
        }
    }
    // Zoomed twice in and out again about one point: the view is back where it was.
    canvas.zoom = 2.0;
    canvas.scrollX = 120;
    canvas.scrollY = 90;
    canvas.zoomAbout(200, 100, true);
    canvas.zoomAbout(200, 100, true);
    canvas.zoomAbout(200, 100, false);
    canvas.zoomAbout(200, 100, false);
    EXPECT_EQ(canvas.scrollX, 120);
    EXPECT_EQ(canvas.scrollY, 90);
    // At the limits.
    for (const double z : {1.0, kMaxZoom}) {
        canvas.zoom = z;
        canvas.scrollX = 10;
        EXPECT_FALSE(canvas.zoomAbout(50, 50, z == kMaxZoom));
        EXPECT_EQ(canvas.zoom, z);
        EXPECT_EQ(canvas.scrollX, 10);
    }
}

TEST_F(CanvasTest, ZoomStepsAndLimits) {
    ASSERT_TRUE(canvas.newCanvas(320, 240));
    canvas.zoomOut();
    EXPECT_EQ(canvas.zoom, 1.0);
    canvas.zoomIn();
    EXPECT_EQ(canvas.zoom, 1.5);
    canvas.zoomOut();
    EXPECT_EQ(canvas.zoom, 1.0);
    for (int i = 0; i < 40; ++i) canvas.zoomIn();
    EXPECT_EQ(canvas.zoom, kMaxZoom);
    canvas.zoomOut();
    EXPECT_EQ(canvas.zoom, kMaxZoom - 0.5);
    canvas.resetScroll();
    EXPECT_EQ(canvas.scrollX, 0);
    EXPECT_EQ(canvas.scrollY, 0);
}

TEST_F(CanvasTest, ScreenToCanvasTruncatesTowardZero) {
    struct Case { double zoom; int scrollX, scrollY, px, py, cx, cy; };
    const Case cases[] = {
        {2.0, 40, 20, 100, 50, 70, 35},
        {2.0, -1, 0, 0, 0, 0, 0},     // -0.5 truncates to 0
        {2.0, -3, -3, 0, 0, -1, -1},  // -1.5 truncates to -1
        {1.0, -60, -70, 59, 69, -1, -1},
        {1.0, -60, -70, 60, 70, 0, 0},
        {1.5, 0, 0, 1, 2, 0, 1},
        {16.0, 65000, 0, 319, 0, 4082, 0},
    };
    for (const Case& c : cases) {
        canvas.zoom = c.zoom;
        canvas.scrollX = c.scrollX;
        canvas.scrollY = c.scrollY;
        CanvasPoint p = canvas.screenToCanvas(c.px, c.py);
        EXPECT_EQ(p.x, c.cx) << c.zoom << " " << c.px;
        EXPECT_EQ(p.y, c.cy) << c.zoom << " " << c.py;
    }
}

TEST_F(CanvasTest, SmallCanvasIsFramedOnScreen) {
    ASSERT_TRUE(canvas.newCanvas(200, 100));
    SDL_FillRect(canvas.surface, nullptr, SDL_MapRGB(canvas.surface->format, 255, 0, 0));
    engine->clearScreen(0, 0, 0);
    canvas.drawView(*engine);
    SDL_Surface* screen = engine->getScreen();
    const Uint16 red = static_cast<Uint16>(SDL_MapRGB(screen->format, 255, 0, 0));
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            Uint16 want = 0;
            if (x >= 60 && x <= 259 && y >= 70 && y <= 169) want = red;
            else if ((x == 59 || x == 260) && y >= 69 && y <= 170) want = 0xFFFF;
            else if ((y == 69 || y == 170) && x >= 59 && x <= 260) want = 0xFFFF;
            ASSERT_EQ(raw(screen, x, y), want) << x << "," << y;
        }
    }
}

// Every screen pixel inside the enlarged picture shows the canvas pixel that
// screenToCanvas maps it to, at every zoom and scroll, and the frame sits one
// pixel outside; includes scrolls and sizes past 16-bit screen coordinates.
TEST_F(CanvasTest, ViewIsExactAtEveryZoomAndScroll) {
    struct Case { int w, h; double zoom; int scrollX, scrollY; };
    const Case cases[] = {
        {200, 150, 1.0, -60, -45},   {200, 150, 1.0, 37, -11},   {200, 150, 1.5, -20, -7},
        {200, 150, 1.5, 33, 17},     {200, 150, 2.0, -1, -1},    {200, 150, 2.0, 141, 77},
        {200, 150, 2.5, -13, 5},     {200, 150, 2.5, 250, 190},  {200, 150, 3.0, -100, -50},
        {200, 150, 3.0, 301, 211},   {200, 150, 16.0, -5, -3},   {200, 150, 16.0, 3041, 2227},
        {200, 150, 16.0, 3000, 2300},  // only the frame corner is visible
        {200, 150, 1.0, -65526, 0},  // far off screen: nothing wraps onto it
        {4096, 15, 16.0, 65236, -3},   // right edge of a picture 65536 pixels wide
        {4096, 15, 16.0, -2, -3},
        {4096, 15, 12.5, 51100, 0},
        {4096, 15, 1.0, 3900, -100},
    };
    SDL_Surface* screen = engine->getScreen();
    for (const Case& c : cases) {
        ASSERT_TRUE(canvas.newCanvas(c.w, c.h));
        fillPattern(canvas.surface);
        canvas.zoom = c.zoom;
        canvas.scrollX = c.scrollX;
        canvas.scrollY = c.scrollY;
        engine->clearScreen(0, 0, 0);
        canvas.drawView(*engine);
        int wrong = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                if (raw(screen, x, y) != expectedScreen(canvas, x, y) && ++wrong <= 3)
                    ADD_FAILURE() << c.w << "x" << c.h << " zoom " << c.zoom << " scroll "
                                  << c.scrollX << "," << c.scrollY << ": screen " << x << ","
                                  << y;
        EXPECT_EQ(wrong, 0);
    }
}

// The pixel functions the tools paint through, at every pixel size: runs
// and pixels are cut to the picture and write the value whole; a colour
// reads back as the picture stores it.
TEST_F(CanvasTest, PixelFunctionsCutToThePictureAtEveryDepth) {
    struct Depth { int bits; Uint32 r, g, b; PixelValue value; };
    const Depth depths[] = {{8, 0xE0, 0x1C, 0x03, 0x5A},
                            {16, 0xF800, 0x07E0, 0x001F, 0xF81F},
                            {24, 0xFF0000, 0x00FF00, 0x0000FF, 0x12AB34},
                            {32, 0xFF0000, 0x00FF00, 0x0000FF, 0x12AB34}};
    for (const Depth& d : depths) {
        SCOPED_TRACE(d.bits);
        Canvas c;
        c.surface = SDL_CreateRGBSurface(0, 9, 4, d.bits, d.r, d.g, d.b, 0);
        ASSERT_NE(c.surface, nullptr);
        SDL_FillRect(c.surface, nullptr, 0);
        c.fillRun(1, -5, 3, d.value);
        c.fillRun(2, 6, 1 << 20, d.value);
        c.fillRun(-1, 0, 8, d.value);  // off the picture: nothing
        c.fillRun(4, 0, 8, d.value);
        c.fillRun(3, 5, 4, d.value);   // empty
        c.putPixel(0, 3, d.value);
        c.putPixel(9, 3, d.value);
        c.putPixel(-1, 0, d.value);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool painted = (y == 1 && x <= 3) || (y == 2 && x >= 6) || (y == 3 && x == 0);
                EXPECT_EQ(readRawPixel(c.surface, x, y), painted ? d.value : 0u) << x << "," << y;
            }
        EXPECT_TRUE(c.contains(8, 3));
        EXPECT_FALSE(c.contains(9, 0));
        EXPECT_FALSE(c.contains(0, -1));
        // A colour's value reads back as SDL_GetRGB reports it.
        const Rgb orange{255, 128, 0};
        const PixelValue v = c.valueOf(orange);
        c.putPixel(4, 0, v);
        Uint8 r, g, b;
        SDL_GetRGB(v, c.surface->format, &r, &g, &b);
        EXPECT_EQ(c.pixelColour(4, 0), (Rgb{r, g, b}));
        EXPECT_EQ(c.colourOf(v), (Rgb{r, g, b}));
        EXPECT_EQ(c.valueOf(Rgb{255 + 256, 128, 0}), v);  // channels cut to 8 bits
    }
    const Canvas none;
    EXPECT_FALSE(none.contains(0, 0));
}
