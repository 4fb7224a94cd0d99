#include "Engine/Core/x/xAnimRootMotion.h"

#include "Source/Engine/World/ComboAnimBlobAsset.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

#include <cmath>

namespace {

constexpr float kPiF = 3.14159265f;

// A clip of 10 frames per second, frame steps 2, no segments, root rows of translation, yaw and
// rotation: frame 0 at rest facing yaw 3, frame 1 moved by (1, 2, 3) facing yaw -3 turned 90
// degrees about y, frame 2 moved by (2, 4, 6).
std::vector<unsigned char> RootClip() {
    RecordBytes r;
    r.F(0.2f).F(10.0f).U32(2).F(0).F(0).Zero(4).U64(0).U64(0);
    r.U16(0).U16(0).U16(0).U16(0).U16(0).U16(0x70).U16(0).U16(0).U16(0).U16(0);
    const float s = std::sqrt(0.5f);
    r.F(0).F(0).F(0).F(3.0f).F(0).F(0).F(0).F(1);
    r.F(1).F(2).F(3).F(-3.0f).F(0).F(s).F(0).F(s);
    r.F(2).F(4).F(6).F(-3.0f).F(0).F(s).F(0).F(s);
    return r.b;
}

const World::ComboAnimBlobAssetV2* Clip(const std::vector<unsigned char>& b) { return reinterpret_cast<const World::ComboAnimBlobAssetV2*>(b.data()); }

TEST(xAnimRootMotionTest, RowsAroundTheTimeAreInterpolatedTheYawTheShorterWay) {
    const std::vector<unsigned char> b = RootClip();
    xAnimRootMotion m;
    ASSERT_TRUE(xAnimReadRootMotion(Clip(b), b.size(), 0.075f, m));
    EXPECT_TRUE(m.hasTran && m.hasYaw && m.hasQuat);
    EXPECT_NEAR(m.tran.x, 0.75f, 1e-5f);
    EXPECT_NEAR(m.tran.z, 2.25f, 1e-5f);
    // From 3 to -3 is 2 pi - 6 forward; three quarters of it passes pi and wraps.
    EXPECT_NEAR(m.yaw, 3.0f + 0.75f * (2 * kPiF - 6.0f) - 2 * kPiF, 1e-4f);
    const float half = 0.75f * kPiF / 4.0f; // three quarters of a 90-degree turn, halved
    EXPECT_NEAR(m.quat.v.y, std::sin(half), 1e-4f);
    EXPECT_NEAR(m.quat.s, std::cos(half), 1e-4f);
}

TEST(xAnimRootMotionTest, TimesOutsideTheClipHoldItsEnds) {
    const std::vector<unsigned char> b = RootClip();
    xAnimRootMotion m;
    ASSERT_TRUE(xAnimReadRootMotion(Clip(b), b.size(), -1.0f, m));
    EXPECT_EQ(m.tran.y, 0.0f);
    ASSERT_TRUE(xAnimReadRootMotion(Clip(b), b.size(), 5.0f, m));
    EXPECT_EQ(m.tran.y, 4.0f);
    EXPECT_FLOAT_EQ(m.yaw, -3.0f);
}

TEST(xAnimRootMotionTest, ABlobTooShortForItsRowsIsRefused) {
    const std::vector<unsigned char> b = RootClip();
    xAnimRootMotion m;
    EXPECT_FALSE(xAnimReadRootMotion(Clip(b), b.size() - 4, 0.1f, m));
    EXPECT_FALSE(xAnimReadRootMotion(Clip(b), 20, 0.1f, m));
    EXPECT_FALSE(m.hasTran);
}

} // namespace
