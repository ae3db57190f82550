// Picture files refused before decoding at little cost in memory, files
// that are not regular files, and the removal of interrupted saves'
// temporary files at start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "imagefiles/file_checks.h"
#include "imagefiles/picture_files.h"
#include "imagefiles/picture_makers.h"
#include "support/child_process.h"
#include "support/app_harness.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Each file is a few megabytes that a decoder would fill out to a picture
// of 256 to 768 MB. Refused by its header, it costs next to nothing.
TEST(HugePictures, AreRefusedWithLittleMemory) {
    TempDir dir;
    const std::pair<const char*, std::string> files[] = {
        {"huge.png", makers::png(16000, 16000)},
        {"huge.bmp", makers::bmpRle(16000, 16000)},
        {"huge.gif", makers::gif(16000, 16000)},
        {"huge.jpg", makers::jpeg(16000, 16000, 16)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        ASSERT_LT(bytes.size(), 10u << 20);
        const std::string path = dir.file(name);
        writeFile(path, bytes);
        const ChildOutcome outcome = runInChild(
            [&path = path] {
                bool tooLarge = false;
                SDL_Surface* picture = loadPictureFile(path, 4096, tooLarge);
                SDL_FreeSurface(picture);
                return picture == nullptr && tooLarge ? 0 : 1;
            },
            120);
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_GE(outcome.peakGrowthKb, 0);
        EXPECT_LT(outcome.peakGrowthKb, 16 * 1024);
        std::printf("%s (%zu bytes): peak memory +%ld KB\n", name, bytes.size(),
                    outcome.peakGrowthKb);
    }
}

// Pictures loaded for a canvas of a given format have the pixels SDL's
// conversion of the decoded picture gives. Plain BMP files, the kind the
// program saves, come straight in that format, and a 4096x4096 one costs
// that picture alone; the decoder's own memory is never resized or moved
// (that aborts under the SDL 1.2 interface over SDL 2).
TEST(LoadedPictures, AreThePixelsAConversionGives) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    TempDir dir;
    std::string noise;
    unsigned state = 11;
    for (int i = 0; i < 53 * 17 * 4; ++i) {
        state = state * 1103515245u + 12345u;
        noise += char(state >> 16);
    }
    // 53x17 (odd rows): a 24-bit PNM, a 32-bit TGA with alpha, and BMPs of
    // 24 bits bottom up and top down and of 32 bits.
    const std::string pnm = "P6\n53 17\n255\n" + noise.substr(0, 53 * 17 * 3);
    std::string tga("\0\0\2\0\0\0\0\0\0\0\0\0", 12);
    makers::le16(tga, 53);
    makers::le16(tga, 17);
    tga += "\x20\x08";
    tga += noise;
    const std::pair<const char*, std::string> files[] = {
        {"noise.ppm", pnm},
        {"noise.tga", tga},
        {"up.bmp", makers::bmp(53, 17, 24, noise)},
        {"down.bmp", makers::bmp(53, -17, 24, noise)},
        {"wide.bmp", makers::bmp(53, 17, 32, noise)},
    };
    SDL_Surface* targets[] = {
        SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0),
        SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0),
    };
    for (const auto& [name, bytes] : files) {
        writeFile(dir.file(name), bytes);
        const bool direct = std::strstr(name, ".bmp") != nullptr;
        for (SDL_Surface* target : targets) {
            SCOPED_TRACE(std::string(name) + " into " + std::to_string(target->format->BitsPerPixel));
            SDL_Surface* decoded = IMG_Load(dir.file(name).c_str());
            ASSERT_NE(decoded, nullptr) << IMG_GetError();
            ASSERT_GE(decoded->format->BytesPerPixel, 3);
            SDL_Surface* expected = SDL_ConvertSurface(decoded, target->format, SDL_SWSURFACE);
            SDL_FreeSurface(decoded);
            bool tooLarge = true;
            SDL_Surface* loaded = loadPictureFile(dir.file(name), 4096, tooLarge, target->format);
            ASSERT_NE(loaded, nullptr) << SDL_GetError();
            EXPECT_FALSE(tooLarge);
            const bool inFormat = loaded->format->BitsPerPixel == target->format->BitsPerPixel &&
                                  loaded->format->Rmask == target->format->Rmask;
            EXPECT_TRUE(inFormat || !direct);
            if (!inFormat) {
                // What the canvas does with a picture in another format.
                SDL_Surface* converted = SDL_ConvertSurface(loaded, target->format, SDL_SWSURFACE);
                SDL_FreeSurface(loaded);
                loaded = converted;
            }
            ASSERT_EQ(loaded->w, 53);
            ASSERT_EQ(loaded->h, 17);
            const Uint32 mask = target->format->Rmask | target->format->Gmask | target->format->Bmask;
            const int bytes = target->format->BytesPerPixel;
            int wrong = 0;
            for (int y = 0; y < 17; ++y) {
                for (int x = 0; x < 53; ++x) {
                    Uint32 a = 0, b = 0;
                    std::memcpy(&a, static_cast<Uint8*>(loaded->pixels) + y * loaded->pitch + x * bytes, bytes);
                    std::memcpy(&b, static_cast<Uint8*>(expected->pixels) + y * expected->pitch + x * bytes, bytes);
                    wrong += (a & mask) != (b & mask);
                }
            }
            EXPECT_EQ(wrong, 0);
            SDL_FreeSurface(loaded);
            SDL_FreeSurface(expected);
        }
    }
    // A BMP cut inside its pixels is refused, not shown half black.
    const std::string whole = makers::bmp(53, 17, 24, noise);
    writeFile(dir.file("cut.bmp"), whole.substr(0, whole.size() - 100));
    bool tooLarge = true;
    EXPECT_EQ(loadPictureFile(dir.file("cut.bmp"), 4096, tooLarge, targets[0]->format), nullptr);
    EXPECT_STRNE(SDL_GetError(), "");

    const SDL_PixelFormat* canvas = targets[0]->format;
    writeFile(dir.file("big.bmp"), makers::bmp(4096, 4096));
    const ChildOutcome outcome = runInChild(
        [&] {
            bool tooLarge = false;
            SDL_Surface* picture = loadPictureFile(dir.file("big.bmp"), 4096, tooLarge, canvas);
            const bool good = picture != nullptr && picture->w == 4096 &&
                              picture->format->BitsPerPixel == 16;
            SDL_FreeSurface(picture);
            return good ? 0 : 1;
        },
        120);
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, 0);
#ifndef __SANITIZE_ADDRESS__
    // The picture itself is 32 MiB; the decoder's 48 MiB one never exists.
    // The address checker keeps freed memory a while, so the figure means
    // something only without it.
    EXPECT_LT(outcome.peakGrowthKb, 40 * 1024);
#endif
    std::printf("4096x4096 BMP load: peak memory +%ld KB\n", outcome.peakGrowthKb);
    for (SDL_Surface* target : targets) SDL_FreeSurface(target);
    SDL_Quit();
}

TEST(FileChecks, OnlyRegularFilesAreOpened) {
    TempDir dir;
    writeFile(dir.file("plain"), "bytes");
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_directory(dir.file("folder"));
    fs::create_symlink("/dev/zero", dir.file("device"));
    fs::create_symlink("plain", dir.file("link"));
    const ChildOutcome outcome = runInChild(
        [&dir] {
            for (const char* name : {"fifo", "folder", "device", "missing"}) {
                if (openRegularFile(dir.file(name)) >= 0) return 1;
            }
            for (const char* name : {"plain", "link"}) {
                const int fd = openRegularFile(dir.file(name));
                char c = 0;
                if (fd < 0 || read(fd, &c, 1) != 1 || c != 'b') return 2;
                close(fd);
            }
            return 0;
        },
        30);
    EXPECT_TRUE(outcome.ended) << "opening a FIFO waits for a writer";
    EXPECT_EQ(outcome.status, 0);
}

TEST(FileChecks, TemporaryFileNames) {
    EXPECT_EQ(tempSavePattern("save/img_12.png"), "save/.img_12.png.XXXXXX");
    EXPECT_EQ(tempSavePattern("/home/a/cat.bmp"), "/home/a/.cat.bmp.XXXXXX");
    EXPECT_EQ(tempSavePattern("cat.png"), "./.cat.png.XXXXXX");
    // The names made from the pattern, and the slot-numbered ones earlier versions made.
    for (const char* name : {".img_0.aB3xYz", ".img_12.XXXXXX", ".img_4096.000000", ".img_3.png.a1B2c3",
                             ".cat.bmp.000000", ".my picture.png.zzzzzz"})
        EXPECT_TRUE(isTempSaveName(name)) << name;
    for (const char* name : {"img_0.png", ".img_.abcdef", ".img_1.abcde", ".img_1.abcdefg",
                             ".img_1.abc-ef", ".img_x1.abcdef", ".img_1abcdef", ".png_1.abcdef",
                             ".cat.png", ".cat.txt.abcdef", "cat.png.abcdef", ".png.abcdef"})
        EXPECT_FALSE(isTempSaveName(name)) << name;
    EXPECT_EQ(tempRecoveryPattern("save"), "save/.recovery.XXXXXX");
    EXPECT_TRUE(isTempRecoveryName(".recovery.a1B2c3"));
    for (const char* name : {"recovery.png", ".recovery.abc", ".recovery.abcdefg", ".recovery.ab-def",
                             ".recovery.png.1"})
        EXPECT_FALSE(isTempRecoveryName(name)) << name;
}

// A start of the program finds what killed saves left in save/: only
// regular files of the temporary files' pattern go.
TEST(FileChecks, StaleTemporaryFilesAreRemovedAtStart) {
    AppHarness h;
    h.app.shutDown();
    for (const char* name : {".img_0.Ab12Cd", ".img_37.zzzzzz", ".recovery.Qx81Lm", "img_0.png",
                             ".img_0.Ab12C", ".recovery.abc", "notes"})
        writeFile("save/" + std::string(name), "data");
    fs::create_directory("save/.img_1.folder");
    fs::create_symlink("img_0.png", "save/.img_2.linked");
    h.app.startUp();
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator("save")) left.insert(entry.path().filename());
    EXPECT_EQ(left, (std::set<std::string>{"img_0.png", ".img_0.Ab12C", ".recovery.abc", "notes",
                                           ".img_1.folder", ".img_2.linked"}));
}

}  // namespace
