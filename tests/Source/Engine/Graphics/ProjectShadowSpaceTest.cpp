/*
 * Gathers projected shadow casters from hand-made renderables and checks which of them become
 * render entries, in which bucket and with what side effects. The fixture gives the view twelve
 * buckets (three channels of four tiles), an effect with a shadow casting shader and a camera
 * listed as caster viewport. A test adds casters at chosen distances, changes flags, planes or
 * fade data, then calls Gather, which plays the part of one frame. Caches, blobs and the
 * renderables' own fields outlive a Gather, so a second call in the same test works on what the
 * first left.
 */
#include "Source/Engine/Graphics/ProjectShadowView.h"

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Scene.h"
#include "TestSupport.h"

#include <string>

namespace {

using Graphics::ProjectShadowView;
using Graphics::Renderable3D;
using Graphics::RenderableSceneRef;
using Graphics::ShadowSimpleCache;
using Entry = Graphics::Space::RenderEntry;

// Size of the fixture's arrays. AddCaster does not check it, so a test can add at most 16 casters
// before it sets count back to 0.
constexpr int kMax = 16;
// Seen by the default and the shadow viewports, depth-sorted as every 3D renderable is.
constexpr uint32_t kCasterRefFlags = 0x5 | 0x100000;
// The low byte is not zero, which lets the first test tell the full key in renderRefKey from the
// sort key, whose upper half holds it with that byte cleared.
constexpr uint32_t kShadowCastKey = 0x00ABCD01;

class ProjectShadowSpaceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Graphics::Effect::ShaderRef& cast = shaderRefs[1];
        cast.shaderRefKey = kShadowCastKey;
        effect.shaderList = shaderRefs;
        effect.shaderListSize = 2;
        effect.standardTechShaders[Graphics::Effect::STD_TECH_ShadowCast] = 1;
        geometry.effect = &effect;
        for (int c = 0; c < 3; ++c) ProjectShadowView::TileBuckets(buckets + 4 * c, 2, 256, c);
        view.Create(&scene, 256, buckets, 12);
        // A camera at the origin whose view volume holds everything.
        for (Math::Vector4& plane : camera.frust.planes) plane = Math::Vector4(0.0f, 0.0f, 0.0f, -1.0f);
        camera.cameraMat = Math::_matIdentity;
        view.AddCasterViewport(&camera);
    }
    // A caster group of one renderable, its sphere (radius 1) at distance d along x.
    void AddCaster(float d, uint32_t shadowFlags = 0x7) {
        // Once count is set back to 0 the slot is used again: the scene reference is built anew,
        // but renderable fields not written here, such as projectShadowCast and shadowCastDepth,
        // keep their last values.
        Renderable3D& r = rends[count];
        r.geom = &geometry;
        r.projectShadowFlags = shadowFlags;
        r.worldBound = {Math::Vector(d - 1.0f, 0.0f, -1.0f), Math::Vector(d + 1.0f, 2.0f, 1.0f)};
        refs[count] = {};
        refs[count].flags = kCasterRefFlags;
        refs[count].rend = &r;
        // The centre (d, 1, 0) lies sqrt(d * d + 1) from the camera at the origin, so casters
        // added with rising positive d stand in order of distance.
        refs[count].boundSphere = Math::Vector4(d, 1.0f, 0.0f, 1.0f);
        refs[count].lodData = Math::Vector4(0.0f, 1.0f, 1e38f, 1e38f);
        ++count;
    }
    // Hands the space empty pools over the fixture's arrays and returns how many entries it wrote.
    // A count of 0 is allowed, and the default mask has no bit clear.
    int Gather(uint32_t keepMask = 0xFFFFFFFF) {
        entries.size = 0;
        dynamics.size = 0;
        entries.pool = entryPool;
        entries.poolSize = kMax;
        dynamics.pool = dynamicPool;
        dynamics.poolSize = kMax;
        view.mySpace.GetBatches(&view.myViewport, entries, dynamics, refs, count, 1, keepMask);
        return entries.size;
    }

    Graphics::Scene scene;
    Graphics::Effect::ShaderRef shaderRefs[2];
    Graphics::Effect effect;
    Graphics::Geometry geometry;
    ProjectShadowView::Bucket buckets[12] = {};
    ProjectShadowView view;
    Graphics::Viewport camera;
    Renderable3D rends[kMax];
    RenderableSceneRef refs[kMax] = {};
    int count = 0;
    Entry entryPool[kMax];
    Graphics::Renderable* dynamicPool[kMax];
    Util::PoolArray<Entry> entries;
    Util::PoolArray<Graphics::Renderable*> dynamics;
};

TEST_F(ProjectShadowSpaceTest, EachCasterOfAPlacedBucketGetsAnEntryOfItsShadowCastingShader) {
    AddCaster(3.0f);
    ASSERT_EQ(Gather(), 1);
    EXPECT_EQ(entryPool[0].rend, &rends[0]);
    EXPECT_EQ(entryPool[0].renderRefKey, kShadowCastKey);
    EXPECT_EQ(entryPool[0].bucketKey >> 32, uint64_t{0x00ABCD00});
    EXPECT_EQ(entryPool[0].alphaFade, 1.0f);
    EXPECT_EQ(rends[0].projectShadowCast, &buckets[0]);
    EXPECT_EQ(buckets[0].cacheIndex, 0u);
    EXPECT_EQ(rends[0].projectShadowCache, 0u);
    EXPECT_EQ(view.castersDrawn, 1);
}

TEST_F(ProjectShadowSpaceTest, OfFourteenGroupsOnlyTheTwelveNearestCastAndLostCachesRaiseTheirBlobs) {
    ShadowSimpleCache blobs[kMax] = {};
    Graphics::Renderable3DLink castOn[kMax];
    for (int i = 0; i < 15; ++i) {
        // Distances run from 2 to 16. The last caster carries 0x800 and takes no bucket, so
        // fourteen compete for twelve, and indices 12 and 13, at 14 and 15, are the farthest.
        AddCaster(static_cast<float>(i + 2), 0x7 | (i < 14 ? 0x1000 : 0x800));
        blobs[i].frameListNext = ShadowSimpleCache::OffFrameList();
        blobs[i].castOnPtr = &castOn[i];
        rends[i].simpleShadowCachePtr = &blobs[i];
    }
    // A blob caster whose claim on the frame's two line casts the others must outbid.
    ShadowSimpleCache& rival = blobs[14];
    rival.collPriority = 20;
    EXPECT_EQ(Gather(), 12);
    for (int i = 0; i < 12; ++i) EXPECT_NE(rends[i].projectShadowCast, nullptr) << i;
    for (int i : {12, 13}) EXPECT_EQ(rends[i].projectShadowCast, nullptr) << i;
    // A first frame: the two left out held no cache, so their blobs do not outbid the rival (26).
    EXPECT_EQ(rival.collPriority, 0u);

    // The two come nearest: the two farthest of the others lose caches that were theirs, and their
    // blobs (25 extra, 6 for having moved) outbid the rival (20, 2 for standing still).
    refs[12].boundSphere.data.x = -0.5f;
    refs[13].boundSphere.data.x = -0.25f;
    rival.collPriority = 20;
    // Blobs 10 and 11 bid 25 + 6 = 31 each and take both line casts; the rival's 20 + 2 = 22 loses
    // and so stays in place instead of going back to 0.
    EXPECT_EQ(Gather(), 12);
    for (int i : {10, 11}) EXPECT_EQ(rends[i].projectShadowCast, nullptr) << i;
    EXPECT_EQ(rival.collPriority, 22u);
}

TEST_F(ProjectShadowSpaceTest, CastersOfBucketsBeyondTheTwelfthAreNotDrawn) {
    ProjectShadowView::Bucket more[14] = {};
    for (int c = 0; c < 3; ++c) ProjectShadowView::TileBuckets(more + 4 * c, 2, 256, c);
    ProjectShadowView::TileBuckets(more + 12, 1, 256, 0);
    ProjectShadowView::TileBuckets(more + 13, 1, 256, 1);
    // The fixture's view is created again over the longer list. There is now a bucket for each of
    // the fourteen casters, so the limit of twelve is the view's own and not a lack of buckets.
    view.Create(&scene, 256, more, 14);
    view.AddCasterViewport(&camera);
    for (int i = 0; i < 14; ++i) AddCaster(static_cast<float>(i + 2));
    EXPECT_EQ(Gather(), 12);
    EXPECT_EQ(view.castersDrawn, 12);
    for (int i : {12, 13}) EXPECT_EQ(rends[i].projectShadowCast, nullptr) << i;
}

TEST_F(ProjectShadowSpaceTest, ALargeCasterComesFirstWhateverItsDistance) {
    for (int i = 0; i < 13; ++i) AddCaster(static_cast<float>(i + 2));
    // The farthest of thirteen, at d = 14, is made large and takes bucket 0; the farthest without
    // the flag, at d = 13, is then the one left out.
    rends[12].projectShadowFlags |= 0x80;
    EXPECT_EQ(Gather(), 12);
    EXPECT_EQ(rends[12].projectShadowCast, &buckets[0]);
    EXPECT_EQ(rends[11].projectShadowCast, nullptr);
}

TEST_F(ProjectShadowSpaceTest, WhatNoRenderingCasterViewportSeesFullyFadedInCastsNothing) {
    const struct Case {
        const char* what;
        bool rendering;
        bool lod;
        uint32_t refFlags;
    } cases[] = {
        {"viewport off", false, false, kCasterRefFlags},
        {"faded", true, true, kCasterRefFlags},
        {"not a shadow caster", true, false, 0x1 | 0x100000},
        {"not depth sorted", true, false, 0x5},
    };
    for (const Case& c : cases) {
        count = 0;
        AddCaster(3.0f);
        refs[0].flags = c.refFlags;
        refs[0].lodData = Math::Vector4(-0.01f, 1.0f, 1e38f, 1e38f); // fade below 1 away from the camera
        camera.rendering = c.rendering;
        // Only the faded case turns on the camera's level of detail; in the others the fade in
        // lodData is not what keeps the caster out.
        camera.isLodEnabled = c.lod;
        EXPECT_EQ(Gather(), 0) << c.what;
    }
}

TEST_F(ProjectShadowSpaceTest, ACasterOutsideEveryViewVolumeCastsNothingButItsColumnBelowCounts) {
    // Only what lies below y = -4 is inside: the column of a sphere at y 1, radius 1, cast depth 10
    // reaches down to y -10.
    camera.frust.planes[0] = Math::Vector4(0.0f, -1.0f, 0.0f, 4.0f);
    AddCaster(3.0f);
    EXPECT_EQ(Gather(), 1);
    // A point is inside a plane when its dot product with the normal exceeds w. At cast depth 1
    // the column ends at y = 0 - 1 = -1, whose product is 1 and not above 4, so no part of it is
    // inside.
    rends[0].shadowCastDepth = 1.0f;
    EXPECT_EQ(Gather(), 0);
}

TEST_F(ProjectShadowSpaceTest, ACasterWithoutAShadowCastingShaderIsSkippedWithAMessage) {
    AddCaster(3.0f);
    effect.standardTechShaders[Graphics::Effect::STD_TECH_ShadowCast] = Graphics::Effect::kNoShader;
    EXPECT_EQ(Gather(), 0);
    EXPECT_EQ(rends[0].projectShadowCast, nullptr);
    EXPECT_NE(Captured().find("no shadow_cast shader"), std::string::npos);
}

TEST_F(ProjectShadowSpaceTest, BlobCastersAndTheFrameMaskLeaveTheFlagsAsTheSceneAsks) {
    AddCaster(3.0f, 0x7 | 0x800);
    AddCaster(4.0f);
    refs[0].flags |= 0x10000000;
    refs[1].flags |= 0x08000000; // dynamic geometry: built for this frame
    // The mask clears bits 0x10000000 and 0x04000000. The blob caster loses its 0x10000000
    // although it yields no entry, so the mask also reaches references that cast no projected
    // shadow.
    EXPECT_EQ(Gather(0xEBFFFFFF), 1);
    EXPECT_EQ(entryPool[0].rend, &rends[1]);
    EXPECT_EQ(refs[0].flags & 0x10000000, 0u);
    ASSERT_EQ(dynamics.size, 1);
    EXPECT_EQ(dynamicPool[0], &rends[1]);
    EXPECT_EQ(refs[1].flags & 0x10000000, 0u); // queued, then cleared by the frame's last batch
}

TEST_F(ProjectShadowSpaceTest, AnEmptySceneDrawsNothingOfAnEarlierFrame) {
    AddCaster(3.0f);
    Gather();
    view.mySimpleShadows.nextDrawIdx = 3;
    count = 0;
    // With no references to go through, the call must still reset the caches and the blob draw
    // index, or the earlier frame's shadows would stay in use.
    EXPECT_EQ(Gather(), 0);
    EXPECT_EQ(view.mySimpleShadows.nextDrawIdx, 0);
    for (const Graphics::ShadowCache& c : view.caches) EXPECT_EQ(c.inUse, 0);
}

} // namespace
