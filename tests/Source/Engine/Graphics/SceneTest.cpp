/*
 * Checks the scene's pools of renderable references, views and lights, and what a reference holds:
 * flag word, bounding sphere, distance fade data and the link to its renderable. The fixture
 * creates a small scene in a fixed block of its own memory; tests build renderables with Make, add
 * them and read the result through sceneRef, which is null after a removal or a refused add.
 * Adding builds the reference from the renderable's state at that moment, and later setter calls
 * update it in place, so several tests change values on both sides of the add.
 */
#include "Source/Engine/Graphics/Scene.h"

#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/World/LightKitEntity.h"
#include "Source/Engine/World/LightKitSceneEntity.h"
#include "Source/Engine/World/ModelInstanceArticle.h"
#include "TestSupport.h"

#include <array>
#include <memory>
#include <vector>

namespace Graphics {
namespace {

// A geometry built anew each frame.
class DynamicGeometry : public Geometry {
public:
    bool IsDynamic() const override { return true; }
};

class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Sixteen bytes are one Vector4, the size of the blocks Make hands out; the colour
        // multiplier sits at their start, hence handle 0.
        effect.params[Effect::PARAM_Renderable].dataSize = 16;
        effect.colorMulHandle = 0;
        material.effect = &effect;
        // The cast gives both list entries the type Geometry*; with two different pointer types
        // the loop would not compile.
        for (Geometry* g : {&still, static_cast<Geometry*>(&moving)}) {
            g->material = &material;
            g->effect = &effect;
        }
        // Room for one view, five renderables and two lights, few enough for a test to overflow
        // each pool.
        ASSERT_TRUE(scene.Create(mem.data(), static_cast<int>(mem.size()), 1, kRefs, 2));
    }
    // The scene's light kit slots are fixture members: the destroy takes them out of the program's
    // light kit list before the fixture's memory goes back to the heap.
    void TearDown() override {
        scene.Destroy();
        EngineTest::TearDown();
    }
    // A 3-D renderable on the static or the dynamic geometry, its colour multiplier white.
    Renderable3D& Make(bool dynamic = false) {
        // Both vectors hold pointers, so the references returned here and the block addresses kept
        // by the renderables stay valid when a later call makes the vectors grow.
        rends.push_back(std::make_unique<Renderable3D>());
        blocks.push_back(std::make_unique<Math::Vector4>(1.0f, 1.0f, 1.0f, 1.0f));
        Renderable3D& r = *rends.back();
        r.Create(dynamic ? static_cast<Geometry*>(&moving) : &still, reinterpret_cast<Effect::ParamData*>(blocks.back().get()), nullptr);
        return r;
    }
    // The renderables of the scene's references, in pool order, each checked to know its place.
    std::vector<Renderable*> Order() {
        std::vector<Renderable*> out;
        for (int i = 0; i < scene.renderables.size; ++i) {
            Renderable* r = scene.renderables[i].rend;
            EXPECT_EQ(r->sceneRef, &scene.renderables[i]);
            out.push_back(r);
        }
        return out;
    }

    static constexpr int kRefs = 5;
    Effect effect;
    Material material;
    Geometry still;
    DynamicGeometry moving;
    std::vector<std::unique_ptr<Renderable3D>> rends;
    std::vector<std::unique_ptr<Math::Vector4>> blocks;
    alignas(16) std::array<unsigned char, 16384> mem{};
    // Members are destroyed in reverse order, so the scene goes before the memory block and the
    // renderables declared above it.
    Scene scene;
    // What a case adds to the scene lives until the scene is destroyed at tear-down.
    LightPointSpot lights[3];
    // Declared after the scene, this and the lights are destroyed before it; the scene.Destroy()
    // in TearDown runs while they still exist.
    Renderable plain;
    Math::Vector4 plainBlock{1.0f, 1.0f, 1.0f, 1.0f};
};

TEST_F(SceneTest, DynamicReferencesStayAtTheFrontThroughAddsAndRemovals) {
    Renderable3D &s1 = Make(), &s2 = Make(), &d1 = Make(true), &d2 = Make(true), &d3 = Make(true);
    for (Renderable* r : {&s1, &s2}) scene.AddRenderable(r);
    scene.AddRenderable(&d1); // the first static reference moves to the end
    EXPECT_EQ(Order(), (std::vector<Renderable*>{&d1, &s2, &s1}));
    // Adding d2 sends s2 to the end, giving d1 d2 s1 s2; adding d3 then sends s1 there, which is
    // why s2 ends up before s1.
    scene.AddRenderable(&d2);
    scene.AddRenderable(&d3);
    EXPECT_EQ(Order(), (std::vector<Renderable*>{&d1, &d2, &d3, &s2, &s1}));
    EXPECT_EQ(scene.dynamicCount, 3);

    // The last dynamic reference fills the hole, the last reference the vacated dynamic slot.
    scene.RemoveRenderable(&d2);
    EXPECT_EQ(Order(), (std::vector<Renderable*>{&d1, &d3, &s1, &s2}));
    EXPECT_EQ(scene.dynamicCount, 2);
    EXPECT_TRUE(d2.scene == nullptr && d2.sceneRef == nullptr);
    // Removing a static reference takes one move: s2, the last, fills the hole, and the dynamic
    // part is untouched.
    scene.RemoveRenderable(&s1);
    EXPECT_EQ(Order(), (std::vector<Renderable*>{&d1, &d3, &s2}));
    scene.RemoveRenderable(&s2); // the last one just shortens the pool
    // d3 fills slot 0. It was also the last reference of the pool, so nothing has to move into the
    // slot it leaves.
    scene.RemoveRenderable(&d1);
    EXPECT_EQ(Order(), (std::vector<Renderable*>{&d3}));
    EXPECT_EQ(scene.dynamicCount, 1);
}

TEST_F(SceneTest, FullPoolsRefuseWithAReportAndWriteNothingPastThem) {
    std::vector<Renderable3D*> in;
    for (int i = 0; i < kRefs; ++i) {
        // Odd turns are dynamic, so the pool fills by both ways of adding. The extra one below is
        // dynamic too, the kind whose add would first move a static reference.
        in.push_back(&Make(i % 2 == 1));
        scene.AddRenderable(in.back());
    }
    Renderable3D& extra = Make(true);
    scene.AddRenderable(&extra);
    EXPECT_EQ(scene.renderables.size, kRefs);
    EXPECT_TRUE(extra.scene == nullptr && extra.sceneRef == nullptr);
    // A refused add must not have moved anything: each listed renderable still reaches itself
    // through its reference.
    for (Renderable3D* r : in) EXPECT_EQ(r->sceneRef->rend, r);

    View a, b;
    scene.AddView(&a);
    scene.AddView(&b);
    EXPECT_EQ(scene.views.size, 1);
    for (LightPointSpot& l : lights) scene.AddLightPointSpot(&l);
    EXPECT_EQ(scene.lightsPointSpot.size, 2);
    EXPECT_EQ(lights[2].scene, nullptr);
    EXPECT_EQ(Captured(), "Scene: no room for another renderable (5); it is not added\n"
                          "Scene: no room for another view (1); it is not added\n"
                          "Scene: no room for another point or spot light (2); it is not added\n");
}

TEST_F(SceneTest, TheProjectedShadowViewGathersAtShadowLevelsZeroAndOneOnly) {
    ProjectShadowView::Bucket buckets[4] = {};
    ProjectShadowView shadows;
    shadows.Create(&scene, 256, buckets, 4);
    shadows.ready = true;
    scene.AddView(&shadows);
    const struct Case {
        int level, batches;
    } cases[] = {{0, 1}, {1, 1}, {2, 0}, {-1, 0}};
    // The shadow view is the scene's only view, so the batch size is 1 when it gathers and 0 when
    // the level keeps it from doing so.
    for (const Case& c : cases) {
        gperf_shadows = c.level;
        EXPECT_EQ(scene.GetMaxBatchSize(), c.batches) << c.level;
    }
    // The level is a global; without this, later tests would run at -1, the last case's value.
    gperf_shadows = 0;
}

TEST_F(SceneTest, ABlockTooSmallForThePoolsIsRefused) {
    Scene small;
    // Only the stated size is too small; the memory behind it is the fixture's full block.
    EXPECT_FALSE(small.Create(mem.data(), 64, 1, 2, 0));
    EXPECT_EQ(small.renderables.poolSize, 0);
    EXPECT_EQ(Captured(), "Scene: a block of 64 bytes cannot hold 1 views, 2 renderables and 0 lights\n");
}

TEST_F(SceneTest, AReferenceCarriesTheRenderablesMaskFilterAndFlags) {
    Renderable3D& r = Make();
    // Set before the add, because the skip bit is read from the material when the reference is
    // built.
    material.skipDepthFirst = 1;
    r.SetViewportVisibleMask(VISIBILITY_MASK_DEFAULT | VISIBILITY_MASK_SHADOW);
    r.SetViewAttrib(ViewAttrib{2});
    scene.AddRenderable(&r);
    // mask 5, filter 2 in bits 16..18, skip depth-first, depth sorts, initialised, lit, identity.
    EXPECT_EQ(r.sceneRef->flags, 0x00000005u | 0x00020000u | 0x00080000u | 0x00300000u | 0x01000000u | 0x02000000u | 0x40000000u);
    EXPECT_EQ(r.lightState.kit, &scene.kitArray[0]);

    // From here on the reference exists, so each setter has to write through to its flag word. The
    // new mask replaces the old 5 in the low 16 bits and is not merged with it, which would give
    // 7.
    r.SetViewportVisibleMask(VISIBILITY_MASK_UI);
    EXPECT_EQ(r.sceneRef->flags & 0xFFFFu, 2u);
    r.SetViewAttribSpaceFilter(4, 2);
    EXPECT_EQ(r.viewAttrib.spaceFilter, 4);
    EXPECT_EQ((r.sceneRef->flags >> 16) & 7u, 4u);
}

TEST_F(SceneTest, ASpaceFilterAboveSevenKeepsToItsThreeBits) {
    Renderable3D& r = Make(true);
    // Shifted up by 16 without masking, 0xFF would set bits 16 to 23 and spill over the
    // neighbouring flags. Cut to three bits it is 7, which gives 0x00070000.
    r.SetViewAttrib(ViewAttrib{0xFF}); // as an asset may hold it
    scene.AddRenderable(&r);
    // Bits 19..23 keep what they carry: no depth-first skip, both depth sorts, no light count.
    EXPECT_EQ(r.sceneRef->flags & 0x00FF0000u, 0x00370000u);
    // 0xF8 & 7 is 0, so the filter bits clear while the two depth sort bits, 0x00300000, stay.
    r.SetViewAttribSpaceFilter(0xF8, 0xFF);
    EXPECT_EQ(r.sceneRef->flags & 0x00FF0000u, 0x00300000u);
}

TEST_F(SceneTest, TheColourMultipliersAlphaMarksTheReferenceFaded) {
    Renderable3D& r = Make();
    // This alpha is read when the reference is built; the two changes after the add must update
    // the existing reference, once clearing the bit and once setting it again.
    r.SetColorMultiplier({1.0f, 1.0f, 1.0f, 0.5f});
    scene.AddRenderable(&r);
    EXPECT_TRUE(r.sceneRef->flags & 0x20000000u);
    r.SetColorMulAlpha(1.0f);
    EXPECT_FALSE(r.sceneRef->flags & 0x20000000u);
    r.SetColorMultiplier({0.2f, 0.2f, 0.2f, 0.25f});
    EXPECT_TRUE(r.sceneRef->flags & 0x20000000u);
    // The multiplier lives in the parameter block given to Create, so the setter's value shows up
    // there. r was made last, so its block is the last one.
    EXPECT_FLOAT_EQ(blocks.back()->data.w, 0.25f);
}

TEST_F(SceneTest, APlainRenderableIsNeverCulledNorLit) {
    plain.Create(&still, reinterpret_cast<Effect::ParamData*>(&plainBlock));
    scene.AddRenderable(&plain);
    const RenderableSceneRef& ref = *plain.sceneRef;
    // Just the default mask bit and the initialised bit; the depth sort, lit and identity bits of
    // a Renderable3D are missing.
    EXPECT_EQ(ref.flags, 0x01000001u);
    EXPECT_EQ(ref.boundSphere.data.w, 1e38f);
    // The fade is x * d² + y, with d the distance: 0 and 1 keep it opaque everywhere, and the two
    // limits of 1e38 are out of reach.
    EXPECT_EQ(ref.lodData.data.x, 0.0f);
    EXPECT_EQ(ref.lodData.data.y, 1.0f);
    EXPECT_EQ(ref.lodData.data.z, 1e38f);
    EXPECT_EQ(ref.lodData.data.w, 1e38f);
}

TEST_F(SceneTest, TheBoundFollowsTheTransformAndTheIdentityBitFollowsTheSharedIdentity) {
    still.boundSphere = {1.0f, 0.0f, 0.0f, 2.0f};
    Renderable3D& r = Make();
    scene.AddRenderable(&r);
    // Scale 2 and a shift of 10 along x: the centre's x goes from 1 to 1 * 2 + 10 = 12 and the
    // radius from 2 to 4.
    Renderable3DTransform t{{{{Math::Vector4(2, 0, 0, 10), Math::Vector4(0, 2, 0, 0), Math::Vector4(0, 0, 2, 0)}}}, {}};
    r.SetTransform(&t, true);
    EXPECT_FLOAT_EQ(t.recipScale.data.x, 0.5f);
    EXPECT_FLOAT_EQ(t.recipScale.data.w, 2.0f);
    EXPECT_FLOAT_EQ(r.sceneRef->boundSphere.data.x, 12.0f);
    EXPECT_FLOAT_EQ(r.sceneRef->boundSphere.data.w, 4.0f);
    EXPECT_FALSE(r.sceneRef->flags & 0x40000000u);

    r.SetCameraRelative(1);
    // A radius of 1e38 takes the place of the computed one, the same value that keeps a plain
    // renderable from being culled.
    EXPECT_EQ(r.sceneRef->boundSphere.data.w, 1e38f);
    r.SetCameraRelative(0);

    Renderable3DTransform copy = Renderable3DTransform::g_identity;
    // On a listed renderable the setter compares the pointer with g_identity, not the values, so
    // an equal copy clears the bit.
    r.SetTransform(&copy, false); // identity values, but not the shared identity
    EXPECT_FALSE(r.sceneRef->flags & 0x40000000u);
    r.SetTransform(&Renderable3DTransform::g_identity, false);
    EXPECT_TRUE(r.sceneRef->flags & 0x40000000u);
    scene.RemoveRenderable(&r);
    // Set while the renderable is in no scene, so the bit is decided by the add. The same copy
    // that cleared it above now sets it.
    r.SetTransform(&copy, false);
    scene.AddRenderable(&r); // rebuilding compares the matrix values
    EXPECT_TRUE(r.sceneRef->flags & 0x40000000u);
}

// One pair of distances and the expected fade data: slope and offset of the alpha over squared
// distance, then the squared vertex distance and the squared distance for culling.
struct LodCase {
    float off, vert;
    Math::Vector4 want;
};

TEST_F(SceneTest, LodDataFromTheOffAndVertexDistances) {
    // Squared start minus squared end of the shortest fade, from 0.1 to 4.1. It is negative, so
    // the slope 1 / fade41 makes alpha fall with distance.
    const float fade41 = 0.1f * 0.1f - 4.1f * 4.1f; // -16.8
    // The fade covers the last 4 units. For off distance 10 it runs from 6 to 10: 36 - 100 = -64,
    // so alpha is (100 - d²) / 64, and culling starts at 100 - 64 / 512 = 99.875. An off distance
    // of 0 means no fade and no culling.
    const LodCase cases[] = {
        {0.0f, 3.0f, {0.0f, 1.0f, 9.0f, 1e38f}},
        {10.0f, 5.0f, {-1.0f / 64.0f, 100.0f / 64.0f, 25.0f, 100.0f - 64.0f / 512.0f}},
        {4.1f, 1.0f, {1.0f / fade41, -16.81f / fade41, 1.0f, 16.81f + fade41 / 512.0f}},
        {2.0f, 1.0f, {1.0f / fade41, -16.81f / fade41, 1.0f, 16.81f + fade41 / 512.0f}},
    };
    Renderable3D& r = Make();
    scene.AddRenderable(&r);
    for (const LodCase& c : cases) {
        r.SetLOD(c.off, c.vert);
        const Math::Vector4& l = r.sceneRef->lodData;
        EXPECT_NEAR(l.data.x, c.want.data.x, 1e-5f) << c.off;
        EXPECT_NEAR(l.data.y, c.want.data.y, 1e-5f) << c.off;
        EXPECT_FLOAT_EQ(l.data.z, c.want.data.z) << c.off;
        EXPECT_FLOAT_EQ(l.data.w, c.want.data.w) << c.off;
    }
    // An off distance of 2 fades as 4.1 does: opaque at 0.1, gone at 4.1, culled just before.
    const Math::Vector4& l = r.lodData;
    EXPECT_NEAR(l.data.x * 0.01f + l.data.y, 1.0f, 1e-5f);
    EXPECT_NEAR(l.data.x * 16.81f + l.data.y, 0.0f, 1e-5f);
    EXPECT_LT(l.data.w, 16.81f);

    // Create takes its distances from the geometry, so no SetLOD call is needed, and the 2 is
    // raised to 4.1 here as well.
    still.offDist = 2.0f;
    still.vertLodDist = 1.0f;
    Renderable3D& made = Make();
    EXPECT_NEAR(made.lodData.data.y, -16.81f / fade41, 1e-5f);
}

TEST_F(SceneTest, ALitMaterialPicksTheKitSlotOfTheLowestLightMaskBit) {
    material.materialFlags = Material::kFlagLit;
    Renderable3D &a = Make(), &b = Make(), &c = Make();
    // 0xC has bits 2 and 3 set. The lowest, bit 2, selects slot 2 + 1 = 3, as slot 0 serves
    // renderables without a usable bit.
    a.SetLightMask(0x000C);
    World::ModelInstanceArticle instance;
    // The instance counts its renderables' references in scenes: 1 after the add, 0 again after
    // the removal.
    a.SetParentInstance(&instance);
    c.SetLightMask(0x0010); // beyond the four slots
    for (Renderable* r : {&a, &b, &c}) scene.AddRenderable(r);
    EXPECT_EQ(a.lightState.kit, &scene.kitArray[3]);
    EXPECT_EQ(b.lightState.kit, &scene.kitArray[0]);
    EXPECT_EQ(c.lightState.kit, &scene.kitArray[0]);
    EXPECT_EQ(instance.sceneRefCount, 1);
    scene.RemoveRenderable(&a);
    EXPECT_EQ(a.lightState.kit, nullptr);
    EXPECT_EQ(a.projectShadowCache, 0u);
    EXPECT_EQ(instance.sceneRefCount, 0);

    LightKitData own;
    b.SetLightKit(&own);
    // Removal drops the chosen kit, so the second add has to choose anew, and it prefers the
    // renderable's own kit to slot 0.
    scene.RemoveRenderable(&b);
    scene.AddRenderable(&b);
    EXPECT_EQ(b.lightState.kit, &own);
}

TEST_F(SceneTest, LightKitScenesNestAndTheLastUnapplyRestoresTheInitialKit) {
    EXPECT_FLOAT_EQ(scene.kitArray[4].specColor.data.x, 0.45f);
    EXPECT_FLOAT_EQ(scene.kitArray[4].specDir.data.z, -0.880451f);
    World::LightKitEntity red, blue;
    red.lightKit.data.specColor = {1.0f, 0.0f, 0.0f, 1.0f};
    blue.lightKit.data.specColor = {0.0f, 0.0f, 1.0f, 1.0f};
    World::LightKitSceneEntity first, second;
    // The index in lightKits is the slot the kit goes to; slots without an entity keep what they
    // hold.
    first.lightKits[1] = &red;
    second.lightKits[1] = &blue;
    second.lightKits[2] = &blue;
    scene.ApplyLightKitScene(&first);
    scene.ApplyLightKitScene(&second);
    // One scene is still applied, so nothing is put back: slot 1 keeps the second scene's blue and
    // does not return to the first scene's red.
    scene.UnapplyLightKitScene();
    EXPECT_EQ(scene.kitArray[1].specColor.data.z, 1.0f);
    EXPECT_EQ(scene.kitArray[2].specColor.data.z, 1.0f);
    EXPECT_FLOAT_EQ(scene.kitArray[0].specColor.data.x, 0.45f);
    scene.UnapplyLightKitScene();
    for (const LightKitData& slot : scene.kitArray) EXPECT_FLOAT_EQ(slot.specColor.data.x, 0.45f);
}

TEST_F(SceneTest, ProjectedShadowBitsFollowTheEffectsShadowShaders) {
    struct Case {
        uint8_t cast, receive;
        uint16_t materialFlags;
        uint32_t want;
    } const cases[] = {
        {0xFF, 0xFF, 0x2, 0x00}, {3, 0xFF, 0x2, 0x07}, {3, 4, 0x2, 0x17}, {0xFF, 4, 0x2, 0x10}, {3, 4, 0x0, 0x07},
    };
    // A shader index of 0xFF gives no bits. Any other cast index gives 0x07; a receive index adds
    // 0x10, but only if the material has flag 0x2.
    for (const Case& c : cases) {
        effect.standardTechShaders[1] = c.cast;
        effect.standardTechShaders[2] = c.receive;
        material.materialFlags = c.materialFlags;
        // The bits are worked out in Create, so each case needs a new renderable made after the
        // effect and material were changed.
        EXPECT_EQ(Make().projectShadowFlags, c.want) << int(c.cast) << " " << int(c.receive);
    }
}

TEST_F(SceneTest, LightsLeaveByTheLastTakingTheirPlaceAndArraysNegateTheSpotDirection) {
    LightPointSpot &a = lights[0], &b = lights[1];
    // Only the direction is negated in the array: y 1 becomes -1 and z -1 becomes 1, while w keeps
    // its 30.
    a.data.spotDirection = {0.0f, 1.0f, -1.0f, 30.0f};
    b.data.posInvRadius = {1.0f, 2.0f, 3.0f, 0.5f};
    scene.AddLightPointSpot(&a);
    scene.AddLightPointSpot(&b);
    EXPECT_EQ(a.scene, &scene);
    // Copies the lights' data into pointSpotData in list order, so index 0 is a and index 1 is b.
    scene.UpdateLightArrays();
    EXPECT_EQ(scene.pointSpotData[0].spotDirection.data.y, -1.0f);
    EXPECT_EQ(scene.pointSpotData[0].spotDirection.data.z, 1.0f);
    EXPECT_EQ(scene.pointSpotData[0].spotDirection.data.w, 30.0f);
    EXPECT_EQ(scene.pointSpotData[1].posInvRadius.data.w, 0.5f);
    scene.RemoveLightPointSpot(&a);
    EXPECT_EQ(a.scene, nullptr);
    ASSERT_EQ(scene.lightsPointSpot.size, 1);
    EXPECT_EQ(scene.lightsPointSpot[0], &b);
}

} // namespace
} // namespace Graphics
