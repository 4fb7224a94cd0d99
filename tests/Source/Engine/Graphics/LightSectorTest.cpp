/*
 * Checks how scene lights are matched to the lights a sector lists. An attached sector offers
 * bounds for points and spots; ClearIndices resets its slots to 0xFF, then SectorLightPoint or
 * SectorLightSpot compares a light with those bounds and writes its scene index into the matching
 * slot. The manager is global and keeps pointers to at most 16 sectors, so a sector must be
 * detached before it dies.
 */
#include "Source/Engine/Graphics/LightSector.h"

#include "Source/Engine/Graphics/LightPointSpot.h"
#include "TestSupport.h"

namespace {

using Graphics::g_lightSectorManager;
using Graphics::LightPointSpot;
using Graphics::LightSectorData;

LightPointSpot SectorPointAt(float x, float y, float z, float reach) {
    LightPointSpot l;
    l.SetContents({{{1, 1, 1, 0}, {x, y, z, 1.0f / reach}, {0, 0, 1, 1}, {reach, 0, 0, 1}}});
    return l;
}

LightPointSpot SectorSpotAt(float x, float reach, float dz, float cosA) {
    LightPointSpot l;
    l.SetContents({{{1, 1, 1, 0}, {x, 0, 0, 1.0f / reach}, {0, 0, dz, 30}, {reach, cosA, 0.5f, 0}}});
    return l;
}

// A sector that leaves the manager's list when it goes, so no case's sector outlives its body there.
struct Sector : LightSectorData {
    ~Sector() { RenderDetach(); }
};

class LightSectorTest : public EngineTest {};

TEST_F(LightSectorTest, ALightMatchesWhenEveryComparedComponentIsWithinTolerance) {
    const Math::Vector4 points[1] = {{1.0f, 2.0f, 3.0f, 5.0f}};
    // A spot is described by two vectors, position with reach and direction with cosine, and its
    // slot follows those of the points: index[1] here.
    const Math::Vector4 spots[2] = {{7.0f, 0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f, 0.5f}};
    uint8_t index[2];
    Sector sector;
    sector.pointCount = 1;
    sector.spotCount = 1;
    sector.sceneIndex = index;
    sector.pointBound = points;
    sector.spotBound = spots;
    sector.AttachForRendering();

    struct PointCase {
        LightPointSpot light;
        bool matches;
    };
    // An error of 0.000008 still matches and one of 0.00003 does not, so the tolerance lies
    // between them. One component outside it is enough to refuse the light.
    const PointCase pointCases[] = {
        {SectorPointAt(1.0f, 2.0f, 3.0f, 5.0f), true},
        {SectorPointAt(1.000008f, 2.0f, 3.0f, 5.0f), true},
        {SectorPointAt(1.0f, 2.00003f, 3.0f, 5.0f), false},
        {SectorPointAt(1.0f, 2.0f, 2.9999f, 5.0f), false},
        {SectorPointAt(1.0f, 2.0f, 3.0f, 5.0001f), false},
    };
    for (const PointCase& c : pointCases) {
        // Without this, an index left by the previous case would still be there and hide a miss.
        g_lightSectorManager.ClearIndices();
        EXPECT_EQ(g_lightSectorManager.SectorLightPoint(&c.light, 3), c.matches);
        EXPECT_EQ(index[0], c.matches ? 3 : 0xFF);
        EXPECT_EQ(index[1], 0xFF);
    }
    struct SpotCase {
        LightPointSpot light;
        bool matches;
    };
    const SpotCase spotCases[] = {
        {SectorSpotAt(7.0f, 4.0f, 1.0f, 0.5f), true},
        {SectorSpotAt(7.0f, 4.0f, 0.999995f, 0.500005f), true},
        {SectorSpotAt(7.0f, 4.0f, 0.9999f, 0.5f), false},
        {SectorSpotAt(7.0f, 4.0f, 1.0f, 0.5001f), false},
        {SectorSpotAt(7.001f, 4.0f, 1.0f, 0.5f), false},
    };
    for (const SpotCase& c : spotCases) {
        g_lightSectorManager.ClearIndices();
        EXPECT_EQ(g_lightSectorManager.SectorLightSpot(&c.light, 9), c.matches);
        EXPECT_EQ(index[0], 0xFF);
        EXPECT_EQ(index[1], c.matches ? 9 : 0xFF);
    }
}

TEST_F(LightSectorTest, EverySectorListingALightGetsItButEachOnlyOnce) {
    const Math::Vector4 twice[2] = {{0, 0, 0, 1}, {0, 0, 0, 1}};
    const Math::Vector4 once[2] = {{5, 5, 5, 1}, {0, 0, 0, 1}};
    // Not initialised here: ClearIndices gives them their first values.
    uint8_t a[2], b[2];
    // Declared after the arrays they point to, so they detach while those still exist.
    Sector first, second;
    first.pointCount = second.pointCount = 2;
    first.sceneIndex = a;
    first.pointBound = twice;
    second.sceneIndex = b;
    second.pointBound = once;
    first.AttachForRendering();
    second.AttachForRendering();
    g_lightSectorManager.ClearIndices();
    const LightPointSpot light = SectorPointAt(0, 0, 0, 1);
    EXPECT_TRUE(g_lightSectorManager.SectorLightPoint(&light, 4));
    EXPECT_EQ(a[0], 4);
    // Within a sector the first match takes the light and its twin stays empty, but the search
    // goes on to the next sector, so b[1] is filled as well.
    EXPECT_EQ(a[1], 0xFF);
    EXPECT_EQ(b[0], 0xFF);
    EXPECT_EQ(b[1], 4);
}

TEST_F(LightSectorTest, DetachingFromTheMiddleMovesTheLastIntoItsPlace) {
    Sector s[4];
    for (Sector& d : s) d.AttachForRendering();
    s[1].RenderDetach();
    ASSERT_EQ(g_lightSectorManager.dataCount, 3);
    // Removal does not keep the order: {0, 1, 2, 3} becomes {0, 3, 2}, so a sector's position in
    // the list can change while it is attached.
    EXPECT_EQ(g_lightSectorManager.dataList[1], &s[3]);
    s[1].RenderDetach(); // not attached: nothing
    EXPECT_EQ(g_lightSectorManager.dataCount, 3);
    EXPECT_EQ(g_lightSectorManager.dataList[2], &s[2]);
}

TEST_F(LightSectorTest, TheSeventeenthSectorIsRefused) {
    Sector s[17];
    for (int i = 0; i < 16; ++i) s[i].AttachForRendering();
    s[16].AttachForRendering();
    EXPECT_EQ(g_lightSectorManager.dataCount, 16);
    // A refused sector stays marked as not attached, and detaching it later must not remove one of
    // the sixteen.
    EXPECT_FALSE(s[16].renderAttached);
    EXPECT_EQ(Captured(), "LightSectorManager: already 16 light sectors; another is not lit by its lights\n");
    s[16].RenderDetach(); // never attached: the others stay
    EXPECT_EQ(g_lightSectorManager.dataCount, 16);
}

} // namespace
