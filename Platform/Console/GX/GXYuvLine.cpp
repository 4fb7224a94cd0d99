/*
 * Turns rows of RGBA bytes into packed Y Cb Y Cr, two pixels to four bytes, with one pair of
 * colour differences shared by both pixels. ConvertLineToYuv picks a path by the host's
 * instruction set; the AVX2 path hands its leftover pairs to the general one, which ends in a
 * plain loop of one pair a step. The three loops must give the same bytes for the same pair, so a
 * change to a weight, a rounding term or a shift belongs in each of them. No state is kept between
 * calls.
 */
#include "Platform/Console/GX/GXYuvLine.h"

#include "Platform/Console/GX/GXSimd.h"

#include <cstring>

namespace GXInternal {
namespace {

// Every sum stays within 16 bits: luma's below 65536 unsigned, the differences' within +-28,700.
uint8_t Luma(int r, int g, int b) { return static_cast<uint8_t>(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8)); }
// The shift rounds negative sums down, as the signed vector shifts do. Results run from 16 to 240:
// pure blue sums to 112 * 255 + 128 = 28688, >> 8 = 112, giving 240; pure yellow sums to -28432,
// >> 8 = -112, giving 16.
uint8_t BlueDifference(int r, int g, int b) { return static_cast<uint8_t>(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8)); }
uint8_t RedDifference(int r, int g, int b) { return static_cast<uint8_t>(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8)); }

// Lane k of eight pixels' (r, g, b, a) words, one lane a pixel.
S8 ChannelOfEight(U4 first, U4 second, int shift) {
    // The mask leaves the upper half of each 32-bit lane zero, so keeping only the even 16-bit
    // lanes, the low halves on a little-endian host, loses nothing.
    const U4 a = (first >> shift) & 255, b = (second >> shift) & 255;
    return __builtin_shufflevector(reinterpret_cast<S8>(a), reinterpret_cast<S8>(b), 0, 2, 4, 6, 8, 10, 12, 14);
}

S8 LumaOf(S8 r, S8 g, S8 b) {
    // Summed unsigned because white reaches 220 * 255 + 128 = 56228, too much for a signed 16-bit
    // lane; after the shift it is 219 and fits again.
    const U8 sum = reinterpret_cast<U8>(r) * 66 + reinterpret_cast<U8>(g) * 129 + reinterpret_cast<U8>(b) * 25 + 128;
    return reinterpret_cast<S8>(sum >> 8) + 16;
}

S8 Evens(S8 a, S8 b) { return __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14); }
S8 Odds(S8 a, S8 b) { return __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15); }
// Halves round up, matching the plain loop's (a + b + 1) / 2: 10 and 13 give 12.
S8 Mean(S8 a, S8 b) { return (a + b + 1) >> 1; }

void ConvertLineToYuvOnAnyHost(const uint8_t* rgba, int pairs, uint8_t* yuyv) {
    int p = 0;
    // Eight pairs at a time.
    for (; p + 8 <= pairs; p += 8) {
        const uint8_t* in = rgba + 8 * p;
        const U4 w0 = Load<U4>(in), w1 = Load<U4>(in + 16), w2 = Load<U4>(in + 32), w3 = Load<U4>(in + 48);
        // Names ending in 0 hold pixels 0-7 and those ending in 1 pixels 8-15; alpha is not
        // extracted.
        const S8 r0 = ChannelOfEight(w0, w1, 0), g0 = ChannelOfEight(w0, w1, 8), b0 = ChannelOfEight(w0, w1, 16);
        const S8 r1 = ChannelOfEight(w2, w3, 0), g1 = ChannelOfEight(w2, w3, 8), b1 = ChannelOfEight(w2, w3, 16);
        const S8 y0 = LumaOf(r0, g0, b0), y1 = LumaOf(r1, g1, b1);
        // A pair's first pixel sits in an even lane and its second in the next odd one, so lane k
        // of each mean belongs to pair k. Luma was taken before this, from the pixels unaveraged.
        const S8 r = Mean(Evens(r0, r1), Odds(r0, r1)), g = Mean(Evens(g0, g1), Odds(g0, g1)), b = Mean(Evens(b0, b1), Odds(b0, b1));
        const S8 cb = ((r * -38 + g * -74 + b * 112 + 128) >> 8) + 128;
        const S8 cr = ((r * 112 + g * -94 + b * -18 + 128) >> 8) + 128;
        const S8 yEven = Evens(y0, y1), yOdd = Odds(y0, y1);
        // Y Cb Y Cr of pairs 0-3, then 4-7.
        const S8 lowY = __builtin_shufflevector(yEven, cb, 0, 8, 1, 9, 2, 10, 3, 11), lowC = __builtin_shufflevector(yOdd, cr, 0, 8, 1, 9, 2, 10, 3, 11);
        const S8 highY = __builtin_shufflevector(yEven, cb, 4, 12, 5, 13, 6, 14, 7, 15), highC = __builtin_shufflevector(yOdd, cr, 4, 12, 5, 13, 6, 14, 7, 15);
        // Moving 32-bit units keeps each (Y, Cb) and (Y, Cr) couple whole: couple 0 of lowY, then
        // couple 0 of lowC, make up pair 0, and each result holds two pairs.
        const S8 first = reinterpret_cast<S8>(__builtin_shufflevector(reinterpret_cast<I4>(lowY), reinterpret_cast<I4>(lowC), 0, 4, 1, 5));
        const S8 second = reinterpret_cast<S8>(__builtin_shufflevector(reinterpret_cast<I4>(lowY), reinterpret_cast<I4>(lowC), 2, 6, 3, 7));
        const S8 third = reinterpret_cast<S8>(__builtin_shufflevector(reinterpret_cast<I4>(highY), reinterpret_cast<I4>(highC), 0, 4, 1, 5));
        const S8 fourth = reinterpret_cast<S8>(__builtin_shufflevector(reinterpret_cast<I4>(highY), reinterpret_cast<I4>(highC), 2, 6, 3, 7));
        Store(yuyv + 4 * p, __builtin_convertvector(first, B8));
        Store(yuyv + 4 * p + 8, __builtin_convertvector(second, B8));
        Store(yuyv + 4 * p + 16, __builtin_convertvector(third, B8));
        Store(yuyv + 4 * p + 24, __builtin_convertvector(fourth, B8));
    }
    // Takes the up to seven pairs that do not fill a vector step.
    for (; p < pairs; ++p) {
        const uint8_t* p0 = rgba + 8 * p;
        const uint8_t* p1 = p0 + 4;
        const int r = (p0[0] + p1[0] + 1) / 2, g = (p0[1] + p1[1] + 1) / 2, b = (p0[2] + p1[2] + 1) / 2;
        uint8_t* out = yuyv + 4 * p;
        out[0] = Luma(p0[0], p0[1], p0[2]);
        out[1] = BlueDifference(r, g, b);
        out[2] = Luma(p1[0], p1[1], p1[2]);
        out[3] = RedDifference(r, g, b);
    }
}

// Eight pairs a step in the build made for AVX2, each lane one pair in 32 bits: the same sums,
// none of which needs more than 16 bits (so the wider lanes change nothing), and the pair's
// Y Cb Y Cr bytes put together in its lane. The pairs left go as on any host.
__attribute__((target("avx2"), flatten)) void ConvertLineToYuvOnAvx2(const uint8_t* rgba, int pairs, uint8_t* yuyv) {
    using I = int32_t __attribute__((vector_size(32)));
    int p = 0;
    for (; p + 8 <= pairs; p += 8) {
        I w0, w1;
        std::memcpy(&w0, rgba + 8 * p, sizeof w0);
        std::memcpy(&w1, rgba + 8 * p + 32, sizeof w1);
        // Each pair's first pixel and its second.
        const I first = __builtin_shufflevector(w0, w1, 0, 2, 4, 6, 8, 10, 12, 14), second = __builtin_shufflevector(w0, w1, 1, 3, 5, 7, 9, 11, 13, 15);
        const I r0 = first & 255, g0 = (first >> 8) & 255, b0 = (first >> 16) & 255;
        const I r1 = second & 255, g1 = (second >> 8) & 255, b1 = (second >> 16) & 255;
        const I y0 = ((r0 * 66 + g0 * 129 + b0 * 25 + 128) >> 8) + 16, y1 = ((r1 * 66 + g1 * 129 + b1 * 25 + 128) >> 8) + 16;
        const I r = (r0 + r1 + 1) >> 1, g = (g0 + g1 + 1) >> 1, b = (b0 + b1 + 1) >> 1;
        const I cb = ((r * -38 + g * -74 + b * 112 + 128) >> 8) + 128, cr = ((r * 112 + g * -94 + b * -18 + 128) >> 8) + 128;
        using U = uint32_t __attribute__((vector_size(32)));
        // cr is made unsigned before its shift because values from 128 up reach bit 31. Y lands in
        // the lowest byte, which a little-endian host stores first.
        const U words = reinterpret_cast<U>((y0 & 255) | (cb & 255) << 8 | (y1 & 255) << 16) | reinterpret_cast<U>(cr & 255) << 24;
        std::memcpy(yuyv + 4 * p, &words, sizeof words);
    }
    // Fewer than eight pairs are left, so the callee goes straight to its plain loop, and does
    // nothing when none are left.
    ConvertLineToYuvOnAnyHost(rgba + 8 * p, pairs - p, yuyv + 4 * p);
}

} // namespace

void ConvertLineToYuv(const uint8_t* rgba, int pairs, uint8_t* yuyv) {
    // The check must come before the call: a processor without AVX2 faults on its instructions.
    if (HostRunsAvx2()) ConvertLineToYuvOnAvx2(rgba, pairs, yuyv);
    else ConvertLineToYuvOnAnyHost(rgba, pairs, yuyv);
}

} // namespace GXInternal
