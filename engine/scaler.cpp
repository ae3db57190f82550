// Whole-factor enlargement of the screen into the window, and the mapping
// of window points back to screen pixels. The enlargement runs at every
// flip. The desktop's usual case, a 16-bit screen into a 32-bit window, at
// factors up to 8, and a 16-bit window at factors up to 4, work on eight or
// sixteen pixels at a time with vector instructions (the widest the
// processor has; thirty-two at factor 1, which only converts) and store each
// result into all the window rows of that screen row. Larger factors, and
// these formats without such instructions, convert a screen row once, spread
// it into a widened row with one 32-byte store per pixel (a few for large
// factors), and copy that row into each window row. Other pixel formats are
// converted pixel by pixel.
#include "engine/scaler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

int clampInt(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

// The window pixel rows below are whole copies of a widened row, so only
// the widening differs by pixel size and factor.
template <typename Pixel, int Factor>
void widenScalar(const Pixel* src, Pixel* dst, int width) {
    for (int i = 0; i < width; ++i) {
        const Pixel p = src[i];
        for (int k = 0; k < Factor; ++k) dst[k] = p;
        dst += Factor;
    }
}

// A row of 32 bytes more than asked, kept for the thread's next flips: the
// converted and the widened row of the general path.
uint8_t* scratchRow(std::vector<uint8_t>& row, size_t bytes) {
    if (row.size() < bytes + 32) row.resize(bytes + 32);
    return row.data();
}

// Each pixel of src as factor pixels of dst, one 32-byte store of copies of
// it at a time: a pixel narrower than the store spills into the next one's
// place, which that one overwrites, and the last spills into the 32 bytes
// dst has beyond width * factor pixels; a wider one ends with a store that
// overlaps its previous one.
template <typename Pixel>
void spreadRow(const Pixel* src, Pixel* dst, int width, int factor) {
    typedef Pixel Lanes __attribute__((vector_size(32)));
    constexpr int kLanes = 32 / sizeof(Pixel);
    if (factor <= kLanes) {
        for (int i = 0; i < width; ++i, dst += factor) {
            const Lanes v = Lanes{} + src[i];
            std::memcpy(dst, &v, sizeof v);
        }
        return;
    }
    for (int i = 0; i < width; ++i, dst += factor) {
        const Lanes v = Lanes{} + src[i];
        for (int k = 0; k < factor - kLanes; k += kLanes) std::memcpy(dst + k, &v, sizeof v);
        std::memcpy(dst + factor - kLanes, &v, sizeof v);
    }
}

// A screen row already in the window's format, of 2 or 4 bytes a pixel,
// into the factor window rows below dst.
template <typename Pixel>
void enlargeRowSpread(const Pixel* src, uint8_t* dst, size_t pitch, int width, int factor) {
    static thread_local std::vector<uint8_t> widened;
    const size_t rowBytes = static_cast<size_t>(width) * factor * sizeof(Pixel);
    Pixel* row = reinterpret_cast<Pixel*>(scratchRow(widened, rowBytes));
    spreadRow(src, row, width, factor);
    for (int k = 0; k < factor; ++k) std::memcpy(dst + k * pitch, row, rowBytes);
}

// 5-6-5 pixels as 8-8-8 ones: the colour bits shifted up, low bits zero.
void convert565To8888(const uint16_t* src, uint32_t* dst, int width) {
    for (int i = 0; i < width; ++i) {
        const uint32_t p = src[i];
        dst[i] = ((p & 0xF800) << 8) | ((p & 0x07E0) << 5) | ((p & 0x001F) << 3);
    }
}

void enlargeRow565To8888Spread(const uint16_t* src, uint8_t* dst, size_t pitch, int width, int factor) {
    if (factor == 1) {
        convert565To8888(src, reinterpret_cast<uint32_t*>(dst), width);
        return;
    }
    static thread_local std::vector<uint8_t> converted;
    uint32_t* row = reinterpret_cast<uint32_t*>(scratchRow(converted, static_cast<size_t>(width) * 4));
    convert565To8888(src, row, width);
    enlargeRowSpread(row, dst, pitch, width, factor);
}

// One screen row of 16-bit pixels into all Factor window rows below dst:
// each widened vector is stored once per row, so no row is read back.
#if defined(__GNUC__)
typedef uint16_t Pixels8 __attribute__((vector_size(16)));

inline Pixels8 load8(const uint16_t* p) {
    Pixels8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <int Factor>
inline void storeRows(uint8_t* dst, size_t pitch, Pixels8 v) {
    for (int k = 0; k < Factor; ++k) std::memcpy(dst + k * pitch, &v, sizeof v);
}

// The pixels after the last whole group of eight.
template <int Factor>
void finishRows16(const uint16_t* src, uint8_t* dst, size_t pitch, int count) {
    widenScalar<uint16_t, Factor>(src, reinterpret_cast<uint16_t*>(dst), count);
    for (int k = 1; k < Factor; ++k)
        std::memcpy(dst + k * pitch, dst, static_cast<size_t>(count) * Factor * 2);
}

void enlargeRow16x2(const uint16_t* src, uint8_t* dst, size_t pitch, int width) {
    int i = 0;
    for (; i + 8 <= width; i += 8, dst += 32) {
        const Pixels8 v = load8(src + i);
        storeRows<2>(dst, pitch, __builtin_shufflevector(v, v, 0, 0, 1, 1, 2, 2, 3, 3));
        storeRows<2>(dst + 16, pitch, __builtin_shufflevector(v, v, 4, 4, 5, 5, 6, 6, 7, 7));
    }
    finishRows16<2>(src + i, dst, pitch, width - i);
}

void enlargeRow16x4(const uint16_t* src, uint8_t* dst, size_t pitch, int width) {
    int i = 0;
    for (; i + 8 <= width; i += 8, dst += 64) {
        const Pixels8 v = load8(src + i);
        storeRows<4>(dst, pitch, __builtin_shufflevector(v, v, 0, 0, 0, 0, 1, 1, 1, 1));
        storeRows<4>(dst + 16, pitch, __builtin_shufflevector(v, v, 2, 2, 2, 2, 3, 3, 3, 3));
        storeRows<4>(dst + 32, pitch, __builtin_shufflevector(v, v, 4, 4, 4, 4, 5, 5, 5, 5));
        storeRows<4>(dst + 48, pitch, __builtin_shufflevector(v, v, 6, 6, 6, 6, 7, 7, 7, 7));
    }
    finishRows16<4>(src + i, dst, pitch, width - i);
}

// Factor 3 needs a byte shuffle (SSSE3 on x86); without one the compiler
// takes the vector apart pixel by pixel, which is slower than plain stores.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("ssse3"))) void enlargeRow16x3Shuffled(const uint16_t* src, uint8_t* dst,
                                                             size_t pitch, int width) {
    int i = 0;
    for (; i + 8 <= width; i += 8, dst += 48) {
        const Pixels8 v = load8(src + i);
        storeRows<3>(dst, pitch, __builtin_shufflevector(v, v, 0, 0, 0, 1, 1, 1, 2, 2));
        storeRows<3>(dst + 16, pitch, __builtin_shufflevector(v, v, 2, 3, 3, 3, 4, 4, 4, 5));
        storeRows<3>(dst + 32, pitch, __builtin_shufflevector(v, v, 5, 5, 6, 6, 6, 7, 7, 7));
    }
    finishRows16<3>(src + i, dst, pitch, width - i);
}

void enlargeRow16x3(const uint16_t* src, uint8_t* dst, size_t pitch, int width) {
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles) enlargeRow16x3Shuffled(src, dst, pitch, width);
    else finishRows16<3>(src, dst, pitch, width);
}
#else
void enlargeRow16x3(const uint16_t* src, uint8_t* dst, size_t pitch, int width) {
    finishRows16<3>(src, dst, pitch, width);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// Sixteen screen pixels at a time with 32-byte shuffles (AVX2). A shuffle
// works within each 16-byte half, and for factors 2 to 4 every half of an
// output draws on one group of eight screen pixels: that group copied into
// both halves, or the two groups side by side, feeds each shuffle.
template <int Factor>
struct WideShuffle {
    uint8_t bytes[Factor][32];
};

template <int Factor>
constexpr int groupOfHalf(int output, int half) {
    return (16 * output + 8 * half) / Factor / 8;
}

template <int Factor>
constexpr WideShuffle<Factor> wideShuffle() {
    WideShuffle<Factor> s{};
    for (int m = 0; m < Factor; ++m)
        for (int b = 0; b < 32; ++b) {
            const int half = b / 16;
            const int pixel = (16 * m + 8 * half + (b % 16) / 2) / Factor;
            s.bytes[m][b] = static_cast<uint8_t>(2 * (pixel - 8 * groupOfHalf<Factor>(m, half)) + (b & 1));
        }
    return s;
}

template <int Factor>
__attribute__((target("avx2"))) void enlargeRow16Wide(const uint16_t* src, uint8_t* dst,
                                                      size_t pitch, int width) {
    static constexpr WideShuffle<Factor> kShuffle = wideShuffle<Factor>();
    __m256i masks[Factor];
    for (int m = 0; m < Factor; ++m)
        masks[m] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kShuffle.bytes[m]));
    int i = 0;
    for (; i + 16 <= width; i += 16, dst += 32 * Factor) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
        const __m256i sources[3] = {
            _mm256_broadcastsi128_si256(first), _mm256_broadcastsi128_si256(second),
            _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1)};
#pragma GCC unroll 4
        for (int m = 0; m < Factor; ++m) {
            const int low = groupOfHalf<Factor>(m, 0);
            const int high = groupOfHalf<Factor>(m, 1);
            const __m256i v = _mm256_shuffle_epi8(sources[low == high ? low : 2], masks[m]);
#pragma GCC unroll 4
            for (int k = 0; k < Factor; ++k)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k * pitch + 32 * m), v);
        }
    }
    switch (Factor) {
        case 2: enlargeRow16x2(src + i, dst, pitch, width - i); break;
        case 3: enlargeRow16x3Shuffled(src + i, dst, pitch, width - i); break;
        default: enlargeRow16x4(src + i, dst, pitch, width - i); break;
    }
}

bool enlargeRow16Wide(const uint16_t* src, uint8_t* dst, size_t pitch, int width, int factor) {
    static const bool wide = __builtin_cpu_supports("avx2");
    if (!wide) return false;
    switch (factor) {
        case 2: enlargeRow16Wide<2>(src, dst, pitch, width); return true;
        case 3: enlargeRow16Wide<3>(src, dst, pitch, width); return true;
        case 4: enlargeRow16Wide<4>(src, dst, pitch, width); return true;
        default: return false;
    }
}
#else
bool enlargeRow16Wide(const uint16_t*, uint8_t*, size_t, int, int) { return false; }
#endif

// Whether the row was done here; otherwise the caller widens and copies.
bool enlargeRow16(const uint16_t* src, uint8_t* dst, size_t pitch, int width, int factor) {
    if (enlargeRow16Wide(src, dst, pitch, width, factor)) return true;
    switch (factor) {
        case 2: enlargeRow16x2(src, dst, pitch, width); return true;
        case 3: enlargeRow16x3(src, dst, pitch, width); return true;
        case 4: enlargeRow16x4(src, dst, pitch, width); return true;
        default: return false;
    }
}
#else
bool enlargeRow16(const uint16_t*, uint8_t*, size_t, int, int) { return false; }
#endif

// Pixels of 1 or 3 bytes: copied as bytes.
void widenBytes(const uint8_t* src, uint8_t* dst, int width, int factor, int bytes) {
    for (int i = 0; i < width; ++i, src += bytes)
        for (int k = 0; k < factor; ++k, dst += bytes) std::memcpy(dst, src, bytes);
}

// Screens and windows of different pixel formats (a 16-bit screen in a
// 32-bit window): each pixel is converted as SDL's own blits convert it,
// its colour bits shifted up with the low bits zero.
bool sameFormat(const SDL_PixelFormat* a, const SDL_PixelFormat* b) {
    return a->BytesPerPixel == b->BytesPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
           a->Bmask == b->Bmask && a->palette == nullptr && b->palette == nullptr;
}

uint32_t readValue(const uint8_t* p, int bytes) {
    switch (bytes) {
        case 1: return *p;
        case 2: { uint16_t v; std::memcpy(&v, p, 2); return v; }
        case 4: { uint32_t v; std::memcpy(&v, p, 4); return v; }
        default: return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                        (static_cast<uint32_t>(p[2]) << 16);
    }
}

void writeValue(uint8_t* p, int bytes, uint32_t v) {
    switch (bytes) {
        case 1: *p = static_cast<uint8_t>(v); break;
        case 2: { const uint16_t w = static_cast<uint16_t>(v); std::memcpy(p, &w, 2); break; }
        case 4: std::memcpy(p, &v, 4); break;
        default:
            p[0] = static_cast<uint8_t>(v);
            p[1] = static_cast<uint8_t>(v >> 8);
            p[2] = static_cast<uint8_t>(v >> 16);
            break;
    }
}

uint32_t convertPixel(uint32_t v, const SDL_PixelFormat* from, const SDL_PixelFormat* to) {
    uint8_t r, g, b;
    if (from->palette != nullptr) {
        SDL_GetRGB(v, const_cast<SDL_PixelFormat*>(from), &r, &g, &b);
    } else {
        r = static_cast<uint8_t>(((v & from->Rmask) >> from->Rshift) << from->Rloss);
        g = static_cast<uint8_t>(((v & from->Gmask) >> from->Gshift) << from->Gloss);
        b = static_cast<uint8_t>(((v & from->Bmask) >> from->Bshift) << from->Bloss);
    }
    if (to->palette != nullptr) return SDL_MapRGB(const_cast<SDL_PixelFormat*>(to), r, g, b);
    return ((static_cast<uint32_t>(r) >> to->Rloss) << to->Rshift) |
           ((static_cast<uint32_t>(g) >> to->Gloss) << to->Gshift) |
           ((static_cast<uint32_t>(b) >> to->Bloss) << to->Bshift);
}

// Any formats, pixel by pixel: widen one converted row, copy it below.
void enlargeRowConverted(const uint8_t* src, uint8_t* dst, size_t pitch, int width, int factor,
                         const SDL_PixelFormat* from, const SDL_PixelFormat* to) {
    const int inBytes = from->BytesPerPixel;
    const int outBytes = to->BytesPerPixel;
    uint8_t* out = dst;
    for (int i = 0; i < width; ++i, src += inBytes) {
        const uint32_t v = convertPixel(readValue(src, inBytes), from, to);
        for (int k = 0; k < factor; ++k, out += outBytes) writeValue(out, outBytes, v);
    }
    const size_t rowBytes = static_cast<size_t>(width) * factor * outBytes;
    for (int k = 1; k < factor; ++k) std::memcpy(dst + k * pitch, dst, rowBytes);
}

bool is565(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 2 && f->Rmask == 0xF800 && f->Gmask == 0x07E0 && f->Bmask == 0x001F;
}

bool isXrgb8888(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 && f->Bmask == 0x0000FF;
}

#if defined(__x86_64__) || defined(__i386__)
// The desktop's usual case, 5-6-5 into 8-8-8, with AVX2: the pixels are
// converted with masks and shifts, then each group of eight is spread over
// Factor outputs with a 32-bit permutation each.
template <int Factor>
__attribute__((target("avx2"))) void enlargeRow565To8888(const uint16_t* src, uint8_t* dst,
                                                         size_t pitch, int width) {
    __m256i spread[Factor];
    for (int m = 0; m < Factor; ++m)
        spread[m] = _mm256_setr_epi32((8 * m) / Factor, (8 * m + 1) / Factor, (8 * m + 2) / Factor,
                                      (8 * m + 3) / Factor, (8 * m + 4) / Factor, (8 * m + 5) / Factor,
                                      (8 * m + 6) / Factor, (8 * m + 7) / Factor);
    const __m256i red = _mm256_set1_epi32(0xF800);
    const __m256i green = _mm256_set1_epi32(0x07E0);
    const __m256i blue = _mm256_set1_epi32(0x001F);
    int i = 0;
    // Sixteen pixels: converted in 16-bit halves (blue and green, then red),
    // interleaved into 32-bit pixels 0-7 and 8-15 (the load's middle
    // quarters are swapped first, as the interleave works per 16-byte half).
    const __m256i blueOut = _mm256_set1_epi16(0x00F8);
    const __m256i greenOut = _mm256_set1_epi16(static_cast<short>(0xFC00));
    for (; i + 16 <= width; i += 16, dst += 64 * Factor) {
        const __m256i p = _mm256_permute4x64_epi64(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), 0xD8);
        const __m256i blueGreen = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(p, 3), blueOut),
                                                  _mm256_and_si256(_mm256_slli_epi16(p, 5), greenOut));
        const __m256i redZero = _mm256_and_si256(_mm256_srli_epi16(p, 8), blueOut);
        const __m256i halves[2] = {_mm256_unpacklo_epi16(blueGreen, redZero),
                                   _mm256_unpackhi_epi16(blueGreen, redZero)};
#pragma GCC unroll 2
        for (int h = 0; h < 2; ++h) {
#pragma GCC unroll 8
            for (int m = 0; m < Factor; ++m) {
                const __m256i v = Factor == 1 ? halves[h] : _mm256_permutevar8x32_epi32(halves[h], spread[m]);
#pragma GCC unroll 8
                for (int k = 0; k < Factor; ++k)
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k * pitch + 32 * (Factor * h + m)), v);
            }
        }
    }
    for (; i + 8 <= width; i += 8, dst += 32 * Factor) {
        const __m256i p = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        const __m256i c = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(p, red), 8),
                            _mm256_slli_epi32(_mm256_and_si256(p, green), 5)),
            _mm256_slli_epi32(_mm256_and_si256(p, blue), 3));
#pragma GCC unroll 8
        for (int m = 0; m < Factor; ++m) {
            const __m256i v = Factor == 1 ? c : _mm256_permutevar8x32_epi32(c, spread[m]);
#pragma GCC unroll 8
            for (int k = 0; k < Factor; ++k)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k * pitch + 32 * m), v);
        }
    }
    for (; i < width; ++i, dst += 4 * Factor) {
        const uint32_t p = src[i];
        const uint32_t c = ((p & 0xF800) << 8) | ((p & 0x07E0) << 5) | ((p & 0x001F) << 3);
        for (int k = 0; k < Factor; ++k)
            for (int j = 0; j < Factor; ++j) std::memcpy(dst + k * pitch + 4 * j, &c, 4);
    }
}

// Factor 1 (full screen on a desktop less than twice the screen) only
// converts, so it is bound by the arithmetic rather than by the stores: with
// AVX-512 it takes thirty-two pixels at a time, the same steps as above.
__attribute__((target("avx2,avx512f,avx512bw"))) void convert565To8888Wide(const uint16_t* src,
                                                                            uint8_t* dst, int width) {
    const __m512i order = _mm512_setr_epi64(0, 4, 1, 5, 2, 6, 3, 7);
    const __m512i blueOut = _mm512_set1_epi16(0x00F8);
    const __m512i greenOut = _mm512_set1_epi16(static_cast<short>(0xFC00));
    int i = 0;
    for (; i + 32 <= width; i += 32, dst += 128) {
        const __m512i p = _mm512_maskz_permutexvar_epi64(0xFF, order, _mm512_loadu_si512(src + i));
        const __m512i blueGreen = _mm512_or_si512(_mm512_and_si512(_mm512_slli_epi16(p, 3), blueOut),
                                                  _mm512_and_si512(_mm512_slli_epi16(p, 5), greenOut));
        const __m512i redZero = _mm512_and_si512(_mm512_srli_epi16(p, 8), blueOut);
        _mm512_storeu_si512(dst, _mm512_unpacklo_epi16(blueGreen, redZero));
        _mm512_storeu_si512(dst + 64, _mm512_unpackhi_epi16(blueGreen, redZero));
    }
    enlargeRow565To8888<1>(src + i, dst, 0, width - i);
}

bool enlargeRow565To8888(const uint16_t* src, uint8_t* dst, size_t pitch, int width, int factor) {
    static const bool wide = __builtin_cpu_supports("avx2");
    static const bool wider = wide && __builtin_cpu_supports("avx512bw");
    if (!wide) return false;
    switch (factor) {
        case 1:
            if (wider) convert565To8888Wide(src, dst, width);
            else enlargeRow565To8888<1>(src, dst, pitch, width);
            return true;
        case 2: enlargeRow565To8888<2>(src, dst, pitch, width); return true;
        case 3: enlargeRow565To8888<3>(src, dst, pitch, width); return true;
        case 4: enlargeRow565To8888<4>(src, dst, pitch, width); return true;
        case 5: enlargeRow565To8888<5>(src, dst, pitch, width); return true;
        case 6: enlargeRow565To8888<6>(src, dst, pitch, width); return true;
        case 7: enlargeRow565To8888<7>(src, dst, pitch, width); return true;
        case 8: enlargeRow565To8888<8>(src, dst, pitch, width); return true;
        default: return false;
    }
}
#else
bool enlargeRow565To8888(const uint16_t*, uint8_t*, size_t, int, int) { return false; }
#endif

}  // namespace

ScreenLayout windowedLayout(int screenWidth, int screenHeight, int factor) {
    ScreenLayout layout;
    layout.factor = factor < 1 ? 1 : factor;
    layout.screenWidth = screenWidth;
    layout.screenHeight = screenHeight;
    layout.windowWidth = screenWidth * layout.factor;
    layout.windowHeight = screenHeight * layout.factor;
    return layout;
}

ScreenLayout fullscreenLayout(int desktopWidth, int desktopHeight, int screenWidth,
                              int screenHeight) {
    if (desktopWidth < screenWidth || desktopHeight < screenHeight || screenWidth <= 0 ||
        screenHeight <= 0)
        return windowedLayout(screenWidth, screenHeight, 1);
    ScreenLayout layout;
    const int byWidth = desktopWidth / screenWidth;
    const int byHeight = desktopHeight / screenHeight;
    layout.factor = byWidth < byHeight ? byWidth : byHeight;
    layout.screenWidth = screenWidth;
    layout.screenHeight = screenHeight;
    layout.windowWidth = desktopWidth;
    layout.windowHeight = desktopHeight;
    layout.offsetX = (desktopWidth - screenWidth * layout.factor) / 2;
    layout.offsetY = (desktopHeight - screenHeight * layout.factor) / 2;
    return layout;
}

int automaticScale(int desktopWidth, int desktopHeight, int screenWidth, int screenHeight) {
    if (desktopWidth <= 0 || desktopHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    // factor * screen <= 0.85 * desktop, in whole numbers.
    const int byWidth = desktopWidth * 85 / (screenWidth * 100);
    const int byHeight = desktopHeight * 85 / (screenHeight * 100);
    return clampInt(byWidth < byHeight ? byWidth : byHeight, 1, kMaxWindowScale);
}

ScreenPoint windowToScreen(const ScreenLayout& layout, int x, int y) {
    const int f = layout.factor < 1 ? 1 : layout.factor;
    const int dx = x - layout.offsetX;
    const int dy = y - layout.offsetY;
    // Division of a negative distance would round towards zero; those points
    // are left of or above the picture and clamp to its first pixel anyway.
    return {clampInt(dx < 0 ? 0 : dx / f, 0, layout.screenWidth - 1),
            clampInt(dy < 0 ? 0 : dy / f, 0, layout.screenHeight - 1)};
}

ScreenPoint windowToScreenUnclamped(const ScreenLayout& layout, int x, int y) {
    const int f = layout.factor < 1 ? 1 : layout.factor;
    auto floorDiv = [f](int d) { return d >= 0 ? d / f : -((-d + f - 1) / f); };
    return {floorDiv(x - layout.offsetX), floorDiv(y - layout.offsetY)};
}

ScreenPoint screenToWindow(const ScreenLayout& layout, int x, int y) {
    const int f = layout.factor < 1 ? 1 : layout.factor;
    return {layout.offsetX + x * f + f / 2, layout.offsetY + y * f + f / 2};
}

void enlargeScreenArea(const SDL_Surface* screen, SDL_Surface* window, const ScreenLayout& layout,
                       const SDL_Rect& area) {
    const int f = layout.factor;
    const int bytes = screen->format->BytesPerPixel;
    const int windowBytes = window->format->BytesPerPixel;
    const int width = area.w;
    const size_t rowBytes = static_cast<size_t>(width) * f * bytes;
    const uint8_t* src = static_cast<const uint8_t*>(screen->pixels) +
                         static_cast<size_t>(area.y) * screen->pitch + static_cast<size_t>(area.x) * bytes;
    uint8_t* dst = static_cast<uint8_t*>(window->pixels) +
                   static_cast<size_t>(layout.offsetY + area.y * f) * window->pitch +
                   static_cast<size_t>(layout.offsetX + area.x * f) * windowBytes;
    const size_t pitch = window->pitch;
    const int rows = area.h;
    if (!sameFormat(screen->format, window->format)) {
        const bool fast = is565(screen->format) && isXrgb8888(window->format);
        for (int y = 0; y < rows; ++y, src += screen->pitch, dst += f * pitch) {
            const uint16_t* row = reinterpret_cast<const uint16_t*>(src);
            if (!fast) enlargeRowConverted(src, dst, pitch, width, f, screen->format, window->format);
            else if (!enlargeRow565To8888(row, dst, pitch, width, f))
                enlargeRow565To8888Spread(row, dst, pitch, width, f);
        }
        return;
    }
    for (int y = 0; y < rows; ++y, src += screen->pitch, dst += f * pitch) {
        if (f == 1) {
            std::memcpy(dst, src, rowBytes);
            continue;
        }
        switch (bytes) {
            case 2:
                if (!enlargeRow16(reinterpret_cast<const uint16_t*>(src), dst, pitch, width, f))
                    enlargeRowSpread(reinterpret_cast<const uint16_t*>(src), dst, pitch, width, f);
                break;
            case 4: enlargeRowSpread(reinterpret_cast<const uint32_t*>(src), dst, pitch, width, f); break;
            default:
                widenBytes(src, dst, width, f, bytes);
                for (int k = 1; k < f; ++k) std::memcpy(dst + k * pitch, dst, rowBytes);
                break;
        }
    }
}

void enlargeScreen(const SDL_Surface* screen, SDL_Surface* window, const ScreenLayout& layout) {
    enlargeScreenArea(screen, window, layout,
                      SDL_Rect{0, 0, static_cast<Uint16>(screen->w), static_cast<Uint16>(screen->h)});
}

SDL_Rect windowArea(const ScreenLayout& layout, const SDL_Rect& area) {
    const int f = layout.factor;
    return SDL_Rect{static_cast<Sint16>(layout.offsetX + area.x * f),
                    static_cast<Sint16>(layout.offsetY + area.y * f), static_cast<Uint16>(area.w * f),
                    static_cast<Uint16>(area.h * f)};
}

std::vector<SDL_Rect> changedAreas(const SDL_Surface* screen, std::vector<uint8_t>& shown) {
    // Bands of this many rows: few rectangles, each tight enough.
    constexpr int kBand = 8;
    const int bytes = screen->format->BytesPerPixel;
    const size_t rowBytes = static_cast<size_t>(screen->w) * bytes;
    const size_t pitch = screen->pitch;
    std::vector<SDL_Rect> areas;
    if (shown.size() != pitch * screen->h) {
        shown.assign(static_cast<const uint8_t*>(screen->pixels),
                     static_cast<const uint8_t*>(screen->pixels) + pitch * screen->h);
        areas.push_back(SDL_Rect{0, 0, static_cast<Uint16>(screen->w), static_cast<Uint16>(screen->h)});
        return areas;
    }
    const uint8_t* pixels = static_cast<const uint8_t*>(screen->pixels);
    for (int band = 0; band < screen->h; band += kBand) {
        const int rows = std::min(kBand, screen->h - band);
        size_t first = rowBytes, last = 0;  // byte range of the band's changes
        for (int y = band; y < band + rows; ++y) {
            const uint8_t* now = pixels + y * pitch;
            uint8_t* before = shown.data() + y * pitch;
            if (std::memcmp(now, before, rowBytes) == 0) continue;
            // The first and last differing bytes, eight at a time first.
            auto same8 = [&](size_t at) {
                uint64_t x, y;
                std::memcpy(&x, now + at, 8);
                std::memcpy(&y, before + at, 8);
                return x == y;
            };
            size_t a = 0, b = rowBytes;
            while (a + 8 <= rowBytes && same8(a)) a += 8;
            while (a < rowBytes && now[a] == before[a]) ++a;
            while (b >= a + 8 && same8(b - 8)) b -= 8;
            while (b > a && now[b - 1] == before[b - 1]) --b;
            first = std::min(first, a);
            last = std::max(last, b);
            std::memcpy(before + a, now + a, b - a);
        }
        if (first >= last) continue;
        const int x0 = static_cast<int>(first / bytes);
        const int x1 = static_cast<int>((last + bytes - 1) / bytes);
        // A band right below the last area joins it unless that widens
        // the area by much more than the two widths (two things far apart).
        if (!areas.empty()) {
            SDL_Rect& above = areas.back();
            const int aboveEnd = above.x + above.w;
            const int joined = std::max(aboveEnd, x1) - std::min<int>(above.x, x0);
            if (above.y + above.h == band && joined <= above.w + (x1 - x0) + 32) {
                const int left = std::min<int>(above.x, x0);
                above.w = static_cast<Uint16>(std::max(aboveEnd, x1) - left);
                above.x = static_cast<Sint16>(left);
                above.h = static_cast<Uint16>(above.h + rows);
                continue;
            }
        }
        areas.push_back(SDL_Rect{static_cast<Sint16>(x0), static_cast<Sint16>(band),
                                 static_cast<Uint16>(x1 - x0), static_cast<Uint16>(rows)});
    }
    return areas;
}
