// Reads a PNG file a row at a time straight into a picture of the pixel
// format the caller paints in, so that loading a big picture holds one
// picture in memory instead of the decoder's 24- or 32-bit one plus its
// converted copy.
#pragma once
#include <SDL.h>

enum class PngRead {
    Done,      // the picture is made
    Failed,    // a PNG, but damaged or too big for memory (SDL's error says why)
    NotTaken,  // not for this reader: not a PNG, an unknown interlace
               // method, or a pixel format it does not write; the source
               // is back where it was
};

// Gives the same pixels as the general picture loader followed by a
// conversion to format: colour channels as stored (16-bit channels cut to
// their high byte), palettes and grey levels expanded, transparency and
// alpha ignored, so transparent pixels keep the colour stored under them.
// format must have 2 or 4 bytes a pixel. source is left open.
PngRead readPng(SDL_RWops* source, const SDL_PixelFormat& format, SDL_Surface*& picture);
