// Small picture files made in memory for the picture-loading tests: one
// maker per format, each writing the header fields of that format for any
// size. Where the body is cheap the file decodes as an all-black picture;
// the PNG, GIF, JPEG and RLE BMP makers stay small at any size, so that a
// 16000x16000 file is a few megabytes that a decoder would fill out to
// hundreds.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <string>

namespace makers {

inline void be16(std::string& s, uint32_t v) {
    s += char(v >> 8);
    s += char(v);
}
inline void be32(std::string& s, uint32_t v) {
    be16(s, v >> 16);
    be16(s, v);
}
inline void le16(std::string& s, uint32_t v) {
    s += char(v);
    s += char(v >> 8);
}
inline void le32(std::string& s, uint32_t v) {
    le16(s, v);
    le16(s, v >> 16);
}

// 8-bit RGB PNG of black pixels. The zlib stream is made of one compressed
// run of rows repeated: each run is flushed so that the next starts afresh
// and compresses to the same bytes.
inline std::string png(uint32_t width, uint32_t height) {
    auto chunk = [](std::string& out, const char* type, const std::string& data) {
        be32(out, static_cast<uint32_t>(data.size()));
        const std::string typed = type + data;
        out += typed;
        be32(out, static_cast<uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
    };
    const size_t rowBytes = 3 * size_t(width) + 1;
    const uint32_t rowsPerRun = height % 64 == 0 ? 64 : 1;
    const std::string run(rowBytes * rowsPerRun, '\0');
    z_stream z{};
    deflateInit(&z, 9);
    std::string stream;
    auto deflateRun = [&](int flush) {
        std::string out(deflateBound(&z, run.size()) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(run.data()));
        z.avail_in = flush == Z_FINISH ? 0 : static_cast<uInt>(run.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, flush);
        out.resize(out.size() - z.avail_out);
        return out;
    };
    stream += deflateRun(Z_FULL_FLUSH);  // the zlib header and the first run
    const std::string repeated = deflateRun(Z_FULL_FLUSH);
    stream += repeated;
    for (uint32_t r = 2; r < height / rowsPerRun; ++r) stream += repeated;
    stream += deflateRun(Z_FINISH);
    deflateEnd(&z);
    // The trailer's checksum covers every row, not the two runs compressed.
    const uLong runSum = adler32(1, reinterpret_cast<const Bytef*>(run.data()), run.size());
    uLong sum = runSum;
    for (uint32_t r = 1; r < height / rowsPerRun; ++r) sum = adler32_combine(sum, runSum, run.size());
    stream.resize(stream.size() - 4);
    be32(stream, static_cast<uint32_t>(sum));

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    be32(header, width);
    be32(header, height);
    header += std::string("\x08\x02\x00\x00\x00", 5);
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", stream);
    chunk(out, "IEND", "");
    return out;
}

// Uncompressed BMP of 24 or 32 bits a pixel (BI_RGB); a negative height
// stores the rows top down. The rows are filled from noise, repeated, or
// black when noise is empty.
inline std::string bmp(int32_t width, int32_t height, uint16_t bits = 24,
                       const std::string& noise = std::string()) {
    const uint32_t rows = static_cast<uint32_t>(height < 0 ? -height : height);
    const uint32_t rowBytes = (bits / 8 * uint32_t(width) + 3) & ~3u;
    std::string out = "BM";
    le32(out, 54 + rowBytes * rows);
    le32(out, 0);
    le32(out, 54);
    le32(out, 40);
    le32(out, uint32_t(width));
    le32(out, uint32_t(height));
    le16(out, 1);
    le16(out, bits);
    for (int i = 0; i < 6; ++i) le32(out, 0);
    const size_t size = size_t(rowBytes) * rows;
    if (noise.empty()) {
        out.append(size, '\0');
    } else {
        for (size_t i = 0; i < size; ++i) out += noise[i % noise.size()];
    }
    return out;
}

// BMP with the old 12-byte header of 16-bit sizes.
inline std::string bmpCore(uint32_t width, uint32_t height) {
    const uint32_t rowBytes = (3 * width + 3) & ~3u;
    std::string out = "BM";
    le32(out, 26 + rowBytes * height);
    le32(out, 0);
    le32(out, 26);
    le32(out, 12);
    le16(out, width);
    le16(out, height);
    le16(out, 1);
    le16(out, 24);
    out.append(size_t(rowBytes) * height, '\0');
    return out;
}

// 8-bit run-length BMP: 2 bytes for every 255 black pixels.
inline std::string bmpRle(uint32_t width, uint32_t height) {
    std::string rows;
    std::string row;
    for (uint32_t x = 0; x < width; x += 255) {
        row += char(width - x < 255 ? width - x : 255);
        row += '\0';
    }
    row += std::string("\0\0", 2);  // end of line
    for (uint32_t y = 0; y < height; ++y) rows += row;
    rows += std::string("\0\1", 2);  // end of bitmap
    std::string out = "BM";
    le32(out, 62 + uint32_t(rows.size()));
    le32(out, 0);
    le32(out, 62);
    le32(out, 40);
    le32(out, width);
    le32(out, height);
    le16(out, 1);
    le16(out, 8);
    le32(out, 1);  // run-length, 8 bits
    le32(out, uint32_t(rows.size()));
    le32(out, 2835);
    le32(out, 2835);
    le32(out, 2);
    le32(out, 0);
    out += std::string("\0\0\0\0\xff\xff\xff\0", 8);
    return out + rows;
}

// GIF whose first image, after a comment, is all colour 0. The LZW codes
// each name the previous string plus one more pixel, up to the full table,
// then repeat the longest: about 12 bits for every 4091 pixels.
inline std::string gif(uint32_t width, uint32_t height) {
    std::string data;
    uint32_t bits = 0;
    int bitCount = 0;
    auto emit = [&](uint32_t code, int size) {
        bits |= code << bitCount;
        bitCount += size;
        while (bitCount >= 8) {
            data += char(bits & 0xFF);
            bits >>= 8;
            bitCount -= 8;
        }
    };
    const uint64_t pixels = uint64_t(width) * height;
    int codeSize = 3;
    uint32_t next = 6;
    uint32_t limit = 8;
    emit(4, codeSize);  // clear
    emit(0, codeSize);
    uint64_t done = 1;
    uint64_t length = 1;
    while (done < pixels) {
        if (next < 4096) {
            emit(next, codeSize);
            ++length;
            if (++next >= limit && limit < 4096) {
                limit *= 2;
                ++codeSize;
            }
        } else {
            emit(4095, codeSize);
            length = 4095 - 4;
        }
        done += length;
    }
    emit(5, codeSize);  // end of information
    if (bitCount > 0) data += char(bits & 0xFF);

    std::string out = "GIF89a";
    le16(out, width);
    le16(out, height);
    out += std::string("\x81\0\0", 3);
    out += std::string(12, '\0');  // four black colours
    out += std::string("!\xfe\x02hi\0", 6);  // a comment
    out += ',';
    le32(out, 0);
    le16(out, width);
    le16(out, height);
    out += '\0';
    out += '\2';  // smallest code size
    for (size_t i = 0; i < data.size(); i += 255) {
        const std::string block = data.substr(i, 255);
        out += char(block.size());
        out += block;
    }
    out += '\0';
    out += ';';
    return out;
}

// Greyscale baseline JPEG whose every block is black: one Huffman code for
// "no difference" and one for "end of block", two bits a block. With
// bodyBytes given, the entropy data is cut to that and the decoder makes
// up the rest.
inline std::string jpeg(uint32_t width, uint32_t height, size_t bodyBytes = 0) {
    auto segment = [](std::string& out, int marker, const std::string& data) {
        out += '\xff';
        out += char(marker);
        be16(out, uint32_t(data.size() + 2));
        out += data;
    };
    std::string out = "\xff\xd8";
    segment(out, 0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
    segment(out, 0xDB, std::string(1, '\0') + std::string(64, '\1'));
    std::string frame = "\x08";
    be16(frame, height);
    be16(frame, width);
    frame += std::string("\x01\x01\x11\x00", 4);
    segment(out, 0xC0, frame);
    const std::string oneCode = std::string("\1", 1) + std::string(15, '\0') + std::string(1, '\0');
    segment(out, 0xC4, std::string(1, '\x00') + oneCode);
    segment(out, 0xC4, std::string(1, '\x10') + oneCode);
    segment(out, 0xDA, std::string("\x01\x01\x00\x00\x3f\x00", 6));
    const uint64_t blocks = uint64_t((width + 7) / 8) * ((height + 7) / 8);
    out.append(bodyBytes ? bodyBytes : size_t(blocks / 4 + 2), '\0');
    out += "\xff\xd9";
    return out;
}

inline std::string pnm(uint32_t width, uint32_t height) {
    return "P6\n# made by a test\n" + std::to_string(width) + " " + std::to_string(height) +
           "\n255\n" + std::string(size_t(width) * height * 3, '\0');
}

inline std::string xpm(uint32_t width, uint32_t height) {
    std::string out = "/* XPM */\nstatic char *picture[] = {\n\"" + std::to_string(width) + " " +
                      std::to_string(height) + " 1 1\",\n\"a c #000000\",\n";
    for (uint32_t y = 0; y < height; ++y) out += "\"" + std::string(width, 'a') + "\",\n";
    return out + "};\n";
}

inline std::string xv(uint32_t width, uint32_t height) {
    return "P7 332\n#XVVERSION:Version 2.28\n#END_OF_COMMENTS\n" + std::to_string(width) + " " +
           std::to_string(height) + " 255\n" + std::string(size_t(width) * height, '\0');
}

// Uncompressed 24-bit TGA; read only when the name says TGA.
inline std::string tga(uint32_t width, uint32_t height) {
    std::string out("\0\0\2\0\0\0\0\0\0\0\0\0", 12);
    le16(out, width);
    le16(out, height);
    out += "\x18";
    out += '\0';
    return out + std::string(size_t(width) * height * 3, '\0');
}

// 8-bit PCX with a palette; every data byte below 0xC0 stands for itself.
inline std::string pcx(uint32_t width, uint32_t height) {
    const uint32_t lineBytes = (width + 1) & ~1u;
    std::string out("\x0a\x05\x01\x08", 4);
    le16(out, 0);
    le16(out, 0);
    le16(out, width - 1);
    le16(out, height - 1);
    le16(out, 72);
    le16(out, 72);
    out += std::string(48, '\0');
    out += '\0';
    out += '\1';  // one plane
    le16(out, lineBytes);
    le16(out, 1);
    out += std::string(58, '\0');
    out += std::string(size_t(lineBytes) * height, '\0');
    out += '\x0c';
    return out + std::string(768, '\0');
}

// Icon with one 32-bit image.
inline std::string ico(uint32_t width, uint32_t height) {
    const uint32_t maskRow = (width + 31) / 32 * 4;
    const uint32_t bytes = 40 + width * height * 4 + maskRow * height;
    std::string out("\0\0\1\0\1\0", 6);
    out += char(width & 0xFF);
    out += char(height & 0xFF);
    out += std::string("\0\0\1\0\x20\0", 6);
    le32(out, bytes);
    le32(out, 22);
    le32(out, 40);
    le32(out, width);
    le32(out, height * 2);
    le16(out, 1);
    le16(out, 32);
    for (int i = 0; i < 6; ++i) le32(out, 0);
    return out + std::string(bytes - 40, '\0');
}

// Uncompressed 8-bit grey TIFF, big- or little-endian, one strip.
inline std::string tiff(uint32_t width, uint32_t height, bool bigEndian) {
    std::string out = bigEndian ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    auto u16 = [bigEndian](std::string& s, uint32_t v) { bigEndian ? be16(s, v) : le16(s, v); };
    auto u32 = [bigEndian](std::string& s, uint32_t v) { bigEndian ? be32(s, v) : le32(s, v); };
    const uint32_t fields[][3] = {
        {256, 4, width}, {257, 4, height}, {258, 3, 8},    {259, 3, 1},
        {262, 3, 1},     {273, 4, 0},      {277, 3, 1},    {278, 4, height},
        {279, 4, width * height},
    };
    const uint32_t count = sizeof fields / sizeof fields[0];
    const uint32_t dataAt = 8 + 2 + 12 * count + 4;
    u32(out, 8);
    u16(out, count);
    for (const auto& f : fields) {
        u16(out, f[0]);
        u16(out, f[1]);
        u32(out, 1);
        const uint32_t value = f[0] == 273 ? dataAt : f[2];
        if (f[1] == 3) {
            u16(out, value);
            u16(out, 0);
        } else {
            u32(out, value);
        }
    }
    u32(out, 0);
    return out + std::string(size_t(width) * height, '\0');
}

// Two-colour planar IFF picture; each row of a plane is padded to 16 pixels.
inline std::string lbm(uint32_t width, uint32_t height) {
    const uint32_t rowBytes = (width + 15) / 16 * 2;
    std::string body;
    body += "ILBMBMHD";
    be32(body, 20);
    be16(body, width);
    be16(body, height);
    be32(body, 0);
    body += std::string("\x01\0\0\0", 4);  // one plane, no mask, no compression
    be16(body, 0);
    body += std::string("\x0a\x0b", 2);
    be16(body, width);
    be16(body, height);
    body += "CMAP";
    be32(body, 6);
    body += std::string(6, '\0');
    body += "BODY";
    be32(body, rowBytes * height);
    body += std::string(size_t(rowBytes) * height, '\0');
    std::string out = "FORM";
    be32(out, uint32_t(body.size()));
    return out + body;
}

// XCF header with no layers.
inline std::string xcf(uint32_t width, uint32_t height) {
    std::string out("gimp xcf file\0", 14);
    be32(out, width);
    be32(out, height);
    be32(out, 0);
    be32(out, 0);  // end of properties
    be32(out, 0);
    be32(out, 0);  // no layers
    be32(out, 0);  // no channels
    return out;
}

// Lossy WEBP: a key frame header and no picture data.
inline std::string webp(uint32_t width, uint32_t height) {
    std::string data("\x10\x02\x00\x9d\x01\x2a", 6);
    le16(data, width);
    le16(data, height);
    data += std::string(16, '\0');
    std::string out = "RIFF";
    le32(out, uint32_t(12 + data.size()));
    out += "WEBPVP8 ";
    le32(out, uint32_t(data.size()));
    return out + data;
}

}  // namespace makers
