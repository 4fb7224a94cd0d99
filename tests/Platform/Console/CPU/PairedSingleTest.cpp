/*
 * Checks the quantised load and store of one float through a numbered register. Each test packs a
 * type and a scale, installs them with CPUSetGQR and passes the same register number to PSQLoad or
 * PSQStore. Types 4 and 6 are an unsigned and a signed byte, 5 and 7 their big-endian 16-bit
 * counterparts, and 0 a plain float. A load divides by 2^scale; a store multiplies by it, drops
 * the fraction and clamps.
 */
#include "Platform/Console/CPU/CPU.h"
#include "Platform/Console/CPU/PairedSingle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// A register with the same type and scale in both directions.
uint32_t Gqr(uint32_t type, int scale) {
    // The scale is a six-bit two's complement field: -2 becomes 0x3E, and without the mask its
    // sign bits would spill over the fields beside it.
    const uint32_t s = static_cast<uint32_t>(scale) & 0x3Fu;
    // The upper half governs loads and the lower half stores.
    return (s << 24) | (type << 16) | (s << 8) | type;
}

TEST(PairedSingleTest, Loads) {
    struct Case {
        uint32_t type;
        int scale;
        unsigned char bytes[4];
        float expected;
    };
    const Case cases[] = {
        {4, 0, {200}, 200.0f},
        {6, 0, {0xF0}, -16.0f},
        {5, 0, {0x12, 0x34}, 4660.0f}, // big-endian
        {7, 0, {0x80, 0x00}, -32768.0f},
        {7, 15, {0x40, 0x00}, 0.5f},
        {7, 14, {0xFF, 0xFF}, -0x1p-14f},
        {4, -2, {3}, 12.0f}, // a negative scale multiplies
        {6, 7, {0x81}, -127.0f / 128.0f},
        {0, 5, {0x3F, 0xC0, 0x00, 0x00}, 1.5f}, // floats are never scaled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " scale " << c.scale);
        CPUSetGQR(3, Gqr(c.type, c.scale));
        EXPECT_EQ(PSQLoad(c.bytes, 3), c.expected);
    }
}

TEST(PairedSingleTest, StoresSaturateTowardsZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        uint32_t type;
        int scale;
        float value;
        unsigned char bytes[4];
    };
    // Scaling comes before the clamp: 1.0 at scale 15 is 32768, one too many, so 0x7FFF is stored,
    // while 1.5 at scale 8 is 384, 0x0180.
    const Case cases[] = {
        {4, 0, 12.9f, {12}},          {4, 0, 300.0f, {255}},       {4, 0, -5.0f, {0}},
        {4, 0, 254.999f, {254}},      {6, 0, -12.9f, {0xF4}},      {6, 0, -300.0f, {0x80}},
        {6, 0, 127.5f, {0x7F}},       {5, 0, 70000.0f, {0xFF, 0xFF}}, {5, 0, 4660.7f, {0x12, 0x34}},
        {7, 8, 1.5f, {0x01, 0x80}},   {7, 15, -1.0f, {0x80, 0x00}}, {7, 15, 1.0f, {0x7F, 0xFF}},
        {7, 0, nan, {0, 0}},          {5, 0, inf, {0xFF, 0xFF}},   {4, 0, -inf, {0}},
        {4, -1, 9.0f, {4}},           {0, 3, 1.5f, {0x3F, 0xC0, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " scale " << c.scale << " value " << c.value);
        CPUSetGQR(4, Gqr(c.type, c.scale));
        unsigned char out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        PSQStore(out, c.value, 4);
        const int width = c.type == 0 ? 4 : (c.type == 4 || c.type == 6 ? 1 : 2);
        for (int i = 0; i < width; ++i) EXPECT_EQ(out[i], c.bytes[i]) << i;
        for (int i = width; i < 4; ++i) EXPECT_EQ(out[i], 0xAA) << i; // nothing beyond the value
    }
}

TEST(PairedSingleTest, LoadAndStoreFieldsAreIndependent) {
    // Load signed 16-bit scaled by 2^-15, store unsigned 8-bit scaled by 2^8.
    CPUSetGQR(6, (15u << 24) | (7u << 16) | (8u << 8) | 4u);
    // 0x2000 is 8192, and 8192 / 2^15 = 0.25; the store then gives 0.25 x 2^8 = 64.
    const unsigned char in[2] = {0x20, 0x00};
    const float v = PSQLoad(in, 6);
    EXPECT_EQ(v, 0.25f);
    unsigned char out = 0;
    PSQStore(&out, v, 6);
    EXPECT_EQ(out, 64);
}

TEST(PairedSingleTest, EverySigned16BitValueSurvivesARoundTrip) {
    for (int scale : {0, 15, -3}) {
        CPUSetGQR(7, Gqr(7, scale));
        // A float holds any 16-bit integer exactly and a power of two changes only its exponent,
        // so no value may be lost.
        for (int v = -32768; v <= 32767; ++v) {
            const unsigned char in[2] = {static_cast<unsigned char>((v >> 8) & 0xFF), static_cast<unsigned char>(v & 0xFF)};
            unsigned char out[2];
            PSQStore(out, PSQLoad(in, 7), 7);
            ASSERT_EQ(out[0], in[0]) << v << " scale " << scale;
            ASSERT_EQ(out[1], in[1]) << v << " scale " << scale;
        }
    }
}

} // namespace
