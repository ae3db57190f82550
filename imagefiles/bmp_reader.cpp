// The BMP row reader: parses the file and info headers, takes bottom-up or
// top-down rows of 24 bits (BGR) or 32 bits (BGRX, or bit fields of whole
// bytes), and packs each row into the picture as SDL's conversion would.
#include "imagefiles/bmp_reader.h"

#include <cstdint>
#include <vector>

namespace {

uint32_t le16(const Uint8* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const Uint8* p) { return le16(p) | le16(p + 2) << 16; }

constexpr uint32_t kPlainRgb = 0;   // BI_RGB
constexpr uint32_t kBitFields = 3;  // BI_BITFIELDS

// The byte of a 32-bit little-endian pixel a mask of exactly eight bits on
// a byte boundary selects, or -1.
int byteOfMask(uint32_t mask) {
    for (int i = 0; i < 4; ++i) {
        if (mask == 0xFFu << (8 * i)) return i;
    }
    return -1;
}

template <typename Pixel>
void packRow(const Uint8* in, int step, const int (&at)[3], Pixel* out, int width,
             const SDL_PixelFormat& f) {
    for (int x = 0; x < width; ++x, in += step) {
        out[x] = static_cast<Pixel>(Uint32(in[at[0]] >> f.Rloss) << f.Rshift |
                                    Uint32(in[at[1]] >> f.Gloss) << f.Gshift |
                                    Uint32(in[at[2]] >> f.Bloss) << f.Bshift);
    }
}

}  // namespace

PngRead readBmp(SDL_RWops* source, const SDL_PixelFormat& format, SDL_Surface*& picture) {
    picture = nullptr;
    if (format.BytesPerPixel != 2 && format.BytesPerPixel != 4) return PngRead::NotTaken;
    const int start = SDL_RWtell(source);
    Uint8 h[66] = {};
    const int got = SDL_RWread(source, h, 1, sizeof h);
    auto notTaken = [&] {
        SDL_RWseek(source, start, RW_SEEK_SET);
        return PngRead::NotTaken;
    };
    if (got < 54 || h[0] != 'B' || h[1] != 'M') return notTaken();
    const uint32_t offset = le32(h + 10);
    const uint32_t infoSize = le32(h + 14);
    const int32_t width = static_cast<int32_t>(le32(h + 18));
    const int32_t rawHeight = static_cast<int32_t>(le32(h + 22));
    const uint32_t planes = le16(h + 26);
    const uint32_t bits = le16(h + 28);
    const uint32_t compression = le32(h + 30);
    if (infoSize < 40 || planes != 1 || width <= 0 || rawHeight == 0 ||
        rawHeight == INT32_MIN || (bits != 24 && bits != 32))
        return notTaken();
    // Where each channel's byte sits in a pixel: B, G, R as stored, or as
    // the bit fields (which follow a 40-byte header, or sit inside a
    // longer one) say.
    int at[3] = {2, 1, 0};
    if (compression == kBitFields && bits == 32) {
        if (got < 66) return notTaken();
        for (int c = 0; c < 3; ++c) at[c] = byteOfMask(le32(h + 54 + 4 * c));
        if (at[0] < 0 || at[1] < 0 || at[2] < 0) return notTaken();
    } else if (compression != kPlainRgb) {
        return notTaken();
    }
    const bool topDown = rawHeight < 0;
    const int height = topDown ? -rawHeight : rawHeight;
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    if (SDL_RWseek(source, start + static_cast<int>(offset), RW_SEEK_SET) < 0) {
        SDL_SetError("Corrupt BMP: the pixels lie outside the file");
        return PngRead::Failed;
    }
    std::vector<Uint8> row;
    try {
        row.resize(stride);
    } catch (const std::bad_alloc&) {
        SDL_SetError("Out of memory");
        return PngRead::Failed;
    }
    picture = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, format.BitsPerPixel, format.Rmask,
                                   format.Gmask, format.Bmask, 0);
    if (picture == nullptr) {
        SDL_SetError("Out of memory");
        return PngRead::Failed;
    }
    const int step = static_cast<int>(bits / 8);
    for (int r = 0; r < height; ++r) {
        if (SDL_RWread(source, row.data(), 1, static_cast<int>(stride)) != static_cast<int>(stride)) {
            SDL_FreeSurface(picture);
            picture = nullptr;
            SDL_SetError("Corrupt BMP: the file ends inside its pixels");
            return PngRead::Failed;
        }
        const int y = topDown ? r : height - 1 - r;
        void* out = static_cast<Uint8*>(picture->pixels) + size_t(y) * picture->pitch;
        if (format.BytesPerPixel == 2)
            packRow(row.data(), step, at, static_cast<Uint16*>(out), width, format);
        else
            packRow(row.data(), step, at, static_cast<Uint32*>(out), width, format);
    }
    return PngRead::Done;
}
