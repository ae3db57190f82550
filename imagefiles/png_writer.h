// Writes an image given as a table of row pointers, or row by row from a
// callback, to a PNG file.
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
