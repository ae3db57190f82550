// Tests of the pack reader: indexing, fetching and releasing entries, and
// the refusal of malformed or truncated pack files.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/pack.h"
#include "support/test_support.h"
#include "tests/engine/pack_writer.h"

namespace {

// Copies exactly size bytes, zero bytes included, so entry data needs no terminator.
std::string bytesOf(const char* data, uint32_t size) { return std::string(data, size); }

// 300 bytes: the size field then needs its second byte, and the bytes above
// 0x7F catch a signed-char decode.
std::string highBytes() {
    std::string s;
    // 0xFF - i % 256 runs from 0xFF down to 0x00, then starts again at 0xFF, so every byte value
    // appears.
    for (int i = 0; i < 300; ++i) s.push_back(static_cast<char>(0xFF - i % 256));
    return s;
}

}  // namespace

TEST(Pack, IndexesEntriesAndReadsTheirBytes) {
    TempDir dir;
    const std::string name255(255, 'n');
    // The 255-character name fills the 256-byte name field except for its closing zero byte. Each
    // entry is 256 name bytes, a 4-byte size and the data, after an 8-byte pack header.
    writeFile(dir.file("p.esp"), makePack({{"a", "first"},
                                           {name255, "long name"},
                                           {"empty", ""},
                                           {"big", highBytes()},
                                           {"a", "second!"}}));
    ES_Pack pack;
    ASSERT_TRUE(pack.open(dir.file("p.esp")));
    EXPECT_EQ(pack.fileName, dir.file("p.esp"));
    // Every entry is counted, the duplicate name included.
    EXPECT_EQ(pack.entriesRead, 5u);

    // A later entry with the same name wins.
    ASSERT_EQ(pack.getFileSize("a"), 7u);
    char* a = pack.getFile("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(bytesOf(a, 7), "second!");

    char* longName = pack.getFile(name255);
    ASSERT_NE(longName, nullptr);
    EXPECT_EQ(bytesOf(longName, pack.getFileSize(name255)), "long name");

    ASSERT_EQ(pack.getFileSize("big"), 300u);
    EXPECT_EQ(bytesOf(pack.getFile("big"), 300), highBytes());

    // Indexed with size 0, which reads the same as a name not indexed.
    EXPECT_EQ(pack.offsets.count("empty"), 1u);
    EXPECT_EQ(pack.getFileSize("empty"), 0u);
    EXPECT_EQ(pack.getFileSize("missing"), 0u);
    EXPECT_EQ(pack.getFile("missing"), nullptr);
    EXPECT_EQ(pack.getFile("A"), nullptr);  // case matters
}

TEST(Pack, RefetchReplacesTheBufferAndFreeFileReleasesIt) {
    TempDir dir;
    writeFile(dir.file("p.esp"), makePack({{"x", "abc"}, {"y", "de"}}));
    ES_Pack pack;
    ASSERT_TRUE(pack.open(dir.file("p.esp")));
    ASSERT_NE(pack.getFile("x"), nullptr);
    char* second = pack.getFile("x");
    ASSERT_NE(second, nullptr);
    // Fetching x twice leaves one buffer for it in buffers: the pointer that the second fetch
    // returned.
    EXPECT_EQ(pack.buffers.size(), 1u);
    EXPECT_EQ(pack.buffers["x"], second);
    EXPECT_EQ(bytesOf(second, 3), "abc");

    pack.freeFile("y");  // no buffer: nothing happens
    pack.freeFile("never");
    EXPECT_EQ(pack.buffers.size(), 1u);
    pack.freeFile("x");
    EXPECT_TRUE(pack.buffers.empty());
    // Freeing x a second time finds no buffer and does nothing.
    pack.freeFile("x");
    ASSERT_NE(pack.getFile("y"), nullptr);  // the destructor frees this one
}

TEST(Pack, ShortReadGivesNoBuffer) {
    TempDir dir;
    const std::string bytes = makePack({{"x", "abcdef"}});
    writeFile(dir.file("p.esp"), bytes);
    ES_Pack pack;
    ASSERT_TRUE(pack.open(dir.file("p.esp")));
    // Entries are read from the file at fetch time, not at open. After two bytes are cut off the
    // data, the fetch comes up short and keeps no buffer.
    writeFile(dir.file("p.esp"), bytes.substr(0, bytes.size() - 2));
    EXPECT_EQ(pack.getFile("x"), nullptr);
    EXPECT_TRUE(pack.buffers.empty());
    std::filesystem::remove(dir.file("p.esp"));
    EXPECT_EQ(pack.getFile("x"), nullptr);
}

TEST(Pack, RefusesMalformedFiles) {
    // A good pack is the 8-byte header, then one entry of 256 name bytes, a 4-byte size and the
    // data. So 8 + 100 cuts inside the name, and 8 + 260 cuts just after the size.
    const std::string entry = packEntry("x", "abcdef");
    const std::string good = packHeader(1) + entry;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"cut inside the header", good.substr(0, 6)},
        {"wrong signature", "ESQ" + good.substr(3)},
        {"ESP followed by a non-zero byte", "ESPX" + good.substr(4)},
        {"entry count 0", packHeader(0) + entry},
        {"cut inside the entry header", good.substr(0, 8 + 100)},
        {"cut after the size field", good.substr(0, 8 + 260)},
        {"cut inside the data", good.substr(0, good.size() - 1)},
        {"fewer entries than counted", packHeader(2) + entry},
        {"size 0xFFFFFFFF", packHeader(1) + std::string(1, 'x') + std::string(255, '\0') +
                                packU32(0xFFFFFFFFu) + "abc"},
        {"name without a zero byte", packHeader(1) + std::string(256, 'n') + packU32(1) + "z"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir.file("bad.esp"), c.bytes);
        ES_Pack pack;
        EXPECT_FALSE(pack.open(dir.file("bad.esp")));
        // A failed open keeps nothing: no index, no sizes and no file name, so later fetches find
        // nothing.
        EXPECT_TRUE(pack.offsets.empty());
        EXPECT_TRUE(pack.sizes.empty());
        EXPECT_TRUE(pack.fileName.empty());
        EXPECT_EQ(pack.getFile("x"), nullptr);
    }
    // A file that does not exist is refused too.
    ES_Pack pack;
    EXPECT_FALSE(pack.open(dir.file("no-such.esp")));
}

TEST(Pack, RefusesFilesOf4GiBOrMore) {
    TempDir dir;
    const std::string path = dir.file("huge.esp");
    writeFile(path, makePack({{"x", "abc"}}));
    std::error_code ec;
    std::filesystem::resize_file(path, 0x100000000ull, ec);  // sparse: costs no disk
    if (ec) GTEST_SKIP() << "cannot make a sparse 4 GiB file here: " << ec.message();
    ES_Pack pack;
    // The limit falls at 2^32 bytes. That size is refused, one byte less opens, and the same
    // object opens after its earlier refusal.
    EXPECT_FALSE(pack.open(path));
    std::filesystem::resize_file(path, 0xFFFFFFFFull, ec);
    ASSERT_FALSE(ec);
    EXPECT_TRUE(pack.open(path));
}
