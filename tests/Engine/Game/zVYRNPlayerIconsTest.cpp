// The icon over a character's head, sized by the camera's distance and shown for a time, and the
// off-screen locator on the screen's edge.
#include "Engine/Game/zOverheadIcon.h"
#include "Engine/Game/zUIImage.h"
#include "tests/Engine/Game/UIImageTestSupport.h"
#include "zVYRNPlayerTestSupport.h"

namespace {

// Checks the size, texture and display time of the overhead icon, and the point where the locator
// sits for an off-screen position. The fixture lends the player an image of its own and takes it
// back before the base teardown. The texture cache is shared between cases, so it is emptied on
// both sides of each one.
class zVYRNPlayerIconsTest : public VYRNPlayerTest {
protected:
    void SetUp() override {
        VYRNPlayerTest::SetUp();
        OverheadIcon::Clear();
        p_.overheadImage.uiImage = &image_;
    }
    void TearDown() override {
        p_.overheadImage.uiImage = nullptr;
        OverheadIcon::Clear();
        VYRNPlayerTest::TearDown();
    }
    UIImageTest::TestImage image_;
};

// These two cases call free functions and need no player; they have a suite name of their own
// because googletest does not let TEST and TEST_F share one.
TEST(zVYRNPlayerIconSizeTest, TheIconIsSixtyFourPixelsNearThirtyTwoFarAndLinearBetween) {
    const std::pair<float, float> cases[] = {{0.0f, 64.0f}, {4.99f, 64.0f}, {5.0f, 64.0f}, {12.5f, 48.0f}, {20.0f, 32.0f}, {35.0f, 32.0f}};
    for (auto [distance, size] : cases) EXPECT_FLOAT_EQ(zVYRNPlayerOverheadIconSize(distance), size) << distance;
}

TEST(zVYRNPlayerIconSizeTest, TheLocatorSitsOnTheEdgeFrameAtEightTenths) {
    struct Case {
        float sx, sy, x, y;
    };
    // The larger coordinate by magnitude is scaled to 0.8 and the other keeps the ratio: (2, 0.5)
    // is divided by 2 and multiplied by 0.8, giving (0.8, 0.2). The origin has no direction and
    // gets (-0.8, 0).
    const Case cases[] = {{2.0f, 0.5f, 0.8f, 0.2f},   {0.5f, 2.0f, 0.2f, 0.8f},       {-3.0f, -1.0f, -0.8f, -0.8f / 3.0f},
                          {1.0f, -4.0f, 0.2f, -0.8f}, {0.0f, 0.0f, -0.8f, 0.0f}};
    for (const Case& c : cases) {
        float x = 0.0f, y = 0.0f;
        zVYRNPlayerLocatorPoint(c.sx, c.sy, x, y);
        EXPECT_FLOAT_EQ(x, c.x) << c.sx << " " << c.sy;
        EXPECT_FLOAT_EQ(y, c.y) << c.sx << " " << c.sy;
    }
}

TEST_F(zVYRNPlayerIconsTest, TheIconShowsItsTextureForItsTimeSizedByTheCamera) {
    // Size 64 - 32 x (12.5 - 5) / 15 = 48. Were the height of 10 counted, the distance would be
    // about 16 and the size about 40.5.
    camera_.camGroup.mat.pos = {0.0f, 10.0f, -12.5f}; // 12.5 units away horizontally
    p_.SetOverheadImageTexture(0x1234u, 0.5f);
    EXPECT_TRUE(image_.visible);
    EXPECT_EQ(p_.overheadImage.curTextureRefHash, 0x1234u);
    EXPECT_FLOAT_EQ(image_.GetWidth(), 48.0f);
    EXPECT_FLOAT_EQ(image_.GetHeight(), 48.0f);
    p_.UpdateOverheadImage(0.3f);
    EXPECT_TRUE(image_.visible);
    // The first step leaves 0.2 s of the 0.5; this one overshoots by 0.1, and the timer stops at 0
    // instead of going negative.
    p_.UpdateOverheadImage(0.3f);
    EXPECT_FALSE(image_.visible);
    EXPECT_EQ(p_.overheadImage.displayTimer, 0.0f);
}

TEST_F(zVYRNPlayerIconsTest, ASeventeenthTextureFindsNoRoomAndTheIconShowsNone) {
    for (uint32_t hash = 1; hash <= OverheadIcon::kCacheSize; ++hash) ASSERT_NE(OverheadIcon::Add(hash), nullptr);
    UIImageTest::QuadRig rig;
    rig.Prepare();
    rig.Give(image_);
    // A non-null placeholder, so the null found below must have been written by the call.
    image_.textureOverride.overrideSamplerData.texture = reinterpret_cast<Graphics::Texture*>(&image_);
    p_.SetOverheadImageTexture(0x9999u, 1.0f);
    EXPECT_TRUE(image_.textureOverride.overrideTexture);
    EXPECT_EQ(image_.textureOverride.overrideSamplerData.texture, nullptr);
    EXPECT_TRUE(image_.visible);
}

TEST_F(zVYRNPlayerIconsTest, OnlyTheContextActionsWithAnIconSetOneForATenthOfASecond) {
    p_.SetOverheadImageTexture(29);
    EXPECT_EQ(p_.overheadImage.curTextureRefHash, 0xA1A13744u);
    EXPECT_FLOAT_EQ(p_.overheadImage.displayTimer, 0.1f);
    p_.SetOverheadImageTexture(31);
    EXPECT_EQ(p_.overheadImage.curTextureRefHash, 0xC708FDD3u);
    // The texture set for action 31 stays in place.
    p_.SetOverheadImageTexture(3);
    EXPECT_EQ(p_.overheadImage.curTextureRefHash, 0xC708FDD3u) << "an action without an icon changes nothing";
}

TEST_F(zVYRNPlayerIconsTest, APlayerWithoutImagesIgnoresTheirSteps) {
    p_.overheadImage.uiImage = nullptr;
    p_.SetOverheadImageTexture(0x1234u, 1.0f);
    // Without an image the call returns before it records the hash.
    EXPECT_EQ(p_.overheadImage.curTextureRefHash, 0u);
}

} // namespace
