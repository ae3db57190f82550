// Tests of the Engine's drawing primitives: pixels in every depth, rectangles,
// circles, lines, the screen fill and its fade, zoomed blits, named pictures
// with alpha or a turn, and the exact quarter turn.
#include <gtest/gtest.h>

#include <SDL_rotozoom.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/drawing.h"
#include "engine/engine.h"
#include "tests/support/test_support.h"

namespace {

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        useHeadlessDrivers();
        engine = openEngine(resources);
        SDL_FillRect(engine->screen, nullptr, 0);
    }
    void TearDown() override {
        for (const std::string& name : registered) resources.images.erase(name);
        engine.reset();  // frees the turned copies, then quits SDL
        for (SDL_Surface* s : owned) SDL_FreeSurface(s);
    }

    // A 16-bit surface in the screen's format, cleared to black.
    SDL_Surface* surface16(int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
        SDL_FillRect(s, nullptr, 0);
        owned.push_back(s);
        return s;
    }
    // A picture whose every pixel has its own colour (none of them black).
    SDL_Surface* numberedPicture(int w, int h) {
        SDL_Surface* s = surface16(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) writeRawPixel(s, x, y, 0x0841 + y * 64 + x * 2048);
        return s;
    }
    void registerImage(const std::string& name, SDL_Surface* s) {
        resources.images[name] = s;
        ++resources.imageGeneration;  // as the resource manager does on every store
        registered.push_back(name);
    }
    std::vector<Uint16> screenCopy() const {
        std::vector<Uint16> out;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) out.push_back(readRawPixel(engine->screen, x, y));
        return out;
    }

    ResourceManager resources;
    std::unique_ptr<Engine> engine;
    std::vector<SDL_Surface*> owned;
    std::vector<std::string> registered;
};

int countNonZero(const SDL_Surface* s) {
    int n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) n += readRawPixel(s, x, y) != 0;
    return n;
}

TEST_F(DrawingTest, CirclePixelCountsInBothForms) {
    struct Case { int radius, filled, outline; };
    const Case cases[] = {{0, 1, 1}, {1, 5, 4}, {2, 21, 12}, {4, 61, 24}, {-1, 0, 0}, {-5, 0, 0}};
    SDL_Surface* canvas = surface16(40, 40);
    for (const Case& c : cases) {
        for (uint8_t filled : {uint8_t(1), uint8_t(0), uint8_t(2)}) {
            int expected = filled == 1 ? c.filled : c.outline;  // only 1 means filled
            SDL_FillRect(canvas, nullptr, 0);
            engine->drawCircle(canvas, 20, 20, c.radius, 255, 255, 255, filled);
            EXPECT_EQ(countNonZero(canvas), expected) << "surface r=" << c.radius << " f=" << int(filled);
            SDL_FillRect(engine->screen, nullptr, 0);
            engine->drawCircle(100, 100, c.radius, 255, 255, 255, filled);
            EXPECT_EQ(countNonZero(engine->screen), expected) << "screen r=" << c.radius;
        }
    }
    // The radius-1 outline is the plus sign without its centre.
    SDL_FillRect(canvas, nullptr, 0);
    engine->drawCircle(canvas, 20, 20, 1, 255, 255, 255, 0);
    EXPECT_EQ(readRawPixel(canvas, 20, 20), 0u);
    EXPECT_NE(readRawPixel(canvas, 21, 20), 0u);
    EXPECT_NE(readRawPixel(canvas, 20, 19), 0u);
}

TEST_F(DrawingTest, CircleAtTheEdgeIsClipped) {
    SDL_Surface* canvas = surface16(10, 10);
    engine->drawCircle(canvas, 0, 0, 4, 255, 255, 255, 1);   // the quarter inside
    EXPECT_EQ(countNonZero(canvas), 20);  // rows 0..4 hold 5, 5, 4, 4, 2
    SDL_FillRect(canvas, nullptr, 0);
    engine->drawCircle(canvas, 0, 0, 4, 255, 255, 255, 0);
    EXPECT_EQ(countNonZero(canvas), 7);  // (0,4) (1,4) (2,3) (3,3) (3,2) (4,1) (4,0)
}

TEST_F(DrawingTest, OutlinedRectanglesOfSmallHeights) {
    struct Case { int w, h, pixels; std::vector<int> rows; };
    const Case cases[] = {
        {3, 1, 3, {3}},           // one row: top and bottom coincide
        {3, 2, 6, {3, 3}},        // two rows, no sides
        {3, 3, 8, {3, 2, 3}},     // a ring around the middle
        {4, 4, 12, {4, 2, 2, 4}},
    };
    SDL_Surface* canvas = surface16(20, 20);
    for (const Case& c : cases) {
        SDL_FillRect(canvas, nullptr, 0);
        engine->drawRect(canvas, Engine::makeRect(5, 5, c.w, c.h), 255, 0, 0, 0);
        EXPECT_EQ(countNonZero(canvas), c.pixels) << c.w << "x" << c.h;
        for (int y = 0; y < 20; ++y) {
            int inRow = 0;
            for (int x = 0; x < 20; ++x) inRow += readRawPixel(canvas, x, y) != 0;
            int expected = (y >= 5 && y < 5 + c.h) ? c.rows[y - 5] : 0;
            EXPECT_EQ(inRow, expected) << c.w << "x" << c.h << " row " << y;
        }
        SDL_FillRect(canvas, nullptr, 0);
        engine->drawRect(canvas, Engine::makeRect(5, 5, c.w, c.h), 255, 0, 0, 1);
        EXPECT_EQ(countNonZero(canvas), c.w * c.h);
    }
    // The screen form draws the same frame.
    engine->drawRect(Engine::makeRect(-1, -1, 322, 242), 255, 255, 255, 0);
    EXPECT_EQ(countNonZero(engine->screen), 0);  // entirely outside the screen
    engine->drawRect(Engine::makeRect(0, 0, 320, 240), 255, 255, 255, 0);
    EXPECT_EQ(countNonZero(engine->screen), 2 * 320 + 2 * 238);
}

TEST_F(DrawingTest, PutPixelRejectsPointsOutsideTheTarget) {
    SDL_Surface* canvas = surface16(8, 8);
    const int outside[][2] = {{-1, 0}, {0, -1}, {8, 0}, {0, 8}, {-1, -1}};
    for (const auto& p : outside) {
        for (uint8_t clip : {uint8_t(1), uint8_t(0)}) {
            engine->putPixel(canvas, static_cast<uint16_t>(p[0]), static_cast<uint16_t>(p[1]), 255,
                             255, 255, clip);
        }
    }
    EXPECT_EQ(countNonZero(canvas), 0);
    engine->putPixel(static_cast<uint16_t>(-1), 5, 255, 255, 255, 1);
    EXPECT_EQ(countNonZero(engine->screen), 0);
    engine->putPixel(canvas, 7, 7, 255, 255, 255, 1);
    EXPECT_EQ(countNonZero(canvas), 1);
}

TEST_F(DrawingTest, PixelRoundTripInEveryDepth) {
    // The pixel holds the high bits of each channel; it reads back as SDL
    // fills in the low bits (grey 128 as 132,130,132 or, over SDL 2, as
    // 131,129,131), which a second write keeps unchanged.
    struct Case { int bits; Uint32 r, g, b, a; SDL_Color put; Uint32 raw; };
    const Case cases[] = {
        {16, 0xF800, 0x07E0, 0x001F, 0, {248, 252, 248, 0}, 0xFFFF},
        {16, 0xF800, 0x07E0, 0x001F, 0, {128, 128, 128, 0}, 16u << 11 | 32u << 5 | 16u},
        {24, 0xFF0000, 0x00FF00, 0x0000FF, 0, {0x12, 0x34, 0x56, 0}, 0x123456},
        {32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000, {0x12, 0x34, 0x56, 0}, 0xFF123456},
    };
    for (const Case& c : cases) {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, c.bits, c.r, c.g, c.b, c.a);
        owned.push_back(s);
        engine->putPixel(s, 2, 3, c.put.r, c.put.g, c.put.b, 1);
        EXPECT_EQ(readRawPixel(s, 2, 3), c.raw) << c.bits;
        SDL_Color got = Engine::makeColor(9, 9, 9, 9);
        engine->getPixel(s, 2, 3, 1, got);
        const SDL_Color stored = storedColour(s->format, c.put.r, c.put.g, c.put.b);
        EXPECT_EQ(got.r, stored.r) << c.bits;
        EXPECT_EQ(got.g, stored.g) << c.bits;
        EXPECT_EQ(got.b, stored.b) << c.bits;
        EXPECT_EQ(got.unused, 0) << c.bits;
        engine->putPixel(s, 2, 3, got.r, got.g, got.b, 1);
        EXPECT_EQ(readRawPixel(s, 2, 3), c.raw) << c.bits;
    }
    // One byte per pixel: a palette index.
    SDL_Surface* indexed = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 8, 0, 0, 0, 0);
    owned.push_back(indexed);
    SDL_Color palette[2] = {{0, 0, 0, 0}, {10, 200, 30, 0}};
    SDL_SetColors(indexed, palette, 0, 2);
    engine->putPixel(indexed, 1, 1, 10, 200, 30, 1);
    EXPECT_EQ(readRawPixel(indexed, 1, 1), 1u);
    SDL_Color got{};
    engine->getPixel(indexed, 1, 1, 1, got);
    EXPECT_EQ(got.g, 200);
}

TEST_F(DrawingTest, ThreeBytePixelsAreStoredLeastSignificantFirst) {
    // Whatever order the surface's masks give the channels, the value's bytes
    // are laid down low byte first.
    struct Case { Uint32 rmask, gmask, bmask; Uint8 r, g, b; };
    const Case cases[] = {{0xFF0000, 0x00FF00, 0x0000FF, 0x12, 0x34, 0x56},
                          {0x0000FF, 0x00FF00, 0xFF0000, 0x56, 0x34, 0x12}};
    for (const Case& c : cases) {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 2, 24, c.rmask, c.gmask, c.bmask, 0);
        owned.push_back(s);
        ASSERT_EQ(s->format->BytesPerPixel, 3);
        engine->putPixel(s, 1, 1, c.r, c.g, c.b, 1);
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + s->pitch + 3;
        EXPECT_EQ(p[0], 0x56);
        EXPECT_EQ(p[1], 0x34);
        EXPECT_EQ(p[2], 0x12);
        EXPECT_EQ(p[3], 0);  // the neighbour is untouched
    }
}

TEST_F(DrawingTest, GetPixelOutsideKeepsTheCallersColour) {
    SDL_Surface* canvas = surface16(4, 4);
    SDL_FillRect(canvas, nullptr, 0xFFFF);
    for (int x : {-1, 4}) {
        SDL_Color c = Engine::makeColor(1, 2, 3, 4);
        engine->getPixel(canvas, x, 0, 1, c);
        EXPECT_EQ(c.r, 1);
        EXPECT_EQ(c.unused, 4);
    }
}

TEST_F(DrawingTest, ComponentsKeepTheirLowEightBits) {
    SDL_Surface* canvas = surface16(4, 4);
    engine->putPixel(canvas, 0, 0, 256, 255 + 256, 0, 1);
    engine->drawRect(canvas, Engine::makeRect(1, 0, 1, 1), 256, 256 + 255, 512, 1);
    engine->drawHLine(canvas, 2, 0, 1, 256, 511, 768);
    const Uint32 green = 0x07E0;
    EXPECT_EQ(readRawPixel(canvas, 0, 0), green);
    EXPECT_EQ(readRawPixel(canvas, 1, 0), green);
    EXPECT_EQ(readRawPixel(canvas, 2, 0), green);
    SDL_Rect r = Engine::makeRect(70000, -70000, 65537, 3);
    EXPECT_EQ(r.x, static_cast<Sint16>(70000));
    EXPECT_EQ(r.w, 1);
    SDL_Color c = Engine::makeColor(256, 257, -1, 300);
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 1);
    EXPECT_EQ(c.b, 255);
    EXPECT_EQ(c.unused, 44);
}

TEST_F(DrawingTest, LinesAndSpans) {
    struct Case { int x1, y1, x2, y2; std::set<std::pair<int, int>> pixels; };
    const Case cases[] = {
        // The decision starts at 2*2 - 4 = 0, so the first step already climbs.
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},  // same from the other end
        {1, 0, 0, 3, {{1, 0}, {1, 1}, {0, 2}, {0, 3}}},          // y-major, x falling
        {0, 0, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},                   // tie is x-major
        {3, 3, 3, 3, {{3, 3}}},
    };
    for (const Case& c : cases) {
        SDL_FillRect(engine->screen, nullptr, 0);
        engine->drawLine(c.x1 + 10, c.y1 + 10, c.x2 + 10, c.y2 + 10, 255, 255, 255);
        std::set<std::pair<int, int>> got;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (readRawPixel(engine->screen, x, y) != 0) got.insert({x - 10, y - 10});
        EXPECT_EQ(got, c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
    SDL_FillRect(engine->screen, nullptr, 0);
    engine->drawHLine(318, 5, 10, 255, 255, 255);  // clipped at the right edge
    engine->drawVLine(5, 100, 3, 255, 255, 255);
    EXPECT_EQ(countNonZero(engine->screen), 5);
}

TEST_F(DrawingTest, ClearScreenFollowsTheFadeOnceItRuns) {
    engine->clearScreen(10, 20, 30);
    EXPECT_EQ(readRawPixel(engine->screen, 5, 5), SDL_MapRGB(engine->screen->format, 10, 20, 30));
    EXPECT_EQ(engine->fadeStep(), 0);
    engine->clearScreen(200, 100, 50);
    EXPECT_EQ(readRawPixel(engine->screen, 319, 239), SDL_MapRGB(engine->screen->format, 1, 1, 1));
}

TEST_F(DrawingTest, FadeStepPulsesBetweenItsBounds) {
    std::map<int, int> returns;  // call number -> non-zero result
    for (int call = 1; call <= 600; ++call) {
        int r = engine->fadeStep();
        if (r != 0) returns[call] = r;
        if (call == 255) {
            EXPECT_EQ(engine->fadeColor[0], 255);
        }
        if (call == 510) {
            EXPECT_EQ(engine->fadeColor[2], 0);
        }
    }
    EXPECT_EQ(returns, (std::map<int, int>{{255, 1}, {510, 2}}));
    EXPECT_EQ(engine->fadeColor[1], 90);
    EXPECT_EQ(engine->fadeActive, 1);
}

TEST_F(DrawingTest, BlitZoomedEnlargesOnlyAboveOne) {
    SDL_Surface* picture = surface16(4, 4);
    SDL_FillRect(picture, nullptr, 0xFFFF);
    struct Case { double zoom; int covered; };
    const Case cases[] = {{1.0, 16}, {0.5, 16}, {1.5, 36}, {2.0, 64}};
    for (const Case& c : cases) {
        SDL_FillRect(engine->screen, nullptr, 0);
        engine->blitZoomed(picture, Engine::makeRect(0, 0, 100, 100), Engine::makeRect(10, 10, 0, 0),
                           c.zoom);
        EXPECT_EQ(countNonZero(engine->screen), c.covered) << c.zoom;
        EXPECT_NE(readRawPixel(engine->screen, 10, 10), 0u);
    }
    // The source rectangle is in the enlarged copy's coordinates.
    SDL_FillRect(engine->screen, nullptr, 0);
    engine->blitZoomed(picture, Engine::makeRect(4, 4, 100, 100), Engine::makeRect(0, 0, 0, 0), 2.0);
    EXPECT_EQ(countNonZero(engine->screen), 16);
}

// ---- Turns ----

// The exact quarter turn agrees with rotozoom's orientation: some small shift
// maps every pixel rotozoom produced from the picture onto the exact copy.
bool sameOrientation(SDL_Surface* exact, SDL_Surface* roto) {
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            int matched = 0, compared = 0;
            for (int y = 0; y < roto->h; ++y) {
                for (int x = 0; x < roto->w; ++x) {
                    Uint32 v = readRawPixel(roto, x, y);
                    if ((v & 0xFF000000u) == 0) continue;  // outside the picture
                    int ex = x + dx, ey = y + dy;
                    if (ex < 0 || ey < 0 || ex >= exact->w || ey >= exact->h) continue;
                    ++compared;
                    matched += (readRawPixel(exact, ex, ey) & 0xFFFFFF) == (v & 0xFFFFFF);
                }
            }
            if (compared >= 40 && matched == compared) return true;
        }
    }
    return false;
}

TEST_F(DrawingTest, QuarterTurnsAreExact) {
    SDL_Surface* picture = numberedPicture(10, 7);
    SDL_Surface* plain32 = SDL_CreateRGBSurface(SDL_SWSURFACE, 10, 7, 32, 0xFF, 0xFF00, 0xFF0000,
                                                0xFF000000);
    owned.push_back(plain32);
    SDL_BlitSurface(picture, nullptr, plain32, nullptr);

    for (int turns = -1; turns <= 4; ++turns) {
        SDL_Surface* turned = rotateQuarterTurns(picture, turns);
        ASSERT_NE(turned, nullptr);
        owned.push_back(turned);
        EXPECT_EQ(turned->format->BitsPerPixel, 32);
        bool odd = (turns + 4) % 2 == 1;
        EXPECT_EQ(turned->w, odd ? 7 : 10) << turns;
        EXPECT_EQ(turned->h, odd ? 10 : 7) << turns;
        // Every source pixel lands exactly once.
        std::multiset<Uint32> seen, expected;
        for (int y = 0; y < turned->h; ++y)
            for (int x = 0; x < turned->w; ++x) seen.insert(readRawPixel(turned, x, y) & 0xFFFFFF);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 10; ++x) expected.insert(readRawPixel(plain32, x, y) & 0xFFFFFF);
        EXPECT_EQ(seen, expected) << turns;
    }

    // One clockwise turn: the top-left pixel goes to the top-right corner,
    // the way rotozoom turns by -90 degrees (drawImage's angle 90).
    SDL_Surface* once = rotateQuarterTurns(picture, 1);
    owned.push_back(once);
    EXPECT_EQ(readRawPixel(once, 6, 0) & 0xFFFFFF, readRawPixel(plain32, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(readRawPixel(once, 0, 9) & 0xFFFFFF, readRawPixel(plain32, 9, 6) & 0xFFFFFF);
    for (int turns : {1, 3}) {
        SDL_Surface* exact = rotateQuarterTurns(picture, turns);
        SDL_Surface* roto = rotozoomSurface(picture, turns == 1 ? -90.0 : 90.0, 1.0, 0);
        owned.push_back(exact);
        owned.push_back(roto);
        EXPECT_TRUE(sameOrientation(exact, roto)) << turns;
        SDL_Surface* wrong = rotateQuarterTurns(picture, 4 - turns);
        owned.push_back(wrong);
        EXPECT_FALSE(sameOrientation(wrong, roto)) << turns;
    }
}

TEST_F(DrawingTest, QuarterTurnKeepsKeyedPixelsAsRotozoomDoes) {
    // rotozoom copies a keyed picture's key colour like any other colour;
    // the exact turn does the same and leaves the picture's key in place.
    SDL_Surface* picture = numberedPicture(5, 3);
    writeRawPixel(picture, 0, 0, 0xFFFF);
    SDL_SetColorKey(picture, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0xFFFF);
    SDL_Surface* roto = rotozoomSurface(picture, 0.0, 1.0, 0);
    SDL_Surface* exact = rotateQuarterTurns(picture, 0);
    owned.push_back(roto);
    owned.push_back(exact);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(readRawPixel(exact, x, y) & 0xFFFFFF, readRawPixel(roto, x, y) & 0xFFFFFF);
    EXPECT_NE(readRawPixel(exact, 0, 0) & 0xFFFFFF, 0u);
    EXPECT_TRUE(picture->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(picture->format->colorkey, 0xFFFFu);
}

TEST_F(DrawingTest, DrawImageWithAlphaKeepsTheSurfaceAlpha) {
    SDL_Surface* picture = surface16(4, 4);
    SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 255, 255, 255));
    registerImage("half", picture);
    engine->drawImage("half", Engine::makeRect(0, 0, 4, 4), Engine::makeRect(20, 20, 4, 4), 128, 0.0);
    EXPECT_TRUE(picture->flags & SDL_SRCALPHA);
    EXPECT_EQ(picture->format->alpha, 128);
    SDL_Color c = surfacePixel(engine->screen, 21, 21);
    EXPECT_GT(c.r, 100);
    EXPECT_LT(c.r, 160);
    // Opaque again at 255, and a second call with the same alpha changes nothing.
    engine->drawImage("half", Engine::makeRect(0, 0, 2, 2), Engine::makeRect(30, 20, 4, 4), 255 + 256, 0.0);
    engine->drawImage("half", Engine::makeRect(0, 0, 2, 2), Engine::makeRect(30, 20, 4, 4), 255, 0.0);
    EXPECT_EQ(picture->format->alpha, 255);
    EXPECT_EQ(surfacePixel(engine->screen, 31, 21).r, 255);
    EXPECT_EQ(readRawPixel(engine->screen, 32, 20), 0u);  // source rectangle 2x2
    engine->drawImage("missing", Engine::makeRect(0, 0, 4, 4), Engine::makeRect(0, 0, 4, 4), 255, 0.0);
}

TEST_F(DrawingTest, DrawImageTurnedIsExactWithBlackTransparent) {
    SDL_Surface* picture = numberedPicture(10, 7);
    writeRawPixel(picture, 1, 0, 0);  // black: shows the background
    registerImage("arrow", picture);
    SDL_FillRect(engine->screen, nullptr, SDL_MapRGB(engine->screen->format, 0, 0, 255));
    const Uint32 blue = 0x001F;
    engine->drawImage("arrow", Engine::makeRect(3, 3, 2, 2), Engine::makeRect(50, 60, 2, 2), 17, 90.0);
    // The whole picture turned clockwise at (50, 60), no source rectangle, no alpha.
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 7; ++x) {
            Uint32 want = readRawPixel(picture, y, 6 - x);
            if (want == 0) want = blue;
            EXPECT_EQ(readRawPixel(engine->screen, 50 + x, 60 + y), want) << x << "," << y;
        }
    }
    EXPECT_EQ(readRawPixel(engine->screen, 56, 61), blue);  // the black pixel
    EXPECT_EQ(readRawPixel(engine->screen, 57, 60), blue);
    EXPECT_EQ(readRawPixel(engine->screen, 50, 70), blue);
    EXPECT_EQ(engine->rotatedImage, nullptr);
}

TEST_F(DrawingTest, CachedTurnsDrawTheSamePixels) {
    TempDir dir;
    SDL_Surface* first = numberedPicture(10, 10);
    SDL_Surface* second = numberedPicture(10, 10);
    SDL_FillRect(second, nullptr, SDL_MapRGB(second->format, 0, 255, 0));
    writeRawPixel(second, 0, 0, 0xF800);
    ASSERT_EQ(SDL_SaveBMP(first, dir.file("a.bmp").c_str()), 0);
    ASSERT_EQ(SDL_SaveBMP(second, dir.file("b.bmp").c_str()), 0);

    auto drawAll = [&]() {
        SDL_FillRect(engine->screen, nullptr, 0x1234);
        engine->drawImage("pic", Engine::makeRect(0, 0, 10, 10), Engine::makeRect(5, 5, 10, 10), 255, 90.0);
        engine->drawImage("pic", Engine::makeRect(0, 0, 10, 10), Engine::makeRect(25, 5, 10, 10), 255, -90.0);
        engine->drawImage("pic", Engine::makeRect(0, 0, 10, 10), Engine::makeRect(45, 5, 10, 10), 255, 30.0);
        engine->drawImage("pic", Engine::makeRect(0, 0, 10, 10), Engine::makeRect(65, 5, 10, 10), 255, 0.0);
        return screenCopy();
    };
    auto fresh = [&]() {
        engine->releaseDrawingCache();
        return drawAll();
    };

    resources.loadResource("pic", dir.file("a.bmp"), SDL_IMG, 0, nullptr, 1, 0, 0, 0);
    ASSERT_NE(resources.getImage("pic"), nullptr);
    std::vector<Uint16> uncached = fresh();
    EXPECT_EQ(engine->turnedPictures.size(), 3u);
    EXPECT_EQ(drawAll(), uncached);
    EXPECT_EQ(engine->turnedPictures.size(), 3u);

    // Released and loaded anew under the same name (the new surface may well
    // sit at the old one's address): the new picture, never the old copy.
    resources.freeResource("pic", SDL_IMG, nullptr, "");
    resources.loadResource("pic", dir.file("b.bmp"), SDL_IMG, 0, nullptr, 1, 0, 0, 0);
    std::vector<Uint16> replaced = drawAll();
    EXPECT_NE(replaced, uncached);
    EXPECT_EQ(replaced, fresh());
    EXPECT_EQ(readRawPixel(engine->screen, 14, 5), 0xF800u);  // (0,0) turned to the top right

    // A surface alpha left on the picture by an earlier draw is part of what
    // a turn is made from; the cache must not hand out a copy made without it.
    auto halfAlphaThenDraw = [&](bool dropCache) {
        if (dropCache) engine->releaseDrawingCache();
        engine->drawImage("pic", Engine::makeRect(0, 0, 10, 10), Engine::makeRect(0, 100, 10, 10), 128, 0.0);
        SDL_FillRect(engine->screen, nullptr, 0x1234);
        engine->drawImage("pic", Engine::makeRect(0, 0, 10, 10), Engine::makeRect(5, 5, 10, 10), 255, 90.0);
        return screenCopy();
    };
    std::vector<Uint16> cachedHalf = halfAlphaThenDraw(false);
    EXPECT_EQ(cachedHalf, halfAlphaThenDraw(true));
    EXPECT_NE(readRawPixel(engine->screen, 14, 5), 0xF800u);  // darkened
    resources.freeResource("pic", SDL_IMG, nullptr, "");
}

}  // namespace

namespace {

TEST(TurnedPictureCache, ForgetsEverythingWhenTheGenerationMoves) {
    // A picture released and another loaded at the same address must not
    // find the old copy: the generation is what tells them apart.
    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 16, 0xF800, 0x07E0, 0x001F, 0);
    TurnedPictureCache cache;
    cache.store(picture, 90.0, 7, rotateQuarterTurns(picture, 1));
    EXPECT_NE(cache.find(picture, 90.0, 7), nullptr);
    EXPECT_EQ(cache.find(picture, -90.0, 7), nullptr);
    EXPECT_EQ(cache.find(picture, 90.0, 8), nullptr);
    EXPECT_EQ(cache.size(), 0u);
    // Alpha and colour key are part of what a copy was made from.
    cache.store(picture, 90.0, 8, rotateQuarterTurns(picture, 1));
    SDL_SetAlpha(picture, SDL_SRCALPHA, 100);
    EXPECT_EQ(cache.find(picture, 90.0, 8), nullptr);
    SDL_SetAlpha(picture, 0, 255);
    EXPECT_NE(cache.find(picture, 90.0, 8), nullptr);
    SDL_SetColorKey(picture, SDL_SRCCOLORKEY, 0);
    EXPECT_EQ(cache.find(picture, 90.0, 8), nullptr);
    SDL_FreeSurface(picture);
}

}  // namespace
