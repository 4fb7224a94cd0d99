#include "Source/Engine/Graphics/MaterialDepot.h"

#include "EffectTestSupport.h"
#include "Source/Engine/Graphics/GenericShader.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/Graphics/Scene.h"
#include "TestSupport.h"

#include <cstring>
#include <vector>

namespace Graphics {
namespace {

class MaterialDepotTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(MaterialDepot::Create());
        depot = MaterialDepot::g_instance;
    }
    void TearDown() override {
        MaterialDepot::Destroy();
        EngineTest::TearDown();
    }
    void Refresh() {
        Util::PoolArray<Scene*> none;
        depot->Refresh(none);
    }
    static RenderMode Mode(int layer, int sortOrder) {
        RenderMode m;
        m.spaceLayer = layer;
        m.sortOrder = sortOrder;
        return m;
    }
    static void Attach(Material& m, const Effect& fx, const RenderMode* mode) {
        m.effect = &fx;
        m.renderMode = mode;
        m.AttachForRendering();
    }
    static std::vector<uint16_t> Checkpoints(const MaterialDepot& d) { return {d.bucketCheckpoints, d.bucketCheckpoints + MaterialDepot::CP_Count}; }

    MaterialDepot* depot = nullptr;
    Shader shader;
    RenderMode opaque = Mode(SPACE_LAYER_OPAQUE, 0);
};

// One effect whose opaque variants draw a depth-first pass (reference 0) and a colour pass
// (reference 1); its alpha variants draw the colour pass only.
TEST_F(MaterialDepotTest, DepthFirstPassesComeFirstAndCheckpointsBracketStagesAndLayers) {
    EffectBuilder b;
    b.Ref(&shader, &opaque).Ref(&shader, &opaque);
    b.Tech("wii", 0, {{RENDER_STAGE_DEPTH_FIRST, {OnePass(0)}}, {RENDER_STAGE_COLOR, {OnePass(1)}}});
    Effect fx;
    b.Build(fx, Effect::kFlagDepthFirst);
    fx.AttachForRendering();
    Material m;
    Attach(m, fx, nullptr);
    Refresh();
    ASSERT_FALSE(depot->dirty);

    // Buckets: depth-first start, the depth-first passes, depth-first end, colour start, skydome
    // end, the opaque colour passes, decal start, decal end, the alpha passes (moved from the
    // opaque to the transparent layer), colour end.
    EXPECT_EQ(Checkpoints(*depot), (std::vector<uint16_t>{1, 3, 4, 5, 7, 8, 10}));
    ASSERT_NE(m.matLookup, nullptr);
    // Per feature set: two opaque passes, one alpha pass; the single level of detail serves both.
    ASSERT_EQ(m.matLookup->numPasses, 8 * 2 + 8);
    EXPECT_EQ(fx.depotPreprocessCount, 24);
    const EffectLodFeatureLookup& lookup = *fx.depotLodFeat;
    for (int s = 0; s < 8; ++s) {
        const EffectLodFeatureLookup::Entry& solid = lookup.data[0][s][0];
        const EffectLodFeatureLookup::Entry& alpha = lookup.data[0][s][1];
        EXPECT_EQ(solid.count, 2);
        EXPECT_EQ(solid.offset, 2 * s);
        EXPECT_EQ(solid.hasDepthFirst, 1);
        EXPECT_EQ(solid.requireDepthFirst, 1);
        EXPECT_EQ(alpha.count, 1);
        EXPECT_EQ(alpha.offset, 16 + s);
        EXPECT_EQ(alpha.hasDepthFirst, 0);
        EXPECT_EQ(alpha.requireDepthFirst, 1);
    }
    EXPECT_EQ(std::memcmp(lookup.data[1], lookup.data[0], sizeof lookup.data[0]), 0);

    const PassInfo* passes = m.matLookup->Passes();
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(passes[2 * s].bucket, 2);
        EXPECT_EQ(passes[2 * s].sortMethod, PassInfo::SORT_None);
        EXPECT_EQ(passes[2 * s].shaderRefKey, fx.shaderList[0].shaderRefKey);
        EXPECT_EQ(passes[2 * s + 1].bucket, 6);
        EXPECT_EQ(passes[2 * s + 1].shaderRefKey, fx.shaderList[1].shaderRefKey);
        EXPECT_EQ(passes[16 + s].bucket, 9);
        EXPECT_EQ(passes[16 + s].sortMethod, PassInfo::SORT_Transparent);
    }
    EXPECT_EQ(m.skipDepthFirst, 1) << "no colour pass in the occluder layer";

    // The markers of the decal layer's start and end and of the colour stage's end, at their buckets.
    Util::StackPoolArray<Space::RenderEntry> entries(3);
    depot->AddSpecialRefs(entries);
    ASSERT_EQ(entries.size, 3);
    const uint64_t buckets[] = {7, 8, 10};
    const uint32_t keys[] = {0xFC000600u, 0xFC000A00u, 0xFC000800u};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].bucketKey, buckets[i] << 48);
        EXPECT_EQ(entries[i].rend, nullptr);
        EXPECT_EQ(entries[i].renderRefKey, keys[i]);
    }
    // No room: refused with a report, nothing written past the end.
    depot->AddSpecialRefs(entries);
    EXPECT_EQ(entries.size, 3);
    EXPECT_NE(Captured(), "");
    fx.DetachFromRendering();
    m.DetachFromRendering();
}

TEST_F(MaterialDepotTest, AMaterialSortOrderMovesItsPassesByWholeBucketsInATransparentLayer) {
    RenderMode transparent = Mode(SPACE_LAYER_TRANSPARENT, 0);
    Shader other;
    EffectBuilder first, second;
    first.Ref(&shader, &transparent).Tech("wii", 0, {{RENDER_STAGE_COLOR, {OnePass(0)}}});
    second.Ref(&other, &transparent).Tech("wii", 0, {{RENDER_STAGE_COLOR, {OnePass(0)}}});
    Effect a, b;
    first.Build(a);
    second.Build(b);
    a.AttachForRendering();
    b.AttachForRendering();
    struct Case {
        int sortOrder; ///< of the material's render mode; none when kNone
        const Effect* effect;
        uint16_t bucket;
    };
    constexpr int kNone = 1000;
    // Colour-stage transparent buckets follow decal end (6): sort orders 0, 128 and 255.
    const Case cases[] = {{-128, &a, 7}, {128, &b, 7}, {0, &a, 8}, {kNone, &b, 8}, {127, &a, 9}};
    RenderMode modes[5];
    Material materials[5];
    for (int i = 0; i < 5; ++i) {
        modes[i] = Mode(SPACE_LAYER_TRANSPARENT, cases[i].sortOrder);
        Attach(materials[i], *cases[i].effect, cases[i].sortOrder == kNone ? nullptr : &modes[i]);
    }
    Refresh();
    EXPECT_EQ(Checkpoints(*depot), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 10}));
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(materials[i].matLookup->numPasses, 16) << i;
        for (int j = 0; j < 16; ++j) EXPECT_EQ(materials[i].matLookup->Passes()[j].bucket, cases[i].bucket) << i << " pass " << j;
    }
}

// Occluders of the depth-first stage share one bucket whatever draws them; opaque colour passes
// of different shaders do not.
TEST_F(MaterialDepotTest, DepthFirstOccludersShareABucketWhileColourPassesSplitByShader) {
    RenderMode occluder = Mode(SPACE_LAYER_OCCLUDE, 0);
    Shader depthX, colourX, depthY, colourY;
    EffectBuilder bx, by;
    bx.Ref(&depthX, &occluder).Ref(&colourX, &occluder);
    by.Ref(&depthY, &occluder).Ref(&colourY, &occluder);
    for (EffectBuilder* b : {&bx, &by}) b->Tech("wii", 0, {{RENDER_STAGE_DEPTH_FIRST, {OnePass(0)}}, {RENDER_STAGE_COLOR, {OnePass(1)}}});
    Effect x, y;
    bx.Build(x, Effect::kFlagDepthFirst);
    by.Build(y, Effect::kFlagDepthFirst);
    x.AttachForRendering();
    y.AttachForRendering();
    Material mx, my;
    Attach(mx, x, nullptr);
    Attach(my, y, nullptr);
    Refresh();

    EXPECT_EQ(Checkpoints(*depot), (std::vector<uint16_t>{1, 3, 4, 5, 8, 9, 11}));
    const PassInfo* px = mx.matLookup->Passes();
    const PassInfo* py = my.matLookup->Passes();
    EXPECT_EQ(px[0].bucket, 2);
    EXPECT_EQ(py[0].bucket, 2);
    EXPECT_EQ(px[0].sortMethod, PassInfo::SORT_Occluder);
    EXPECT_EQ(px[1].sortMethod, PassInfo::SORT_None) << "occluders order themselves only in the depth-first stage";
    EXPECT_NE(px[1].bucket, py[1].bucket);
    EXPECT_EQ(px[1].bucket + py[1].bucket, 6 + 7);
    EXPECT_EQ(px[16].bucket, 10);
    EXPECT_EQ(py[16].bucket, 10);
    EXPECT_EQ(mx.skipDepthFirst, 0);
}

TEST_F(MaterialDepotTest, TheChosenFeatureSupportsEveryRequestedFeatureThatAnyVariantOffers) {
    EffectBuilder b;
    b.Ref(&shader, &opaque).Ref(&shader, &opaque).Ref(&shader, &opaque);
    // Variant 0x1 draws one pass, variant 0x3 two; bit 0x4 is offered by neither.
    b.Tech("wii", 0, {{RENDER_STAGE_COLOR, {{FeaturePlan{0x1, {0}}, FeaturePlan{0x3, {1, 2}}}}}});
    Effect fx;
    b.Build(fx);
    fx.AttachForRendering();
    Refresh();
    const int counts[8] = {1, 1, 2, 2, 1, 1, 2, 2};
    for (int s = 0; s < 8; ++s) EXPECT_EQ(fx.depotLodFeat->data[0][s][0].count, counts[s]) << "feature set " << s;
}

TEST_F(MaterialDepotTest, ReferencesThatShareShaderStateShareAGroupAndEveryCheckpointGetsABucket) {
    GenericShader generic;
    generic.Create(5, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    const uint8_t index[] = {0};
    const uint16_t offset[] = {0};
    const unsigned char states[8] = {0, 3, 0, 1, 0, 0, 0, 1};
    RenderMode withStates;
    withStates.renderStates = states;
    withStates.renderStateCount = 1;
    EffectBuilder b1, b2, b3;
    b1.Ref(&generic, &generic.defaultRenderMode).Ref(&shader, &opaque);
    b2.Ref(&generic, &generic.defaultRenderMode);
    b3.Ref(&generic, &withStates);
    Effect e1, e2, e3;
    b1.Build(e1);
    b2.Build(e2);
    b3.Build(e3);
    for (Effect* fx : {&e1, &e2, &e3}) {
        fx->shaderList[0].exposures[Effect::PARAM_Material] = {index, offset, 1};
        fx->AttachForRendering();
    }
    Refresh();
    // The plain shader's type sorts first: group 1 of type 0. The generic references follow as type
    // 1; the two with the same layout and render mode form group 2, the one with a state change 3.
    EXPECT_EQ(e1.shaderList[1].shaderRefKey, 0x00000201u);
    EXPECT_EQ(e1.shaderList[0].shaderRefKey, 0x04000500u);
    EXPECT_EQ(e2.shaderList[0].shaderRefKey, 0x04000500u);
    EXPECT_EQ(e3.shaderList[0].shaderRefKey, 0x04000700u);
    // No materials: still every checkpoint, each its own bucket.
    EXPECT_EQ(Checkpoints(*depot), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(depot->dirty);
}

TEST_F(MaterialDepotTest, RefreshesOnlyAfterAChangeAndOnlyWithAnEffect) {
    Material m;
    Effect fx;
    EffectBuilder().Build(fx);
    Attach(m, fx, nullptr);
    Refresh();
    EXPECT_TRUE(depot->dirty) << "no effect yet";
    fx.AttachForRendering();
    fx.AttachForRendering(); // listed once
    Refresh();
    EXPECT_FALSE(depot->dirty);
    EXPECT_EQ(depot->effects.first, &fx);
    EXPECT_EQ(depot->effects.last, &fx);
    m.DetachFromRendering();
    EXPECT_TRUE(depot->dirty);
    EXPECT_EQ(depot->materials.first, nullptr);
}

TEST_F(MaterialDepotTest, ACustomSortOrdersTheRecordsAndNumbersTheBucketsItself) {
    EffectBuilder b;
    b.Ref(&shader, &opaque).Tech("wii", 0, {{RENDER_STAGE_COLOR, {OnePass(0)}}});
    Effect fx;
    b.Build(fx);
    fx.AttachForRendering();
    Material m;
    Attach(m, fx, nullptr);
    static int given;
    depot->customSortFunction = [](PreprocessEntry* records, int count) {
        given = count;
        for (int i = 0; i < count; ++i) records[i].bucketIndex = static_cast<uint16_t>(records[i].checkPoint >= 0 ? 100 + records[i].checkPoint : 42);
    };
    Refresh();
    EXPECT_EQ(given, 16 + 7);
    EXPECT_EQ(Checkpoints(*depot), (std::vector<uint16_t>{100, 101, 102, 103, 104, 105, 106}));
    for (int j = 0; j < 16; ++j) EXPECT_EQ(m.matLookup->Passes()[j].bucket, 42);
}

// The buffer holds 65,536 words: 2,048 techniques' feature lookups fill it exactly.
TEST_F(MaterialDepotTest, ContentBeyondTheBufferIsRefusedWithAReportAndDrawsNothing) {
    std::vector<Effect::Technique> techs(2048);
    Effect fx;
    fx.Create(nullptr, 0, {}, techs.data(), 2048, 0);
    fx.AttachForRendering();
    Refresh();
    EXPECT_EQ(depot->bufferUsage, 262144u);
    EXPECT_NE(fx.depotLodFeat, nullptr);
    EXPECT_EQ(Captured(), "");

    Material m;
    Attach(m, fx, nullptr); // its pass table's header no longer fits
    Refresh();
    EXPECT_NE(Captured().find("MaterialDepot: the material pass tables need 262148 bytes, 262144 are there"), std::string::npos) << Captured();
    EXPECT_EQ(fx.depotLodFeat, nullptr);
    EXPECT_EQ(m.matLookup, nullptr);
    EXPECT_EQ(Checkpoints(*depot), (std::vector<uint16_t>(7, 0)));
    EXPECT_FALSE(depot->dirty) << "reported once, not every frame";

    m.DetachFromRendering();
    Refresh();
    EXPECT_NE(fx.depotLodFeat, nullptr);
}

// Pass offsets and counts are bytes: an effect of more than 255 passes would wrap them.
TEST_F(MaterialDepotTest, AnEffectWhosePassListOutgrowsItsByteOffsetsDrawsNothing) {
    struct Case {
        int techniques;
        int passes;
    } cases[] = {{5, 240}, {6, 0}};
    for (const Case& c : cases) {
        EffectBuilder b;
        b.Ref(&shader, &opaque);
        // Per technique: 2 levels x 8 feature sets x (2 opaque + 1 alpha) passes = 48.
        for (int t = 0; t < c.techniques; ++t) {
            b.Tech("t", 1, {{RENDER_STAGE_DEPTH_FIRST, {OnePass(0), OnePass(0)}}, {RENDER_STAGE_COLOR, {OnePass(0), OnePass(0)}}});
        }
        Effect fx;
        b.Build(fx, Effect::kFlagDepthFirst);
        fx.AttachForRendering();
        Material m;
        Attach(m, fx, nullptr);
        ClearCaptured();
        Refresh();
        EXPECT_EQ(m.matLookup->numPasses, c.passes) << c.techniques;
        EXPECT_EQ(fx.depotLodFeat[c.techniques - 1].data[1][7][1].count, c.passes ? 1 : 0) << c.techniques;
        EXPECT_EQ(Captured().empty(), c.passes != 0) << Captured();
        m.DetachFromRendering();
        fx.DetachFromRendering();
    }
}

TEST_F(MaterialDepotTest, SceneReferencesPointAtTheirTechniqueAndPassesOrAtNothing) {
    RenderMode occluder = Mode(SPACE_LAYER_OCCLUDE, 0);
    EffectBuilder b;
    b.Ref(&shader, &occluder).Tech("a", 0, {{RENDER_STAGE_COLOR, {OnePass(0)}}}).Tech("b", 0, {{RENDER_STAGE_COLOR, {OnePass(0)}}});
    Effect fx;
    b.Build(fx);
    fx.AttachForRendering();
    Material m;
    Attach(m, fx, nullptr);
    Geometry geom;
    geom.effect = &fx;
    geom.material = &m;
    // The second technique; a technique the effect lacks (a standard technique it does not have,
    // -1 as a byte); a geometry whose material draws another effect.
    Effect stranger;
    Material strangerMaterial;
    strangerMaterial.effect = &stranger;
    Geometry mismatched;
    mismatched.effect = &fx;
    mismatched.material = &strangerMaterial;
    Renderable second, missing, mixed;
    second.geom = missing.geom = &geom;
    mixed.geom = &mismatched;
    second.activeTechIndex = 1;
    missing.activeTechIndex = static_cast<uint8_t>(fx.standardTechIndices[Effect::STD_TECH_Wii]);

    std::vector<unsigned char> block(static_cast<size_t>(Scene::GetCreateSize(1, 3, 0)));
    Scene scene;
    ASSERT_TRUE(scene.Create(block.data(), static_cast<int>(block.size()), 1, 3, 0));
    for (Renderable* r : {&second, &missing, &mixed}) scene.AddRenderable(r);
    Scene* scenes[] = {&scene};
    Util::PoolArray<Scene*> list;
    list.pool = scenes;
    list.size = list.poolSize = 1;
    depot->Refresh(list);

    EXPECT_EQ(second.sceneRef->lodFeat, fx.depotLodFeat + 1);
    EXPECT_EQ(second.sceneRef->passes, m.matLookup->Passes());
    EXPECT_EQ(m.skipDepthFirst, 0) << "a colour pass in the occluder layer";
    EXPECT_EQ(second.sceneRef->flags & RenderableSceneRef::kSkipDepthFirst, 0u);
    for (Renderable* r : {&missing, &mixed}) {
        EXPECT_EQ(r->sceneRef->lodFeat, nullptr);
        EXPECT_EQ(r->sceneRef->passes, nullptr);
    }
    scene.Destroy();
}

} // namespace
} // namespace Graphics
