// Writes an image given as a table of row pointers to a PNG file with
// libpng: IHDR, IDAT and IEND only, libpng's default compression and
// filters, no interlacing. Errors come back through setjmp.
#include "imagefiles/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

// The libpng part, apart from the file so that every exit path below
// closes what it opened. Locals touched after setjmp are volatile or
// not changed between setjmp and longjmp.
int writeRows(std::FILE* file, unsigned char** rows, int width, int height, int colourType,
              int bitDepth) {
    // libpng's default handlers: the message on standard error, then a
    // long jump back to the setjmp below.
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
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 0;
}

}  // namespace

int writePNG(const std::string& fileName, unsigned char** rows, int width, int height,
             int colourType, int bitDepth) {
    if (!rows || width <= 0 || height <= 0) return -1;
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file) return -1;
    int result = writeRows(file, rows, width, height, colourType, bitDepth);
    // Buffered bytes that cannot be written (a full medium) fail here.
    if (std::fclose(file) != 0) result = -1;
    return result;
}
