#pragma once
// Small vectors for the pixel pipeline, written with the compilers' vector extensions (g++ and clang
// both take them) so that the same code runs four or eight lanes at a time on any host. Internal to GX.

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Lanes are packed and unpacked through wider words in places, which assumes the host's byte order.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the pixel pipeline's vectors assume a little-endian host");

namespace GXInternal {

using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
using S8 = int16_t __attribute__((vector_size(16)));
using S4 = int16_t __attribute__((vector_size(8)));
using U8 = uint16_t __attribute__((vector_size(16)));
using U4 = uint32_t __attribute__((vector_size(16)));
using U2 = uint64_t __attribute__((vector_size(16)));
using B16 = uint8_t __attribute__((vector_size(16)));
using B8 = uint8_t __attribute__((vector_size(8)));
using B4 = uint8_t __attribute__((vector_size(4)));

/// Unaligned loads and stores (the compilers turn these copies into single vector moves).
template <typename V, typename T>
inline V Load(const T* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename V, typename T>
inline void Store(T* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

/// Whether the host's processor runs AVX2: the per-pixel steps then run builds of themselves for it,
/// whose integer and float arithmetic is the same lane for lane (no fused multiply-adds), only fewer
/// instructions (three-operand forms, byte shuffles, 32-bit multiplies and blends in one each).
/// VYRN_GX_AVX2=0 keeps the plain builds, so that a host with AVX2 can check both draw the same bytes.
inline bool HostRunsAvx2() {
    static const bool runs = [] {
        const char* asked = std::getenv("VYRN_GX_AVX2");
        return __builtin_cpu_supports("avx2") && !(asked && std::strcmp(asked, "0") == 0);
    }();
    return runs;
}

/// Every lane v.
inline S8 Splat8(int16_t v) { return S8{v, v, v, v, v, v, v, v}; }

/// Lane by lane: where the mask is set (all ones), a; else b.
inline I4 Select(I4 mask, I4 a, I4 b) { return (a & mask) | (b & ~mask); }
inline F4 Select(I4 mask, F4 a, F4 b) { return reinterpret_cast<F4>((reinterpret_cast<I4>(a) & mask) | (reinterpret_cast<I4>(b) & ~mask)); }
inline S8 Select(S8 mask, S8 a, S8 b) { return (a & mask) | (b & ~mask); }
inline U4 Select(I4 mask, U4 a, U4 b) { return (a & reinterpret_cast<U4>(mask)) | (b & ~reinterpret_cast<U4>(mask)); }

/// 0, 1, 2, 3: the offsets of four neighbouring pixels along a row.
inline F4 LaneOffsets() { return F4{0.0f, 1.0f, 2.0f, 3.0f}; }
inline I4 LaneIndices() { return I4{0, 1, 2, 3}; }

} // namespace GXInternal
