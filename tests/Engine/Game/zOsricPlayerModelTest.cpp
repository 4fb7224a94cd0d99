// The old man's change into his action-scene model: the scene's "ActionOsric_ModelRef" replaces his
// model where it stood, as it looked, with his animation, head and jaw.
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Engine/Game/zCommonPlayerTestSupport.h"
#include "tests/Source/Engine/World/RenderChainSupport.h"

#include <vector>

namespace {

constexpr uint64_t kOwnModel = 0x103, kActionModel = 0x203, kReference = 0x300;
// The load slot the test lends the scene's model reference.
constexpr int kReferenceSlot = kSTSlotCount - 1;

// The old man in a world of two prototypes: his own of one renderable, shown at (1, 2, 3), lit by a
// kit of its own and tinted; the action-scene one of two renderables, each with a colour multiplier.
class zOsricPlayerModelTest : public PlayerRigTest<zOsricPlayer, RenderChainTest> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        sceneMem_.resize(static_cast<size_t>(Graphics::Scene::GetCreateSize(1, 16, 0)));
        ASSERT_TRUE(scene_.Create(sceneMem_.data(), static_cast<int>(sceneMem_.size()), 1, 16, 0));
        World::WorldPrivate::primaryScene = &scene_;
        World::xOGModel::WiiFastHeapInit(0, 0, 0);
        // His animation player stands in for the game's: it keeps the bones it was given.
        savedBind_ = World::xOGModel::bindAnimation;
        World::xOGModel::bindAnimation = nullptr;
        effect.colorMulHandle = 0;
        Put(kOwnModel, "Model", Model({.geometries = {GeometryChain(0x100)}, .rendCount = 1, .transformCount = 1}));
        Put(kActionModel, "Model", Model({.geometries = {GeometryChain(0x200)}, .rendCount = 2, .transformCount = 1}));
        World::ModelInstanceAsset own{};
        own.modelPrototypeID = kOwnModel;
        old_ = World::xOGModel::Create(own, World::ModelInstanceArticle::eDontCastShadow, Mgr().FindHandle(kOwnModel));
        ASSERT_NE(old_, nullptr) << Captured();
        old_->Anim = &play_;
        old_->Mat[3] = Math::Vector4(1, 2, 3, 0);
        old_->colorMultiplier = Math::Vector4(0.5f, 1, 1, 1);
        old_->mModelArt.model.GetRenderable(0).SetLightKit(&kit_);
        old_->Show();
        p_.ogModel = old_;
        savedSlot_ = g_xstdata.hipscn[kReferenceSlot];
        savedLock_ = g_xstdata.loadlock;
    }
    void TearDown() override {
        g_xstdata.hipscn[kReferenceSlot] = savedSlot_;
        g_xstdata.loadlock = savedLock_;
        if (p_.ogModel) {
            p_.ogModel->Anim = nullptr;
            p_.ogModel->DeferDestroy();
        }
        effect.colorMulHandle = Graphics::Effect::kNoHandle;
        World::xOGModel::bindAnimation = savedBind_;
        World::xOGModel::WiiFastHeapInit(0, 0, 0);
        World::WorldPrivate::primaryScene = nullptr;
        // The scene's light kit slots are fixture members: out of the program's light kit list
        // before the fixture's memory goes back to the heap.
        scene_.Destroy();
        PlayerRigTest::TearDown();
    }
    // The scene's model reference of that name to the action-scene prototype, as a loaded pack lists it.
    void LoadReference(const char* name) {
        RecordBytes r;
        r.U32(xStrHash(name)).Zero(12).U64(kActionModel).Zero(72);
        World::EntityHandleBase* h = Put(kReference, "RawBlob", r.b);
        ASSERT_NE(h, nullptr);
        asset_.goodie.Set(h);
        type_ = {kUIDModelReferenceTypeIndex, 0, 1};
        st_STRAN_SCENE& slot = g_xstdata.hipscn[kReferenceSlot];
        slot.numAssets = 1;
        slot.assetList = &asset_;
        slot.numTypes = 1;
        slot.typeList = &type_;
        slot.initialized = true;
        g_xstdata.loadlock |= 1u << kReferenceSlot;
    }
    static Math::Vector4 Colour(Graphics::Renderable3D& r) { return r.GetEffectParam(r.colorMulHandle); }

    std::vector<unsigned char> sceneMem_;
    Graphics::Scene scene_;
    Graphics::LightKitData kit_{};
    World::xOGModel* old_ = nullptr;
    void (*savedBind_)(World::xOGModel*) = nullptr;
    st_STRAN_ASSET asset_{};
    st_STRAN_TYPE type_{};
    st_STRAN_SCENE savedSlot_{};
    uint32_t savedLock_ = 0;
};

TEST_F(zOsricPlayerModelTest, HeChangesIntoTheActionSceneModelWhereHeStoodAsHeLooked) {
    play_.BoneCount = 22;
    LoadReference("ActionOsric_ModelRef");
    p_.GoToActionOsric();
    World::xOGModel* model = p_.ogModel;
    ASSERT_NE(model, old_);
    EXPECT_EQ(model->Anim, &play_) << "his animation goes with him";
    EXPECT_EQ(p_.headTracker.model, model);
    EXPECT_EQ(p_.jawFlapper.ogModel, model);
    Graphics::Model& render = model->mModelArt.model;
    ASSERT_EQ(render.GetRenderableCount(), 2);
    EXPECT_EQ(render.visibleCount, 2);
    EXPECT_EQ(render.rootTransform.v[0].data.w, 1.0f);
    EXPECT_EQ(render.rootTransform.v[1].data.w, 2.0f);
    EXPECT_EQ(render.rootTransform.v[2].data.w, 3.0f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(render.GetRenderable(i).lightState.kit, &kit_) << i;
        EXPECT_EQ(Colour(render.GetRenderable(i)).data.x, 0.5f) << i;
    }
}

TEST_F(zOsricPlayerModelTest, WithoutTheActionSceneModelHeKeepsHisOwn) {
    LoadReference("SomeOtherModel_ModelRef");
    p_.GoToActionOsric();
    EXPECT_EQ(p_.ogModel, old_);
    EXPECT_EQ(old_->mModelArt.model.visibleCount, 1);
}

} // namespace
