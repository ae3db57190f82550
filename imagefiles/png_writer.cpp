// Writes an image given as a table of row pointers, or row by row from a
// callback, to a PNG file or a sink of bytes with libpng: IHDR, PLTE for a
// palette image, IDAT and IEND only, libpng's default filters, no
// interlacing. Errors come back through setjmp; libpng's and zlib's
// memory comes through functions of ours that note an allocation refused,
// so that running out of memory can be told from other failures. Each call
// has its own libpng structures, so calls on different threads do not meet.
#include "imagefiles/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>

namespace {

struct WriteState {
    const PngByteSink* sink;
    bool noMemory = false;
};

png_voidp allocate(png_structp png, png_alloc_size_t size) {
    void* p = std::malloc(size);
    if (p == nullptr) static_cast<WriteState*>(png_get_mem_ptr(png))->noMemory = true;
    return p;
}

void release(png_structp, png_voidp p) { std::free(p); }

void writeBytes(png_structp png, png_bytep data, size_t length) {
    const auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    if (!(*state->sink)(data, length)) png_error(png, "Write Error");
}

void flushNothing(png_structp) {}

}  // namespace

int writePNGRows(const PngLayout& layout, const PngRowSource& row, const PngByteSink& sink) {
    if (!row || !sink || layout.width <= 0 || layout.height <= 0) return -1;
    WriteState state{&sink};
    // libpng's default handlers: the message on standard error, then a
    // long jump back to the setjmp below. Locals touched after setjmp are
    // not changed between setjmp and longjmp; the row source and the sink
    // have returned before libpng can jump, so no C++ frame is skipped.
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr,
                                                &state, allocate, release);
    if (!png) return state.noMemory ? kPngNoMemory : -1;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return state.noMemory ? kPngNoMemory : -1;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return state.noMemory ? kPngNoMemory : -1;
    }
    png_set_write_fn(png, &state, writeBytes, flushNothing);
    if (layout.zlibLevel >= 0 && layout.zlibLevel <= 9)
        png_set_compression_level(png, layout.zlibLevel);
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width),
                 static_cast<png_uint_32>(layout.height), layout.bitDepth, layout.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color entries[256];
        if (layout.palette == nullptr || layout.entries < 1 || layout.entries > 256)
            png_error(png, "no palette");
        for (int i = 0; i < layout.entries; ++i)
            entries[i] = {layout.palette[3 * i], layout.palette[3 * i + 1], layout.palette[3 * i + 2]};
        png_set_PLTE(png, info, entries, layout.entries);
    }
    png_write_info(png, info);
    for (int y = 0; y < layout.height; ++y) {
        const unsigned char* bytes = row(y);
        if (!bytes) png_error(png, "no pixels for a row");
        png_write_row(png, bytes);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 0;
}

int writePNGStream(std::FILE* file, int width, int height, int colourType, int bitDepth,
                   const PngRowSource& row, int zlibLevel) {
    if (!file) return -1;
    PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colourType = colourType;
    layout.bitDepth = bitDepth;
    layout.zlibLevel = zlibLevel;
    const int result = writePNGRows(layout, row, [file](const unsigned char* bytes, size_t size) {
        return std::fwrite(bytes, 1, size, file) == size;
    });
    return result == 0 ? 0 : -1;
}

int writePNG(const std::string& fileName, unsigned char** rows, int width, int height,
             int colourType, int bitDepth) {
    if (!rows || width <= 0 || height <= 0) return -1;
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file) return -1;
    int result = writePNGStream(file, width, height, colourType, bitDepth,
                                [rows](int y) -> const unsigned char* { return rows[y]; });
    // Buffered bytes that cannot be written (a full medium) fail here.
    if (std::fclose(file) != 0) result = -1;
    return result;
}

unsigned long long pngSizeBound(const PngLayout& layout) {
    using Size = unsigned long long;
    const int channels = layout.colourType == PNG_COLOR_TYPE_RGB         ? 3
                         : layout.colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : layout.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                          : 1;
    const Size bits = Size(layout.width) * Size(channels) * Size(layout.bitDepth);
    const Size n = Size(layout.height) * (1 + (bits + 7) / 8);  // a filter byte a row
    // zlib's bound for its default window and memory (deflateBound); libpng
    // narrows the window for data of at most 16 KiB, where zlib's looser
    // bound for other settings holds instead.
    Size z = n + (n >> 12) + (n >> 14) + (n >> 25) + 13;
    if (n <= 65536) z = n + ((n + 7) >> 3) + ((n + 63) >> 6) + 5 + 6;
    z += 1024;  // leeway, should a zlib differ
    const Size idatChunks = (z + PNG_ZBUF_SIZE - 1) / PNG_ZBUF_SIZE;
    const Size palette = layout.colourType == PNG_COLOR_TYPE_PALETTE ? 12 + 3 * Size(layout.entries) : 0;
    return 8 + 25 + palette + z + 12 * idatChunks + 12;
}
