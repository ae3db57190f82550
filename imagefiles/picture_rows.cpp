// Rows of a picture in 8-bit channels (through a table of every 16-bit
// value, or one table a channel for 32-bit pixels) and as palette indices
// (a small hash table of the colours met, stopping at the 257th).
#include "imagefiles/picture_rows.h"

#include <cstring>
#include <new>

#include "engine/drawing.h"

namespace {

// Rows start pitch bytes apart, which can exceed width times bytes a pixel; y is widened to size_t
// before multiplying so large pictures do not overflow int.
const uint8_t* rowOf(const SDL_Surface* s, int y) {
    return static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
}

// Reads one pixel's raw value of 1 to 4 bytes; memcpy avoids unaligned reads, and a 3-byte pixel
// is assembled with its first byte lowest.
uint32_t rawAt(const uint8_t* p, int bytesPerPixel) {
    switch (bytesPerPixel) {
        case 1: return *p;
        case 2: {
            Uint16 v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case 3: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        default: {
            Uint32 v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// RgbRows

RgbRows::RgbRows(const SDL_Surface* picture, Order order) : picture_(picture) {
    // Where each channel lands in an output pixel: Bgr puts red at byte 2 and blue at byte 0, and
    // green stays at byte 1.
    at_[0] = order == Order::Rgb ? 0 : 2;
    at_[1] = 1;
    at_[2] = order == Order::Rgb ? 2 : 0;
    // A null picture leaves ok_ false.
    if (picture == nullptr) return;
    const SDL_PixelFormat* f = picture->format;
    if (f->BytesPerPixel == 2) {
        // 65536 values of 4 bytes each make 256 KiB. Storing 4 bytes a value lets row() copy a
        // whole pixel with one fixed-size memcpy.
        table16_.reset(new (std::nothrow) uint8_t[65536 * 4]);
        if (!table16_) return;
        for (uint32_t v = 0; v < 65536; ++v) {
            uint8_t rgb[3];
            SDL_GetRGB(v, const_cast<SDL_PixelFormat*>(f), &rgb[0], &rgb[1], &rgb[2]);
            uint8_t* out = &table16_[v * 4];
            for (int c = 0; c < 3; ++c) out[at_[c]] = rgb[c];
            out[3] = 0;
        }
    } else if (f->BytesPerPixel == 4) {
        // Each channel's masked and shifted value indexes its own 256-entry table, widened by that
        // channel's loss. Pixels of 1 or 3 bytes need no table and are read through SDL_GetRGB in
        // row().
        const Uint8 loss[3] = {f->Rloss, f->Gloss, f->Bloss};
        for (int c = 0; c < 3; ++c)
            for (uint32_t v = 0; v < 256; ++v) widen_[c][v] = widenChannel(v, loss[c]);
    }
    ok_ = true;
}

void RgbRows::row(int y, uint8_t* out) const {
    const SDL_PixelFormat* f = picture_->format;
    const uint8_t* in = rowOf(picture_, y);
    const int w = picture_->w;
    switch (f->BytesPerPixel) {
        case 2: {
            const uint8_t* table = table16_.get();
            for (int x = 0; x < w; ++x, in += 2, out += 3) {
                Uint16 v;
                std::memcpy(&v, in, 2);
                // Four bytes are copied but out moves by three, so the unused fourth byte is
                // overwritten by the next pixel; the last pixel writes one byte past 3 * width.
                std::memcpy(out, table + size_t(v) * 4, 4);
            }
            break;
        }
        case 4: {
            const Uint32 rm = f->Rmask, gm = f->Gmask, bm = f->Bmask;
            const int rs = f->Rshift, gs = f->Gshift, bs = f->Bshift;
            for (int x = 0; x < w; ++x, in += 4, out += 3) {
                Uint32 v;
                std::memcpy(&v, in, 4);
                // The & 0xFF keeps the index inside the 256-entry table.
                out[at_[0]] = widen_[0][((v & rm) >> rs) & 0xFF];
                out[at_[1]] = widen_[1][((v & gm) >> gs) & 0xFF];
                out[at_[2]] = widen_[2][((v & bm) >> bs) & 0xFF];
            }
            break;
        }
        default:
            for (int x = 0; x < w; ++x, in += f->BytesPerPixel, out += 3) {
                uint8_t rgb[3];
                SDL_GetRGB(rawAt(in, f->BytesPerPixel), const_cast<SDL_PixelFormat*>(f), &rgb[0],
                           &rgb[1], &rgb[2]);
                for (int c = 0; c < 3; ++c) out[at_[c]] = rgb[c];
            }
            break;
    }
}

// ---------------------------------------------------------------------------
// PictureColours

PictureColours::PictureColours(const SDL_Surface* picture) : picture_(picture) {
    if (picture == nullptr) return;
    const SDL_PixelFormat* f = picture->format;
    // Palette pictures keep every bit, since the index is the colour; other pictures keep only the
    // red, green and blue mask bits, so alpha or unused bits cannot split one colour into two
    // keys.
    colourBits_ = f->palette != nullptr ? 0xFFFFFFFFu : f->Rmask | f->Gmask | f->Bmask;
    try {
        // With 1024 slots and at most 256 keys, the table is never more than a quarter full, so
        // probing in find() always reaches a free slot.
        keys_.assign(kSlots, 0);
        index_.assign(kSlots, -1);
        // Reserving up front means push_back below never reallocates, so it cannot throw outside
        // the try.
        colours_.reserve(kMaxColours + 1);
    } catch (const std::bad_alloc&) {
        return;
    }
    ok_ = true;
    const int bpp = f->BytesPerPixel;
    bool haveLast = false;
    uint32_t last = 0;
    for (int y = 0; y < picture->h; ++y) {
        const uint8_t* in = rowOf(picture, y);
        for (int x = 0; x < picture->w; ++x, in += bpp) {
            const uint32_t key = keyAt(in);
            // A run of identical pixels skips the hash lookup.
            if (haveLast && key == last) continue;
            haveLast = true;
            last = key;
            const int slot = find(key);
            if (index_[slot] >= 0) continue;
            // Returning here leaves fit_ false with ok_ true, and the PNG writer falls back to
            // RGB.
            if (count() == kMaxColours) return;  // a 257th colour: no palette
            keys_[slot] = key;
            index_[slot] = static_cast<int16_t>(count());
            SDL_Color c{};
            SDL_GetRGB(rawAt(in, bpp), const_cast<SDL_PixelFormat*>(f), &c.r, &c.g, &c.b);
            colours_.push_back(c);
        }
    }
    fit_ = true;
}

uint32_t PictureColours::keyAt(const uint8_t* pixel) const {
    return rawAt(pixel, picture_->format->BytesPerPixel) & colourBits_;
}

int PictureColours::find(uint32_t key) const {
    // Multiplicative hashing: the product's top ten bits pick the slot, then linear probing stops
    // at the matching key or a free slot.
    int slot = static_cast<int>((key * 2654435761u) >> 22) & (kSlots - 1);
    while (index_[slot] >= 0 && keys_[slot] != key) slot = (slot + 1) & (kSlots - 1);
    return slot;
}

int PictureColours::bitDepth() const {
    const int n = count();
    // For example, 3 colours give depth 2, 16 give 4, and 17 give 8.
    return n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
}

void PictureColours::row(int y, uint8_t* out) const {
    const int depth = bitDepth();
    const int bpp = picture_->format->BytesPerPixel;
    const uint8_t* in = rowOf(picture_, y);
    uint32_t lastKey = keyAt(in);
    int lastIndex = index_[find(lastKey)];
    int bits = 0;  // filled bits of the byte being packed
    uint8_t byte = 0;
    for (int x = 0; x < picture_->w; ++x, in += bpp) {
        const uint32_t key = keyAt(in);
        if (key != lastKey) {
            lastKey = key;
            lastIndex = index_[find(key)];
        }
        if (depth == 8) {
            *out++ = static_cast<uint8_t>(lastIndex);
            continue;
        }
        // The first pixel takes the high bits: at depth 2 the four indices are shifted by 6, 4, 2
        // and 0.
        byte = static_cast<uint8_t>(byte | lastIndex << (8 - depth - bits));
        bits += depth;
        if (bits == 8) {
            *out++ = byte;
            byte = 0;
            bits = 0;
        }
    }
    // A partly filled last byte is written with its unused low bits zero.
    if (bits > 0) *out = byte;
}
