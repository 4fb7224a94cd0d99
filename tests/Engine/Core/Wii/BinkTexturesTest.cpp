// The movie's frame-buffer textures: where the planes lie, and the swizzle images that let the
// graphics processor read the decoder's linear planes.
#include "Engine/Core/Wii/BinkTextures.h"

#include "TestSupport.h"

#include <vector>

namespace {

// The layout arithmetic, the offset image and its tiling are checked one by one against worked
// values, then together in a whole set made by Create_Bink_textures. The set gets its memory from
// Alloc, which hands out gMemory from front to back while gUsed counts the bytes taken, so a case
// can tell how much was asked for, or that nothing was. The block is aligned to 128 bytes, so the
// first allocation is too.
alignas(128) unsigned char gMemory[1 << 20];
size_t gUsed = 0;
// Rounds the size up to a multiple of 32, so 100 bytes take 128. The room left is compared instead
// of a sum that could wrap, and a request that does not fit gets null and leaves gUsed as it was.
void* Alloc(uint32_t size) {
    const size_t rounded = (size + 31u) & ~size_t{31};
    if (rounded > sizeof gMemory - gUsed) return nullptr;
    void* p = gMemory + gUsed;
    gUsed += rounded;
    return p;
}
// Gives nothing back; only SetUp's reset of gUsed makes the memory free again.
void Free(void*) {}

// Describes two frames alike, with no buffers yet: the flags ask for the planes to be allocated,
// and without alpha the A plane's flag stays 0.
BINKFRAMEBUFFERS Description(uint32_t yaWidth, uint32_t yaHeight, uint32_t crcbWidth, uint32_t crcbHeight, bool alpha) {
    BINKFRAMEBUFFERS b{};
    b.TotalFrames = 2;
    b.YABufferWidth = yaWidth;
    b.YABufferHeight = yaHeight;
    b.cRcBBufferWidth = crcbWidth;
    b.cRcBBufferHeight = crcbHeight;
    for (BINKFRAMEPLANESET& s : b.Frames) {
        s.YPlane.Allocate = s.cRPlane.Allocate = s.cBPlane.Allocate = 1;
        s.APlane.Allocate = alpha ? 1 : 0;
    }
    return b;
}

class BinkTexturesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gUsed = 0;
        BinkSetMemory(Alloc, Free);
    }
};

TEST_F(BinkTexturesTest, LayoutOfPlanesAndSwizzleTextures) {
    struct Case {
        uint32_t yaW, yaH, crcbW, crcbH;
        bool alpha;
        BinkTextureLayout layout;
    };
    // In the last case the Y plane's 32 x 5 = 160 bytes round up to 256 and each colour plane's 32
    // x 3 = 96 to 128, so a frame takes 256 + 2 x 128 = 512. A swizzle width is the pitch over 8,
    // raised to a power of two: 640 gives 80, then 128. At 4 rows of 2 bytes a texel, that is 1024
    // bytes.
    const Case cases[] = {
        {640, 480, 320, 240, false, {640, 320, 307200, 0, 76800, 460800, 128, 64, 1024 + 512}},
        {640, 480, 320, 240, true, {640, 320, 307200, 307200, 76800, 768000, 128, 64, 1024 + 512}},
        {96, 48, 64, 24, false, {96, 64, 4608, 0, 1536, 7680, 16, 8, 128 + 128}},
        {32, 5, 32, 3, false, {32, 32, 256, 0, 128, 512, 4, 4, 128 + 128}},
    };
    for (const Case& c : cases) {
        const BinkTextureLayout l = calc_layout(Description(c.yaW, c.yaH, c.crcbW, c.crcbH, c.alpha));
        EXPECT_EQ(l.yaPitch, c.layout.yaPitch) << c.yaW;
        EXPECT_EQ(l.crcbPitch, c.layout.crcbPitch) << c.yaW;
        EXPECT_EQ(l.yPlaneSize, c.layout.yPlaneSize) << c.yaW;
        EXPECT_EQ(l.aPlaneSize, c.layout.aPlaneSize) << c.yaW;
        EXPECT_EQ(l.crcbPlaneSize, c.layout.crcbPlaneSize) << c.yaW;
        EXPECT_EQ(l.frameSize, c.layout.frameSize) << c.yaW;
        EXPECT_EQ(l.yaSwizzleWidth, c.layout.yaSwizzleWidth) << c.yaW;
        EXPECT_EQ(l.crcbSwizzleWidth, c.layout.crcbSwizzleWidth) << c.yaW;
        EXPECT_EQ(l.swizzleSize, c.layout.swizzleSize) << c.yaW;
    }
}

TEST_F(BinkTexturesTest, TheOffsetImageCountsBlocksOfFourAlongTheRows) {
    // Pitch 64: 8 columns of 8-byte blocks; the image is 16 texels wide, the rest zero.
    std::vector<unsigned char> image(16 * 4 * 2, 0xAA);
    fill_offset_buffer(image.data(), 16, 64);
    auto texel = [&](int i, int j) { return std::pair<int, int>(image[(i * 16 + j) * 2], image[(i * 16 + j) * 2 + 1]); };
    struct Case {
        int i, j, first, second;
    };
    // Texel (i, j) stands for block n = 8i + j, which lies in tile column n / 4 at row n % 4. The
    // pair holds the way there from j and from i, with 128 for no move. For (1, 5), n is 13, in
    // column 3 and row 1, which gives 128 + 3 - 5 = 126 and 128 + 1 - 1 = 128.
    const Case cases[] = {{0, 0, 128, 128}, {0, 1, 127, 129}, {0, 3, 125, 131}, {0, 4, 125, 128},
                          {1, 0, 130, 127}, {1, 5, 126, 128}, {3, 7, 128, 128}, {2, 3, 129, 129}};
    for (const Case& c : cases) EXPECT_EQ(texel(c.i, c.j), std::make_pair(c.first, c.second)) << c.i << "," << c.j;
    // The image was filled with 0xAA, so zeros here show that the unused columns were written and
    // not just skipped.
    for (int i = 0; i < 4; ++i) {
        for (int j = 8; j < 16; ++j) EXPECT_EQ(texel(i, j), std::make_pair(0, 0));
    }
}

TEST_F(BinkTexturesTest, SwizzlingGroupsTexelsIntoTilesOfFourByFour) {
    // An 8 x 4 image whose texel n holds (n, 100 + n).
    std::vector<unsigned char> linear(8 * 4 * 2);
    for (int n = 0; n < 32; ++n) {
        linear[n * 2] = static_cast<unsigned char>(n);
        linear[n * 2 + 1] = static_cast<unsigned char>(100 + n);
    }
    std::vector<unsigned char> tiled(linear.size());
    swizzle_offsets(tiled.data(), linear.data(), 8, 4);
    // Entry t is the linear texel expected at place t: the rows of the left tile start at 0, 8, 16
    // and 24, those of the right one at 4, 12, 20 and 28.
    const int order[32] = {0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27, 4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29, 30, 31};
    for (int t = 0; t < 32; ++t) {
        EXPECT_EQ(tiled[t * 2], order[t]) << t;
        EXPECT_EQ(tiled[t * 2 + 1], 100 + order[t]) << t;
    }
}

TEST_F(BinkTexturesTest, TheSetTakesOneBlockForThePlanesAndTheSwizzleTextures) {
    BinkTextureSet set{};
    set.bink_buffers = Description(96, 48, 64, 24, true);
    ASSERT_TRUE(Create_Bink_textures(set));
    const BinkTextureLayout l = calc_layout(set.bink_buffers);
    EXPECT_EQ(set.memory, gMemory);
    // The 127 spare bytes leave room to align the start to 128, and the rest is Alloc's rounding.
    // Here a frame is 12288 bytes and the swizzle textures take 256, so 24576 + 256 + 127 = 24959
    // rounds up to 24960.
    EXPECT_EQ(gUsed, (l.swizzleSize + 2 * l.frameSize + 127 + 31) / 32 * 32);
    auto* base = static_cast<unsigned char*>(set.memory);
    for (int f = 0; f < 2; ++f) {
        const BINKFRAMEPLANESET& s = set.bink_buffers.Frames[f];
        unsigned char* frame = base + f * l.frameSize;
        EXPECT_EQ(s.YPlane.Buffer, frame);
        EXPECT_EQ(s.APlane.Buffer, frame + l.yPlaneSize);
        EXPECT_EQ(s.cRPlane.Buffer, frame + l.yPlaneSize + l.aPlaneSize);
        EXPECT_EQ(s.cBPlane.Buffer, frame + l.yPlaneSize + l.aPlaneSize + l.crcbPlaneSize);
        EXPECT_EQ(s.YPlane.BufferPitch, 96u);
        EXPECT_EQ(s.cBPlane.BufferPitch, 64u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(s.cRPlane.Buffer) % 128, 0u);
    }
    EXPECT_EQ(set.yaSwizzle, base + 2 * l.frameSize);
    // The Y/A swizzle texture is 16 x 4 texels of 2 bytes, exactly 128 bytes, so the second one
    // follows without a gap.
    EXPECT_EQ(set.crcbSwizzle, set.yaSwizzle + 128);
    EXPECT_EQ(set.yaSwizzleWidth, 16u);
    EXPECT_EQ(set.yaSwizzleHeight, 4u);
    EXPECT_EQ(set.crcbSwizzleWidth, 8u);
    // The Y/A swizzle texture is the offset image of pitch 96, tiled.
    std::vector<unsigned char> linear(16 * 4 * 2), tiled(linear.size());
    fill_offset_buffer(linear.data(), 16, 96);
    swizzle_offsets(tiled.data(), linear.data(), 16, 4);
    EXPECT_EQ(std::vector<unsigned char>(set.yaSwizzle, set.yaSwizzle + tiled.size()), tiled);

    // The picture may be smaller than its planes, here 70 x 45 in 96 x 48.
    Draw_Bink_textures(set, 70, 45, 0, 0, 1, 1, 1);
    EXPECT_TRUE(set.drawPending[set.bink_buffers.FrameNum]);
}

TEST_F(BinkTexturesTest, APitchOver1024OrTooLittleMemoryMakesNoSet) {
    BinkTextureSet wide{};
    wide.bink_buffers = Description(1056, 8, 544, 4, false);
    EXPECT_FALSE(Create_Bink_textures(wide));
    // The pitch is refused before any memory is asked for.
    EXPECT_EQ(gUsed, 0u);
    BinkTextureSet widest{};
    widest.bink_buffers = Description(1024, 8, 512, 4, false);
    EXPECT_TRUE(Create_Bink_textures(widest));

    BinkTextureSet big{};
    // One Y plane of 1024 x 1024 already fills gMemory, so Alloc has to return null.
    big.bink_buffers = Description(1024, 1024, 512, 512, true);
    big.memory = gMemory; // an earlier movie's block
    EXPECT_FALSE(Create_Bink_textures(big));
    // A failed creation must clear the old pointer, or the set would still point at a block that
    // is not its own.
    EXPECT_EQ(big.memory, nullptr);
}

} // namespace
