// A picture's rows as files store them, read from the picture a row at a
// time (no copy of the whole picture): three 8-bit channels a pixel, or
// indices into a palette of its colours when it has at most 256.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

// Turns rows of a picture into 8-bit red, green and blue bytes, each
// channel as SDL_GetRGB reports it (narrower channels widened by repeating
// their top bits: white is 255, 255, 255), in RGB or BGR byte order. Colour
// key and alpha are ignored.
class RgbRows {
public:
    enum class Order { Rgb, Bgr };
    RgbRows(const SDL_Surface* picture, Order order);
    // False when memory for the tables could not be had.
    bool ok() const { return ok_; }
    // Writes row y's 3 * width bytes to out, which must have room for one
    // byte more (a pixel is stored four bytes at a time).
    void row(int y, uint8_t* out) const;

private:
    const SDL_Surface* picture_;
    int at_[3];  // byte of red, green, blue in an output pixel
    bool ok_ = false;
    // 2-byte pixels: the 4 output bytes (the last unused) of every value.
    std::unique_ptr<uint8_t[]> table16_;
    // 4-byte pixels: each channel's value widened to 8 bits.
    uint8_t widen_[3][256] = {};
};

// The distinct colours of a picture while there are at most 256, counted
// in one pass over the rows that stops at the 257th.
class PictureColours {
public:
    static constexpr int kMaxColours = 256;
    explicit PictureColours(const SDL_Surface* picture);
    // False when memory for the counting could not be had.
    bool ok() const { return ok_; }
    // Whether the picture has at most 256 colours; the rest needs it.
    bool fit() const { return fit_; }
    int count() const { return static_cast<int>(colours_.size()); }
    // The colours in the order first met, as SDL_GetRGB reports them.
    const std::vector<SDL_Color>& colours() const { return colours_; }
    // The smallest PNG palette depth that holds count() colours: 1, 2, 4 or 8.
    int bitDepth() const;
    // Writes row y as indices into colours(), bitDepth() bits each, packed
    // leftmost pixel first as PNG rows are: (width * bitDepth() + 7) / 8 bytes.
    void row(int y, uint8_t* out) const;

private:
    // Open addressing: a picture's pixel value (its colour bits only) and
    // the index of its colour.
    static constexpr int kSlots = 1024;
    int find(uint32_t key) const;
    uint32_t keyAt(const uint8_t* pixel) const;

    const SDL_Surface* picture_;
    uint32_t colourBits_ = 0;
    bool ok_ = false;
    bool fit_ = false;
    std::vector<uint32_t> keys_;
    std::vector<int16_t> index_;  // -1: free slot
    std::vector<SDL_Color> colours_;
};
