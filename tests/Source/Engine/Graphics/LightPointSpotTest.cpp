/*
 * Checks how a point or spot light is made from an asset and changed later. Create derives vectors
 * for colour, position with inverse reach, direction and bounds; AmendAsset updates a live light
 * and fills a separate Contents; the setters alter single parts. The reach and its inverse are
 * stored in different vectors and have to stay in step, and a reach of zero must never be divided
 * by.
 */
#include "Source/Engine/Graphics/LightPointSpot.h"

#include "TestSupport.h"

#include <cmath>

namespace {

using Graphics::LightPointSpot;

struct LightAssetValues {
    uint16_t type = 0;
    uint16_t mask = 0x0006;
    float radius = 4.0f;
    float yaw = 0.0f, pitch = 0.0f;
    float halfAngle = 30.0f;
};

Zozu::LightPointSpotAsset LightAsset(const LightAssetValues& v) {
    Zozu::LightPointSpotAsset a{};
    a.lightType = v.type;
    a.lightMask = v.mask;
    a.color[0] = 1.0f;
    a.color[1] = 0.5f;
    a.color[2] = 0.25f;
    // Create multiplies the colour by this, so (1, 0.5, 0.25) is expected as (2, 1, 0.5).
    a.intensity = 2.0f;
    a.pos[0] = 10.0f;
    a.pos[1] = 20.0f;
    a.pos[2] = 30.0f;
    a.radius = v.radius;
    a.orientation[0] = v.yaw;
    a.orientation[1] = v.pitch;
    // A value that no expectation accepts: only the second angle is used as the half-angle, so
    // reading this one instead would show up.
    a.coneAngles[0] = 99.0f;
    a.coneAngles[1] = v.halfAngle;
    return a;
}

void ExpectLightVector(const Math::Vector4& v, float x, float y, float z, float w) {
    EXPECT_NEAR(v.data.x, x, 1e-6f);
    EXPECT_NEAR(v.data.y, y, 1e-6f);
    EXPECT_NEAR(v.data.z, z, 1e-6f);
    EXPECT_NEAR(v.data.w, w, 1e-6f);
}

TEST(LightPointSpotTest, APointLightIgnoresOrientationAndCone) {
    LightPointSpot light;
    light.Create(LightAsset({.type = 0, .yaw = 1.0f, .pitch = 0.5f}));
    EXPECT_EQ(light.type, Graphics::T_LightPointSpot);
    EXPECT_EQ(light.scene, nullptr);
    EXPECT_EQ(light.flags.viewportVisibleMask, 1);
    EXPECT_EQ(light.flags.lightMask, 0x0006);
    ExpectLightVector(light.data.color, 2.0f, 1.0f, 0.5f, 0.0f);
    ExpectLightVector(light.data.posInvRadius, 10.0f, 20.0f, 30.0f, 0.25f);
    ExpectLightVector(light.data.spotDirection, 0.0f, 0.0f, 1.0f, 1.0f);
    // The bounds are reach, cosine, sine and a point flag; for a point the cone parts are 0 and
    // the flag is 1.
    ExpectLightVector(light.boundData, 4.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(light.IsPoint());
}

TEST(LightPointSpotTest, ASpotLightTakesItsDirectionAndCone) {
    struct Case {
        uint16_t type;
        float halfAngle, cosA, sinA;
    };
    // Type 7 becomes a spot just as type 1 does.
    const Case cases[] = {{1, 90.0f, 0.0f, 1.0f}, {7, 0.0f, 1.0f, 0.0f}, {1, 60.0f, 0.5f, 0.8660254f}};
    for (const Case& c : cases) {
        LightPointSpot light;
        light.Create(LightAsset({.type = c.type, .yaw = 1.5707963f, .halfAngle = c.halfAngle}));
        ExpectLightVector(light.data.spotDirection, 1.0f, 0.0f, 0.0f, c.halfAngle);
        EXPECT_NEAR(light.boundData.data.x, 4.0f, 1e-6f);
        EXPECT_NEAR(light.boundData.data.y, c.cosA, 1e-5f) << c.halfAngle;
        EXPECT_NEAR(light.boundData.data.z, c.sinA, 1e-5f) << c.halfAngle;
        EXPECT_EQ(light.boundData.data.w, 0.0f);
        EXPECT_FALSE(light.IsPoint());
    }
}

TEST(LightPointSpotTest, ANonPositiveReachNeverDivides) {
    // 1e-39 is above zero but below the smallest normal float, and its reciprocal would overflow
    // to infinity. It is raised to 0.001 like 0 and -3, giving an inverse of 1000.
    for (float radius : {0.0f, -3.0f, 1e-39f}) {
        LightPointSpot light;
        light.Create(LightAsset({.radius = radius}));
        EXPECT_NEAR(light.boundData.data.x, 0.001f, 1e-9f) << radius;
        EXPECT_FLOAT_EQ(light.data.posInvRadius.data.w, 1.0f / 0.001f) << radius;
    }
    LightPointSpot light;
    light.Create(LightAsset({.radius = 0.0005f})); // positive: used unchanged
    EXPECT_FLOAT_EQ(light.boundData.data.x, 0.0005f);
}

TEST(LightPointSpotTest, AmendingRaisesTheReachAndTakesTheMask) {
    LightPointSpot light;
    light.Create(LightAsset({}));
    LightPointSpot::Contents contents;
    light.AmendAsset(LightAsset({.type = 1, .mask = 0x10, .radius = 0.0f, .halfAngle = 45.0f}), contents);
    EXPECT_EQ(light.flags.lightMask, 0x10);
    EXPECT_EQ(light.boundData.data.x, 0.001f);
    EXPECT_EQ(light.data.posInvRadius.data.w, 1.0f / 0.001f);
    // The light takes the raised reach at once and contents carries the same one, so the two must
    // agree.
    EXPECT_EQ(contents.data[3].data.x, 0.001f);
    ExpectLightVector(contents.data[2], 0.0f, 0.0f, 1.0f, 45.0f);
}

TEST(LightPointSpotTest, TheSettersChangeOnlyTheirParts) {
    LightPointSpot light;
    light.Create(LightAsset({.type = 1, .halfAngle = 60.0f}));
    // Unlike Create, which raises a reach of 0 to 0.001, SetRadius turns this tiny one into 0 with
    // an inverse of 0. The cone's cosine beside it is kept.
    light.SetRadius(0.00005f);
    EXPECT_EQ(light.boundData.data.x, 0.0f);
    EXPECT_EQ(light.data.posInvRadius.data.w, 0.0f);
    EXPECT_NEAR(light.boundData.data.y, 0.5f, 1e-5f);
    light.SetRadius(2.0f);
    EXPECT_EQ(light.boundData.data.x, 2.0f);
    EXPECT_EQ(light.data.posInvRadius.data.w, 0.5f);
    light.SetColor(Math::Vector(3.0f, 4.0f, 5.0f));
    light.SetPosition(Math::Vector(-1.0f, -2.0f, -3.0f));
    ExpectLightVector(light.data.color, 3.0f, 4.0f, 5.0f, 0.0f);
    // The new position leaves alone the inverse reach of 0.5 that SetRadius put in w.
    ExpectLightVector(light.data.posInvRadius, -1.0f, -2.0f, -3.0f, 0.5f);
    light.SetViewportVisibleMask(4);
    EXPECT_EQ(light.flags.viewportVisibleMask, 4);
}

} // namespace
