// Checks the generated pictures in the runtime folder: every picture the
// program loads at start-up is there, decodes, is at least as large as the
// part the program draws from it, and shows something there.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "paint/tools.h"
#include "support/test_support.h"

namespace {

struct Picture {
    std::string file;
    int drawnX, drawnY, drawnW, drawnH;  // area the program draws from
    bool keyed;
    Uint8 r, g, b;  // colour key
};

// Every icon the program loads, its window icon and the palette editor's chart.
std::vector<Picture> programPictures() {
    std::vector<Picture> pictures;
    for (const PictureRow& row : kPictureRows)
        pictures.push_back({row.file, row.drawnX, row.drawnY, row.drawnW, row.drawnH, row.keyed,
                            row.keyR, row.keyG, row.keyB});
    pictures.push_back({"icons/mirsel.bmp", 0, 0, 32, 32, true, 0, 0, 0});
    pictures.push_back({"colors.bmp", 0, 0, 175, 187, false, 0, 0, 0});
    return pictures;
}

SDL_Color pixelAt(SDL_Surface* s, int x, int y) {
    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 value = 0;
    for (int i = 0; i < s->format->BytesPerPixel; ++i) value |= static_cast<Uint32>(p[i]) << (8 * i);
    SDL_Color c = {0, 0, 0, 0};
    SDL_GetRGB(value, s->format, &c.r, &c.g, &c.b);
    return c;
}

// The screen is 5-6-5: a pixel whose top bits equal the key's turns transparent.
bool matchesKeyOnScreen(const SDL_Color& c, const Picture& p) {
    return (c.r >> 3) == (p.r >> 3) && (c.g >> 2) == (p.g >> 2) && (c.b >> 3) == (p.b >> 3);
}

}  // namespace

TEST(Assets, EveryPictureLoadsLargeEnoughAndShowsSomething) {
    for (const Picture& p : programPictures()) {
        SCOPED_TRACE(p.file);
        std::string path = std::string(MIRSEL_RUNTIME_DIR) + "/" + p.file;
        SDL_Surface* s = IMG_Load(path.c_str());
        ASSERT_NE(s, nullptr) << IMG_GetError();
        EXPECT_GE(s->w, p.drawnX + p.drawnW);
        EXPECT_GE(s->h, p.drawnY + p.drawnH);
        int visible = 0;
        if (s->w >= p.drawnX + p.drawnW && s->h >= p.drawnY + p.drawnH) {
            SDL_LockSurface(s);
            for (int y = p.drawnY; y < p.drawnY + p.drawnH; ++y)
                for (int x = p.drawnX; x < p.drawnX + p.drawnW; ++x)
                    if (!p.keyed || !matchesKeyOnScreen(pixelAt(s, x, y), p)) ++visible;
            SDL_UnlockSurface(s);
        }
        // The key must not swallow the picture: a good part of what is drawn shows.
        EXPECT_GT(visible, p.drawnW * p.drawnH / 8);
        SDL_FreeSurface(s);
    }
}

// A tool is drawn by its name: each has an icon, and no two share one.
TEST(Assets, EveryToolHasAnIconOfItsOwn) {
    std::vector<std::string> names;
    for (int id = 0; id < kToolCount; ++id) {
        SCOPED_TRACE(toolRow(id).name);
        EXPECT_NE(pictureRow(toolRow(id).name), nullptr);
        for (const std::string& other : names) EXPECT_NE(other, toolRow(id).name);
        names.push_back(toolRow(id).name);
    }
}

TEST(Assets, ChartSpansWhiteThroughFullHuesToBlack) {
    std::string path = std::string(MIRSEL_RUNTIME_DIR) + "/colors.bmp";
    SDL_Surface* chart = IMG_Load(path.c_str());
    ASSERT_NE(chart, nullptr) << IMG_GetError();
    EXPECT_EQ(chart->w, 175);
    EXPECT_EQ(chart->h, 187);
    SDL_LockSurface(chart);
    SDL_Color top = pixelAt(chart, 80, 0), bottom = pixelAt(chart, 80, 186), middleRed = pixelAt(chart, 0, 93);
    SDL_Color greyMiddle = pixelAt(chart, 170, 93);
    SDL_UnlockSurface(chart);
    EXPECT_GE(top.r + top.g + top.b, 3 * 250);
    EXPECT_LE(bottom.r + bottom.g + bottom.b, 3 * 5);
    EXPECT_GE(middleRed.r, 250);
    EXPECT_LE(middleRed.g + middleRed.b, 10);
    EXPECT_EQ(greyMiddle.r, greyMiddle.g);
    EXPECT_EQ(greyMiddle.g, greyMiddle.b);
    EXPECT_NEAR(greyMiddle.r, 128, 3);
    SDL_FreeSurface(chart);
}

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// The generator refuses a broken icons.txt at build time instead of writing
// pictures that show the wrong thing.
TEST(Assets, GeneratorRejectsMalformedPixelArt) {
    const std::string good = readFile(std::string(MIRSEL_SOURCE_DIR) + "/assets/icons.txt");
    ASSERT_NE(good.find("icon pencil.bmp 10 10 key 0 0 0\n.......KKK\n"), std::string::npos);
    std::string generator = MIRSEL_BINARY;
    generator = generator.substr(0, generator.rfind('/') + 1) + "mirsel_assets";
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"short row", replaced(good, "\n.......KKK\n", "\n.......KK\n"), "row of 9 characters"},
        {"unknown character", replaced(good, "\n.......KKK\n", "\n.......KKZ\n"), "unknown character 'Z'"},
        {"colour lost to the key", "colour Z 4 2 4\n" + replaced(good, "\n.......KKK\n", "\n.......KKZ\n"),
         "turns transparent"},
        {"picture twice", replaced(good, "icon stop.bmp", "icon pencil.bmp"), "pencil.bmp drawn twice"},
        {"missing picture", good.substr(0, good.find("icon quit.bmp")), "no picture for quit.bmp"},
        {"cut short", good.substr(0, good.rfind('\n', good.size() - 40) + 1), "quit.bmp ends after"},
        {"stray line", replaced(good, "icon play.bmp", "picture play.bmp"), "unexpected line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFile(dir.file("icons.txt"), c.text);
        std::string command = "'" + generator + "' '" + dir.path() + "' '" + dir.file("out") + "' 2>'" +
                              dir.file("errors") + "'";
        int status = std::system(command.c_str());
        EXPECT_NE(status, 0);
        EXPECT_NE(readFile(dir.file("errors")).find(c.message), std::string::npos) << readFile(dir.file("errors"));
        EXPECT_TRUE(readFile(dir.file("out/colors.bmp")).empty());
    }
    TempDir dir;
    writeFile(dir.file("icons.txt"), good);
    std::string command = "'" + generator + "' '" + dir.path() + "' '" + dir.file("out") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    SDL_Surface* chart = SDL_LoadBMP(dir.file("out/colors.bmp").c_str());
    ASSERT_NE(chart, nullptr);
    SDL_FreeSurface(chart);
}

namespace {

// RGBA of a pixel of a 32-bit surface as stored (what a desktop shows).
Uint32 rgba(const SDL_Surface* s, int x, int y) {
    Uint8 r, g, b, a;
    SDL_GetRGBA(*reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4),
                s->format, &r, &g, &b, &a);
    return (Uint32(r) << 24) | (Uint32(g) << 16) | (Uint32(b) << 8) | a;
}

}  // namespace

// The installed program's icon: the 16-pixel pixel art, enlarged by whole
// factors with each pixel a square block, transparent around the drawing.
TEST(Assets, DesktopIconsAreThePixelArtEnlarged) {
    auto load = [](int size) {
        return IMG_Load((std::string(MIRSEL_DESKTOP_DIR) + "/hicolor/" + std::to_string(size) + "x" +
                         std::to_string(size) + "/apps/mirsel.png")
                            .c_str());
    };
    SDL_Surface* small = load(16);
    ASSERT_NE(small, nullptr);
    ASSERT_EQ(small->format->BytesPerPixel, 4);
    EXPECT_EQ(rgba(small, 0, 0) & 0xFF, 0u);    // a corner: transparent
    EXPECT_EQ(rgba(small, 7, 10) & 0xFF, 255u);  // the middle: opaque
    for (int size : {32, 48, 256}) {
        SCOPED_TRACE(size);
        SDL_Surface* big = load(size);
        ASSERT_NE(big, nullptr);
        ASSERT_EQ(big->w, size);
        ASSERT_EQ(big->h, size);
        int mismatches = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (rgba(big, x, y) != rgba(small, x * 16 / size, y * 16 / size)) ++mismatches;
        EXPECT_EQ(mismatches, 0);
        SDL_FreeSurface(big);
    }
    // The window's icon is the same art at 32 pixels, black where the menu's
    // icons are transparent (the engine keys it on black).
    SDL_Surface* window = IMG_Load((std::string(MIRSEL_RUNTIME_DIR) + "/icons/mirsel.bmp").c_str());
    ASSERT_NE(window, nullptr);
    SDL_Surface* windowRgba = SDL_ConvertSurface(window, small->format, SDL_SWSURFACE);
    ASSERT_NE(windowRgba, nullptr);
    ASSERT_EQ(windowRgba->w, 32);
    int mismatches = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Uint32 art = rgba(small, x / 2, y / 2);
            const Uint32 expected = (art & 0xFF) == 0 ? 0x000000FFu : (art | 0xFF);
            if (rgba(windowRgba, x, y) != expected) ++mismatches;
        }
    EXPECT_EQ(mismatches, 0);
    SDL_FreeSurface(windowRgba);
    SDL_FreeSurface(window);
    SDL_FreeSurface(small);
    // The menu's PNG is no picture of the running program.
    EXPECT_TRUE(readFile(std::string(MIRSEL_RUNTIME_DIR) + "/icons/mirsel.png").empty());
}
