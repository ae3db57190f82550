// The PNG writer: header fields, chunk list, padded rows read back with
// libpng, replacing a file, and the failures (missing folder, full medium).
#include <gtest/gtest.h>

#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "imagefiles/png_writer.h"
#include "support/test_support.h"

namespace {

uint32_t be32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
           uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

// The chunk types of a PNG file in order.
std::vector<std::string> chunkTypes(const std::string& png) {
    std::vector<std::string> types;
    size_t at = 8;
    while (at + 12 <= png.size()) {
        types.push_back(png.substr(at + 4, 4));
        at += 12 + be32(png, at);
    }
    return types;
}

// An RGB image whose rows are padded to a multiple of 4 bytes; the padding
// holds a marker that must not reach the file. The pixels are noise, so
// that the file does not compress to a few bytes.
struct PaddedImage {
    PaddedImage(int w, int h) : width(w), height(h), pitch((w * 3 + 3) & ~3) {
        bytes.assign(static_cast<size_t>(pitch * h), 0xEE);
        uint32_t noise = 1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w * 3; ++x) {
                noise = noise * 1103515245u + 12345u;
                bytes[y * pitch + x] = uint8_t(noise >> 16);
            }
            rows.push_back(bytes.data() + y * pitch);
        }
    }
    int width, height, pitch;
    std::vector<unsigned char> bytes;
    std::vector<unsigned char*> rows;
};

TEST(PngWriter, OneByOneHeaderAndChunks) {
    TempDir dir;
    PaddedImage image(1, 1);
    ASSERT_EQ(writePNG(dir.file("a.png"), image.rows.data(), 1, 1, PNG_COLOR_TYPE_RGB, 8), 0);
    const std::string png = readFile(dir.file("a.png"));
    ASSERT_GE(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(be32(png, 8), 13u);
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(be32(png, 16), 1u);  // width
    EXPECT_EQ(be32(png, 20), 1u);  // height
    EXPECT_EQ(png[24], 8);         // bit depth
    EXPECT_EQ(png[25], 2);         // colour type RGB
    EXPECT_EQ(png[26], 0);         // compression
    EXPECT_EQ(png[27], 0);         // filter
    EXPECT_EQ(png[28], 0);         // interlace
    std::vector<std::string> types = chunkTypes(png);
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types.back(), "IEND");
    for (size_t i = 1; i + 1 < types.size(); ++i) EXPECT_EQ(types[i], "IDAT");
}

TEST(PngWriter, PaddedRowsWriteOnlyThePixels) {
    TempDir dir;
    for (int width : {7, 320}) {
        PaddedImage image(width, 240);
        const std::string file = dir.file("rows.png");
        ASSERT_EQ(writePNG(file, image.rows.data(), width, 240, PNG_COLOR_TYPE_RGB, 8), 0);

        png_image read{};
        read.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&read, file.c_str()));
        EXPECT_EQ(read.width, uint32_t(width));
        EXPECT_EQ(read.height, 240u);
        read.format = PNG_FORMAT_RGB;
        std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(read));
        ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr));
        for (int y = 0; y < 240; ++y) {
            ASSERT_EQ(0, memcmp(pixels.data() + y * width * 3, image.rows[y], width * 3))
                << "row " << y << " of width " << width;
        }
    }
}

TEST(PngWriter, ReplacesAnExistingFile) {
    TempDir dir;
    PaddedImage image(4, 4);
    writeFile(dir.file("old.png"), std::string(100000, 'x'));
    ASSERT_EQ(writePNG(dir.file("old.png"), image.rows.data(), 4, 4, PNG_COLOR_TYPE_RGB, 8), 0);
    ASSERT_EQ(writePNG(dir.file("new.png"), image.rows.data(), 4, 4, PNG_COLOR_TYPE_RGB, 8), 0);
    EXPECT_EQ(readFile(dir.file("old.png")), readFile(dir.file("new.png")));
}

TEST(PngWriter, Failures) {
    TempDir dir;
    PaddedImage image(64, 64);
    const std::string missing = dir.file("nowhere/img.png");
    EXPECT_EQ(writePNG(missing, image.rows.data(), 64, 64, PNG_COLOR_TYPE_RGB, 8), -1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere")));
    // Header values libpng refuses.
    EXPECT_EQ(writePNG(dir.file("bad.png"), image.rows.data(), 64, 64, PNG_COLOR_TYPE_RGB, 3), -1);

    // A medium that fills up after 100 bytes.
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(writePNG(dir.file("full.png"), image.rows.data(), 64, 64, PNG_COLOR_TYPE_RGB, 8) ==
                      -1
                  ? 0
                  : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
