/*
 * Checks how lights are packed into four-lane blocks and picked for lit objects. Build takes a
 * list of light pointers, separates the ones a sector claims from the rest and points from spots,
 * and can also fill hardware lights in camera space. RefreshLightState then tests a sphere against
 * those arrays and writes the chosen scene indices, so it needs a Build first. A scene index is a
 * light's position in the list given to Build. Sectors and kits are held by pointer in global
 * managers, so they must leave before their memory goes.
 */
#include "Source/Engine/Graphics/LightArrays.h"

#include "Source/Engine/Graphics/LightKit.h"
#include "Source/Engine/Graphics/LightPointSpot.h"
#include "Source/Engine/Graphics/LightSector.h"
#include "TestSupport.h"

#include <vector>

namespace {

using Graphics::LightArrays;
using Graphics::LightingState;
using Graphics::LightPointSpot;
using Graphics::LightPointSoA;
using Graphics::LightSpotSoA;

constexpr float kSpotCos30 = 0.8660254f;

// Fills the four vectors in the order colour, position with inverse reach, direction, and bounds;
// the final 1 in the bounds marks a point light. The reach is divided by, so it must not be zero.
LightPointSpot ArrayPoint(float x, float y, float z, float reach, uint16_t mask = 1) {
    LightPointSpot l;
    l.SetContents({{{1, 1, 1, 0}, {x, y, z, 1.0f / reach}, {0, 0, 1, 1}, {reach, 0, 0, 1}}});
    l.SetLightMask(mask);
    return l;
}

/// A spot light with a 30-degree half-angle.
LightPointSpot ArraySpot(float x, float y, float z, float dx, float dy, float dz, float reach) {
    LightPointSpot l;
    l.SetContents({{{1, 1, 1, 0}, {x, y, z, 1.0f / reach}, {dx, dy, dz, 30}, {reach, kSpotCos30, 0.5f, 0}}});
    l.SetLightMask(1);
    return l;
}

std::vector<int> FoundLights(const LightingState& s) { return std::vector<int>(s.pointSpotIdx, s.pointSpotIdx + s.pointSpotCount); }

class LightArraysTest : public EngineTest {
protected:
    void TearDown() override {
        Graphics::LightKitManager::Shutdown();
        EngineTest::TearDown();
    }
    void Build(std::vector<LightPointSpot*> lights, GXLightObj* hardware = nullptr, const Math::Matrix43& cam = Math::_matIdentity) {
        arrays.Build(lights.data(), static_cast<int>(lights.size()), 1, cam, hardware, nullptr);
    }
    LightArrays arrays;
    Graphics::LightKitData kits[2]; // listed by the kit manager until it shuts down at tear-down
};

TEST_F(LightArraysTest, APointLightOverlapsSpheresWithinItsReach) {
    // Only lane 0 is filled in: a light at the origin with reach 2. The sphere at x = 3 with
    // radius 1 is exactly 2 + 1 away and counts as a hit, while 3.01 does not.
    LightPointSoA block{};
    block.rad.data.x = 2.0f;
    block.lightMask[0] = 1;
    struct Case {
        Math::Vector4 sphere;
        uint16_t mask;
        unsigned hit;
    };
    const Case cases[] = {
        {{3.0f, 0.0f, 0.0f, 1.0f}, 1, 1},  // touching
        {{3.01f, 0.0f, 0.0f, 1.0f}, 1, 0}, // just beyond
        {{0.0f, 0.0f, 0.0f, 0.0f}, 2, 0},  // no mask in common
        {{0.0f, -1.0f, 1.0f, 0.5f}, 3, 1},
    };
    for (const Case& c : cases) {
        unsigned hits[4];
        block.Overlap(hits, &c.sphere, c.mask);
        EXPECT_EQ(hits[0], c.hit) << c.sphere.data.x;
        // The third sphere is a point at the origin, where the unused lanes also sit with reach 0,
        // so it is the empty mask that has to reject them.
        EXPECT_EQ(hits[1] + hits[2] + hits[3], 0u); // lanes without a mask never hit
    }
}

TEST_F(LightArraysTest, ASpotLightOverlapsSpheresInsideItsCone) {
    LightSpotSoA block{};
    block.rad.data.x = 10.0f;
    block.dirz.data.x = 1.0f;
    // The block holds the squared cosine, 0.75 here. Squaring loses the sign: the sphere at z = -5
    // lies on the axis and would pass on squares alone, so that case checks that the side counts
    // too.
    block.spotCosSqr.data.x = kSpotCos30 * kSpotCos30;
    block.spotSin.data.x = 0.5f;
    block.lightMask[0] = 1;
    struct Case {
        Math::Vector4 sphere;
        unsigned hit;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 5.0f, 0.1f}, 1},  // straight ahead
        {{1.0f, 0.0f, 5.0f, 0.1f}, 1},  // inside the cone
        {{0.0f, 0.0f, -5.0f, 0.1f}, 0}, // behind
        {{5.0f, 0.0f, 1.0f, 0.1f}, 0},  // beside, outside the cone
        {{0.0f, 0.0f, 12.0f, 1.0f}, 0}, // beyond the reach
    };
    for (const Case& c : cases) {
        unsigned hits[4];
        block.Overlap(hits, &c.sphere, 1);
        EXPECT_EQ(hits[0], c.hit) << c.sphere.data.x << "," << c.sphere.data.z;
    }
}

// Ten lights around a renderable at the origin: two points and a spot that a light sector lists,
// six other points (one seen by another viewport only, one black) and another spot.
struct LitScene {
    LitScene() {
        // Positions in this list are the scene indices the cases expect: the sector claims 1, 4
        // and 3, while 0, 5, 8, 9 and spot 2 stay outside it.
        lights = {ArrayPoint(1, 0, 0, 5),  ArrayPoint(0, 1, 0, 5),  ArraySpot(0, 0, -3, 0, 0, 1, 10), ArraySpot(0, 0, 3, 0, 0, -1, 10),
                  ArrayPoint(0, -1, 0, 5), ArrayPoint(-1, 0, 0, 5), ArrayPoint(0, 0, 1, 5),           ArrayPoint(0, 0, -1, 5),
                  ArrayPoint(1, 1, 0, 5),  ArrayPoint(1, -1, 0, 5)};
        lights[6].SetViewportVisibleMask(2);
        lights[7].SetColor(Math::Vector(0, 0, 0));
        sector.pointCount = 2;
        sector.spotCount = 1;
        sector.sceneIndex = sceneIndex;
        sector.pointBound = pointBound;
        sector.spotBound = spotBound;
        // The manager now points to this sector, which itself points at arrays inside this object,
        // so a LitScene must stay where it is until its destructor detaches it.
        sector.AttachForRendering();
        // Addresses are taken only once the vector has its final size; growing it later could
        // leave them dangling.
        for (LightPointSpot& l : lights) pointers.push_back(&l);
    }
    ~LitScene() { sector.RenderDetach(); }
    std::vector<LightPointSpot> lights;
    std::vector<LightPointSpot*> pointers;
    const Math::Vector4 pointBound[2] = {{0, 1, 0, 5}, {0, -1, 0, 5}};
    const Math::Vector4 spotBound[2] = {{0, 0, 3, 10}, {0, 0, -1, kSpotCos30}};
    // One slot per listed light, points first and then spots; Build writes the matching scene
    // index into each.
    uint8_t sceneIndex[3] = {};
    Graphics::LightSectorData sector;
};

TEST_F(LightArraysTest, ARenderableIsLitBySectorLightsFirstThenPointsBeforeSpotsAndAtMostSeven) {
    LitScene scene;
    Build(scene.pointers);
    EXPECT_EQ(arrays.pointSecCount, 2);
    EXPECT_EQ(arrays.spotSecCount, 1);
    EXPECT_EQ(arrays.pointDynCount, 4); // lights 6 and 7 are not used here
    EXPECT_EQ(arrays.spotDynCount, 1);
    EXPECT_EQ(scene.sceneIndex[0], 1);
    EXPECT_EQ(scene.sceneIndex[1], 4);
    EXPECT_EQ(scene.sceneIndex[2], 3);
    EXPECT_EQ(arrays.lightSceneMasks[7], 1);
    EXPECT_EQ(arrays.lightPointSec[0].lightMask[2], 0); // padding
    EXPECT_EQ(arrays.lightPointSec[0].rad.data.z, 0.0f);

    const Math::Vector4 sphere{0, 0, 0, 0.5f};
    LightingState moving;
    moving.lightMask = 1;
    arrays.RefreshLightState(moving, sphere);
    // The order is sector points, sector spots, other points, other spots. Eight lights reach the
    // sphere, and the limit of seven drops the last.
    EXPECT_EQ(FoundLights(moving), (std::vector<int>{1, 4, 3, 0, 5, 8, 9})); // the eighth, spot 2, is cut

    LightingState placed; // static geometry: its sector's table, slots 1 then 0
    placed.lightMask = 1;
    placed.lightSectorIndices = scene.sceneIndex;
    // The slots are read a byte at a time from the low end: 0x01 gives sceneIndex[1] = 4, 0x00
    // gives sceneIndex[0] = 1, and the 0xFF bytes add nothing. Spot 3 is not named, which leaves
    // room for spot 2 as the seventh.
    placed.lightSector = 0xFFFF0001u;
    arrays.RefreshLightState(placed, sphere);
    EXPECT_EQ(FoundLights(placed), (std::vector<int>{4, 1, 0, 5, 8, 9, 2}));

    LightingState other;
    other.lightMask = 2;
    other.lightSectorIndices = scene.sceneIndex;
    other.lightSector = 0xFFFF0001u;
    arrays.RefreshLightState(other, sphere);
    EXPECT_EQ(other.pointSpotCount, 0);
}

TEST_F(LightArraysTest, HardwareLightsAreInTheCameraSpaceWithBytesForColours) {
    // The inverse camera turns a quarter about z and moves by (1, 2, 3).
    Math::Matrix43 cam;
    // Each row is rotation plus offset, so x' = 1 - y, y' = x + 2 and z' = z + 3. The point at (1,
    // 1, 1) lands on (0, 3, 4).
    cam.v[0] = {0, -1, 0, 1};
    cam.v[1] = {1, 0, 0, 2};
    cam.v[2] = {0, 0, 1, 3};
    LightPointSpot point = ArrayPoint(1, 1, 1, 2);
    point.SetColor(Math::Vector(4, 2, 0));
    LightPointSpot spot = ArraySpot(0, 0, 0, 1, 0, 0, 4);
    ASSERT_TRUE(Graphics::LightKitManager::Setup());
    // The pairing is offset by one: lookupColor[0] goes with lookupVec[1], and lookupColor[1] with
    // lookupVec[2].
    kits[1].lookupColor[0] = {1, 0, 0, 0};
    kits[1].lookupVec[1] = {1, 0, 0, 0};
    kits[1].lookupColor[1] = {6, 3, 3, 0};
    kits[1].lookupVec[2] = {0, 0, 1, 0};
    for (auto& k : kits) Graphics::LightKitManager::g_instance->AddLightKit(&k);
    // Refreshing numbers the listed kits from 0, and that number decides which block of hardware
    // lights is a kit's own.
    Graphics::LightKitManager::g_instance->RefreshLightKitList();

    GXLightObj hw[2 + 4 * 2] = {};
    LightPointSpot* lights[2] = {&point, &spot};
    arrays.Build(lights, 2, 1, cam, hw, Graphics::LightKitManager::g_instance);
    // Half of (4, 2, 0) is scaled down by its largest channel 2, which the attenuation restores.
    EXPECT_EQ(hw[0].color.r, 255);
    EXPECT_EQ(hw[0].color.g, 127);
    EXPECT_EQ(hw[0].color.b, 0);
    EXPECT_EQ(hw[0].color.a, 255);
    EXPECT_FLOAT_EQ(hw[0].pos[0], 0.0f);
    EXPECT_FLOAT_EQ(hw[0].pos[1], 3.0f);
    EXPECT_FLOAT_EQ(hw[0].pos[2], 4.0f);
    EXPECT_FLOAT_EQ(hw[0].a[0], 2.0f);
    // The expected factors are 1, -5 / reach and 14 / reach squared: with reach 2 that is -2.5 and
    // 3.5, and with the spot's reach 4 it is -1.25 and 0.875.
    EXPECT_FLOAT_EQ(hw[0].k[0], 1.0f);
    EXPECT_FLOAT_EQ(hw[0].k[1], -2.5f);
    EXPECT_FLOAT_EQ(hw[0].k[2], 3.5f);

    EXPECT_EQ(hw[1].color.r, 127);
    // A direction is turned but not moved: (1, 0, 0) becomes (0, 1, 0), without the camera's
    // offset.
    EXPECT_FLOAT_EQ(hw[1].dir[0], 0.0f);
    EXPECT_FLOAT_EQ(hw[1].dir[1], 1.0f);
    EXPECT_FLOAT_EQ(hw[1].k[1], -1.25f);
    EXPECT_FLOAT_EQ(hw[1].k[2], 14.0f / 16.0f);

    // Kit 1's block starts at 2 + 4; its directional lights are the block's last two, at infinity.
    const GXLightObj& red = hw[2 + 4 + 2];
    EXPECT_EQ(red.color.r, 127);
    EXPECT_EQ(red.color.g, 0);
    EXPECT_FLOAT_EQ(red.pos[1], 1e18f);
    EXPECT_FLOAT_EQ(red.a[0], 1.0f);
    EXPECT_FLOAT_EQ(red.k[1], 0.0f);
    const GXLightObj& bright = hw[2 + 4 + 3];
    EXPECT_EQ(bright.color.r, 255);
    EXPECT_EQ(bright.color.g, 127);
    EXPECT_FLOAT_EQ(bright.a[0], 3.0f);
    EXPECT_FLOAT_EQ(bright.pos[2], 1e18f);
}

TEST_F(LightArraysTest, LightsBeyondSixtyFourOfAKindOrOfTheSceneAreLeftOut) {
    struct Case {
        bool spots;
        int count;
        int placed;
        const char* report;
    };
    const Case cases[] = {
        {false, 66, 64, "Viewport lights: 2 scene lights are left unlit (at most 64 of each kind and 64 in a scene)\n"},
        {true, 65, 64, "Viewport lights: 1 scene lights are left unlit (at most 64 of each kind and 64 in a scene)\n"},
    };
    for (const Case& c : cases) {
        ClearCaptured();
        std::vector<LightPointSpot> lights;
        for (int i = 0; i < c.count; ++i) {
            const auto z = static_cast<float>(i);
            lights.push_back(c.spots ? ArraySpot(0, 0, z, 0, 0, 1, 1) : ArrayPoint(0, 0, z, 1));
        }
        std::vector<LightPointSpot*> pointers;
        for (LightPointSpot& l : lights) pointers.push_back(&l);
        Build(pointers);
        Build(pointers); // the same again: reported once
        EXPECT_EQ(c.spots ? arrays.spotDynCount : arrays.pointDynCount, c.placed);
        EXPECT_EQ(Captured(), c.report);
        LightingState far;
        far.lightMask = 1;
        // With reach 1 and a sphere radius of 0.1, a light must be within 1.1. Light 63 is 0.5
        // away, while light 62 is already 1.5 away.
        arrays.RefreshLightState(far, {0, 0, 63.5f, 0.1f}); // the 65th would be as near
        EXPECT_EQ(FoundLights(far), (std::vector<int>{63})) << c.count;
        Build({});
    }
}

} // namespace
