// Setting up a model instance's blob-shadow cache over a registered texture.
#include "Source/Engine/Graphics/ShadowSimpleCache.h"

#include "Source/Engine/World/ModelInstanceArticle.h"
#include "Source/Engine/World/RenderResourceTestSupport.h"
#include "Source/Engine/World/TextureResourceEntity.h"

#include <cstring>

namespace {

using Graphics::ShadowSimpleCache;

// An image blob (a texture file of one 4x4 RGB5A3 image) and the texture 0x200 over it.
const char* const kBlobTextureBlobs = R"(
blob 0x100 RawBlob
  bytes 000000003f8000000000000000000000
  bytes 00000000000000000000000000000000
  bytes 5654504c000000010000000c00000010
  bytes 00040004000000050000004001010101
  bytes 00000000010000000000000000000000
  bytes 00000000000000000000000000000000
  bytes ffffffffa288a288ffffffffa288a288
  bytes a288a288ffffffffa288a288ffffffff
blob 0x200 Texture
  u64 0x100
  s8 1 1 0
  pad 1
  f32 1.0
)";

// Checks SimpleShadow_CacheInit on memory that holds garbage, with the texture looked up among
// registered resources.
class ShadowSimpleCacheTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        // A non-zero pattern exposes a field that the init leaves unset, which zeroed memory could
        // hide.
        std::memset(static_cast<void*>(&cache), 0xA5, sizeof cache); // whatever the memory held
    }
    ShadowSimpleCache cache;
    World::ModelInstanceArticle article;
    // The values all differ, so two swapped fields would fail the comparisons: 1.5 has to arrive
    // in length and 0.75 in width.
    Graphics::ShadowSimpleParams params{1.5f, 0.75f, 0.25f, -0.5f, 0x20406080};
};

TEST_F(ShadowSimpleCacheTest, InitMakesANewCacheThatCastsAtItsFirstUpdateWithItsTextureActive) {
    ASSERT_TRUE(Register(kBlobTextureBlobs));
    Graphics::SimpleShadow_CacheInit(&cache, &article, 0x200, &params);
    EXPECT_EQ(cache.flags, ShadowSimpleCache::kFlagCastNext);
    EXPECT_EQ(cache.shadowHeight, 1e38f);
    EXPECT_EQ(cache.length, 1.5f);
    EXPECT_EQ(cache.width, 0.75f);
    EXPECT_EQ(cache.offsetX, 0.25f);
    EXPECT_EQ(cache.offsetZ, -0.5f);
    EXPECT_EQ(cache.shadowColor, 0x20406080u);
    EXPECT_EQ(cache.collPriority, 0u);
    EXPECT_EQ(cache.castOnEnt, 0);
    EXPECT_EQ(cache.poly.vert[0].GetScalarX(), 0.0f);
    // The cache points at the link inside the article, so the article has to outlive the cache's
    // use.
    EXPECT_EQ(cache.castOnPtr, &article.simpleShadowCastOn);
    // Being off the frame list is a marker value and not null; a cache carries it again once a
    // frame update has taken it off the list.
    EXPECT_EQ(cache.frameListNext, ShadowSimpleCache::OffFrameList());
    EXPECT_EQ(cache.firstRenderable, nullptr);
    EXPECT_EQ(cache.textureHandle, H(0x200));
    EXPECT_EQ(Graphics::SimpleShadow::defaultShadowTexture, H(0x200));
    ASSERT_NE(H(0x200)->entity, nullptr);
    EXPECT_NE(As<World::TextureResourceEntity>(0x200)->GetTexture(), nullptr);
}

// Covers two ways to fail: 0x100 is registered but of another type, and 0x999 is not registered.
// The rest of the cache is still set up, as the flag at the end shows.
TEST_F(ShadowSimpleCacheTest, ATextureThatIsNotLoadedLeavesTheBlobWithoutOneAndIsReported) {
    ASSERT_TRUE(Register(kBlobTextureBlobs));
    Graphics::SimpleShadow_CacheInit(&cache, &article, 0x100, &params); // a raw blob, not a texture
    EXPECT_EQ(cache.textureHandle, nullptr);
    Graphics::SimpleShadow_CacheInit(&cache, &article, 0x999, &params);
    EXPECT_EQ(cache.textureHandle, nullptr);
    EXPECT_EQ(Graphics::SimpleShadow::defaultShadowTexture, nullptr);
    // The message carries the id in 16 hex digits, so each call's report is found separately.
    EXPECT_NE(Captured().find("blob shadow: 0x0000000000000100 is not a loaded texture"), std::string::npos);
    EXPECT_NE(Captured().find("blob shadow: 0x0000000000000999 is not a loaded texture"), std::string::npos);
    EXPECT_EQ(cache.flags, ShadowSimpleCache::kFlagCastNext);
}

} // namespace
