/*
 * Converts one float to or from big-endian memory in the format a quantisation register of the
 * calling thread selects. Both directions read the register first, then pick the type and scale
 * from their own half of it. An unset register holds 0, which selects the unscaled float format.
 */
#include "Platform/Console/CPU/PairedSingle.h"

#include "Platform/Console/CPU/CPU.h"

#include <bit>
#include <cmath>

namespace {

enum QuantType : uint32_t { kU8 = 4, kU16 = 5, kS8 = 6, kS16 = 7 };

uint32_t LoadType(uint32_t gqr) { return (gqr >> 16) & 7u; }
uint32_t StoreType(uint32_t gqr) { return gqr & 7u; }

// The 6-bit field at bit `shift`, sign-extended.
int Scale(uint32_t gqr, int shift) {
    const int field = static_cast<int>((gqr >> shift) & 0x3Fu);
    // Field 31 stays 31, 32 becomes -32 and 63 becomes -1.
    return field >= 32 ? field - 64 : field;
}

uint16_t LoadBE16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

void StoreBE16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

// Towards zero, clamped to [lo, hi]; NaN gives 0.
int32_t Saturate(float v, int32_t lo, int32_t hi) {
    if (std::isnan(v)) return 0;
    // The limits are tested before the cast, because casting a float that does not fit the integer
    // type is undefined. The limits used here are exact as floats.
    if (v <= static_cast<float>(lo)) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int32_t>(v);
}

} // namespace

float PSQLoad(const void* address, int gqr) {
    const uint32_t reg = CPUGetGQR(gqr);
    const auto* p = static_cast<const unsigned char*>(address);
    float raw;
    switch (LoadType(reg)) {
    case kU8: raw = static_cast<float>(p[0]); break;
    case kU16: raw = static_cast<float>(LoadBE16(p)); break;
    case kS8: raw = static_cast<float>(static_cast<int8_t>(p[0])); break;
    case kS16: raw = static_cast<float>(static_cast<int16_t>(LoadBE16(p))); break;
    // Types 0 to 3 land here and return at once, so the scale never touches them.
    default: {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = (bits << 8) | p[i];
        return std::bit_cast<float>(bits);
    }
    }
    // With scale 8, a stored 384 loads as 384 / 256 = 1.5.
    return std::ldexp(raw, -Scale(reg, 24));
}

void PSQStore(void* address, float value, int gqr) {
    const uint32_t reg = CPUGetGQR(gqr);
    auto* p = static_cast<unsigned char*>(address);
    const uint32_t type = StoreType(reg);
    if (type < kU8) {
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(bits >> (24 - 8 * i));
        return;
    }
    const float scaled = std::ldexp(value, Scale(reg, 8));
    switch (type) {
    case kU8: p[0] = static_cast<unsigned char>(Saturate(scaled, 0, 255)); break;
    case kU16: StoreBE16(p, static_cast<uint16_t>(Saturate(scaled, 0, 65535))); break;
    case kS8: p[0] = static_cast<unsigned char>(static_cast<int8_t>(Saturate(scaled, -128, 127))); break;
    // Only type 7 is left: the field has three bits, and 0 to 3 returned above.
    default: StoreBE16(p, static_cast<uint16_t>(static_cast<int16_t>(Saturate(scaled, -32768, 32767)))); break;
    }
}
