// Reads a PNG with libpng into a picture of a given 16- or 32-bit pixel
// format, one row at a time: the decoder's 8-bit RGB row is packed into
// the picture's row as SDL's own conversion would pack it (each channel
// shifted down to its width, then into place). Errors come back through
// setjmp.
#include "imagefiles/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

void readFromRw(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<SDL_RWops*>(png_get_io_ptr(png));
    if (SDL_RWread(source, data, 1, static_cast<int>(length)) != static_cast<int>(length))
        png_error(png, "Premature end of the file");
}

// libpng's error text kept as SDL's error before the long jump back.
void failWith(png_structp png, png_const_charp message) {
    SDL_SetError("Error reading the PNG file: %s", message);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Packs count pixels into out[first], out[first + step], ...
template <typename Pixel>
void packRow(const png_byte* rgb, Pixel* out, int first, int step, int count,
             const SDL_PixelFormat& f) {
    out += first;
    for (int i = 0; i < count; ++i, rgb += 3, out += step) {
        *out = static_cast<Pixel>(Uint32(rgb[0] >> f.Rloss) << f.Rshift |
                                  Uint32(rgb[1] >> f.Gloss) << f.Gshift |
                                  Uint32(rgb[2] >> f.Bloss) << f.Bshift);
    }
}

// The libpng part. Locals changed between setjmp and a long jump are
// volatile; the row buffer and the picture are owned outside.
PngRead decode(SDL_RWops* source, const SDL_PixelFormat& format, SDL_Surface*& picture,
               std::vector<png_byte>& row, int start) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failWith, ignoreWarning);
    if (png == nullptr) {
        SDL_SetError("Out of memory");
        return PngRead::Failed;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        SDL_SetError("Out of memory");
        return PngRead::Failed;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngRead::Failed;
    }
    png_set_read_fn(png, source, readFromRw);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    if (interlace != PNG_INTERLACE_NONE && interlace != PNG_INTERLACE_ADAM7) {
        png_destroy_read_struct(&png, &info, nullptr);
        SDL_RWseek(source, start, RW_SEEK_SET);
        return PngRead::NotTaken;
    }
    // Everything becomes 8-bit RGB without alpha. Expanding a palette or
    // low grey levels turns a transparency chunk into alpha, which goes
    // with the rest: the stored colours stay.
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_strip_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 3) {
        png_error(png, "unexpected row layout");
    }
    row.resize(size_t(width) * 3);
    picture = SDL_CreateRGBSurface(SDL_SWSURFACE, static_cast<int>(width),
                                   static_cast<int>(height), format.BitsPerPixel, format.Rmask,
                                   format.Gmask, format.Bmask, 0);
    if (picture == nullptr) png_error(png, "Out of memory");
    // An interlaced file comes as seven passes, each a smaller picture of
    // every so many pixels; libpng gives their rows as they are (it skips
    // the passes a small picture leaves empty) and they are put in place
    // here, so no full-size picture of the decoder's is needed.
    const bool interlaced = interlace == PNG_INTERLACE_ADAM7;
    const int passes = interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const png_uint_32 rows = interlaced ? PNG_PASS_ROWS(height, pass) : height;
        const png_uint_32 cols = interlaced ? PNG_PASS_COLS(width, pass) : width;
        if (rows == 0 || cols == 0) continue;
        const int first = interlaced ? static_cast<int>(PNG_PASS_START_COL(pass)) : 0;
        const int step = interlaced ? 1 << PNG_PASS_COL_SHIFT(pass) : 1;
        for (png_uint_32 r = 0; r < rows; ++r) {
            png_read_row(png, row.data(), nullptr);
            const png_uint_32 y = interlaced ? PNG_ROW_FROM_PASS_ROW(r, pass) : r;
            void* out = static_cast<Uint8*>(picture->pixels) + size_t(y) * picture->pitch;
            if (format.BytesPerPixel == 2)
                packRow(row.data(), static_cast<Uint16*>(out), first, step, int(cols), format);
            else
                packRow(row.data(), static_cast<Uint32*>(out), first, step, int(cols), format);
        }
    }
    // What follows the pixels (text, the end chunk) is not read: a file
    // cut short after its last row still loads, as with the general loader.
    png_destroy_read_struct(&png, &info, nullptr);
    return PngRead::Done;
}

}  // namespace

PngRead readPng(SDL_RWops* source, const SDL_PixelFormat& format, SDL_Surface*& picture) {
    picture = nullptr;
    if (source == nullptr || (format.BytesPerPixel != 2 && format.BytesPerPixel != 4))
        return PngRead::NotTaken;
    const int start = SDL_RWtell(source);
    png_byte signature[8];
    const bool isPng = SDL_RWread(source, signature, 1, 8) == 8 && png_sig_cmp(signature, 0, 8) == 0;
    SDL_RWseek(source, start, RW_SEEK_SET);
    if (!isPng) return PngRead::NotTaken;
    std::vector<png_byte> row;
    SDL_Surface* made = nullptr;
    const PngRead result = decode(source, format, made, row, start);
    if (result == PngRead::Done) picture = made;
    else SDL_FreeSurface(made);
    return result;
}
