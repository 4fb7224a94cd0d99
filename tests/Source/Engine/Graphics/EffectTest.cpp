#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/GenericShader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(EffectTest, AGeometryContextListHoldsAPointerAndAWordAlignedContextPerShaderReference) {
    Graphics::Effect none;
    int align = 0;
    EXPECT_EQ(none.GetGeometryContextListSize(align), 0);
    EXPECT_EQ(align, 4);

    // Shaders reading 3 and 5 streams: contexts of 4 and 8 bytes after the two pointers.
    Graphics::GenericShader three, five;
    three.vertexStreamCount = 3;
    five.vertexStreamCount = 5;
    Graphics::Effect::ShaderRef refs[2];
    refs[0].shader = &three;
    refs[1].shader = &five;
    Graphics::Effect fx;
    fx.Create(refs, 2, {}, nullptr, 0, 0);
    constexpr int kPointers = 2 * sizeof(Graphics::Shader::GeometryContext*);
    EXPECT_EQ(fx.GetGeometryContextListSize(align), kPointers + 4 + 8);
    EXPECT_EQ(align, 4);

    alignas(16) unsigned char mem[64];
    std::memset(mem, 0xFF, sizeof mem);
    const unsigned char streamMap[8] = {0, 1, 2, 0, 1, 2, 3, 4};
    Graphics::Shader::GeometryContext** list = fx.CreateGeometryContextList(mem, sizeof mem, streamMap);
    ASSERT_EQ(static_cast<void*>(list), static_cast<void*>(mem));
    EXPECT_EQ(static_cast<void*>(list[0]), static_cast<void*>(mem + kPointers));
    EXPECT_EQ(static_cast<void*>(list[1]), static_cast<void*>(mem + kPointers + 4));
    EXPECT_EQ(mem[kPointers], 0);
    EXPECT_EQ(mem[kPointers + 4], 0);
    EXPECT_EQ(mem[kPointers + 1], 0xFF) << "a context holds nothing of its streams";
    EXPECT_EQ(mem[kPointers + 12], 0xFF) << "nothing is written past the list";

    // A shader that reads no streams: a context of no bytes, and nothing written for it.
    Graphics::GenericShader noStreams;
    refs[1].shader = &noStreams;
    EXPECT_EQ(fx.GetGeometryContextListSize(align), kPointers + 4);
    std::memset(mem, 0xFF, sizeof mem);
    list = fx.CreateGeometryContextList(mem, kPointers + 4, streamMap);
    EXPECT_EQ(static_cast<void*>(list[1]), static_cast<void*>(mem + kPointers + 4));
    EXPECT_EQ(mem[kPointers + 4], 0xFF) << "the list's end is not written";
}

TEST(EffectTest, AGenericShaderReadsItsChannelAndStreamCountsFromItsShaderTable) {
    struct Case {
        unsigned char table[8];
        int size, channels, streams;
    } cases[] = {
        {{0x80, 0, 0, 1, 0, 2, 3, 1}, 8, 2, 3},
        {{0, 0, 0, 4, 0, 0, 0, 0}, 4, 0, 0}, // a table shorter than its first record gives none
    };
    for (const Case& c : cases) {
        Graphics::GenericShader s;
        s.Create(1, 0, c.table, c.size, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
        EXPECT_EQ(s.vertexChannelCount, c.channels);
        EXPECT_EQ(s.vertexStreamCount, c.streams);
    }
}

} // namespace
