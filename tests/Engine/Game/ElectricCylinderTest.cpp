// Arc geometry kinds: the tube built once (vertices, triangles, caps), the refused shapes, the laser's
// pulse and flicker, the bolt's locked ends and idle flashes, and the mapped rings.
#include "Engine/Game/ElectricCylinder.h"

#include "Engine/Core/x/xrand.h"
#include "Engine/Game/Electricity.h"
#include "Engine/Game/MappedElectricity.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cmath>
#include <vector>

namespace ElectricCylinderTests {

void ElectricCylinderSeed(uint32_t seed) {
    xRandNS::state[0] = seed;
    for (int i = 1; i < xRandNS::kStateWords; ++i)
        xRandNS::state[i] = 1812433253u * (xRandNS::state[i - 1] ^ (xRandNS::state[i - 1] >> 30)) + static_cast<uint32_t>(i);
    xRandNS::left = 1;
    xRandNS::initf = 1;
}

/// The z of the normal of triangle (a, b, c).
float ElectricCylinderNormalZ(const xVec3& a, const xVec3& b, const xVec3& c) {
    const xVec3 u = xVec3Difference(b, a), v = xVec3Difference(c, a);
    return u.x * v.y - u.y * v.x;
}

class ElectricCylinderTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        ElectricCylinderSeed(5489u);
    }
};

} // namespace ElectricCylinderTests

using namespace ElectricCylinderTests;

TEST_F(ElectricCylinderTest, TwoRingsOfFourMakeEightVerticesTwelveTrianglesAndOppositeCaps) {
    ElectricCylinder tube;
    ASSERT_TRUE(tube.Create(2, 4, 1.0f, 2.0f, 0.0f, true));
    EXPECT_EQ(tube.vertCount, 8);
    EXPECT_EQ(tube.primCount, 12);
    EXPECT_EQ(tube.indxCount, 36);
    // Column c lies at angle (c + 1) * 90 degrees; the last column is on +X. Ring 1 at z = width.
    EXPECT_NEAR(tube.verts[3 * 2 + 0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(tube.verts[3 * 2 + 0].y, 0.0f, 1e-5f);
    EXPECT_NEAR(tube.verts[0 * 2 + 0].y, 1.0f, 1e-5f);
    EXPECT_NEAR(tube.verts[0 * 2 + 1].z, 2.0f, 1e-5f);
    for (int i = 0; i < tube.indxCount; ++i) EXPECT_LT(tube.indices[i], 8) << i;
    // The last 2 x (cols - 2) triangles are the caps: first ring 0's, then ring 1's.
    float capZ[4];
    for (int k = 0; k < 4; ++k) {
        const uint16_t* tri = tube.indices + 3 * (8 + k);
        const int ring = k < 2 ? 0 : 1;
        for (int j = 0; j < 3; ++j) EXPECT_EQ(tri[j] % 2, ring) << "cap triangle " << k;
        capZ[k] = ElectricCylinderNormalZ(tube.verts[tri[0]], tube.verts[tri[1]], tube.verts[tri[2]]);
    }
    EXPECT_GT(capZ[0] * capZ[1], 0.0f) << "one cap faces one way";
    EXPECT_LT(capZ[0] * capZ[2], 0.0f) << "the caps are wound oppositely";
    EXPECT_GT(capZ[2] * capZ[3], 0.0f);
}

TEST_F(ElectricCylinderTest, ShapesThatCannotBeBuiltAreRefused) {
    struct Case {
        int rows, cols;
        bool built;
    };
    const Case cases[] = {{1, 8, false}, {2, 2, false}, {0, 0, false}, {-3, 8, false}, {256, 256, false}, {2, 3, true}, {255, 257, true}};
    for (const Case& c : cases) {
        ElectricCylinder tube;
        EXPECT_EQ(tube.Create(c.rows, c.cols, 1.0f, 1.0f, 0.0f, true), c.built) << c.rows << " x " << c.cols;
        EXPECT_EQ(ElectricCylinder::ShapeFault(c.rows, c.cols) == nullptr, c.built);
    }
}

TEST_F(ElectricCylinderTest, ALaserPulsesDownToHalfOverTenFramesAndBackUp) {
    ElectricCylinder tube;
    ASSERT_TRUE(tube.Create(2, 4, 1.0f, 1.0f, 0.0f, true));
    tube.step = 10;
    tube.scaleAsset = tube.scale = 1.0f;
    tube.scaleVariation = 0.5f;
    std::vector<float> scales;
    for (int frame = 0; frame < 20; ++frame) {
        tube.AnimateScale(0.0f);
        scales.push_back(tube.scale);
    }
    EXPECT_NEAR(scales[9], 0.5f, 1e-5f);
    EXPECT_NEAR(scales[19], 1.0f, 1e-5f);
    for (int i = 1; i < 10; ++i) EXPECT_LT(scales[i], scales[i - 1]) << i;
    for (int i = 11; i < 20; ++i) EXPECT_GT(scales[i], scales[i - 1]) << i;
    // A step of 0 holds the tube still.
    tube.step = 0;
    tube.AnimateScale(0.0f);
    EXPECT_NEAR(tube.scale, 1.0f, 1e-5f);
}

TEST_F(ElectricCylinderTest, FlickerKeepsEveryAlphaWithinThreeQuartersAndAll) {
    ElectricCylinder tube;
    ASSERT_TRUE(tube.Create(4, 8, 0.5f, 1.0f, 0.0f, true));
    xMat3x3 frame{};
    xVec3 dir{10.0f, 0.0f, 0.0f};
    tube.FrameFor(&frame, nullptr, &dir);
    std::vector<Zozu::ImmediateVertex> out(static_cast<size_t>(tube.vertCount));
    // A full alpha's byte is held at 255, so only half of it (127) shows a flicker factor above 1.
    struct Case {
        float alpha;
        uint32_t lowest, blended;
    };
    const Case cases[] = {{1.0f, 191u, 255u}, {0.5f, 95u, 127u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        const ElectricColor color{1.0f, 1.0f, 1.0f, c.alpha};
        int below = 0;
        for (int frameNo = 0; frameNo < 50; ++frameNo) {
            tube.WriteVertices(out.data(), {0.0f, 0.0f, 0.0f}, dir, frame, color, color, 0.5f);
            for (const auto& v : out) {
                const uint32_t alpha = v.color.Get() & 0xFFu;
                EXPECT_GE(alpha, c.lowest);
                EXPECT_LE(alpha, c.blended);
                below += alpha + 5u < c.blended ? 1 : 0;
            }
        }
        EXPECT_GT(below, 0) << "the alpha does flicker";
    }
    // Texture coordinates: u along the arc, v around it; the last ring sits at the far end.
    EXPECT_FLOAT_EQ(out[3].tu.Get(), 1.0f);
    EXPECT_FLOAT_EQ(out[4 * 2].tv.Get(), 0.25f);
    EXPECT_NEAR(out[3].x.Get() - out[0].x.Get(), 10.0f, 1e-4f);
}

TEST_F(ElectricCylinderTest, ABoltKeepsItsLockedRingsOnTheAxisAndRestsBetweenFlashes) {
    Electricity bolt;
    ASSERT_TRUE(bolt.Create(8, 4, 0.1f, 1.0f, 0.0f, true));
    bolt.step = 4;
    bolt.scaleAsset = 1.0f;
    bolt.lockFront = 1;
    bolt.lockBack = 1;
    bolt.timerIdleAsset = 2.0f;
    std::vector<bool> drawn;
    for (int frame = 0; frame < 4; ++frame) drawn.push_back(bolt.AnimateShape(nullptr, 0, 0.5f));
    // Frames 1 and 2 draw the old shape fading; frame 3 ends the flash and draws the idle time.
    EXPECT_EQ(drawn, (std::vector<bool>{true, true, false, true}));
    EXPECT_FLOAT_EQ(bolt.timerIdle, 2.0f);
    // Frame 4 made a new shape: the ends stay on the axis, the rings between wander; full alpha.
    EXPECT_FLOAT_EQ(bolt.alphaScale, 1.0f);
    EXPECT_EQ(bolt.rowsOffset[0].x, 0.0f);
    EXPECT_EQ(bolt.rowsOffset[0].y, 0.0f);
    EXPECT_EQ(bolt.rowsOffset[7].x, 0.0f);
    EXPECT_EQ(bolt.rowsOffset[7].y, 0.0f);
    int moved = 0;
    for (int k = 1; k < 7; ++k) {
        moved += (bolt.rowsOffset[k].x != 0.0f || bolt.rowsOffset[k].y != 0.0f) ? 1 : 0;
        EXPECT_EQ(bolt.rowsOffset[k].z, 0.0f);
    }
    EXPECT_EQ(moved, 6);
    // The fade during a step.
    bolt.timerIdleAsset = 0.0f;
    bolt.AnimateShape(nullptr, 0, 0.5f);
    EXPECT_FLOAT_EQ(bolt.alphaScale, 1.0f - 0.5f * 1.0f / 4.0f);
}

TEST_F(ElectricCylinderTest, MappedRingsBetweenTwoSuppliedOnesLieEvenlyOnTheLine) {
    MappedElectricity mapped;
    ASSERT_TRUE(mapped.Create(10, 4, 0.1f, 1.0f, 0.0f, true));
    mapped.ClearRowOffsets();
    EXPECT_TRUE(mapped.SetRowOffset(0.0f, 0.0f, 0.0f, 0));
    EXPECT_TRUE(mapped.SetRowOffset(9.0f, 18.0f, -9.0f, 9));
    mapped.Update(0.0f);
    for (int j = 0; j < 10; ++j) {
        const float f = static_cast<float>(j);
        EXPECT_NEAR(mapped.refRowsOffsetNew[j].x, f, 1e-4f) << j;
        EXPECT_NEAR(mapped.refRowsOffsetNew[j].y, 2.0f * f, 1e-4f) << j;
        EXPECT_NEAR(mapped.refRowsOffsetNew[j].z, -f, 1e-4f) << j;
    }
    // Rings that do not exist, and more positions than rings, are refused.
    mapped.ClearRowOffsets();
    EXPECT_FALSE(mapped.SetRowOffset(1.0f, 1.0f, 1.0f, 10));
    EXPECT_FALSE(mapped.SetRowOffset(1.0f, 1.0f, 1.0f, -1));
    for (int j = 0; j < 10; ++j) EXPECT_TRUE(mapped.SetRowOffset(0.0f, 0.0f, 0.0f, j));
    EXPECT_FALSE(mapped.SetRowOffset(0.0f, 0.0f, 0.0f, 3));
    EXPECT_EQ(mapped.mappedRows, 10);
}
