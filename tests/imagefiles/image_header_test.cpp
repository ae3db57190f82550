// Picture sizes read from headers, format by format: the size the decoder
// then produces, refusals above the limit before decoding, and damaged
// headers on which the decoder would never return.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <zlib.h>

#include <functional>
#include <string>

#include "imagefiles/file_checks.h"
#include "imagefiles/image_header.h"
#include "imagefiles/picture_makers.h"
#include "support/child_process.h"

namespace {

struct FormatCase {
    const char* what;
    const char* type;  // the extension the file would have
    std::function<std::string(uint32_t, uint32_t)> make;
    bool decodes;  // the maker's file is a whole picture the decoder reads
    uint32_t widthStep = 1;  // the decoder rounds the width up to a multiple of this
};

const FormatCase kFormats[] = {
    {"PNG", "png", makers::png, true},
    {"BMP", "bmp", [](uint32_t w, uint32_t h) { return makers::bmp(int32_t(w), int32_t(h)); }, true},
    {"BMP top down", "bmp",
     [](uint32_t w, uint32_t h) { return makers::bmp(int32_t(w), -int32_t(h)); }, true},
    {"BMP core header", "bmp", makers::bmpCore, true},
    {"BMP run-length", "bmp", makers::bmpRle, true},
    {"GIF", "gif", makers::gif, true},
    {"JPEG", "jpg", [](uint32_t w, uint32_t h) { return makers::jpeg(w, h); }, true},
    {"PNM", "ppm", makers::pnm, true},
    {"XPM", "xpm", makers::xpm, true},
    {"XV", "xv", makers::xv, true},
    {"TGA", "tga", makers::tga, true},
    {"PCX", "pcx", makers::pcx, true},
    {"ICO", "ico", makers::ico, true},
    {"TIFF little-endian", "tif", [](uint32_t w, uint32_t h) { return makers::tiff(w, h, false); },
     true},
    {"TIFF big-endian", "tif", [](uint32_t w, uint32_t h) { return makers::tiff(w, h, true); },
     true},
    {"LBM", "lbm", makers::lbm, true, 16},
    {"WEBP", "webp", makers::webp, false},
};

SDL_RWops* memoryOf(const std::string& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

TEST(DeclaredSize, IsTheSizeTheDecoderProduces) {
    for (const FormatCase& f : kFormats) {
        SCOPED_TRACE(f.what);
        const std::string file = f.make(13, 7);
        SDL_RWops* source = memoryOf(file);
        ASSERT_EQ(SDL_RWseek(source, 0, RW_SEEK_SET), 0);
        const DeclaredSize size = readDeclaredSize(source, f.type);
        EXPECT_EQ(SDL_RWtell(source), 0) << "the position is put back";
        ASSERT_TRUE(size.known);
        EXPECT_EQ(size.width, (13 + f.widthStep - 1) / f.widthStep * f.widthStep);
        EXPECT_EQ(size.height, 7);
        EXPECT_EQ(size.damage, nullptr);
        if (f.decodes) {
            SDL_Surface* picture = IMG_LoadTyped_RW(source, 0, const_cast<char*>(f.type));
            ASSERT_NE(picture, nullptr) << SDL_GetError();
            EXPECT_EQ(picture->w, size.width);
            EXPECT_EQ(picture->h, 7);
            SDL_FreeSurface(picture);
        }
        SDL_RWclose(source);
    }
}

TEST(DeclaredSize, SidesAboveTheLimitAreRefusedBeforeDecoding) {
    for (const FormatCase& f : kFormats) {
        for (auto [w, h] : {std::pair{4112u, 9u}, std::pair{9u, 4112u}}) {
            SCOPED_TRACE(std::string(f.what) + " " + std::to_string(w) + "x" + std::to_string(h));
            const std::string file = f.make(w, h);
            bool tooLarge = false;
            EXPECT_EQ(loadPicture(memoryOf(file), f.type, 4096, tooLarge), nullptr);
            EXPECT_TRUE(tooLarge);
            // Within a larger limit the same file is not refused for its
            // size (XPM files are refused whatever their size).
            if (!f.decodes || std::string(f.type) == "xpm") continue;
            SDL_Surface* picture = loadPicture(memoryOf(file), f.type, 4112, tooLarge);
            EXPECT_FALSE(tooLarge);
            EXPECT_NE(picture, nullptr) << SDL_GetError();
            SDL_FreeSurface(picture);
        }
    }
}

// Files on which the decoder would never return, would crash or would
// make up a size: a GIF cut inside an extension or of codes longer than 8
// bits, a PNG ending before its end chunk (it reads the last chunk header
// again and again, for ever); an XPM pixel of no colour, a row cut short
// whose missing pixels it takes from stale bytes, or rows missing (it
// follows a null pointer); an XCF colour property longer than a colour
// (copied over what follows it; XCF is not read at all); a picture of no
// pixels (written through a null pointer); a BMP cut inside its header (4
// bytes made a 12801x12801 picture of whatever its variables held). Each
// load runs in a child with a deadline.
TEST(DeclaredSize, DamagedFilesFailAtOnce) {
    std::string xcfColour = makers::xcf(8, 8);
    xcfColour.replace(26, 8, std::string("\0\0\0\x10\0\0\1\0", 8) + std::string(256, 'x'));
    std::string gif137 = makers::gif(4, 2);  // up to the image descriptor, then the code size
    gif137.resize(gif137.find(',') + 10);
    gif137 += std::string("\x89PNG", 4) + std::string(42, '\0') + std::string("!\xfe\x02\x01\x00;", 6);
    std::string pngCut = makers::png(4, 2).substr(0, 33);  // the signature and the header
    pngCut += std::string("\0\0\0\3tEXta\0b", 11);
    makers::be32(pngCut, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>("tEXta\0b"), 7)));
    std::string bmpDepth7 = makers::bmp(5, 4);
    bmpDepth7[28] = 7;  // SDL makes a 7-bit picture of it and crashes converting it
    const std::pair<const char*, std::string> cases[] = {
        {"BMP of 7 bits a pixel", bmpDepth7},
        {"GIF cut inside an extension", std::string("GIF89a\x10\0\x10\0\0\0\0!\xf9", 15)},
        // An empty first block, then ';' read as the next block's length.
        {"GIF control extension cut after an empty block",
         std::string("GIF89a\x04\0\0\0\0\0\0!\xf9\0;", 17)},
        {"XPM pixel of no colour",
         "/* XPM */\nstatic char *p[] = {\n\"3 2 2 1\",\n\"a c #000000\",\n\"b c #ff0000\",\n"
         "\"abx\",\n\"bab\"\n};\n"},
        {"XPM without rows",
         "/* XPM */\n\"6 2 2 1\",\n\"a c #c00000\",\n\"b c #ff0000\","},
        {"XPM cut inside its last row",
         "/* XPM */\nstatic char *p[] = {\n\"3 2 2 1\",\n\"a c #000000\",\n\"b c #ff0000\",\n"
         "\"aba\",\n\"b"},
        {"XCF colour property of 256 bytes", xcfColour},
        {"GIF of no columns", makers::gif(0, 34)},
        {"GIF of 137-bit codes", gif137},
        {"BMP cut inside its header", "BM\x01" "2"},
        {"PNG ending after a text chunk", pngCut},
        // Rows and colours all there; the decoder still crashed on it.
        {"XPM with a colour the decoder cannot read",
         "/* XPM */\nstatic ch\x89PNG\rRB`\x82 \x01" + std::string(2, '\0') +
             "\n{\n\"3 2 2 1\",\n\"a c #0" + std::string(9, '\xd8') + "\x89PNG\rRB" +
             std::string(18, '\xd8') + "`\x82" + std::string(16, '\xd8') +
             "00001\",\n\"b c #ff0000\",\n\"aba\",\n\"bab\""},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        const ChildOutcome outcome = runInChild(
            [&bytes = bytes] {
                bool tooLarge = true;
                SDL_Surface* picture = loadPicture(memoryOf(bytes), nullptr, 4096, tooLarge);
                SDL_FreeSurface(picture);
                return picture == nullptr && !tooLarge && *SDL_GetError() != '\0' ? 0 : 1;
            },
            30);
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.status, 0);
    }
}

}  // namespace
