// Reads an uncompressed 24- or 32-bit BMP file (the kind the program
// saves) a row at a time straight into a picture of the pixel format the
// caller paints in: loading a big picture holds that one picture, not the
// decoder's 24-bit one plus a converted copy.
#pragma once
#include <SDL.h>

#include "imagefiles/png_reader.h"

// Same outcomes as the PNG reader: Done, Failed (SDL's error says why), or
// NotTaken (another kind of BMP, or no BMP; the source is back where it
// was). The pixels are those SDL's conversion of the decoded picture gives:
// each 8-bit channel shifted down to its width; a fourth byte is ignored.
// format must have 2 or 4 bytes a pixel. source is left open.
PngRead readBmp(SDL_RWops* source, const SDL_PixelFormat& format, SDL_Surface*& picture);
