/*
 * Checks that giving a sampler a texture packs the texture's three tile modes into the low nine
 * bits of the sampler's context word, and that invalidating the cache clears sixteen texture
 * bindings.
 */
#include "Source/Engine/Graphics/Sampler.h"

#include "Source/Engine/Graphics/Texture.h"

#include <gtest/gtest.h>

namespace {

using Graphics::Sampler;

void Tile(Graphics::Texture& t, int8_t x, int8_t y, int8_t z) {
    t.tileX = x;
    t.tileY = y;
    t.tileZ = z;
}

TEST(SamplerTest, ATextureSetsTheThreeTilingFieldsAndKeepsTheOtherBits) {
    Graphics::Texture t;
    Tile(t, 1, 2, 3);
    Sampler s{nullptr, {0xFFFFFFFF, 0.25f}};
    s.SetTexture(&t);
    EXPECT_EQ(s.texture, &t);
    // 1 | 2 << 3 | 3 << 6 is 0xD1 in the low nine bits; the 23 bits above stay set.
    EXPECT_EQ(s.context.wad, 0xFFFFFED1u);
    EXPECT_EQ(s.context.mipmaplodbias, 0.25f);

    s.SetTexture(nullptr);
    EXPECT_EQ(s.texture, nullptr);
    EXPECT_EQ(s.context.wad, 0xFFFFFED1u); // unchanged without a texture

    Graphics::Texture u;
    Tile(u, 7, 0, 5);
    s.Assign(&u, {0x12345000, 1.5f});
    EXPECT_EQ(s.texture, &u);
    EXPECT_EQ(s.context.wad, 0x12345000u | 7u | 5u << 6);
    EXPECT_EQ(s.context.mipmaplodbias, 1.5f);

    Sampler copy{nullptr, {0, 0.0f}};
    copy = s;
    EXPECT_EQ(copy.texture, &u);
    EXPECT_EQ(copy.context.wad, s.context.wad);
}

TEST(SamplerTest, InvalidatingTheCacheForgetsEveryBinding) {
    static const GXTexObj bound{};
    // Starts from non-null entries, so the nulls found below can only come from the call.
    for (const GXTexObj*& entry : Graphics::currentTextures) entry = &bound;
    Graphics::SamplerState::InvalidateCache();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Graphics::currentTextures[i], nullptr) << i;
}

} // namespace
