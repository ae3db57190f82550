// Tests of the text renderer: alignment, the anchor a third of the way down
// the text, the three modes, and rendered texts reused from its cache.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/drawing.h"
#include "engine/engine.h"
#include "engine/text.h"
#include "tests/support/test_support.h"

namespace {

const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    bool empty() const { return right < 0; }
};

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        useHeadlessDrivers();
        engine = openEngine(resources);
        text = std::make_unique<TextRenderer>(resources, *engine);
        openFont("font", 10);
        clear();
    }
    void TearDown() override {
        for (const std::string& name : fontNames) {
            TTF_CloseFont(resources.fonts[name]);
            resources.fonts.erase(name);
        }
        text->clearCache();
        text.reset();
        engine.reset();
    }
    void openFont(const std::string& name, int size) {
        auto found = resources.fonts.find(name);
        if (found != resources.fonts.end()) {
            TTF_CloseFont(found->second);
            ++resources.fontGeneration;  // as the resource manager does on closing a font
        }
        TTF_Font* font = TTF_OpenFont(kFontFile, size);
        ASSERT_NE(font, nullptr);
        resources.fonts[name] = font;
        if (std::find(fontNames.begin(), fontNames.end(), name) == fontNames.end()) {
            fontNames.push_back(name);
        }
    }
    void clear() { SDL_FillRect(engine->screen, nullptr, 0); }
    Box drawnBox() const {
        Box b;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                if (readRawPixel(engine->screen, x, y) == 0) continue;
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
        }
        return b;
    }
    std::vector<Uint16> screenCopy() const {
        std::vector<Uint16> out;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) out.push_back(readRawPixel(engine->screen, x, y));
        return out;
    }
    void draw(const std::string& s, int x, int y, uint16_t align, uint16_t mode = TEXT_BLENDED,
              SDL_Color color = {255, 255, 255, 0}, SDL_Color back = {0, 0, 0, 0}) {
        text->drawText("font", s, static_cast<uint16_t>(x), static_cast<uint16_t>(y), color, align,
                       mode, back);
    }
    int widthOf(const std::string& s) {
        int w = 0, h = 0;
        TTF_SizeText(resources.fonts["font"], s.c_str(), &w, &h);
        return w;
    }

    ResourceManager resources;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<TextRenderer> text;
    std::vector<std::string> fontNames;
};

TEST_F(TextTest, AlignmentPlacesTheTextAroundTheAnchor) {
    const std::string s = "X: 100 Y: 200";
    const int w = widthOf(s);
    ASSERT_EQ(w, 63);  // DejaVu Sans at 10 points
    struct Case { uint16_t align; int x; int offset; };
    const Case cases[] = {{ALIGN_LEFT, 40, 0}, {ALIGN_RIGHT, 306, w}, {ALIGN_CENTER, 160, w / 2}};
    for (const Case& c : cases) {
        clear();
        draw(s, c.x, 100, c.align);
        EXPECT_EQ(text->textWidth, w);
        EXPECT_EQ(text->alignOffset, c.offset);
        EXPECT_EQ(text->destination.x, c.x - c.offset);
        Box b = drawnBox();
        ASSERT_FALSE(b.empty());
        // The glyphs lie inside the text's box and nearly fill its width.
        EXPECT_GE(b.left, c.x - c.offset);
        EXPECT_LE(b.right, c.x - c.offset + w - 1);
        EXPECT_LE(b.left, c.x - c.offset + 2);
        EXPECT_GE(b.right, c.x - c.offset + w - 4);
    }
    // An alignment outside 3..5 keeps the previous offset.
    draw(s, 200, 100, 9);
    EXPECT_EQ(text->alignOffset, w / 2);
    TextRenderer fresh(resources, *engine);
    fresh.drawText("font", s, 10, 10, SDL_Color{255, 255, 255, 0}, 0, TEXT_BLENDED,
                   SDL_Color{0, 0, 0, 0});
    EXPECT_EQ(fresh.alignOffset, 0);
}

TEST_F(TextTest, AnchorLiesAThirdOfTheHeightBelowTheTop) {
    draw("Hg", 50, 100, ALIGN_LEFT);
    EXPECT_EQ(text->textHeight, 13);
    EXPECT_EQ(text->destination.y, 100 - 13 / 3);
    Box b = drawnBox();
    EXPECT_GE(b.top, 96);
    EXPECT_LE(b.bottom, 96 + 12);
    // At the status line's anchor the top rows fall off the screen.
    openFont("fontbig", 12);
    clear();
    text->drawText("fontbig", "Hello", 18, 2, SDL_Color{255, 255, 255, 0}, ALIGN_LEFT, TEXT_SHADED,
                   SDL_Color{10, 10, 10, 0});
    EXPECT_EQ(text->destination.y, -3);  // 2 - 15 / 3
    b = drawnBox();
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.left, 18);  // the shaded background covers the whole box
    EXPECT_EQ(b.bottom, 11);
    // Partly left of the screen: the visible part is drawn.
    clear();
    draw("Hello", 5, 100, ALIGN_RIGHT);
    b = drawnBox();
    ASSERT_FALSE(b.empty());
    EXPECT_LE(b.right, 4);
}

TEST_F(TextTest, NothingIsDrawnForAnEmptyTextABadModeOrAMissingFont) {
    for (uint16_t mode : {TEXT_SOLID, TEXT_SHADED, TEXT_BLENDED}) {
        draw("", 100, 100, ALIGN_LEFT, mode, {255, 255, 255, 0}, {40, 40, 40, 0});
        EXPECT_EQ(text->textWidth, 0);
    }
    for (uint16_t mode : {uint16_t(3), uint16_t(4), uint16_t(1000)}) {
        draw("abc", 100, 100, ALIGN_RIGHT, mode);
        EXPECT_EQ(text->alignOffset, widthOf("abc"));  // measured all the same
    }
    text->drawText("nofont", "abc", 100, 100, SDL_Color{255, 255, 255, 0}, ALIGN_LEFT,
                   TEXT_BLENDED, SDL_Color{0, 0, 0, 0});
    EXPECT_TRUE(drawnBox().empty());
}

TEST_F(TextTest, EveryModeDrawsInItsColour) {
    struct Case { uint16_t mode; SDL_Color color, back; };
    const Case cases[] = {{TEXT_SOLID, {255, 0, 0, 0}, {0, 0, 0, 0}},
                          {TEXT_SHADED, {0, 255, 0, 0}, {0, 0, 255, 0}},
                          {TEXT_BLENDED, {255, 255, 0, 0}, {0, 0, 0, 0}}};
    openFont("font", 24);  // stems wide enough to hold fully covered pixels
    for (const Case& c : cases) {
        clear();
        draw("IIII", 100, 100, ALIGN_LEFT, c.mode, c.color, c.back);
        const Uint32 full = SDL_MapRGB(engine->screen->format, c.color.r, c.color.g, c.color.b);
        int inColour = 0, inBack = 0;
        for (int y = 80; y < 130; ++y) {
            for (int x = 95; x < 160; ++x) {
                Uint32 v = readRawPixel(engine->screen, x, y);
                inColour += v == full;
                inBack += v == 0x001F;
            }
        }
        EXPECT_GT(inColour, 10) << c.mode;
        EXPECT_EQ(inBack > 0, c.mode == TEXT_SHADED) << c.mode;
    }
}

TEST_F(TextTest, CachedTextsDrawTheSamePixelsAsFreshOnes) {
    // fresh: every text rendered anew, nothing reused within the scene either.
    auto scene = [&](bool fresh) {
        clear();
        auto put = [&](const char* s, int x, int y, uint16_t align, uint16_t mode, SDL_Color color,
                       SDL_Color back) {
            if (fresh) text->clearCache();
            draw(s, x, y, align, mode, color, back);
        };
        const SDL_Color white{255, 255, 255, 0}, none{0, 0, 0, 0};
        put("Status text", 18, 20, ALIGN_LEFT, TEXT_SHADED, white, {0, 0, 128, 0});
        put("X: 10 Y: 20", 306, 60, ALIGN_RIGHT, TEXT_BLENDED, white, none);
        put("X: 10 Y: 20", 306, 80, ALIGN_RIGHT, TEXT_BLENDED, {255, 0, 0, 0}, none);
        put("X: 10 Y: 20", 306, 100, ALIGN_RIGHT, TEXT_SOLID, {255, 0, 0, 0}, none);
        put("Solid", 160, 120, ALIGN_CENTER, TEXT_SOLID, {0, 255, 0, 0}, none);
        put("Status text", 18, 140, ALIGN_LEFT, TEXT_SHADED, white, {128, 0, 0, 0});
        put("Status text", 18, 160, ALIGN_LEFT, TEXT_BLENDED, white, {128, 0, 0, 0});
        return screenCopy();
    };
    std::vector<Uint16> first = scene(true);
    EXPECT_EQ(scene(false), first);
    EXPECT_EQ(scene(false), first);
    EXPECT_EQ(scene(true), first);

    // The colour is part of what is kept: red text drawn after white is red.
    clear();
    draw("Same", 50, 50, ALIGN_LEFT, TEXT_BLENDED, {255, 255, 255, 0});
    clear();
    draw("Same", 50, 50, ALIGN_LEFT, TEXT_BLENDED, {255, 0, 0, 0});
    for (Uint16 v : screenCopy()) EXPECT_EQ(v & 0x07FF, 0) << "only red may show";

    // A font closed and reopened at another size under the same name.
    clear();
    draw("Resize", 50, 50, ALIGN_LEFT);
    const int small = text->textHeight;
    openFont("font", 20);
    clear();
    draw("Resize", 50, 50, ALIGN_LEFT);
    EXPECT_GT(text->textHeight, small);
    std::vector<Uint16> big = screenCopy();
    text->clearCache();
    clear();
    draw("Resize", 50, 50, ALIGN_LEFT);
    EXPECT_EQ(screenCopy(), big);
}

TEST_F(TextTest, ManyTextsStayCorrectPastTheCacheSize) {
    auto pass = [&]() {
        clear();
        for (int i = 0; i < 80; ++i) {
            draw(std::to_string(i), 10 + (i % 10) * 30, 10 + (i / 10) * 25, ALIGN_LEFT);
        }
        return screenCopy();
    };
    std::vector<Uint16> first = pass();
    EXPECT_EQ(pass(), first);
    text->clearCache();
    EXPECT_EQ(pass(), first);
}

TEST(DisplayableUtf8, KeepsWellFormedTextAndReplacesEachMalformedSequence) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    struct Case { std::string in, out; };
    const Case cases[] = {
        {"", ""},
        {"plain ASCII.ogg", "plain ASCII.ogg"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xEF\xBF\xBF", "caf\xC3\xA9 \xE2\x82\xAC \xEF\xBF\xBF"},
        {"caf\xE9.mp3", "caf" + r + ".mp3"},                 // a Latin-1 name
        {"\xC3\xA9\xE9\xE9", "\xC3\xA9" + r + r},            // each stray byte
        {"a\xE2\x82", "a" + r},                              // cut at the end
        {"a\xE2\x82z", "a" + r + "z"},                        // cut in the middle
        {"\x80\xBF", r + r},                                  // lone continuations
        {"\xC0\xAF\xC1\xBF", r + r + r + r},                     // never-valid leads
        {"\xE0\x80\xAF", r},                                  // overlong
        {"\xED\xA0\x80", r},                                  // a surrogate
        {"\xF0\x9F\x8E\xB5x", r + "x"},                       // past U+FFFF
        {"\xF5\x80\x80\x80", r + r + r + r},                     // past U+10FFFF
        {std::string("a\0b", 3), "a" + r + "b"},
    };
    for (const Case& c : cases) EXPECT_EQ(displayableUtf8(c.in), c.out) << c.in;
}

// Each form's boundaries: the last code point below its least (an overlong
// form, one replacement) and the least itself; the last before the
// surrogates, the first and last of them, the first after; the last kept
// (U+FFFF) and the four-byte forms, each one replacement however far it goes.
// The "x" after each shows how many bytes a sequence took.
TEST(DisplayableUtf8, EachFormsBoundariesFallOnTheRightSide) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    struct Case { const char* in; std::string out; };
    const Case cases[] = {
        {"\x7F", "\x7F"},                          // U+007F, the last single byte
        {"\xC1\xBF", r + r},                       // U+007F as two bytes
        {"\xC2\x80", "\xC2\x80"},                  // U+0080
        {"\xDF\xBF", "\xDF\xBF"},                  // U+07FF
        {"\xE0\x9F\xBF", r},                       // U+07FF as three bytes
        {"\xE0\xA0\x80", "\xE0\xA0\x80"},          // U+0800
        {"\xED\x9F\xBF", "\xED\x9F\xBF"},          // U+D7FF
        {"\xED\xA0\x80", r},                       // U+D800
        {"\xED\xBF\xBF", r},                       // U+DFFF
        {"\xEE\x80\x80", "\xEE\x80\x80"},          // U+E000
        {"\xEF\xBF\xBF", "\xEF\xBF\xBF"},          // U+FFFF
        {"\xF0\x8F\xBF\xBF", r},                   // U+FFFF as four bytes
        {"\xF0\x90\x80\x80", r},                   // U+10000, past what SDL_ttf holds
        {"\xF4\x8F\xBF\xBF", r},                   // U+10FFFF
        {"\xF4\x90\x80\x80", r},                   // past U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayableUtf8(std::string(c.in) + "x"), c.out + "x") << c.in;
}

TEST_F(TextTest, TextIsDrawnAsUtf8AndMalformedBytesAsOneReplacementEach) {
    TTF_Font* font = resources.fonts["font"];
    auto utf8Width = [&](const std::string& s) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, s.c_str(), &w, &h);
        return w;
    };
    // "café" is four characters, not the five of "cafÃ©".
    const std::string cafe = "caf\xC3\xA9.ogg";
    clear();
    draw(cafe, 10, 100, ALIGN_LEFT);
    EXPECT_EQ(text->textWidth, utf8Width(cafe));
    EXPECT_LT(text->textWidth, widthOf(cafe));
    const std::vector<Uint16> utf8Drawn = screenCopy();
    clear();
    draw("caf\xC3\xA9.ogg", 10, 100, ALIGN_LEFT, TEXT_SOLID);
    EXPECT_FALSE(drawnBox().empty());

    // Malformed names draw the same as their replacement, in every mode.
    ASSERT_TRUE(TTF_GlyphIsProvided(font, 0xFFFD));
    const std::string bad[] = {"caf\xE9.ogg", "caf\xE2\x82.ogg", "caf\xF0\x9F\x8E\xB5.ogg"};
    for (uint16_t mode : {TEXT_SOLID, TEXT_SHADED, TEXT_BLENDED}) {
        for (const std::string& s : bad) {
            clear();
            draw("caf\xEF\xBF\xBD.ogg", 10, 100, ALIGN_LEFT, mode);
            const std::vector<Uint16> expected = screenCopy();
            const int width = text->textWidth;
            clear();
            draw(s, 10, 100, ALIGN_LEFT, mode);
            EXPECT_EQ(text->textWidth, width) << s;
            EXPECT_EQ(screenCopy(), expected) << s;
        }
    }
    // A text cut in a sequence at its very end.
    clear();
    draw("\xF0", 10, 100, ALIGN_LEFT);
    EXPECT_FALSE(drawnBox().empty());
    EXPECT_NE(screenCopy(), utf8Drawn);
}

}  // namespace
