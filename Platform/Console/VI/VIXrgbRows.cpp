#include "Platform/Console/VI/VIXrgbRows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace VIInternal {
namespace {

// The pixel's colour, (298 (Y - 16) + k (C - 128) + 128) >> 8 for each channel's chroma terms,
// needs 18 bits. Splitting each factor at 256 keeps every sum within 16-bit lanes and the result
// exact: with u = U - 128 and v = V - 128,
//   red   = Y + v  - 18 + ((42 Y + 153 v - 32) >> 8)
//   green = Y - v  - 18 + ((42 Y - 100 u + 48 v - 32) >> 8)
//   blue  = Y + 2u - 18 + ((42 Y + 4 u - 32) >> 8)
// since 298 = 256 + 42, 409 = 256 + 153, -208 = -256 + 48, 516 = 512 + 4 and
// -298 * 16 + 128 = -18 * 256 - 32. The bracketed sums stay within -19,616 and 30,109.
template <int N>
struct Lanes16;
template <>
struct Lanes16<8> {
    using S = int16_t __attribute__((vector_size(16)));
    using U = uint16_t __attribute__((vector_size(16)));
    using W = uint32_t __attribute__((vector_size(16)));
};
template <>
struct Lanes16<16> {
    using S = int16_t __attribute__((vector_size(32)));
    using U = uint16_t __attribute__((vector_size(32)));
    using W = uint32_t __attribute__((vector_size(32)));
};

// In place: 256-bit vectors pass between functions by reference only.
template <typename S>
inline void ClampToByte(S& v) {
    v = v < 0 ? S{} : v;
    v = v > 255 ? S{} + 255 : v;
}

// N pixels (N / 2 pairs, 2 N bytes) into N words.
template <int N>
inline void ConvertPixels(const uint8_t* yuyv, uint32_t* xrgb) {
    using S = typename Lanes16<N>::S;
    using U = typename Lanes16<N>::U;
    using W = typename Lanes16<N>::W;
    U words;
    std::memcpy(&words, yuyv, sizeof words);
    const S y = reinterpret_cast<S>(words & 0xFF);
    const S chroma = reinterpret_cast<S>(words >> 8) - 128; // u0 v0 u1 v1 ...
    S u, v;
    if constexpr (N == 8) {
        u = __builtin_shufflevector(chroma, chroma, 0, 0, 2, 2, 4, 4, 6, 6);
        v = __builtin_shufflevector(chroma, chroma, 1, 1, 3, 3, 5, 5, 7, 7);
    } else {
        u = __builtin_shufflevector(chroma, chroma, 0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14);
        v = __builtin_shufflevector(chroma, chroma, 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15);
    }
    const S base = y - 18, fine = y * 42 - 32;
    S r = base + v + ((fine + v * 153) >> 8), g = base - v + ((fine - u * 100 + v * 48) >> 8), b = base + u * 2 + ((fine + u * 4) >> 8);
    ClampToByte(r);
    ClampToByte(g);
    ClampToByte(b);
    // Each word: blue and green in its low half, red (and a zero byte) in its high half.
    const S low = b | (g << 8);
    W first, second;
    if constexpr (N == 8) {
        first = reinterpret_cast<W>(__builtin_shufflevector(low, r, 0, 8, 1, 9, 2, 10, 3, 11));
        second = reinterpret_cast<W>(__builtin_shufflevector(low, r, 4, 12, 5, 13, 6, 14, 7, 15));
    } else {
        first = reinterpret_cast<W>(__builtin_shufflevector(low, r, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
        second = reinterpret_cast<W>(__builtin_shufflevector(low, r, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
    }
    std::memcpy(xrgb, &first, sizeof first);
    std::memcpy(xrgb + N / 2, &second, sizeof second);
}

// Whole steps in place; the line's last pixels through a step's room on the stack, so that
// nothing is read past their pairs nor written past the line.
template <int N>
inline void ConvertRow(const uint8_t* yuyv, uint32_t width, uint32_t* xrgb) {
    uint32_t x = 0;
    for (; x + N <= width; x += N) ConvertPixels<N>(yuyv + 2 * x, xrgb + x);
    if (x == width) return;
    const uint32_t left = width - x;
    uint8_t pairs[2 * N] = {};
    uint32_t words[N];
    std::memcpy(pairs, yuyv + 2 * x, 4 * ((left + 1) / 2));
    ConvertPixels<N>(pairs, words);
    std::memcpy(xrgb + x, words, 4 * left);
}

} // namespace

void ConvertRowXrgbSse2(const uint8_t* yuyv, uint32_t width, uint32_t* xrgb) { ConvertRow<8>(yuyv, width, xrgb); }

// Everything inlined into it, so that the whole step is built for AVX2.
__attribute__((target("avx2"), flatten)) void ConvertRowXrgbAvx2(const uint8_t* yuyv, uint32_t width, uint32_t* xrgb) {
    ConvertRow<16>(yuyv, width, xrgb);
}

bool HostRunsAvx2ForVI() {
    static const bool runs = [] {
        const char* asked = std::getenv("VYRN_VI_AVX2");
        return __builtin_cpu_supports("avx2") && !(asked && std::strcmp(asked, "0") == 0);
    }();
    return runs;
}

XrgbRowConverter BestXrgbRowConverter() { return HostRunsAvx2ForVI() ? ConvertRowXrgbAvx2 : ConvertRowXrgbSse2; }

} // namespace VIInternal
