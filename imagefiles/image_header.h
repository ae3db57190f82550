// The size a picture file declares in its header, read without decoding
// the picture, for every format the picture loader (SDL_image) reads; and
// the few damaged headers on which that loader would never return.
#pragma once
#include <SDL.h>

struct DeclaredSize {
    bool known = false;  // false: no format recognised, or no size found
    long long width = 0;
    long long height = 0;
    // Set when the file is damaged in a way the loader cannot survive
    // (it would loop for ever, overrun its buffers or make up a size): the
    // reason, fit for a load-failure message. The size may still be known.
    const char* damage = nullptr;
};

// Recognises the format the way the picture loader does (by its magic
// bytes; TGA, which has none, only when type names it) and reads the width
// and height the loader will allocate for. Reads from the current position
// of source and puts the position back.
DeclaredSize readDeclaredSize(SDL_RWops* source, const char* type);
