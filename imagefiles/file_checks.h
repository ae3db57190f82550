// Careful file access for picture files: reading only regular files, never
// blocking on what is not one; decoding only pictures whose header declares
// an allowed size; following links to the file a save replaces; a file
// name's extension; and the names of the recovery copy's hidden temporary
// files.
#pragma once
#include <SDL.h>

#include <string>

// Opens path for reading when it is a regular file; -1 for anything else
// (missing, a folder, a FIFO, a device), without ever waiting on it.
int openRegularFile(const std::string& path);

// Decodes the picture in source and closes source. Refuses without decoding
// when its header declares a side above maxSide (tooLarge set) or is
// damaged in a way the decoder cannot survive (SDL's error text says how).
// type: the file name's extension, which the decoder uses as a hint.
// With format given, a PNG or a plain 24- or 32-bit BMP comes in that
// format with the pixels a conversion would give, read straight into it
// without the decoder's copy; other pictures come in the decoder's own
// format, for the canvas to convert.
SDL_Surface* loadPicture(SDL_RWops* source, const char* type, int maxSide, bool& tooLarge,
                         const SDL_PixelFormat* format = nullptr);

// loadPicture on the regular file named file; anything else fails with
// SDL's usual text for a file that cannot be opened.
SDL_Surface* loadPictureFile(const std::string& file, int maxSide, bool& tooLarge,
                             const SDL_PixelFormat* format = nullptr);

// The file that path leads to through symbolic links (path itself when it
// is none; the file may not exist). False for a loop of links.
bool resolveLinks(const std::string& path, std::string& target);

// Whether name ends in extension (written in lower case with its dot:
// ".png"), whatever the case of its letters A to Z.
bool hasExtension(const std::string& name, const char* extension);

// mkstemp pattern of the temporary file a write of the recovery copy makes
// in folder, and the test for names made from it.
std::string tempRecoveryPattern(const std::string& folder);
bool isTempRecoveryName(const std::string& name);
