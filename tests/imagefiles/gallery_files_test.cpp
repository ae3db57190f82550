// The gallery's folder listings and thumbnails: what a folder shows and in
// what order, thumbnails' sizes and colours, hostile files as broken tiles
// at the cost of their header, and the thumbnail thread's list changes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "imagefiles/folder_listing.h"
#include "imagefiles/picture_makers.h"
#include "imagefiles/png_writer.h"
#include "imagefiles/thumbnails.h"
#include "support/child_process.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> names(const FolderListing& l) {
    std::vector<std::string> out;
    for (const FolderEntry& e : l.entries)
        out.push_back((e.kind == EntryKind::Picture ? "" : "/") + e.name);
    return out;
}

// A 24-bit BMP of w x h pixels, each made by colour(x, y) as 0xRRGGBB.
template <typename F>
std::string colouredBmp(int w, int h, F colour) {
    std::string out = makers::bmp(w, h);
    const int rowBytes = (3 * w + 3) & ~3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            char* p = &out[54 + static_cast<size_t>((h - 1 - y) * rowBytes + 3 * x)];
            p[0] = char(c & 0xFF);
            p[1] = char((c >> 8) & 0xFF);
            p[2] = char((c >> 16) & 0xFF);
        }
    return out;
}

Uint32 pixelAt(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] & 0xFFFFFF;
}

}  // namespace

TEST(FolderListing, ShowsFoldersThenPicturesByName) {
    struct Case {
        const char* what;
        std::vector<std::string> files;    // made empty; a trailing '/' makes a folder
        std::vector<std::string> expected;  // after ".."; folders with a leading '/'
    };
    const Case cases[] = {
        {"empty folder", {}, {}},
        {"one picture", {"a.png"}, {"a.png"}},
        {"pictures of both kinds, any case, by name; others and hidden left out",
         {"c.bmp", "B.PNG", "a.Png", "notes.txt", ".hidden.png", "png", "x.pngx", "d.BMP"},
         {"B.PNG", "a.Png", "c.bmp", "d.BMP"}},
        {"folders first, hidden ones left out",
         {"z.png", "sub/", "Another/", ".git/", "pics.png/"},
         {"/Another", "/pics.png", "/sub", "z.png"}},
        {"names with spaces and UTF-8 kept as they are",
         {"my cat.png", "\xC3\xA9t\xC3\xA9 2026.bmp", "\xE7\x8C\xAB.png"},
         {"my cat.png", "\xC3\xA9t\xC3\xA9 2026.bmp", "\xE7\x8C\xAB.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (const std::string& f : c.files) {
            if (f.back() == '/') fs::create_directory(dir.file(f.substr(0, f.size() - 1)));
            else writeFile(dir.file(f), "");
        }
        std::vector<std::string> expected{"/.."};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        const FolderListing listing = listFolder(dir.path());
        EXPECT_TRUE(listing.readable);
        EXPECT_EQ(names(listing), expected);
        EXPECT_EQ(listing.entries[0].kind, EntryKind::Parent);
    }
}

TEST(FolderListing, PathsBetweenFolders) {
    const FolderListing root = listFolder("/");
    EXPECT_TRUE(root.entries.empty() || root.entries[0].kind != EntryKind::Parent)
        << "the root has no parent entry";
    const FolderListing missing = listFolder("/no/such/folder");
    EXPECT_FALSE(missing.readable);
    EXPECT_EQ(names(missing), std::vector<std::string>{"/.."}) << "the way up stays";
    TempDir dir;
    fs::create_directory(dir.file("sub"));
    const std::string sub = enterFolder(dir.path(), "sub");
    EXPECT_TRUE(samePlace(sub, dir.file("sub")));
    EXPECT_TRUE(samePlace(enterFolder(sub, ".."), dir.path()));
    EXPECT_EQ(joinPath("save/", "a.png"), "save/a.png");
    EXPECT_EQ(joinPath("save", "a.png"), "save/a.png");
}

TEST(Thumbnails, FitTheTileKeepingProportions) {
    useHeadlessDrivers();
    TempDir dir;
    struct Case {
        int w, h;
        int expectW, expectH;
    };
    const Case cases[] = {
        {320, 240, 72, 54},   // wide: as wide as the tile
        {100, 400, 16, 64},   // tall: as high as the tile
        {10, 10, 60, 60},     // small: enlarged by a whole factor
        {72, 64, 72, 64},     // the tile's size: as it is
        {4000, 1, 72, 1},     // a line stays a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const std::string path = dir.file("p.bmp");
        writeFile(path, makers::bmp(c.w, c.h));
        SDL_Surface* t = makeThumbnail(path, 72, 64, 4096);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->w, c.expectW);
        EXPECT_EQ(t->h, c.expectH);
        SDL_FreeSurface(t);
    }
}

// Shrinking averages what each thumbnail pixel covers: columns of black and
// white come out grey, a red left half stays red on the left.
TEST(Thumbnails, AverageTheirArea) {
    useHeadlessDrivers();
    TempDir dir;
    const std::string path = dir.file("stripes.bmp");
    writeFile(path, colouredBmp(144, 128, [](int x, int) { return x % 2 ? 0xFFFFFFu : 0u; }));
    SDL_Surface* t = makeThumbnail(path, 72, 64, 4096);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(pixelAt(t, 10, 10), 0x7F7F7Fu);
    SDL_FreeSurface(t);
    writeFile(path, colouredBmp(720, 640, [](int x, int) { return x < 360 ? 0xFF0000u : 0x0000FFu; }));
    t = makeThumbnail(path, 72, 64, 4096);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(pixelAt(t, 0, 0), 0xFF0000u);
    EXPECT_EQ(pixelAt(t, 71, 63), 0x0000FFu);
    SDL_FreeSurface(t);
}

// Files that cannot be shown come out broken; the huge ones cost their
// header only, and a FIFO is never waited on.
TEST(Thumbnails, HostileFilesAreBrokenAtTheCostOfTheirHeader) {
    useHeadlessDrivers();
    TempDir dir;
    writeFile(dir.file("huge.png"), makers::png(16000, 16000));
    writeFile(dir.file("huge.bmp"), makers::bmpRle(16000, 16000));
    writeFile(dir.file("cut.png"), makers::png(64, 64).substr(0, 60));
    writeFile(dir.file("text.png"), "not a picture at all");
    writeFile(dir.file("empty.bmp"), "");
    writeFile(dir.file("gif-inside.png"), makers::gif(16000, 16000));
    ASSERT_EQ(mkfifo(dir.file("fifo.png").c_str(), 0600), 0);
    writeFile(dir.file("good.png"), makers::png(64, 48));
    const FolderListing listing = listFolder(dir.path());
    std::vector<std::string> files;
    for (const FolderEntry& e : listing.entries)
        files.push_back(e.kind == EntryKind::Picture ? joinPath(dir.path(), e.name) : "");
    ASSERT_EQ(files.size(), 9u);
    const ChildOutcome outcome = runInChild(
        [&files] {
            ThumbnailMaker maker(72, 64, 4096);
            maker.start(files);
            maker.want(0, files.size());
            for (int i = 0; i < 2000 && maker.waiting(); ++i) {
                maker.collect();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            maker.collect();
            int wrong = 0;
            for (size_t i = 0; i < files.size(); ++i) {
                const bool good = files[i].find("good.png") != std::string::npos;
                ThumbnailMaker::State want = files[i].empty() ? ThumbnailMaker::State::None
                                             : good           ? ThumbnailMaker::State::Ready
                                                              : ThumbnailMaker::State::Broken;
                if (maker.state(i) != want) ++wrong;
                if ((maker.picture(i) != nullptr) != good) ++wrong;
            }
            return wrong;
        },
        60);
    ASSERT_TRUE(outcome.ended) << "a thumbnail waited on a FIFO";
    EXPECT_EQ(outcome.status, 0) << "thumbnails in the wrong state";
    EXPECT_LT(outcome.peakGrowthKb, 16 * 1024);
}

// A new list forgets the old one's thumbnails, even one being made when it
// came; only the wanted ones are made, and nothing is waited for then.
TEST(Thumbnails, MakerFollowsItsListAndWants) {
    useHeadlessDrivers();
    TempDir dir;
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i) {
        files.push_back(dir.file("p" + std::to_string(i) + ".bmp"));
        writeFile(files.back(), makers::bmp(800 + i, 600));
    }
    ThumbnailMaker maker(72, 64, 4096);
    auto settle = [&maker] {
        for (int i = 0; i < 2000 && maker.waiting(); ++i) {
            maker.collect();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        maker.collect();
    };
    maker.start(files);
    maker.want(0, 6);
    maker.start({files[5], files[4]});  // at once, while the first is being made
    maker.want(1, 1);
    settle();
    EXPECT_EQ(maker.state(0), ThumbnailMaker::State::Waiting);
    ASSERT_EQ(maker.state(1), ThumbnailMaker::State::Ready);
    EXPECT_EQ(maker.picture(1)->w, 72);
    EXPECT_EQ(maker.state(2), ThumbnailMaker::State::None);
    EXPECT_FALSE(maker.waiting());
    maker.clear();
    EXPECT_EQ(maker.state(1), ThumbnailMaker::State::None);
    EXPECT_EQ(maker.picture(1), nullptr);
}
