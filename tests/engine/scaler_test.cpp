// The screen in a larger window: factor choices, mapping window points back
// to screen pixels, and the enlargement (with and without a change of pixel
// format) against a pixel-by-pixel reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/scaler.h"

namespace {

// Offset of a corner inside an f × f enlarged block.
struct Corner {
    int dx, dy;
};

// Every factor the program can choose: 1 to 8 in a window, and in full
// screen the largest that fits the desktop, up to that of a 7680x4320 one.
int largestFactor() { return fullscreenLayout(7680, 4320, 320, 240).factor; }

// Every corner of the enlarged pixel (x, y) maps back to (x, y), and the
// point screenToWindow gives for it lies inside it.
void expectEnlargedPixel(const ScreenLayout& l, int x, int y) {
    // Screen pixel (x, y) covers window columns left to left + f − 1 and rows top to top + f − 1.
    // For example, at factor 3 with no offset, pixel (5,7) covers x 15–17 and y 21–23. The point
    // screenToWindow returns may lie anywhere inside that block, not only at its corner.
    const int f = l.factor;
    const int left = l.offsetX + x * f;
    const int top = l.offsetY + y * f;
    for (Corner c : {Corner{0, 0}, Corner{f - 1, 0}, Corner{0, f - 1}, Corner{f - 1, f - 1}}) {
        const ScreenPoint p = windowToScreen(l, left + c.dx, top + c.dy);
        EXPECT_EQ(p.x, x) << "factor " << f << " corner " << c.dx << "," << c.dy;
        EXPECT_EQ(p.y, y) << "factor " << f << " corner " << c.dx << "," << c.dy;
    }
    const ScreenPoint back = screenToWindow(l, x, y);
    EXPECT_TRUE(back.x >= left && back.x < left + f && back.y >= top && back.y < top + f);
}

}  // namespace

// For 1920x1080: 0.85 × 1920 / 320 = 5.1 and 0.85 × 1080 / 240 = 3.8, so the factor is 3. An empty
// desktop gives 1. 7680x4320 would fit 15 but is capped at 8. A portrait 1080x1920 gives 2,
// limited by width.
TEST(Scaler, AutomaticFactorFitsWithin85PercentOfTheDesktop) {
    const struct {
        int w, h, factor;
    } cases[] = {
        {0, 0, 1},       {1920, 0, 1},    {320, 240, 1},   {640, 480, 1},   {800, 600, 2},
        {1024, 768, 2},  {1366, 768, 2},  {1280, 1024, 3}, {1920, 1080, 3}, {1920, 1200, 4},
        {2560, 1440, 5}, {3840, 2160, 7}, {7680, 4320, 8}, {1080, 1920, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(automaticScale(c.w, c.h, 320, 240), c.factor) << c.w << "x" << c.h;
}

// The factor is the smaller of w/320 and h/240, rounded down, with no cap. The window is the
// desktop and the picture is centred. For 1366x768 the factor is 3, so the 960x720 picture sits at
// ((1366 − 960)/2, (768 − 720)/2) = (203, 24). A desktop smaller than the screen gets factor 1 and
// a 320x240 window with no offset.
TEST(Scaler, FullScreenTakesTheLargestFactorThatFitsCentred) {
    const struct {
        int w, h, factor, offsetX, offsetY, windowW, windowH;
    } cases[] = {
        {1920, 1080, 4, 320, 60, 1920, 1080},
        {1366, 768, 3, 203, 24, 1366, 768},
        {1280, 1024, 4, 0, 32, 1280, 1024},
        {2560, 1440, 6, 320, 0, 2560, 1440},
        {3840, 2160, 9, 480, 0, 3840, 2160},
        {7680, 4320, 18, 960, 0, 7680, 4320},
        {320, 240, 1, 0, 0, 320, 240},
        {639, 479, 1, 159, 119, 639, 479},
        {0, 0, 1, 0, 0, 320, 240},      // unknown desktop: the screen's own size
        {300, 200, 1, 0, 0, 320, 240},  // smaller than the screen: not centred
    };
    for (const auto& c : cases) {
        const ScreenLayout l = fullscreenLayout(c.w, c.h, 320, 240);
        EXPECT_EQ(l.factor, c.factor) << c.w << "x" << c.h;
        EXPECT_EQ(l.offsetX, c.offsetX) << c.w << "x" << c.h;
        EXPECT_EQ(l.offsetY, c.offsetY) << c.w << "x" << c.h;
        EXPECT_EQ(l.windowWidth, c.windowW) << c.w << "x" << c.h;
        EXPECT_EQ(l.windowHeight, c.windowH) << c.w << "x" << c.h;
    }
}

// A windowed layout is exactly f times the screen. The chosen points include both corners and the
// pixel next to the origin, checked at every factor.
TEST(Scaler, WindowPointsMapBackToTheirScreenPixel) {
    for (int f = 1; f <= largestFactor(); ++f) {
        const ScreenLayout l = windowedLayout(320, 240, f);
        EXPECT_EQ(l.windowWidth, 320 * f);
        EXPECT_EQ(l.windowHeight, 240 * f);
        for (ScreenPoint p : {ScreenPoint{0, 0}, ScreenPoint{1, 0}, ScreenPoint{5, 7},
                              ScreenPoint{160, 120}, ScreenPoint{319, 239}})
            expectEnlargedPixel(l, p.x, p.y);
    }
    const ScreenLayout full = fullscreenLayout(1920, 1080, 320, 240);
    for (ScreenPoint p : {ScreenPoint{0, 0}, ScreenPoint{1, 1}, ScreenPoint{100, 50},
                          ScreenPoint{319, 0}, ScreenPoint{319, 239}})
        expectEnlargedPixel(full, p.x, p.y);
}

// The picture covers x 320–1599 and y 60–1019 at factor 4. Points outside it clamp per axis. For
// example, (319, 500) gives x 0 and y (500 − 60)/4 = 110, and (700, 1020), one row past the
// bottom, gives (95, 239). (960, 720) at factor 3 is one past the bottom-right corner and clamps
// to (319, 239).
TEST(Scaler, PointsOutsideThePictureGoToTheNearestEdgePixel) {
    const ScreenLayout full = fullscreenLayout(1920, 1080, 320, 240);  // picture at (320, 60)
    const struct {
        int x, y, screenX, screenY;
    } cases[] = {
        {0, 0, 0, 0},          {319, 59, 0, 0},      {319, 500, 0, 110},  {1600, 500, 319, 110},
        {1919, 1079, 319, 239}, {700, 1020, 95, 239}, {-5, -5, 0, 0},     {5000, 5000, 319, 239},
    };
    for (const auto& c : cases) {
        const ScreenPoint p = windowToScreen(full, c.x, c.y);
        EXPECT_EQ(p.x, c.screenX) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.screenY) << c.x << "," << c.y;
    }
    const ScreenLayout window = windowedLayout(320, 240, 3);
    const ScreenPoint beyond = windowToScreen(window, 960, 720);
    EXPECT_EQ(beyond.x, 319);
    EXPECT_EQ(beyond.y, 239);
}

namespace {

// Owns both surfaces, so they are freed even when an ASSERT leaves the test early.
struct Surfaces {
    SDL_Surface* screen;
    SDL_Surface* window;
    ~Surfaces() {
        SDL_FreeSurface(screen);
        SDL_FreeSurface(window);
    }
};

// Copies BytesPerPixel bytes into the low memory bytes of a zeroed uint32_t; 24-bit pixels take
// three bytes. The same copy in writePixel makes the two functions round-trip.
uint32_t readPixel(const SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    uint32_t v = 0;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    return v;
}

// Stores the first BytesPerPixel memory bytes of v. The caller masks v to the pixel's width first.
void writePixel(SDL_Surface* s, int x, int y, uint32_t v) {
    uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(p, &v, s->format->BytesPerPixel);
}

// A window factor f times the screen with a margin of (left, top) on each
// side, the enlarged screen placed inside it.
ScreenLayout framedLayout(int width, int height, int f, int left, int top) {
    // Moves the picture to (left, top) and widens the window by both margins. For example, width
    // 45, height 7, f 2, left 3 and top 2 give a 96x18 window. Enlargement must honour these
    // offsets and leave the margins alone.
    ScreenLayout l = windowedLayout(width, height, f);
    l.offsetX = left;
    l.offsetY = top;
    l.windowWidth += 2 * left;
    l.windowHeight += 2 * top;
    return l;
}

// Pixels of noise, (seed's next value >> shift) & mask each; the window
// filled with the sentinel byte 0xA5.
void fillNoise(SDL_Surface* screen, uint32_t seed, int shift, uint32_t mask) {
    // One linear congruential step per pixel in row order, so a seed always gives the same
    // picture. shift drops the weakest low bits, and mask keeps the value within the pixel width.
    for (int y = 0; y < screen->h; ++y)
        for (int x = 0; x < screen->w; ++x) {
            seed = seed * 1103515245u + 12345u;
            writePixel(screen, x, y, (seed >> shift) & mask);
        }
}

// Fills every row's full pitch, including any padding, with 0xA5.
void fillSentinel(SDL_Surface* window) {
    for (int y = 0; y < window->h; ++y)
        std::memset(static_cast<uint8_t*>(window->pixels) + y * window->pitch, 0xA5, window->pitch);
}

}  // namespace

// Widths of 45 and 37 leave groups of thirty-two, sixteen and eight and
// single pixels, so every widening path runs, at every factor; the sentinel
// around the picture (the border of full screen) must survive.
TEST(Scaler, EnlargementMatchesNearestNeighbourExactly) {
    // For 32 bits the mask is all ones, because shifting 1u by 32 is undefined. Otherwise it is (1
    // << bpp) − 1, so 24 bits gives 0xFFFFFF. Outside pixels are expected as the sentinel cut to
    // that width, for example 0xA5A5 at 16 bits.
    const uint32_t kSentinel = 0xA5A5A5A5u;
    for (int bpp : {16, 32, 24}) {
        for (int width : {45, 37, 320}) {
            for (int f = 1; f <= largestFactor(); ++f) {
                SCOPED_TRACE(testing::Message() << bpp << " bits, width " << width << ", factor " << f);
                const int height = 7;
                const ScreenLayout l = framedLayout(width, height, f, 3, 2);
                Surfaces s{SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bpp, 0, 0, 0, 0),
                           SDL_CreateRGBSurface(SDL_SWSURFACE, l.windowWidth, l.windowHeight, bpp, 0, 0, 0, 0)};
                ASSERT_NE(s.screen, nullptr);
                ASSERT_NE(s.window, nullptr);
                const uint32_t mask = bpp == 32 ? 0xFFFFFFFFu : (1u << bpp) - 1;
                fillNoise(s.screen, 12345, 3, mask);
                fillSentinel(s.window);
                enlargeScreen(s.screen, s.window, l);
                // Counts every wrong pixel but reports only the first three, keeping the output
                // short.
                int wrong = 0;
                for (int y = 0; y < l.windowHeight; ++y)
                    for (int x = 0; x < l.windowWidth; ++x) {
                        // The reference is nearest neighbour: inside the picture, window pixel (x,
                        // y) takes screen pixel ((x − 3)/f, (y − 2)/f). For example, f 3 and x 10
                        // give column 2.
                        const bool inside = x >= 3 && x < 3 + width * f && y >= 2 && y < 2 + height * f;
                        const uint32_t want = inside ? readPixel(s.screen, (x - 3) / f, (y - 2) / f)
                                                     : (kSentinel & mask);
                        if (readPixel(s.window, x, y) != want && ++wrong <= 3)
                            ADD_FAILURE() << "window pixel " << x << "," << y;
                    }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

// A 5-6-5 screen in a 32-bit window, in the desktop's usual 8-8-8 order and
// in another (the general path): colour bits shifted up, low bits zero.
TEST(Scaler, EnlargementConvertsA16BitScreenInto32BitPixels) {
    // The first mask set puts red high and blue low; the second swaps red and blue, which forces
    // the general path.
    const struct {
        Uint32 r, g, b;
    } windowMasks[] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0x0000FF, 0x00FF00, 0xFF0000}};
    for (const auto& m : windowMasks) {
        for (int width : {45, 320}) {
            for (int f = 1; f <= largestFactor(); ++f) {
                SCOPED_TRACE(testing::Message() << "red mask " << m.r << ", width " << width << ", factor " << f);
                const int height = 5;
                const ScreenLayout l = framedLayout(width, height, f, 2, 1);
                Surfaces s{SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 16, 0xF800, 0x07E0, 0x001F, 0),
                           SDL_CreateRGBSurface(SDL_SWSURFACE, l.windowWidth, l.windowHeight, 32, m.r, m.g, m.b, 0)};
                ASSERT_NE(s.screen, nullptr);
                ASSERT_NE(s.window, nullptr);
                fillNoise(s.screen, 99, 8, 0xFFFF);
                writePixel(s.screen, 0, 0, 0xFFFF);  // white shows as 248, 252, 248
                fillSentinel(s.window);
                enlargeScreen(s.screen, s.window, l);
                int wrong = 0;
                for (int y = 0; y < l.windowHeight; ++y)
                    for (int x = 0; x < l.windowWidth; ++x) {
                        const bool inside = x >= 2 && x < 2 + width * f && y >= 1 && y < 1 + height * f;
                        uint32_t want = 0xA5A5A5A5u;
                        if (inside) {
                            const uint32_t p = readPixel(s.screen, (x - 2) / f, (y - 1) / f);
                            // For example, p = 0x8410 gives r 16 << 3 = 128, g 32 << 2 = 128 and b
                            // 16 << 3 = 128. The high bits are not copied into the low ones, so
                            // 5-bit red 31 becomes 248, not 255.
                            const uint32_t r = (p >> 11) << 3, g = ((p >> 5) & 63) << 2, b = (p & 31) << 3;
                            want = (m.r == 0xFF0000) ? (r << 16 | g << 8 | b) : (b << 16 | g << 8 | r);
                        }
                        if (readPixel(s.window, x, y) != want && ++wrong <= 3)
                            ADD_FAILURE() << "window pixel " << x << "," << y << ": " << readPixel(s.window, x, y)
                                          << " instead of " << want;
                    }
                EXPECT_EQ(wrong, 0);
                // In the first order, white packs as 248 << 16 | 252 << 8 | 248, which is
                // 0xF8FCF8. Window point (2, 1) is the top-left of the picture.
                if (m.r == 0xFF0000) {
                    EXPECT_EQ(readPixel(s.window, 2, 1), 0xF8FCF8u);
                }
            }
        }
    }
}

// Only what changed is enlarged at a flip: the areas found cover every
// changed pixel and little else, and enlarging just them leaves the window
// as a whole enlargement would. A 16-bit screen in a 32-bit window (the
// desktop's case) and in a window of its own format.
TEST(Scaler, ChangedAreasCoverEveryChangeAndEnlargingThemKeepsTheWindowWhole) {
    // Each change lists the pixels to alter, with upper bounds on the number of rectangles and on
    // the screen area they may cover.
    struct Change {
        const char* what;
        std::vector<std::pair<int, int>> pixels;
        size_t areas;  // how many rectangles at most
        int covered;   // how many screen pixels they cover at most
    };
    std::vector<std::pair<int, int>> column, everything;
    for (int y = 0; y < 240; ++y) column.push_back({100, y});
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) everything.push_back({x, y});
    const Change changes[] = {
        {"nothing", {}, 0, 0},
        {"the first pixel", {{0, 0}}, 1, 8},
        {"the last pixel", {{319, 239}}, 1, 8},
        {"two far apart", {{10, 10}, {300, 200}}, 2, 16},
        {"a pointer's two squares", {{50, 50}, {59, 59}, {52, 60}, {61, 69}}, 2, 2 * 12 * 16},
        {"a column", column, 1, 240},
        {"everything", everything, 1, 320 * 240},
    };
    // The screen is always 16 bits. The window is either 32 bits, which needs conversion, or 16
    // bits in the same format.
    for (int windowBpp : {32, 16}) {
        SCOPED_TRACE(testing::Message() << windowBpp << "-bit window");
        const ScreenLayout l = framedLayout(320, 240, 3, 2, 1);
        Surfaces s{SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0),
                   SDL_CreateRGBSurface(SDL_SWSURFACE, l.windowWidth, l.windowHeight, windowBpp,
                                        windowBpp == 32 ? 0xFF0000 : 0xF800,
                                        windowBpp == 32 ? 0x00FF00 : 0x07E0,
                                        windowBpp == 32 ? 0x0000FF : 0x001F, 0)};
        // Only `whole.window` is used: it receives a full enlargement as the reference. The 1x1
        // screen exists just so Surfaces can own and free the window.
        Surfaces whole{SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 16, 0, 0, 0, 0),
                       SDL_CreateRGBSurface(SDL_SWSURFACE, l.windowWidth, l.windowHeight, windowBpp,
                                            s.window->format->Rmask, s.window->format->Gmask,
                                            s.window->format->Bmask, 0)};
        fillNoise(s.screen, 7, 5, 0xFFFF);
        // `shown` starts empty, so the first call reports one rectangle of the whole screen and
        // fills `shown`.
        std::vector<uint8_t> shown;
        const std::vector<SDL_Rect> first = changedAreas(s.screen, shown);
        ASSERT_EQ(first.size(), 1u) << "nothing shown yet: all of it";
        EXPECT_EQ(first[0].w * first[0].h, 320 * 240);
        enlargeScreen(s.screen, s.window, l);
        uint32_t seed = 99;
        for (const Change& c : changes) {
            SCOPED_TRACE(c.what);
            for (auto [x, y] : c.pixels) {
                // XOR with a value from 1 to 0xFFFF: the modulo gives 0 to 0xFFFE, and adding 1
                // makes it nonzero, so every listed pixel really changes and stays within 16 bits.
                seed = seed * 1103515245u + 12345u;
                writePixel(s.screen, x, y, readPixel(s.screen, x, y) ^ (1u + (seed >> 20) % 0xFFFF));
            }
            const std::vector<SDL_Rect> areas = changedAreas(s.screen, shown);
            EXPECT_LE(areas.size(), c.areas);
            int covered = 0;
            for (const SDL_Rect& a : areas) covered += a.w * a.h;
            EXPECT_LE(covered, c.covered);
            for (auto [x, y] : c.pixels) {
                bool inside = false;
                for (const SDL_Rect& a : areas)
                    inside = inside || (x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h);
                if (!inside) ADD_FAILURE() << "pixel " << x << "," << y << " changed unseen";
            }
            // Only the reported areas are enlarged into s.window, which keeps the results of
            // earlier steps. It must match a fresh full enlargement, compared row by row over
            // windowWidth × BytesPerPixel bytes so pitch padding is ignored.
            for (const SDL_Rect& a : areas) enlargeScreenArea(s.screen, s.window, l, a);
            enlargeScreen(s.screen, whole.window, l);
            int wrong = 0;
            for (int y = 0; y < l.windowHeight; ++y)
                wrong += std::memcmp(static_cast<uint8_t*>(s.window->pixels) + y * s.window->pitch,
                                     static_cast<uint8_t*>(whole.window->pixels) + y * whole.window->pitch,
                                     static_cast<size_t>(l.windowWidth) * s.window->format->BytesPerPixel) != 0;
            EXPECT_EQ(wrong, 0) << "window rows unlike a whole enlargement";
            // After each call, `shown` must equal the screen's current bytes, so the next call
            // reports only the changes made since then.
            EXPECT_EQ(std::memcmp(shown.data(), s.screen->pixels, shown.size()), 0);
        }
    }
}
