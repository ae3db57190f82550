// Rows as files store them: the 8-bit channels of every pixel format a
// picture may have, against SDL_GetRGB, and the colours counted up to 256
// with their packed indices.
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>
#include <tuple>
#include <vector>

#include "engine/drawing.h"
#include "imagefiles/picture_rows.h"

namespace {

// A surface format given by its bits per pixel and its three colour masks; there is no alpha mask,
// since makePicture passes 0 for it.
struct Format {
    const char* what;
    int bits;
    Uint32 r, g, b;
};
// The entries cover both 16-bit green widths, two 32-bit byte orders and a 24-bit layout with red
// in the lowest byte.
const Format kFormats[] = {
    {"16-bit 5-6-5", 16, 0xF800, 0x07E0, 0x001F},
    {"16-bit 5-5-5", 16, 0x7C00, 0x03E0, 0x001F},
    {"32-bit XRGB", 32, 0x00FF0000, 0x0000FF00, 0x000000FF},
    {"32-bit BGRX", 32, 0x0000FF00, 0x00FF0000, 0xFF000000},
    {"24-bit", 24, 0x0000FF, 0x00FF00, 0xFF0000},
};

// A width-by-height picture whose pixel values walk through the format
// with a stride; colours limits them to that many distinct values.
SDL_Surface* makePicture(const Format& f, int width, int height, uint32_t colours) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, f.bits, f.r, f.g, f.b, 0);
    if (s == nullptr) return nullptr;
    // Masking keeps each written value inside the colour bits, so padding bits stay zero and never
    // reach SDL_GetRGB.
    const uint32_t mask = f.r | f.g | f.b;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The index runs through the pixels in raster order and wraps at colours: with colours
            // 5 and width 301, pixel (0,1) is pixel 301 and gets index 301 % 5 = 1.
            const uint32_t i = uint32_t(x + y * width) % colours;
            // Multiplying by the odd constant scatters neighbouring indices across all the channel
            // bits instead of filling only the low ones.
            writeRawPixel(s, x, y, (i * 2654435761u) & mask);
        }
    return s;
}

TEST(RgbRows, GiveWhatSdlGetRgbReportsInEitherByteOrder) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.what);
        // 301 by 7 is 2107 pixels, far fewer than 100000, so the modulo never wraps and each pixel
        // gets its own index.
        SDL_Surface* s = makePicture(f, 301, 7, 100000);
        ASSERT_NE(s, nullptr);
        for (auto order : {RgbRows::Order::Rgb, RgbRows::Order::Bgr}) {
            const RgbRows rows(s, order);
            ASSERT_TRUE(rows.ok());
            std::vector<uint8_t> out(s->w * 3 + 1);
            int wrong = 0;
            for (int y = 0; y < s->h; ++y) {
                rows.row(y, out.data());
                for (int x = 0; x < s->w; ++x) {
                    Uint8 r, g, b;
                    SDL_GetRGB(readRawPixel(s, x, y), s->format, &r, &g, &b);
                    const uint8_t* p = &out[x * 3];
                    // In Bgr order a row holds blue first, so the expected tuple from SDL_GetRGB
                    // is reversed.
                    const bool rgb = order == RgbRows::Order::Rgb;
                    if (std::make_tuple(p[0], p[1], p[2]) !=
                        (rgb ? std::make_tuple(r, g, b) : std::make_tuple(b, g, r)))
                        ++wrong;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
        SDL_FreeSurface(s);
    }
}

// Indices unpacked from a row at depth bits a pixel.
std::vector<int> unpack(const std::vector<uint8_t>& row, int width, int depth) {
    std::vector<int> out;
    for (int x = 0; x < width; ++x) {
        // Pixels are packed most significant bits first: at depth 2, x = 5 gives bit 10, so byte 1
        // is shifted right by 8 - 2 - 2 = 4 and masked with 3.
        const int bit = x * depth;
        out.push_back((row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1));
    }
    return out;
}

TEST(PictureColours, CountsUpTo256AndIndexesEveryPixel) {
    // Each case is a colour count, whether it fits, and the expected depth: the smallest of 1, 2,
    // 4 and 8 bits that holds the count, so 5 colours need 4 bits and 17 need 8.
    const std::tuple<uint32_t, bool, int> cases[] = {
        {1, true, 1}, {2, true, 1}, {4, true, 2}, {5, true, 4}, {16, true, 4},
        {17, true, 8}, {256, true, 8}, {257, false, 0}, {70000, false, 0},
    };
    for (const Format& f : kFormats) {
        for (auto [colours, fit, depth] : cases) {
            SCOPED_TRACE(std::string(f.what) + ", " + std::to_string(colours) + " colours");
            // 301 by 300 is 90300 pixels, more than 70000, so every requested colour actually
            // appears.
            SDL_Surface* s = makePicture(f, 301, 300, colours);
            ASSERT_NE(s, nullptr);
            const PictureColours counted(s);
            ASSERT_TRUE(counted.ok());
            EXPECT_EQ(counted.fit(), fit);
            if (fit) {
                EXPECT_EQ(counted.count(), int(colours));
                EXPECT_EQ(counted.bitDepth(), depth);
                // The row length is rounded up to whole bytes: 301 pixels at 4 bits are 1204 bits,
                // which gives 151 bytes.
                std::vector<uint8_t> row((s->w * depth + 7) / 8);
                int wrong = 0;
                for (int y = 0; y < s->h; ++y) {
                    counted.row(y, row.data());
                    const std::vector<int> indices = unpack(row, s->w, depth);
                    for (int x = 0; x < s->w; ++x) {
                        Uint8 r, g, b;
                        SDL_GetRGB(readRawPixel(s, x, y), s->format, &r, &g, &b);
                        // at() throws on an index past the palette, so a bad index fails the test
                        // instead of reading out of range.
                        const SDL_Color& c = counted.colours().at(size_t(indices[x]));
                        if (c.r != r || c.g != g || c.b != b) ++wrong;
                    }
                }
                EXPECT_EQ(wrong, 0);
            } else {
                EXPECT_LE(counted.count(), PictureColours::kMaxColours) << "stops at the 257th";
            }
            SDL_FreeSurface(s);
        }
    }
}

}  // namespace
