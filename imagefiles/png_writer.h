// Writes an image given as a table of row pointers to a PNG file.
#pragma once
#include <string>

// 0 when the file was written, -1 on any failure.
int writePNG(const std::string& fileName, unsigned char** rows, int width, int height,
             int colourType, int bitDepth);
