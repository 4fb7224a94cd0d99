/*
 * Fills the viewport's static light arrays by hand and checks which lights reach a bounding sphere
 * and in what order they are gathered. Lights are stored in blocks of four, one lane per light,
 * and Overlap tests a whole block at once. CollectLights runs these tests over the arrays, or
 * takes the sector lights from a packed slot list, and writes scene indices. A renderable's light
 * state comes from the same arrays, so the counts must match what was put in.
 */
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "TestSupport.h"

#include <vector>

namespace Graphics {
namespace {

// The four floats of the vector are addressed as an array from x, so j must lie in 0 to 3.
void SetLane(Math::Vector4& v, int j, float value) { (&v.data.x)[j] = value; }

void PutPoint(LightPointSoA* blocks, int& count, float x, float y, float z, float reach, uint16_t index, uint16_t mask) {
    // The count picks block and lane: a light added at count 5 goes to block 1, lane 1. The caller
    // keeps the count within the array's blocks.
    LightPointSoA& b = blocks[count / 4];
    const int j = count++ % 4;
    SetLane(b.posx, j, x), SetLane(b.posy, j, y), SetLane(b.posz, j, z), SetLane(b.rad, j, reach);
    b.sceneIdx[j] = index;
    b.lightMask[j] = mask;
}

// A spot with a half angle of 45 degrees pointing along +Z.
void PutSpot(LightSpotSoA* blocks, int& count, float x, float y, float z, float reach, uint16_t index, uint16_t mask) {
    LightSpotSoA& b = blocks[count / 4];
    const int j = count++ % 4;
    SetLane(b.posx, j, x), SetLane(b.posy, j, y), SetLane(b.posz, j, z), SetLane(b.rad, j, reach);
    SetLane(b.dirx, j, 0), SetLane(b.diry, j, 0), SetLane(b.dirz, j, 1);
    // The cone is stored as the squared cosine and the sine of its half angle: for 45 degrees 0.5
    // and 0.7071.
    SetLane(b.spotCosSqr, j, 0.5f), SetLane(b.spotSin, j, 0.70710678f);
    b.sceneIdx[j] = index;
    b.lightMask[j] = mask;
}

class ViewportLightsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The arrays are static and outlive a test, so lanes left by an earlier one would
        // otherwise count as lights.
        for (int i = 0; i < Viewport::kLightBlocks; ++i)
            Viewport::lightPointSec[i] = Viewport::lightPointDyn[i] = {}, Viewport::lightSpotSec[i] = Viewport::lightSpotDyn[i] = {};
        Viewport::pointSecCount = Viewport::spotSecCount = Viewport::pointDynCount = Viewport::spotDynCount = 0;
        for (uint16_t& m : Viewport::lightSceneMasks) m = 0;
    }
    static std::vector<int> Collect(const Math::Vector4& sphere, uint16_t mask, const uint8_t* sector = nullptr, uint32_t lightSector = 0) {
        uint8_t out[Viewport::kMaxRenderableLights] = {};
        const int n = Viewport::CollectLights(sphere, mask, sector, lightSector, out);
        return std::vector<int>(out, out + n);
    }
};

TEST_F(ViewportLightsTest, APointLightReachesASphereThatTouchesItsReachInItsMask) {
    PutPoint(Viewport::lightPointDyn, Viewport::pointDynCount, 0, 0, 0, 5, 0, 1);
    PutPoint(Viewport::lightPointDyn, Viewport::pointDynCount, 0, 0, 0, 5, 1, 2);
    // Reach 5 plus radius 1 is 6, and a distance of exactly 6 still counts as a hit, while 6.1
    // does not.
    const Math::Vector4 touching{6, 0, 0, 1}, apart{6.1f, 0, 0, 1};
    unsigned hits[4];
    Viewport::lightPointDyn[0].Overlap(hits, &touching, 1);
    EXPECT_EQ(hits[0], 1u);
    EXPECT_EQ(hits[1], 0u); // another mask
    EXPECT_EQ(hits[2], 0u); // padding lanes never overlap
    // Mask 3 admits both lights, so the misses can come from the distance alone.
    Viewport::lightPointDyn[0].Overlap(hits, &apart, 3);
    EXPECT_EQ(hits[0] + hits[1], 0u);
}

TEST_F(ViewportLightsTest, ASpotLightReachesOnlyIntoItsConeInFrontOfIt) {
    PutSpot(Viewport::lightSpotDyn, Viewport::spotDynCount, 0, 0, 0, 10, 0, 1);
    struct Case {
        Math::Vector4 sphere;
        unsigned hit;
    };
    // In order: on the axis; 37 degrees off it and 5 away, so inside; nearly 90 degrees off it;
    // behind the light; on the axis but 20 away, where reach and radius add up to 11.
    const Case cases[] = {{{0, 0, 5, 0.1f}, 1}, {{3, 0, 4, 0.1f}, 1}, {{5, 0, 0.1f, 0.1f}, 0}, {{0, 0, -5, 0.1f}, 0}, {{0, 0, 20, 1}, 0}};
    for (const Case& c : cases) {
        unsigned hits[4];
        Viewport::lightSpotDyn[0].Overlap(hits, &c.sphere, 1);
        EXPECT_EQ(hits[0], c.hit) << c.sphere.data.x << " " << c.sphere.data.z;
    }
}

TEST_F(ViewportLightsTest, ARenderableKeepsTheFirstSevenLightsSectorBeforeDynamicAndPointBeforeSpot) {
    // Added in an order unlike the test order, so the result shows the order of the tests.
    PutSpot(Viewport::lightSpotDyn, Viewport::spotDynCount, 0, 0, 0, 50, 8, 1);
    PutPoint(Viewport::lightPointDyn, Viewport::pointDynCount, 1, 0, 0, 50, 5, 1);
    PutPoint(Viewport::lightPointDyn, Viewport::pointDynCount, 2, 0, 0, 50, 6, 1);
    PutSpot(Viewport::lightSpotSec, Viewport::spotSecCount, 0, 0, 0, 50, 3, 1);
    for (uint16_t i = 0; i < 3; ++i) PutPoint(Viewport::lightPointSec, Viewport::pointSecCount, 0, 0, 0, 50, i, 1);
    const Math::Vector4 sphere{0, 0, 5, 1};
    // Sector points 0 to 2 come first, then sector spot 3, dynamic points 5 and 6, and dynamic
    // spot 8, which makes seven.
    EXPECT_EQ(Collect(sphere, 1), (std::vector<int>{0, 1, 2, 3, 5, 6, 8}));
    // Sector spot 4 moves ahead of the dynamic lights and pushes spot 8 out of the seven.
    PutSpot(Viewport::lightSpotSec, Viewport::spotSecCount, 0, 0, 0, 50, 4, 1);
    EXPECT_EQ(Collect(sphere, 1), (std::vector<int>{0, 1, 2, 3, 4, 5, 6})); // the eighth ends the collection
}

TEST_F(ViewportLightsTest, StaticGeometryTakesItsSectorsLightsInsteadOfTheSectorArrays) {
    PutPoint(Viewport::lightPointSec, Viewport::pointSecCount, 0, 0, 0, 50, 1, 1);
    PutPoint(Viewport::lightPointDyn, Viewport::pointDynCount, 0, 0, 0, 50, 7, 1);
    // Light 9 is in none of the blocks, so for a slot light the scene mask decides without a
    // distance test.
    Viewport::lightSceneMasks[9] = 1;
    Viewport::lightSceneMasks[4] = 2;
    // Each slot byte indexes this table, whose entry is the scene index of the light; 0xFF in the
    // table means no light, and 0xFF as a slot ends the list.
    const uint8_t sectorIndices[] = {9, 0xFF, 4, 200};
    // Slots lowest byte first: light 9, none, light 4 (another mask), end.
    EXPECT_EQ(Collect({0, 0, 5, 1}, 1, sectorIndices, 0xFF020100u), (std::vector<int>{9, 7}));
    // A slot naming a light beyond the scene's 64 names none.
    EXPECT_EQ(Collect({0, 0, 5, 1}, 1, sectorIndices, 0xFFFFFF03u), (std::vector<int>{7}));
}

TEST_F(ViewportLightsTest, ARenderablesLightStateCountsItsLights) {
    // Five lights spill into a second block, so the count also shows that the walk goes past the
    // first one.
    for (uint16_t i = 0; i < 5; ++i) PutPoint(Viewport::lightPointDyn, Viewport::pointDynCount, 0, 0, 0, 50, i, 2);
    Renderable3D rend;
    rend.SetLightMask(2);
    rend.RefreshLightState({0, 0, 5, 1}, Viewport());
    EXPECT_EQ(rend.lightState.pointSpotCount, 5);
    EXPECT_EQ(rend.lightState.pointSpotIdx[4], 4);
}

} // namespace
} // namespace Graphics
