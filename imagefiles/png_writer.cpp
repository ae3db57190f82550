// Writes an image given as a table of row pointers, or row by row from a
// callback, to a PNG file with libpng: IHDR, IDAT and IEND only, libpng's
// default compression and filters, no interlacing. Errors come back through
// setjmp. Each call has its own libpng structures, so calls on different
// threads do not meet.
#include "imagefiles/png_writer.h"

#include <png.h>

#include <csetjmp>

int writePNGStream(std::FILE* file, int width, int height, int colourType, int bitDepth,
                   const PngRowSource& row, int zlibLevel) {
    if (!file || !row || width <= 0 || height <= 0) return -1;
    // libpng's default handlers: the message on standard error, then a
    // long jump back to the setjmp below. Locals touched after setjmp are
    // not changed between setjmp and longjmp; the row source has returned
    // before libpng can jump, so no C++ frame is skipped.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return -1;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return -1;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return -1;
    }
    png_init_io(png, file);
    if (zlibLevel >= 0 && zlibLevel <= 9) png_set_compression_level(png, zlibLevel);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const unsigned char* bytes = row(y);
        if (!bytes) png_error(png, "no pixels for a row");
        png_write_row(png, bytes);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 0;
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
