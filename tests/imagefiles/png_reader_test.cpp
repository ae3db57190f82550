// The row-at-a-time PNG reader: the same pixels as decoding and converting
// for every kind of PNG, files it leaves to the general loader, damaged
// files, and the memory a big picture costs.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "imagefiles/file_checks.h"
#include "imagefiles/png_reader.h"
#include "imagefiles/png_writer.h"
#include "support/child_process.h"
#include "support/test_support.h"

namespace {

// Describes one PNG to generate; colourType and depth go straight into the IHDR chunk.
struct PngKind {
    const char* name;
    int colourType;
    int depth;
    bool transparency;  // a tRNS chunk
    bool interlaced;
    // The general loader turns a grey picture with a transparent level into
    // made-up colours (its grey and alpha bytes read as red and green);
    // compare with the same picture without the transparency chunk instead.
    bool keyedGrey = false;
};

// The libpng write callback: it appends each block of output to the std::string passed as the io
// pointer in png_set_write_fn.
void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

// A small picture of noise in the given kind, with a 200-colour palette
// where it has one and a tRNS chunk that makes some colours transparent.
std::string makePng(const PngKind& kind, int width, int height, unsigned seed) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Any libpng error jumps back here, and the empty result is what callers reject with
    // ASSERT_FALSE(bytes.empty()).
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToString, nullptr);
    png_set_IHDR(png, info, width, height, kind.depth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The number of distinct sample values, e.g. 16 at depth 4.
    const int levels = 1 << kind.depth;
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        // The palette is capped at 200 entries: depth 1 gives 2 entries, depth 4 gives 16 and
        // depth 8 gives 200.
        std::vector<png_color> palette(std::min(levels, 200));
        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = {png_byte(i * 37), png_byte(i * 91 + 5), png_byte(255 - i)};
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (kind.transparency) {
            // Only the first half of the palette gets alpha values, so the other entries stay
            // opaque; entry 0 gets alpha 0 and is fully transparent.
            std::vector<png_byte> alpha(palette.size() / 2, 0);
            for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = png_byte(i * 40);
            png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
        }
    } else if (kind.transparency) {
        png_color_16 key{};
        // The transparent level is a third of the top level: 85 at depth 8, 1 at depth 2.
        key.red = key.green = key.blue = key.gray = png_uint_16((levels - 1) / 3);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // Read after png_write_info so that it reflects bit packing: 37 pixels of palette4 take 19
    // bytes.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(rowBytes));
    unsigned state = seed;
    for (auto& row : rows) {
        for (auto& byte : row) {
            // A linear congruential generator; keeping bits 16 and up of the state avoids its weak
            // low bits.
            state = state * 1103515245u + 12345u;
            byte = png_byte(state >> 16);
        }
        // Palette indexes stay inside the palette.
        if (kind.colourType == PNG_COLOR_TYPE_PALETTE && kind.depth == 8)
            for (auto& byte : row) byte = png_byte(byte % 200);
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    // With ADAM7 set, png_write_image makes the interlace passes itself from the full rows.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What the general loader and SDL's conversion make of bytes.
SDL_Surface* decodeAndConvert(const std::string& bytes, SDL_PixelFormat* format) {
    // IMG_LoadTyped_RW is given freesrc 1, so it closes this source on success and on failure
    // alike.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = IMG_LoadTyped_RW(source, 1, const_cast<char*>("PNG"));
    if (decoded == nullptr) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurface(decoded, format, SDL_SWSURFACE);
    SDL_FreeSurface(decoded);
    return converted;
}

// positionAfter reports where the reader left the stream; the NotTaken cases expect 0, the start.
PngRead readBytes(const std::string& bytes, const SDL_PixelFormat& format, SDL_Surface*& picture,
                  int* positionAfter = nullptr) {
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    const PngRead result = readPng(source, format, picture);
    if (positionAfter) *positionAfter = SDL_RWtell(source);
    SDL_RWclose(source);
    return result;
}

class PngReader : public ::testing::Test {
protected:
    // The three 1x1 surfaces only provide target pixel formats: 16-bit 5-6-5, 32-bit XRGB and
    // 15-bit 5-5-5.
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        formats_.push_back(SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0));
        formats_.push_back(
            SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0));
        formats_.push_back(
            SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 15, 0x7C00, 0x03E0, 0x001F, 0));
    }
    void TearDown() override {
        for (SDL_Surface* s : formats_) SDL_FreeSurface(s);
        SDL_Quit();
    }
    std::vector<SDL_Surface*> formats_;
};

TEST_F(PngReader, GivesTheSamePixelsAsDecodingAndConverting) {
    const PngKind kinds[] = {
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgb8 keyed", PNG_COLOR_TYPE_RGB, 8, true, false},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
        {"palette8 with tRNS", PNG_COLOR_TYPE_PALETTE, 8, true, false},
        {"palette4", PNG_COLOR_TYPE_PALETTE, 4, false, false},
        {"palette1 with tRNS", PNG_COLOR_TYPE_PALETTE, 1, true, false},
        {"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey2 keyed", PNG_COLOR_TYPE_GRAY, 2, true, false, true},
        {"grey8 keyed", PNG_COLOR_TYPE_GRAY, 8, true, false, true},
        {"grey8", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey16", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"grey-alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"grey-alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
        {"rgb8 interlaced", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgba16 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, true},
        {"palette4 with tRNS interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, true},
        {"grey1 interlaced", PNG_COLOR_TYPE_GRAY, 1, false, true},
    };
    // Odd widths exercise packed rows that end inside a byte; the small
    // sizes leave some of an interlaced file's passes empty.
    const int sizes[][2] = {{37, 11}, {1, 1}, {3, 2}, {6, 9}};
    for (const PngKind& kind : kinds) {
        for (const auto& size : sizes) {
            const int w = size[0], h = size[1];
            // Non-interlaced kinds run only at 37x11; interlaced kinds run at all four sizes.
            if (!kind.interlaced && w != 37) continue;
            // The same seed is used here and for the reference file, so both files hold the same
            // noise.
            const std::string bytes = makePng(kind, w, h, 7);
            ASSERT_FALSE(bytes.empty()) << kind.name;
            for (SDL_Surface* target : formats_) {
                SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(w) + "x" +
                             std::to_string(h) + " into " +
                             std::to_string(target->format->BitsPerPixel) + " bits");
                PngKind plain = kind;
                // Only keyed greys lose their tRNS chunk for the reference; every other kind is
                // compared with the loader's result on the very same file.
                plain.transparency = !kind.keyedGrey && kind.transparency;
                SDL_Surface* expected = decodeAndConvert(makePng(plain, w, h, 7), target->format);
                ASSERT_NE(expected, nullptr) << IMG_GetError();
                SDL_Surface* picture = nullptr;
                ASSERT_EQ(readBytes(bytes, *target->format, picture), PngRead::Done) << SDL_GetError();
                ASSERT_EQ(picture->w, w);
                ASSERT_EQ(picture->h, h);
                // The reader's picture must not carry a colour key or an alpha flag, even when the
                // file has a tRNS chunk.
                EXPECT_EQ(picture->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA), 0u);
                int differing = 0;
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const Uint8* a = static_cast<Uint8*>(picture->pixels) + y * picture->pitch +
                                         x * picture->format->BytesPerPixel;
                        const Uint8* b = static_cast<Uint8*>(expected->pixels) + y * expected->pitch +
                                         x * expected->format->BytesPerPixel;
                        // Only the colour bits are compared, so padding bits such as the top byte
                        // of XRGB or the top bit of 5-5-5 may differ.
                        const Uint32 mask = target->format->Rmask | target->format->Gmask |
                                            target->format->Bmask;
                        Uint32 pa = 0, pb = 0;
                        // Only BytesPerPixel bytes are copied into the zeroed words, so the bytes
                        // beyond a 16-bit pixel stay zero in both.
                        std::memcpy(&pa, a, picture->format->BytesPerPixel);
                        std::memcpy(&pb, b, expected->format->BytesPerPixel);
                        differing += (pa & mask) != (pb & mask);
                    }
                }
                EXPECT_EQ(differing, 0);
                SDL_FreeSurface(picture);
                SDL_FreeSurface(expected);
            }
        }
    }
}

TEST_F(PngReader, LeavesOtherFilesToTheGeneralLoader) {
    SDL_Surface* picture = nullptr;
    int position = -1;
    // The bytes lack the PNG signature, so the reader must decline them.
    EXPECT_EQ(readBytes("BM not a png at all", *formats_[0]->format, picture, &position),
              PngRead::NotTaken);
    // A declined file leaves the stream at its start, so another loader can read it from the
    // beginning.
    EXPECT_EQ(position, 0);
    EXPECT_EQ(picture, nullptr);
    // A pixel format the reader does not write.
    SDL_Surface* eight = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 8, 0, 0, 0, 0);
    const std::string png = makePng({"", PNG_COLOR_TYPE_RGB, 8, false, false}, 9, 9, 3);
    EXPECT_EQ(readBytes(png, *eight->format, picture, &position), PngRead::NotTaken);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(picture, nullptr);
    SDL_FreeSurface(eight);
}

TEST_F(PngReader, DamagedFilesFailWithoutAPicture) {
    const std::string good = makePng({"", PNG_COLOR_TYPE_RGB, 8, false, false}, 64, 64, 5);
    std::string badChecksum = good;
    // 33 is the 8-byte signature plus the 25-byte IHDR chunk (length, type, 13 data bytes, CRC); 8
    // more skips the next chunk's length and type, then 20 bytes in, the flipped bits break that
    // chunk's CRC.
    badChecksum[33 + 8 + 20] ^= 0x55;  // inside the first data chunk
    // One cut inside the header chunk, one halfway through the file, and the corrupted checksum.
    const std::string cases[] = {good.substr(0, 40), good.substr(0, good.size() / 2), badChecksum};
    for (const std::string& bytes : cases) {
        SDL_Surface* picture = nullptr;
        // Clearing the error first makes the check below prove that the reader set a message
        // itself.
        SDL_ClearError();
        EXPECT_EQ(readBytes(bytes, *formats_[0]->format, picture), PngRead::Failed);
        EXPECT_EQ(picture, nullptr);
        EXPECT_NE(std::string(SDL_GetError()), "");
    }
    // Cut after the last row: the pixels are all there, so it loads, as it
    // does with the general loader.
    const size_t iend = good.rfind("IEND") - 4;
    SDL_Surface* picture = nullptr;
    EXPECT_EQ(readBytes(good.substr(0, iend), *formats_[0]->format, picture), PngRead::Done);
    SDL_FreeSurface(picture);
}

// A grey 4096x4096 RGB file, interlaced or not.
bool writeBigPng(const std::string& path, bool interlaced) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, 4096, 4096, 8, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One grey row shared by all 4096 row pointers; libpng only reads from them.
    std::vector<png_byte> row(4096 * 3, 0x80);
    std::vector<png_bytep> rows(4096, row.data());
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// A 4096x4096 picture costs its own 32 MB in the canvas's 16-bit format,
// not the decoder's 48 MB picture and a converted copy on top, interlaced
// or not.
TEST_F(PngReader, ABigPictureCostsOnlyItself) {
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        TempDir dir;
        const std::string path = dir.file("big.png");
        ASSERT_TRUE(writeBigPng(path, interlaced));
        const SDL_PixelFormat* format = formats_[0]->format;
        // The load runs in a child process, so its peak memory growth is measured apart from this
        // process; 120 is the limit passed for the run.
        const ChildOutcome outcome = runInChild(
            [&] {
                bool tooLarge = false;
                SDL_Surface* picture = loadPictureFile(path, 4096, tooLarge, format);
                const bool good = picture != nullptr && picture->w == 4096 &&
                                  static_cast<Uint16*>(picture->pixels)[4096 * 4096 - 1] ==
                                      ((0x80 >> 3) << 11 | (0x80 >> 2) << 5 | (0x80 >> 3));
                SDL_FreeSurface(picture);
                return good ? 0 : 1;
            },
            120);
        // ended is false when the child did not finish within the limit, and then its status means
        // nothing.
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.status, 0);
#ifndef __SANITIZE_ADDRESS__
        // The address checker's own bookkeeping adds a few MB (41.3 MB
        // seen): the figure means something only without it.
        EXPECT_LT(outcome.peakGrowthKb, 40 * 1024);
#endif
        // The figure is printed on every run, including sanitizer builds where it is not checked.
        std::printf("4096x4096 %s PNG load: peak memory +%ld KB\n",
                    interlaced ? "interlaced" : "plain", outcome.peakGrowthKb);
    }
}

}  // namespace
