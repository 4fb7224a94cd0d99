// Immediate vertex records lie in vertex memory as the pipe reads every vertex stream: big-endian.
#include "Engine/Schema/ImmediateVertex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Copies the record's memory as it lies, so that a comparison sees the stored byte order and not
// the values its fields read back as.
std::vector<unsigned char> BytesOf(const void* record, size_t size) {
    std::vector<unsigned char> out(size);
    std::memcpy(out.data(), record, size);
    return out;
}

TEST(ImmediateVertexTest, AssignStoresPositionColourAndUVBigEndianInThatOrder) {
    Zozu::ImmediateVertex v;
    v.Assign(1.0f, -2.0f, 0.5f, 0xFF8040C0u, 0.25f, 3.0f);
    // -2.0f is 0xC0000000, so its sign byte C0 comes first; the 24 bytes also pin the record's
    // size.
    const std::vector<unsigned char> expected = {0x3F, 0x80, 0, 0, 0xC0, 0x00, 0, 0, 0x3F, 0x00, 0, 0,
                                                 0xFF, 0x80, 0x40, 0xC0, 0x3E, 0x80, 0, 0, 0x40, 0x40, 0, 0};
    EXPECT_EQ(BytesOf(&v, sizeof v), expected);
    // Read through its field, the colour must come back in host order.
    EXPECT_EQ(v.color, 0xFF8040C0u);
    EXPECT_FLOAT_EQ(v.tv, 3.0f);
}

TEST(ImmediateVertexTest, DecalAndPositionRecordsStoreTheirFloatsBigEndian) {
    Zozu::DecalVertex d{};
    d.nz = 1.0f;
    d.tx = -1.0f;
    const std::vector<unsigned char> bytes = BytesOf(&d, sizeof d);
    // nz fills bytes 32 to 35 and tx 36 to 39, so a shifted field fails too.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 32, bytes.begin() + 40), (std::vector<unsigned char>{0x3F, 0x80, 0, 0, 0xBF, 0x80, 0, 0}));
    Zozu::VertexPos p{};
    p.y = 2.0f;
    EXPECT_EQ(BytesOf(&p, sizeof p), (std::vector<unsigned char>{0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0}));
}

} // namespace
