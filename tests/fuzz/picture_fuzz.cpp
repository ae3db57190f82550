// Fuzz target for loading slot files: the input is written to a file named
// like a PNG slot file and loaded the way the program loads one (regular
// file check, declared size check, SDL_image), then converted to the
// canvas format. Built by scripts/fuzz.sh with libFuzzer; needs
// imagefiles/file_checks.cpp, imagefiles/image_header.cpp, engine/format.h,
// SDL and SDL_image.
#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "imagefiles/file_checks.h"
#include "tests/fuzz/scratch_file.h"

namespace {

constexpr int kMaxSide = 4096;  // the canvas's largest side

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = scratchPath("picture", ".png");
    if (!writeScratch(path, data, size)) return 0;

    // The canvas's format, into which PNGs are read directly.
    static const SDL_PixelFormat canvas = [] {
        SDL_PixelFormat f{};
        f.BitsPerPixel = 16;
        f.BytesPerPixel = 2;
        f.Rmask = 0xF800;
        f.Gmask = 0x07E0;
        f.Bmask = 0x001F;
        f.Rshift = 11;
        f.Gshift = 5;
        f.Rloss = 3;
        f.Gloss = 2;
        f.Bloss = 3;
        f.Aloss = 8;
        return f;
    }();
    bool tooLarge = false;
    SDL_Surface* picture = loadPictureFile(path, kMaxSide, tooLarge, &canvas);
    if (picture != nullptr) {
        // Nothing larger than the limit gets past the header check.
        if (tooLarge || picture->w > kMaxSide || picture->h > kMaxSide) std::abort();
        SDL_FreeSurface(SDL_ConvertSurface(picture, const_cast<SDL_PixelFormat*>(&canvas),
                                           SDL_SWSURFACE));
        SDL_FreeSurface(picture);
    }
    std::remove(path.c_str());
    return 0;
}
