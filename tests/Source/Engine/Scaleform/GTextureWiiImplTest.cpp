// Movie textures: the pipe's tile layouts, sizes chosen for images, mip chains, dynamic textures and
// their updates, and what is refused.
#include "MovieRendererFixture.h"
#include "Source/Engine/Scaleform/GTextureTiles.h"

#include <cstring>

namespace {

using Scaleform::GTextureWiiImpl;

/// An image over caller-owned bytes.
GImageBase Image(GImageBase::ImageFormat format, uint32_t w, uint32_t h, std::vector<uint8_t>& bytes, uint32_t mips = 1) {
    GImageBase image;
    image.Format = format;
    image.Width = w;
    image.Height = h;
    image.Pitch = w * GImageBase::GetBytesPerPixel(format);
    image.pData = bytes.data();
    image.DataSize = bytes.size();
    image.MipMapCount = mips;
    return image;
}

class CountingChange : public GTexture::ChangeHandler {
public:
    void OnChange(GRenderer*, int type) override { changes.push_back(type); }
    std::vector<int> changes;
};

class MovieTextureTest : public MovieRendererTest {
protected:
    GTextureWiiImpl* NewTexture() { return static_cast<GTextureWiiImpl*>(renderer->CreateTexture()); }
};

TEST(MovieTextureTiles, RGBA8TilesHoldAlphaRedPairsThenGreenBluePairs) {
    // A 4×4 picture whose texel i is (r, g, b, a) = (i, 0x40 + i, 0x80 + i, 0xC0 + i).
    uint8_t src[64];
    for (int i = 0; i < 16; ++i) {
        src[4 * i] = uint8_t(i);
        src[4 * i + 1] = uint8_t(0x40 + i);
        src[4 * i + 2] = uint8_t(0x80 + i);
        src[4 * i + 3] = uint8_t(0xC0 + i);
    }
    uint8_t tile[64] = {};
    EXPECT_EQ(Scaleform::LoadTextureTile(tile, src, 4, 4, 4, 16), tile + 64);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(tile[2 * i], 0xC0 + i);
        EXPECT_EQ(tile[2 * i + 1], i);
        EXPECT_EQ(tile[32 + 2 * i], 0x40 + i);
        EXPECT_EQ(tile[32 + 2 * i + 1], 0x80 + i);
    }
}

TEST(MovieTextureTiles, I8TilesAreEightByFour) {
    // 16×4 texels: two tiles side by side, texel (x, y) = 16y + x.
    uint8_t src[64];
    for (int i = 0; i < 64; ++i) src[i] = uint8_t(i);
    uint8_t tiles[64] = {};
    EXPECT_EQ(Scaleform::LoadTextureTile(tiles, src, 16, 4, 1, 16), tiles + 64);
    EXPECT_EQ(tiles[0], 0);
    EXPECT_EQ(tiles[8], 16);  // row 1 of the first tile
    EXPECT_EQ(tiles[32], 8);  // the second tile starts at column 8
    EXPECT_EQ(tiles[63], 63);
}

TEST(MovieTextureTiles, DxtBlocksBecomeCmprWithSwappedColoursAndReversedIndices) {
    // An 8×8 level of four blocks: colours 0x1234 / 0x5678 little-endian, indices 0b11100100 (texels 0, 1, 2, 3).
    uint8_t src[32];
    for (int b = 0; b < 4; ++b) {
        const uint8_t block[8] = {0x34, 0x12, 0x78, 0x56, 0xE4, 0x1B, 0x00, uint8_t(b)};
        std::memcpy(src + 8 * b, block, 8);
    }
    uint8_t out[32] = {};
    EXPECT_EQ(Scaleform::LoadTextureDxt(out, src, 8, 8), out + 32);
    const uint8_t expected[8] = {0x12, 0x34, 0x56, 0x78, 0x1B, 0xE4, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(out, expected, 8), 0);
    EXPECT_EQ(out[8 * 3 + 7], 0xC0); // index byte 3 of the bottom-right block (3 → reversed)
}

TEST_F(MovieTextureTest, ImagesTakePowerOfTwoSizesButKeepTheirLogicalSize) {
    std::vector<uint8_t> argb(100 * 60 * 4, 0x7F);
    GImageBase image = Image(GImageBase::Image_ARGB_8888, 100, 60, argb);
    GTextureWiiImpl* texture = NewTexture();
    ASSERT_TRUE(texture->InitTexture(&image, 0, 0));
    EXPECT_EQ(texture->Tex.width, 128);
    EXPECT_EQ(texture->Tex.height, 64);
    EXPECT_EQ(texture->Tex.format, GX_TF_RGBA8);
    EXPECT_EQ(texture->Width, 100);
    EXPECT_EQ(texture->Height, 60);
    EXPECT_FALSE(texture->Tex.mipmap);

    std::vector<uint8_t> wide(2000 * 4 * 4, 0x10);
    image = Image(GImageBase::Image_ARGB_8888, 2000, 4, wide);
    ASSERT_TRUE(texture->InitTexture(&image, 0, 0));
    EXPECT_EQ(texture->Tex.width, 1024);
    EXPECT_EQ(texture->Width, 2000);

    std::vector<uint8_t> alpha(256 * 256, 0x55);
    image = Image(GImageBase::Image_A_8, 256, 256, alpha);
    ASSERT_TRUE(texture->InitTexture(&image, 0, 0));
    EXPECT_EQ(texture->Tex.format, GX_TF_I8);
    EXPECT_TRUE(texture->IsAlpha);
    EXPECT_EQ(texture->TexelBytes(), 65536u);
    texture->Release();
}

TEST_F(MovieTextureTest, RgbImagesBecomeOpaqueRGBA8) {
    std::vector<uint8_t> rgb(4 * 4 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i);
    GImageBase image = Image(GImageBase::Image_RGB_888, 4, 4, rgb);
    GTextureWiiImpl* texture = NewTexture();
    ASSERT_TRUE(texture->InitTexture(&image, 0, 0));
    EXPECT_EQ(texture->Tex.format, GX_TF_RGBA8);
    EXPECT_EQ(texture->pTexData[0], 0xFF); // alpha of texel 0
    EXPECT_EQ(texture->pTexData[1], 0);    // its red
    EXPECT_EQ(texture->pTexData[3], 3);    // red of texel 1
    EXPECT_EQ(texture->pTexData[33], 2);   // blue of texel 0
    texture->Release();
}

TEST_F(MovieTextureTest, DxtMipLevelsAreTakenAsTheImageHoldsThem) {
    // 32×32 with 4 levels: 32, 16, 8, 4.
    std::vector<uint8_t> blocks((64 + 16 + 4 + 1) * 8, 0xAB);
    GImageBase image = Image(GImageBase::Image_DXT1, 32, 32, blocks, 4);
    GTextureWiiImpl* texture = NewTexture();
    ASSERT_TRUE(texture->InitTexture(&image, 0, 0));
    EXPECT_EQ(texture->Tex.format, GX_TF_CMPR);
    EXPECT_TRUE(texture->Tex.mipmap);
    EXPECT_EQ(texture->Tex.minLod, 0);
    EXPECT_EQ(texture->Tex.maxLod, 3);

    // Not a power of two: refused, the texture stays empty.
    image = Image(GImageBase::Image_DXT1, 24, 32, blocks);
    EXPECT_FALSE(texture->InitTexture(&image, 0, 0));
    EXPECT_FALSE(texture->IsDataValid());
    texture->Release();
}

TEST_F(MovieTextureTest, GeneratedChainAveragesTexels) {
    // A 2×2 picture that declares two levels but holds one: tiled from itself, without mipmapping.
    std::vector<uint8_t> argb(16, 40);
    GImageBase image = Image(GImageBase::Image_ARGB_8888, 2, 2, argb, 2);
    GTextureWiiImpl* texture = NewTexture();
    ASSERT_TRUE(texture->InitTexture(&image, 0, 0));
    EXPECT_FALSE(texture->Tex.mipmap);
    // 3×3 is resized to 4×4 and its chain generated down to 1×1: 2×2 averages of 200 stay 200.
    std::vector<uint8_t> odd(3 * 3 * 4, 200);
    image = Image(GImageBase::Image_ARGB_8888, 3, 3, odd, 2);
    ASSERT_TRUE(texture->InitTexture(&image, 0, 0));
    EXPECT_EQ(texture->Tex.maxLod, 2);
    EXPECT_EQ(texture->TexelBytes(), 64u * 3);
    EXPECT_EQ(texture->pTexData[128], 200); // alpha of the 1×1 level
    texture->Release();
}

TEST_F(MovieTextureTest, EmptyAndRefusedInitialisations) {
    CountingChange handler;
    GTextureWiiImpl* texture = NewTexture();
    texture->AddChangeHandler(&handler);
    EXPECT_TRUE(texture->InitTexture(nullptr, 0, 0));
    EXPECT_FALSE(texture->IsDataValid());
    EXPECT_EQ(handler.changes, std::vector<int>{0});

    ASSERT_TRUE(texture->InitTexture(32, 16, GImageBase::Image_A_8, 0, 0, 0));
    EXPECT_FALSE(texture->InitTexture(1025, 16, GImageBase::Image_A_8, 0, 0, 0));
    EXPECT_TRUE(texture->IsDataValid()); // left as it was
    EXPECT_EQ(texture->Width, 32);

    std::vector<uint8_t> bytes(64);
    GImageBase image = Image(GImageBase::Image_DXT5, 4, 4, bytes);
    EXPECT_FALSE(texture->InitTexture(&image, 0, 0));
    EXPECT_FALSE(texture->InitTexture(8, 8, GImageBase::Image_L_8, 0, 0, 0));
    // An image whose rows run past its data is refused, not read.
    image = Image(GImageBase::Image_ARGB_8888, 8, 8, bytes);
    EXPECT_FALSE(texture->InitTexture(&image, 0, 0));
    EXPECT_FALSE(texture->InitTextureFromFile("a.tga", 0, 0));
    texture->Release();
}

TEST_F(MovieTextureTest, UpdatesWriteRectanglesIntoDynamicTextures) {
    GTextureWiiImpl* texture = NewTexture();
    ASSERT_TRUE(texture->InitTexture(8, 8, GImageBase::Image_RGB_888, 0, 0, 0));
    EXPECT_EQ(texture->TexSize, 8 * 8 * 4);
    EXPECT_EQ(texture->LastUse, 0xFFFFFFFFu);
    std::vector<uint8_t> rgb = {10, 20, 30, 40, 50, 60};
    GImageBase image = Image(GImageBase::Image_RGB_888, 2, 1, rgb);
    // Texel (5, 6): tile 1 of tile row 1 (byte 128 + 64), row 2, column 1 of the tile.
    GTexture::UpdateRect rect{{5, 6}, {0, 0, 2, 1}};
    EXPECT_TRUE(texture->Update(0, 1, &rect, &image));
    const uint8_t* ar = texture->pTexData + 4 * 8 * 4 + 64 + 2 * 8 + 1 * 2;
    EXPECT_EQ(ar[0], 0xFF); // alpha left opaque
    EXPECT_EQ(ar[1], 10);
    EXPECT_EQ(ar[32], 20);
    EXPECT_EQ(ar[33], 30);
    EXPECT_EQ(ar[3], 40); // the next texel (6, 6)

    // Clipped to the texture: a rectangle hanging off the right edge writes only its inside texel.
    GTexture::UpdateRect edge{{7, 0}, {0, 0, 2, 1}};
    texture->Update(0, 1, &edge, &image);
    EXPECT_EQ(texture->pTexData[64 + 3 * 2 + 1], 10);
    texture->Release();

    // Textures made from images are not laid out for updates.
    GTextureWiiImpl* fixed = NewTexture();
    std::vector<uint8_t> argb(4 * 4 * 4, 0);
    GImageBase still = Image(GImageBase::Image_ARGB_8888, 4, 4, argb);
    ASSERT_TRUE(fixed->InitTexture(&still, 0, 0));
    EXPECT_FALSE(fixed->Update(0, 1, &rect, &image));
    EXPECT_EQ(fixed->pTexData[1], 0);
    fixed->Release();
}

TEST_F(MovieTextureTest, EngineTextureObjectsAreWrapped) {
    GXTexObj colour{}, alpha{};
    colour.width = 64;
    alpha.width = 32;
    GTextureWiiImpl* texture = NewTexture();
    ASSERT_TRUE(texture->InitTextureFromTexObj(&colour, 60, 30, false, &alpha));
    EXPECT_TRUE(texture->IsTransparent);
    EXPECT_EQ(texture->Tex.width, 64);
    EXPECT_EQ(texture->AlphaTex.width, 32);
    EXPECT_EQ(texture->Width, 60);
    EXPECT_EQ(texture->pTexData, nullptr);
    ASSERT_TRUE(texture->InitTextureFromTexObj(&colour, 60, 30, true, nullptr));
    EXPECT_FALSE(texture->IsTransparent);
    EXPECT_TRUE(texture->IsAlpha);
    texture->Release();
}

} // namespace
