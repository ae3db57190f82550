// Reads the picture size from the header of each format SDL_image reads,
// following the fields its loaders allocate by, so that a file claiming a
// huge picture is refused before anything is decoded. Knows nothing of
// the canvas or the program: it only reads bytes.
#include "imagefiles/image_header.h"

#include <SDL_image.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/bytes.h"

namespace {

// Larger than any side a loader could be asked for; numbers in text
// headers stop growing here.
constexpr long long kHuge = 1LL << 40;

long long magnitude(long long v) { return v < 0 ? -v : v; }
long long signed32(uint32_t v) { return static_cast<int32_t>(v); }
long long signed16(uint32_t v) { return static_cast<int16_t>(v); }

DeclaredSize damaged(const char* why) {
    DeclaredSize size;
    size.damage = why;
    return size;
}

// A negative side means nothing a loader could make sense of.
DeclaredSize sized(long long width, long long height) {
    if (width < 0 || height < 0) return damaged("Corrupt image: a negative size");
    DeclaredSize size;
    size.known = true;
    size.width = width;
    size.height = height;
    return size;
}

// Reads the picture's bytes by offset from where it starts, either at a
// given place or one after another through a small buffer.
class Reader {
public:
    explicit Reader(SDL_RWops* source) : source_(source), start_(SDL_RWtell(source)) {}

    bool at(long long offset, unsigned char* out, int count) {
        seek(offset);
        for (int i = 0; i < count; ++i) {
            const int c = get();
            if (c < 0) return false;
            out[i] = static_cast<unsigned char>(c);
        }
        return true;
    }
    void seek(long long offset) { next_ = offset; }
    // The number of bytes from where the picture starts to the end.
    long long size() {
        const int end = SDL_RWseek(source_, 0, RW_SEEK_END);
        bufferLength_ = 0;  // the position moved
        return end < 0 || start_ < 0 ? -1 : end - start_;
    }
    void skip(long long count) { next_ += count; }
    long long tell() const { return next_; }
    // The next byte, or -1 at the end of the file.
    int get() {
        if (next_ < bufferAt_ || next_ >= bufferAt_ + bufferLength_) {
            bufferAt_ = next_;
            bufferLength_ = 0;
            if (next_ < 0 || start_ < 0 || start_ + next_ > INT_MAX) return -1;
            if (SDL_RWseek(source_, static_cast<int>(start_ + next_), RW_SEEK_SET) < 0) return -1;
            const int got = SDL_RWread(source_, buffer_, 1, sizeof buffer_);
            bufferLength_ = got > 0 ? got : 0;
            if (bufferLength_ == 0) return -1;
        }
        return buffer_[next_++ - bufferAt_];
    }

private:
    SDL_RWops* source_;
    long long start_;
    long long next_ = 0;
    long long bufferAt_ = 0;
    long long bufferLength_ = 0;
    unsigned char buffer_[4096];
};

// PNG: the size is in the header chunk. The loader's read function
// ignores the end of the file, so that the decoder goes on with stale
// bytes where a chunk runs past it (seconds of checksum over 2 GB of them
// for one chunk, or the same chunk header read again and again): every
// chunk up to the end chunk must lie inside the file.
DeclaredSize pngSize(Reader& in) {
    DeclaredSize size;
    const long long fileSize = in.size();
    for (long long at = 8;;) {
        unsigned char chunk[16];
        if (!in.at(at, chunk, 8)) {
            size.damage = "Corrupt PNG: the file ends before its end chunk";
            return size;
        }
        const uint32_t length = be32(chunk);
        if (!size.known && std::memcmp(chunk + 4, "IHDR", 4) == 0 && in.at(at + 8, chunk + 8, 8)) {
            size.known = true;
            size.width = be32(chunk + 8);
            size.height = be32(chunk + 12);
        }
        at += 12LL + length;
        if (at > fileSize) {
            size.damage = "Corrupt PNG: a chunk runs past the end of the file";
            return size;
        }
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) return size;
    }
}

// The BMP and icon loaders read their headers without checking that the
// bytes were there, and go on with whatever their variables held: a file
// cut inside its header is refused.
const char* const kCutBmp = "Corrupt BMP: the file ends inside its header";

DeclaredSize bmpSize(Reader& in) {
    unsigned char h[54];
    if (!in.at(0, h, 18)) return damaged(kCutBmp);
    // The loader makes a picture of as many bits a pixel as the header
    // says, which SDL cannot convert (or even read) unless it is one of
    // the depths BMP files have.
    auto withDepth = [](DeclaredSize size, uint32_t bits) {
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            size.damage = "Corrupt BMP: unsupported bits per pixel";
        return size;
    };
    if (le32(h + 14) == 12) {  // OS/2 core header
        if (!in.at(0, h, 26)) return damaged(kCutBmp);
        return withDepth(sized(le16(h + 18), le16(h + 20)), le16(h + 24));
    }
    if (!in.at(0, h, 54)) return damaged(kCutBmp);
    // A negative height stores the rows top down.
    return withDepth(sized(signed32(le32(h + 18)), magnitude(signed32(le32(h + 22)))), le16(h + 28));
}

// Icons and cursors: the loader takes the entry with the most colours and
// allocates by the bitmap header found at its offset, whose height counts
// the colour rows and the mask rows.
DeclaredSize iconSize(Reader& in) {
    const char* const kCut = "Corrupt icon: the file ends inside its header";
    unsigned char h[6];
    if (!in.at(0, h, 6)) return damaged(kCut);
    const uint32_t count = le16(h + 4);
    int mostColours = 0;
    long long offset = -1;
    for (uint32_t i = 0; i < count; ++i) {
        unsigned char entry[16];
        if (!in.at(6 + 16LL * i, entry, 16)) return damaged(kCut);
        const int colours = entry[2] ? entry[2] : 256;
        if (colours > mostColours) {
            mostColours = colours;
            offset = le32(entry + 12);
        }
    }
    unsigned char bitmap[40];
    if (offset < 0) return {};
    if (!in.at(offset, bitmap, 40)) return damaged(kCut);
    return sized(signed32(le32(bitmap + 4)), signed32(le32(bitmap + 8)) / 2);
}

// The loader decodes the first image and allocates by its descriptor; it
// never returns from an extension cut short before that image, nor from a
// code size it has no tables for.
DeclaredSize gifSize(Reader& in) {
    unsigned char h[13];
    if (!in.at(0, h, 13)) return {};
    if (h[10] & 0x80) in.skip(3LL << ((h[10] & 7) + 1));  // global colour table
    for (;;) {
        const int c = in.get();
        if (c < 0 || c == ';') return {};
        if (c == '!') {
            const int label = in.get();
            if (label < 0) return damaged("Corrupt GIF: the file ends inside an extension");
            // The loader reads a graphic control extension's first block
            // even when it is empty, then blocks up to an empty one.
            if (label == 0xF9) {
                const int first = in.get();
                if (first < 0) return damaged("Corrupt GIF: the file ends inside an extension");
                in.skip(first);
            }
            for (;;) {
                const int length = in.get();
                if (length < 0) return damaged("Corrupt GIF: the file ends inside an extension");
                if (length == 0) break;
                in.skip(length);
            }
            continue;
        }
        if (c != ',') continue;  // the loader skips stray bytes
        unsigned char d[9];
        if (!in.at(in.tell(), d, 9)) return {};
        if (d[8] & 0x80) in.skip(3LL << ((d[8] & 7) + 1));  // local colour table
        // The code size the decompressor starts from: above 8 its tables
        // overflow and it never ends.
        const int codeSize = in.get();
        if (codeSize > 8) return damaged("Corrupt GIF: a code size above 8 bits");
        return sized(le16(d + 4), le16(d + 6));
    }
}

// Markers up to the first start-of-frame, skipping stray bytes and fill
// bytes as the decoder does.
DeclaredSize jpegSize(Reader& in) {
    in.seek(2);
    for (;;) {
        int c = in.get();
        if (c < 0) return {};
        if (c != 0xFF) continue;
        do c = in.get();
        while (c == 0xFF);
        if (c < 0) return {};
        if (c == 0 || c == 0x01 || (c >= 0xD0 && c <= 0xD7)) continue;  // no length
        if (c == 0xD8 || c == 0xD9 || c == 0xDA) return {};  // the decoder fails here
        unsigned char s[7];
        if (!in.at(in.tell(), s, 2)) return {};
        const bool frame = c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC;
        if (frame) {
            if (!in.at(in.tell() - 2, s, 7)) return {};
            return sized(be16(s + 5), be16(s + 3));
        }
        const uint32_t length = be16(s);
        if (length < 2) return {};
        in.skip(length - 2);
    }
}

// IFF chunks up to the body; the last bitmap header before it counts, so
// the largest of them is taken.
DeclaredSize lbmSize(Reader& in) {
    DeclaredSize size;
    in.seek(12);
    for (;;) {
        unsigned char chunk[8];
        if (!in.at(in.tell(), chunk, 8) || std::memcmp(chunk, "BODY", 4) == 0) return size;
        uint32_t length = be32(chunk + 4);
        const long long data = in.tell();
        if (std::memcmp(chunk, "BMHD", 4) == 0) {
            unsigned char b[4];
            if (!in.at(data, b, 4)) return size;
            // Rows are decoded whole: the width rounded up to 16 pixels.
            const DeclaredSize found = sized((be16(b) + 15) & ~15u, be16(b + 2));
            size = sized(std::max(size.width, found.width), std::max(size.height, found.height));
        }
        in.seek(data + length + (length & 1));
    }
}

DeclaredSize pcxSize(Reader& in) {
    unsigned char h[12];
    if (!in.at(0, h, 12)) return {};
    return sized(signed16(le16(h + 8)) - signed16(le16(h + 4)) + 1,
                 signed16(le16(h + 10)) - signed16(le16(h + 6)) + 1);
}

// One number of a PNM header the way the loader reads it: blanks and
// comments skipped, then the first character and the digits after it.
bool pnmNumber(Reader& in, long long& number) {
    int c;
    do {
        c = in.get();
        if (c == '#') {
            do c = in.get();
            while (c >= 0 && c != '\r' && c != '\n');
        }
        if (c < 0) return false;
    } while (std::isspace(c));
    number = 0;
    do {
        number = std::clamp(number * 10 + (c - '0'), -kHuge, kHuge);
        c = in.get();
        if (c < 0) return false;
    } while (std::isdigit(c));
    return true;
}

DeclaredSize pnmSize(Reader& in) {
    long long width = 0;
    long long height = 0;
    in.seek(2);
    if (!pnmNumber(in, width) || !pnmNumber(in, height)) return {};
    return sized(width, height);
}

// TIFF: the width and length fields of the first directory (the largest,
// should a field be repeated).
DeclaredSize tiffSize(Reader& in) {
    unsigned char h[8];
    if (!in.at(0, h, 8)) return {};
    const bool bigEndian = h[0] == 'M';
    auto u16 = [bigEndian](const unsigned char* p) { return bigEndian ? be16(p) : le16(p); };
    auto u32 = [bigEndian](const unsigned char* p) { return bigEndian ? be32(p) : le32(p); };
    const long long directory = u32(h + 4);
    unsigned char n[2];
    if (!in.at(directory, n, 2)) return {};
    long long width = -1;
    long long height = -1;
    for (uint32_t i = 0, count = u16(n); i < count; ++i) {
        unsigned char e[12];
        if (!in.at(directory + 2 + 12LL * i, e, 12)) break;
        const uint32_t tag = u16(e);
        if (tag != 256 && tag != 257) continue;
        long long value;
        switch (u16(e + 2)) {
            case 1: value = e[8]; break;                               // BYTE
            case 6: value = static_cast<signed char>(e[8]); break;     // SBYTE
            case 3: value = u16(e + 8); break;                         // SHORT
            case 8: value = signed16(u16(e + 8)); break;               // SSHORT
            case 4: value = u32(e + 8); break;                         // LONG
            case 9: value = signed32(u32(e + 8)); break;               // SLONG
            default: value = kHuge; break;  // a kind no picture size comes in
        }
        if (value < 0) return sized(value, value);  // refused as damaged
        long long& field = tag == 256 ? width : height;
        field = std::max(field, value);
    }
    if (width < 0 || height < 0) return {};
    return sized(width, height);
}

// XCF: its loader here allocates and reads by lengths and counts taken
// from the file unchecked (4 GB for a few bytes of a damaged file) and
// copies properties into fixed places whatever their length. A picture
// format meant for another program's work files, it is not read at all.
DeclaredSize xcfSize(Reader&) { return damaged("XCF pictures are not supported"); }

// XPM: the first quoted string holds width, height, colour count and
// characters per pixel; then come the colours, each string starting with
// its key, then a string for each row. The loader looks every pixel's key
// up without checking that a colour has it, so a key that none has crashes
// it: the rows are checked here, strings read the way the loader reads them.
DeclaredSize xpmSize(Reader& in) {
    // A string: from the next double quote to the one after it. A row:
    // from the next double quote, its pixels and the three bytes after
    // them whatever they are. Returns 0 when no quote is left, 1 when
    // read, 2 when a row is cut short (the loader then takes stale bytes
    // for the missing pixels). A row missing or cut short crashes the loader.
    auto nextString = [&in](std::string& out, long long length) {
        int c;
        do c = in.get();
        while (c >= 0 && c != '"');
        if (c < 0) return 0;
        out.clear();
        if (length > 0) {
            for (long long i = 0; i < length + 3 && (c = in.get()) >= 0; ++i)
                out += static_cast<char>(c);
            if (out.size() < static_cast<size_t>(length)) return 2;
            out.resize(static_cast<size_t>(length));
            return 1;
        }
        while ((c = in.get()) >= 0 && c != '"') out += static_cast<char>(c);
        return c >= 0 ? 1 : 0;
    };
    std::string text;
    in.seek(9);
    if (nextString(text, 0) != 1) return {};
    long long values[4];
    const char* p = text.c_str();
    for (long long& v : values) {
        char* end = nullptr;
        v = std::strtoll(p, &end, 10);
        if (end == p) return {};
        p = end;
    }
    const DeclaredSize size = sized(values[0], values[1]);
    const long long width = values[0];
    const long long height = values[1];
    const long long colours = values[2];
    const long long perPixel = values[3];
    // The loader refuses the first ones itself; sizes this large are
    // refused for their size.
    if (width <= 0 || height <= 0 || colours <= 0 || perPixel <= 0 || width > 65536 ||
        height > 65536)
        return size;
    if (perPixel > 64) return damaged("Unsupported XPM: more than 64 characters per pixel");
    // Keys of one or two characters are looked up in a table, longer ones in a set.
    std::vector<bool> shortKeys(perPixel <= 2 ? 1u << (8 * perPixel) : 0);
    std::unordered_set<std::string> longKeys;
    auto keyAt = [perPixel](const std::string& t, size_t at) {
        return perPixel == 1 ? size_t(uint8_t(t[at])) : size_t(uint8_t(t[at])) << 8 | uint8_t(t[at + 1]);
    };
    for (long long i = 0; i < colours; ++i) {
        if (nextString(text, 0) != 1) return size;  // the loader fails here too
        if (text.size() <= static_cast<size_t>(perPixel))
            return damaged("Corrupt XPM: a colour without its key");  // the loader reads past it
        text.resize(static_cast<size_t>(perPixel));
        if (perPixel <= 2) {
            shortKeys[keyAt(text, 0)] = true;
        } else {
            longKeys.insert(text);
        }
    }
    std::string key;
    for (long long y = 0; y < height; ++y) {
        if (nextString(text, width * perPixel) != 1) return damaged("Corrupt XPM: rows missing or cut short");
        for (size_t at = 0; at < text.size(); at += static_cast<size_t>(perPixel)) {
            bool known;
            if (perPixel <= 2) {
                known = shortKeys[keyAt(text, at)];
            } else {
                key.assign(text, at, static_cast<size_t>(perPixel));
                known = longKeys.count(key) != 0;
            }
            if (!known) return damaged("Corrupt XPM: a pixel of no colour");
        }
    }
    return size;
}

// XV thumbnails: the size is on the line after "#END_OF_COMMENTS".
DeclaredSize xvSize(Reader& in) {
    auto line = [&in](char* out, size_t room) {
        size_t n = 0;
        for (;;) {
            const int c = in.get();
            if (c < 0) return false;
            if (c == '\r') continue;
            if (c == '\n') break;
            if (n + 1 >= room) return false;
            out[n++] = static_cast<char>(c);
        }
        out[n] = '\0';
        return true;
    };
    char text[1024];
    in.seek(0);
    if (!line(text, sizeof text)) return {};
    while (line(text, sizeof text)) {
        if (std::strncmp(text, "#BUILTIN:", 9) == 0) return {};
        if (std::strncmp(text, "#END_OF_COMMENTS", 16) != 0) continue;
        long long width = 0;
        long long height = 0;
        if (!line(text, sizeof text)) return {};
        char* end = nullptr;
        width = std::strtoll(text, &end, 10);
        height = std::strtoll(end, nullptr, 10);
        return sized(width, height);
    }
    return {};
}

// WEBP: the loader here takes only lossy files ("VP8 "), whose key frame
// header holds 14-bit sizes.
DeclaredSize webpSize(Reader& in) {
    unsigned char h[30];
    if (!in.at(0, h, 30) || std::memcmp(h + 12, "VP8 ", 4) != 0) return {};
    return sized(le16(h + 26) & 0x3FFF, le16(h + 28) & 0x3FFF);
}

DeclaredSize tgaSize(Reader& in) {
    unsigned char h[16];
    if (!in.at(0, h, 16)) return {};
    return sized(le16(h + 12), le16(h + 14));
}

struct Format {
    int (*is)(SDL_RWops*);
    DeclaredSize (*size)(Reader&);
};

// The loader's order of recognition.
const Format kFormats[] = {
    {IMG_isCUR, iconSize}, {IMG_isICO, iconSize}, {IMG_isBMP, bmpSize},  {IMG_isGIF, gifSize},
    {IMG_isJPG, jpegSize}, {IMG_isLBM, lbmSize},  {IMG_isPCX, pcxSize},  {IMG_isPNG, pngSize},
    {IMG_isPNM, pnmSize},  {IMG_isTIF, tiffSize}, {IMG_isXCF, xcfSize},  {IMG_isXPM, xpmSize},
    {IMG_isXV, xvSize},    {IMG_isWEBP, webpSize},
};

}  // namespace

DeclaredSize readDeclaredSize(SDL_RWops* source, const char* type) {
    const int start = SDL_RWtell(source);
    DeclaredSize size;
    Reader in(source);
    if (type != nullptr && strcasecmp(type, "TGA") == 0) {
        size = tgaSize(in);
    } else {
        for (const Format& format : kFormats) {
            if (format.is(source)) {
                size = format.size(in);
                break;
            }
        }
    }
    SDL_RWseek(source, start, RW_SEEK_SET);
    return size;
}
