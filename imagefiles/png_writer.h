// Writes an image given as a table of row pointers, or row by row from a
// callback, to a PNG file, an open stream or any sink of bytes.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

// 0 when the file was written, -1 on any failure.
int writePNG(const std::string& fileName, unsigned char** rows, int width, int height,
             int colourType, int bitDepth);

// Gives the bytes of row y, asked for in order from 0 to height - 1 just
// before the row is written; the pointer must stay valid until the next call.
using PngRowSource = std::function<const unsigned char*(int y)>;

// Writes the picture to an open stream, which the caller flushes and closes;
// 0 or -1. zlibLevel 0..9 sets the compression, -1 keeps libpng's default.
// Touches nothing shared, so other threads may call it at once.
int writePNGStream(std::FILE* file, int width, int height, int colourType, int bitDepth,
                   const PngRowSource& row, int zlibLevel = -1);

// What writePNGRows writes: the header's values, and for a palette image
// its entries (r, g, b bytes, entries of them).
struct PngLayout {
    int width = 0;
    int height = 0;
    int colourType = 0;
    int bitDepth = 8;
    const unsigned char* palette = nullptr;
    int entries = 0;
    int zlibLevel = -1;
};

// Takes the file's bytes in order; false stops the writing (a failed write).
using PngByteSink = std::function<bool(const unsigned char* bytes, size_t size)>;

// writePNGRows's result for a write that failed because memory ran out.
constexpr int kPngNoMemory = -2;

// Writes the picture to sink: 0, -1 on a failure, kPngNoMemory when libpng
// or zlib could not have the memory they asked for. Touches nothing shared.
int writePNGRows(const PngLayout& layout, const PngRowSource& row, const PngByteSink& sink);

// The most bytes writePNGRows can give for layout: the signature, the
// chunks' headers and checksums, the palette, and zlib's bound for data
// that does not compress at all.
unsigned long long pngSizeBound(const PngLayout& layout);
