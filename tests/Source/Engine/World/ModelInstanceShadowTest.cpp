// A model instance's shadow kind at creation: its blob-shadow cache from the prototype's shadow
// settings, and the visibility and flags that make its renderables cast.
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/ShadowSimpleCache.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "Source/Engine/World/xOGModel.h"
#include "RenderChainSupport.h"

namespace {

using World::ModelInstanceArticle;

// Gives the tests a primary scene and a one-renderable geometry to make instances from. The scene
// pointer and the shadow settings are static and outlive a test, so SetUp resets them and TearDown
// clears the scene pointer.
class ModelInstanceShadowTest : public RenderChainTest {
protected:
    void SetUp() override {
        RenderChainTest::SetUp();
        // GetCreateSize and Create must be given the same arguments, since the buffer is sized for
        // exactly that scene.
        sceneMem.resize(static_cast<size_t>(Graphics::Scene::GetCreateSize(1, 16, 0)));
        ASSERT_TRUE(scene.Create(sceneMem.data(), static_cast<int>(sceneMem.size()), 1, 16, 0));
        World::WorldPrivate::primaryScene = &scene;
        // A test below sets this id; without the reset its fallback texture would carry over to
        // whichever test runs next.
        World::xOGModel::simpleShadowID = 0;
        World::xOGModel::findUIDByName = nullptr;
        World::xOGModel::WiiFastHeapInit(0, 0, 0);
        ASSERT_TRUE(Put(0x200, "Texture", std::vector<unsigned char>(16, 0)));
        ASSERT_TRUE(Put(0x201, "Texture", std::vector<unsigned char>(16, 0)));
        geometry = GeometryChain(0x100);
    }
    void TearDown() override {
        World::WorldPrivate::primaryScene = nullptr;
        // The scene's light kit slots are fixture members: out of the program's light kit list
        // before the fixture's memory goes back to the heap.
        scene.Destroy();
        RenderChainTest::TearDown();
    }
    // A prototype of one renderable with the blob settings at their record offsets: texture,
    // length and width, the calculated length and width (1.5, 0.75), the offsets (0.25, -0.5).
    uint64_t Prototype(uint64_t uid, uint64_t texture, float length, float width) {
        std::vector<unsigned char> r = Model({.shadowColor = 0x40608080, .geometries = {geometry}, .rendCount = 1, .transformCount = 1});
        // These fields are written over the finished record, big-endian like the rest of it: the
        // texture id in bytes 56 to 63 and the six floats in bytes 64 to 87.
        Shared::StoreBE<uint64_t>(r.data() + 56, texture);
        const float floats[] = {length, width, 1.5f, 0.75f, 0.25f, -0.5f};
        for (int i = 0; i < 6; ++i) Shared::StoreBE<float>(r.data() + 64 + 4 * i, floats[i]);
        EXPECT_TRUE(Put(uid, "Model", r));
        return uid;
    }
    // The kind passed to Create is eDontCastShadow each time, so any shadow a test sees comes from
    // the asset's `shadowType`.
    World::xOGModel* Make(uint64_t prototype, uint16_t shadowType) {
        World::ModelInstanceAsset a{};
        a.modelPrototypeID = prototype;
        a.shadowType = shadowType;
        return World::xOGModel::Create(a, ModelInstanceArticle::eDontCastShadow, Mgr().FindHandle(prototype));
    }
    static Graphics::Renderable3D& Rend(World::xOGModel& m) { return m.mModelArt.model.GetRenderable(0); }
    static Graphics::ShadowSimpleCache* CacheOf(World::xOGModel& m) {
        return static_cast<Graphics::ShadowSimpleCache*>(m.mModelArt.simpleShadowCachePtr);
    }

    // Declared before the scene so that it is destroyed after it. It must not be resized once the
    // scene has been created in it.
    std::vector<unsigned char> sceneMem;
    Graphics::Scene scene;
    uint64_t geometry = 0;
};

TEST_F(ModelInstanceShadowTest, EachKindSetsItsVisibilityFlagAndBlob) {
    struct Case {
        uint16_t shadowType;
        ModelInstanceArticle::eShadow kind;
        bool blob;
        uint16_t mask;
        uint32_t flag;
    };
    // A caster gains bit 0x4 in its visibility mask, so 1 becomes 5. The two blob kinds also set
    // one project-shadow flag each, 0x800 or 0x1000.
    const Case cases[] = {
        {0, ModelInstanceArticle::eDontCastShadow, false, 1, 0},
        {1, ModelInstanceArticle::eCastShadow, false, 5, 0},
        {2, ModelInstanceArticle::eCastSimpleShadow, true, 5, 0x800},
        {3, ModelInstanceArticle::eCastSimpleShadowIfNeeded, true, 5, 0x1000},
        {9, ModelInstanceArticle::eDontCastShadow, false, 1, 0}, // unknown: reported, no shadow
    };
    const uint64_t prototype = Prototype(0x300, 0x200, 0.0f, 0.0f);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.shadowType);
        World::xOGModel* model = Make(prototype, k.shadowType);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->castShadow, k.kind);
        EXPECT_EQ(CacheOf(*model) != nullptr, k.blob);
        // The renderable shares the instance's cache pointer, so for a kind without a blob both
        // are null.
        EXPECT_EQ(Rend(*model).simpleShadowCachePtr, CacheOf(*model));
        EXPECT_EQ(Rend(*model).viewportVisibleMask, k.mask);
        // 0x1800 is 0x800 and 0x1000 together, so this also fails when a kind sets the other
        // kind's flag; the remaining flag bits are ignored.
        EXPECT_EQ(Rend(*model).GetProjectShadowFlag() & 0x1800u, k.flag);
        model->DeferDestroy();
    }
    EXPECT_NE(Captured().find("shadow kind 9 is unknown"), std::string::npos);
}

TEST_F(ModelInstanceShadowTest, TheBlobTakesThePrototypesSizesOffsetsAndAColourWhitenedByItsAlpha) {
    struct Case {
        const char* name;
        float length, width;
        float expectLength, expectWidth;
    };
    // The calculated sizes step in only when both given sizes are 0: 2 * 1.5 = 3 and 2 * 0.75 =
    // 1.5. With a length of 2 alone, the width stays 0.
    const Case cases[] = {
        {"its own sizes", 2.0f, 1.0f, 2.0f, 1.0f},
        {"one size given", 2.0f, 0.0f, 2.0f, 0.0f},
        {"none given: twice the calculated ones", 0.0f, 0.0f, 3.0f, 1.5f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The index of the case gives each prototype its own id, 0x300 to 0x302. This needs `k` to
        // be a reference into `cases`; a copy would have an unrelated address.
        World::xOGModel* model = Make(Prototype(0x300 + (&k - cases), 0x200, k.length, k.width), 2);
        ASSERT_NE(model, nullptr);
        const Graphics::ShadowSimpleCache& c = *CacheOf(*model);
        EXPECT_EQ(c.length, k.expectLength);
        EXPECT_EQ(c.width, k.expectWidth);
        EXPECT_EQ(c.offsetX, 0.25f);
        EXPECT_EQ(c.offsetZ, -0.5f);
        // 0x40608080: each of red, green, blue to 255 - (255 - c) * 128 / 255.
        EXPECT_EQ(c.shadowColor, 0xA0B0C080u);
        // The cache points back into the model, so the model must stay at its address while the
        // cache is in use.
        EXPECT_EQ(c.castOnPtr, &model->mModelArt.simpleShadowCastOn);
        EXPECT_EQ(c.textureHandle, Mgr().FindHandle(0x200));
        model->DeferDestroy();
    }
}

TEST_F(ModelInstanceShadowTest, WithoutItsOwnTextureTheBlobUsesTheSimpleShadowTextureAndWithNeitherThereIsNone) {
    // Texture 0 in the prototype and simpleShadowID 0 from SetUp leave the blob no texture at all.
    // The kind asked for then has no effect on the renderable.
    const uint64_t prototype = Prototype(0x300, 0, 1.0f, 1.0f);
    World::xOGModel* none = Make(prototype, 2);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(CacheOf(*none), nullptr);
    EXPECT_EQ(Rend(*none).viewportVisibleMask, 1) << "no blob: no visibility change";
    EXPECT_EQ(Rend(*none).GetProjectShadowFlag() & 0x800u, 0u);
    none->DeferDestroy();

    // The same prototype now gets a blob, so the fallback id is looked up when an instance is made
    // and not when the prototype is.
    World::xOGModel::simpleShadowID = 0x201;
    const int before = Count(0x201);
    World::xOGModel* fallback = Make(prototype, 3);
    ASSERT_NE(fallback, nullptr);
    ASSERT_NE(CacheOf(*fallback), nullptr);
    EXPECT_EQ(CacheOf(*fallback)->textureHandle, Mgr().FindHandle(0x201));
    EXPECT_EQ(Count(0x201), before + 1);
    Graphics::Renderable3D ground;
    // Linked by hand, as if the blob had been cast on `ground`. A renderable with nothing linked
    // points at itself, which is what the last check looks for.
    fallback->mModelArt.simpleShadowCastOn.SetLink(&ground);
    // The checks follow at once, so the texture and the link must already be given back when this
    // call returns.
    fallback->DeferDestroy();
    EXPECT_EQ(Count(0x201), before) << "the instance gives its blob texture back";
    EXPECT_EQ(ground.links.rendNext, &ground.links) << "and takes its blob off the ground";
}

} // namespace
