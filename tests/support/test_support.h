// Shared test helpers: temporary working directories holding the program's
// runtime files, file contents, headless drivers and pixel reads. Knows
// nothing of the application (see app_harness.h for that).
#pragma once
#include <SDL.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A fresh directory under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
private:
    std::string path_;
};

// Changes the working directory for the lifetime of the object.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::string& dir);
    ~ScopedChdir();
private:
    std::string previous_;
};

// Copies icons/, colors.bmp and arial.ttf into dir and creates save/ and jukebox/.
void installRuntime(const std::string& dir);
void writeFile(const std::string& path, const std::string& contents);
std::string readFile(const std::string& path);

// Sets the dummy video and audio drivers unless already set.
void useHeadlessDrivers();

class Engine;
class ResourceManager;
// A 320x240 16-bit Engine in a window of factor scale (0: automatic); a
// failure to open it fails the test and gives null.
std::unique_ptr<Engine> openEngine(ResourceManager& resources, int scale = 1,
                                   const std::string& caption = "t");

// Pixel of any surface as SDL_GetRGB reports it.
SDL_Color surfacePixel(const SDL_Surface* s, int x, int y);
// The colour SDL_GetRGB reports for the pixel that (r, g, b) becomes in
// format: what a read-back of a written colour must give. Classic SDL 1.2
// and the SDL 1.2 interface over SDL 2 fill the low bits of 16-bit
// channels differently (grey 128 reads back as 132,130,132 or 131,129,131).
SDL_Color storedColour(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b);
// The pixels of a 16-bit surface, row after row, without the rows' padding.
std::vector<uint16_t> pixelsOf(const SDL_Surface* s);
