// The boy's backpack, found by the scene's reference, put at his back at rest after every teleport
// and held there between, shown and hidden with him; and the action-scene models that both humans
// wear in the airship.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryPlayerActionBugle.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Engine/Game/zCommonPlayerTestSupport.h"
#include "tests/Source/Engine/World/RenderChainSupport.h"

#include <cmath>
#include <vector>

namespace {

// The references take ids from 0x500 upward by their index, at most three of them, so they stay
// clear of the backpack's 0x600.
constexpr uint64_t kJoryOwnModel = 0x103, kJoryActionModel = 0x203, kOsricActionModel = 0x303, kJoryBackpackModel = 0x403;
constexpr uint64_t kJoryReferences = 0x500, kJoryBackpack = 0x600;
// The load slot the test lends the scene's references.
constexpr int kJoryReferenceSlot = kSTSlotCount - 1;
// These mark the two groups in the slot's type list: the reference to the backpack and those to
// models.
constexpr uint32_t kRefType = 82, kModelRefType = 83;

// What the backpack hears.
std::vector<unsigned int> gBackpackHeard;
// A plain function has no test object to write to, so the events go to a list at file level, which
// SetUp empties for each test.
void BackpackHears(xBase*, xBase*, unsigned int event, Zozu::EventAny*) { gBackpackHeard.push_back(event); }

// The boy in a running physics world, facing +x at (1, 2, 3) in a world of models: his own of one
// renderable, his and the old man's action-scene ones of two and three; and a backpack of one
// renderable that the scene's references may name.
class zJoryPlayerBackpackTest : public PlayerRigTest<zJoryPlayer, RenderChainTest> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        // The size is asked for with the same three arguments that Create gets below, and the
        // memory must last as long as the scene does.
        sceneMem_.resize(static_cast<size_t>(Graphics::Scene::GetCreateSize(1, 16, 0)));
        ASSERT_TRUE(scene_.Create(sceneMem_.data(), static_cast<int>(sceneMem_.size()), 1, 16, 0));
        World::WorldPrivate::primaryScene = &scene_;
        World::xOGModel::WiiFastHeapInit(0, 0, 0);
        // The animation player stands in for the game's: it keeps the bones it was given.
        savedBind_ = World::xOGModel::bindAnimation;
        World::xOGModel::bindAnimation = nullptr;
        Put(kJoryOwnModel, "Model", Model({.geometries = {GeometryChain(0x100)}, .rendCount = 1, .transformCount = 1}));
        Put(kJoryActionModel, "Model", Model({.geometries = {GeometryChain(0x200)}, .rendCount = 2, .transformCount = 1}));
        Put(kOsricActionModel, "Model", Model({.geometries = {GeometryChain(0x300)}, .rendCount = 3, .transformCount = 1}));
        // Sixty bones are numbered 0 to 59, so bone 59, which holding the backpack needs, is just
        // there.
        play_.BoneCount = 60;
        p_.ogModel = OwnModel(&play_);
        ASSERT_NE(p_.ogModel, nullptr) << Captured();
        World::xOGModel& m = *p_.ogModel;
        // The third row is his facing, here +x, and the fourth his position. Turned away from the
        // world's axes like this, an offset along his facing shows in x and not in z.
        m.Mat[0] = Math::Vector4(0, 0, -1, 0);
        m.Mat[1] = Math::Vector4(0, 1, 0, 0);
        m.Mat[2] = Math::Vector4(1, 0, 0, 0);
        m.Mat[3] = Math::Vector4(1, 2, 3, 0);
        // Made as the game makes an object of a handle: its kind is the handle's.
        World::EntityHandleBase* handle = Handle(kJoryBackpack, xStrHash("SimpleObject"));
        backpack_ = World::xOGEntityNew<zEntSimpleObj>(handle);
        ASSERT_NE(backpack_, nullptr) << Captured();
        // The handle is how a reference's id leads to the object, so it has to name the backpack
        // before a test calls Reset.
        handle->entity = backpack_;
        backpack_->baseFlags |= kBaseEnabled | kBaseIsEntity;
        backpack_->id = kJoryBackpack;
        backpack_->eventFunc = BackpackHears;
        backpack_->ogModel = ModelInstance(kJoryBackpackModel, {.rendCount = 1, .transformCount = 1});
        ASSERT_NE(backpack_->ogModel, nullptr) << Captured();
        gBackpackHeard.clear();
        // The slot, the lock bits and the current scene are globals of the program; they are kept
        // here and put back in TearDown so that other tests find them unchanged.
        savedSlot_ = g_xstdata.hipscn[kJoryReferenceSlot];
        savedLock_ = g_xstdata.loadlock;
        savedScene_ = globals.sceneCur;
        globals.players = {{&p_}, 1};
    }
    void TearDown() override {
        // The airship tests point this at a scene of their own that is gone by now, so it is
        // restored before anything else is torn down.
        globals.sceneCur = savedScene_;
        g_xstdata.hipscn[kJoryReferenceSlot] = savedSlot_;
        g_xstdata.loadlock = savedLock_;
        // The handle lets go of the backpack before its memory is freed, or a later lookup would
        // reach a dead object.
        if (World::EntityHandleBase* handle = Mgr().FindHandle(kJoryBackpack)) handle->entity = nullptr;
        // TearDown also runs when an ASSERT ended SetUp early, so the backpack may not have been
        // made.
        if (backpack_) {
            // The bodies leave the world before Cleanup gives them up; the physics itself is shut
            // down later still.
            if (backpack_->physicsObject.HasSystem()) xHavok_RemoveFromSimWorld(backpack_->physicsObject.physicsSystem);
            backpack_->physicsObject.Cleanup();
            if (backpack_->ogModel) backpack_->ogModel->DeferDestroy();
            backpack_->ogModel = nullptr;
            // The backpack was made by xOGEntityNew and not by new, so its destructor is called by
            // hand and its memory goes back to the global heap.
            backpack_->~zEntSimpleObj();
            Memory::FreeGlobalHeap(backpack_, Memory::GlobalHeapMain);
            backpack_ = nullptr;
        }
        for (zPlayer* p : {static_cast<zPlayer*>(&p_), static_cast<zPlayer*>(&osric_)}) {
            if (!p->ogModel) continue;
            // The animation belongs to the fixture, so it is detached before the model is given up
            // for destruction.
            p->ogModel->Anim = nullptr;
            p->ogModel->DeferDestroy();
            p->ogModel = nullptr;
        }
        p_.Exit();
        Physics::HavokShutdown();
        World::xOGModel::bindAnimation = savedBind_;
        World::xOGModel::WiiFastHeapInit(0, 0, 0);
        World::WorldPrivate::primaryScene = nullptr;
        // The scene's light kit slots are fixture members: out of the program's light kit list
        // before the fixture's memory goes back to the heap.
        scene_.Destroy();
        PlayerRigTest::TearDown();
    }
    // Makes an instance of the boy's own model around the given animation. The old man starts in
    // the same one, so three renderables on him later can only come from a change of model.
    World::xOGModel* OwnModel(xAnimPlay* play) {
        World::ModelInstanceAsset own{};
        own.modelPrototypeID = kJoryOwnModel;
        World::xOGModel* m = World::xOGModel::Create(own, World::ModelInstanceArticle::eDontCastShadow, Mgr().FindHandle(kJoryOwnModel));
        if (m) m->Anim = play;
        return m;
    }
    // The scene's references of those names, as a loaded pack lists them: the backpack's, then the
    // model references.
    void LoadReferences(bool backpack, std::vector<std::pair<const char*, uint64_t>> models) {
        // Counts the assets as they are added and so gives each its index. The array has room for
        // three: the backpack and two models.
        int n = 0;
        if (backpack) {
            RecordBytes r;
            // The backpack's id stands at byte 8, after the name's hash and four zero bytes. In
            // the model records below it stands at byte 16, followed by 72 more bytes, 96 in all.
            r.U32(xStrHash("Backpack_Platform_reference")).Zero(4).U64(kJoryBackpack);
            Reference(n++, "UIDReference", r);
        }
        for (const auto& [name, model] : models) {
            RecordBytes r;
            r.U32(xStrHash(name)).Zero(12).U64(model).Zero(72);
            Reference(n++, "RawBlob", r);
        }
        // Each type gives its first asset and how many follow. The backpack alone makes {82, 0, 1}
        // and {83, 1, 0}; two models without it make {82, 0, 0} and {83, 0, 2}.
        types_[0] = {kRefType, 0, backpack ? 1 : 0};
        types_[1] = {kModelRefType, backpack ? 1 : 0, static_cast<int>(models.size())};
        st_STRAN_SCENE& slot = g_xstdata.hipscn[kJoryReferenceSlot];
        // The slot points into arrays of the fixture, so it must be put back before they go, as
        // TearDown does.
        slot.numAssets = n;
        slot.assetList = assets_;
        slot.numTypes = 2;
        slot.typeList = types_;
        slot.initialized = true;
        // The slot's own bit is added and the others are left, so slots already loaded stay so.
        g_xstdata.loadlock |= 1u << kJoryReferenceSlot;
    }
    void Reference(int i, const char* type, const RecordBytes& r) {
        World::EntityHandleBase* h = Put(kJoryReferences + static_cast<uint64_t>(i), type, r.b);
        ASSERT_NE(h, nullptr);
        assets_[i].goodie.Set(h);
    }
    // A chain of bodies beside him, each moving and spinning, in the world.
    void GiveBackpack(int bodies) {
        std::vector<xHavokShapeBody> list;
        for (int i = 0; i < bodies; ++i) {
            PhysicsKit::Transform at{};
            // Body i starts at (i, 5, 0), well away from his back at about (1.28, 2.08, 3), so a
            // body that was never moved cannot pass for one that was.
            at.translation = {static_cast<float>(i), 5.0f, 0.0f};
            list.push_back({xHavok_DefaultSphereShape(), {1.0f, 1.0f, 1.0f}, at, 0, PhysicsKit::MotionType::Dynamic, 1.0f, 0.5f, 0.4f,
                            PhysicsKit::MotionQuality::Invalid});
        }
        ASSERT_TRUE(backpack_->physicsObject.CreateFromCollisionShapes(list.data(), bodies, nullptr));
        xHavok_AddToSimWorld(backpack_->physicsObject.physicsSystem);
        for (int i = 0; i < bodies; ++i) {
            // The speeds are not zero, so finding the bodies at rest later proves that the
            // teleport stopped them.
            Body(i).setLinearVelocity({1.0f, 2.0f, 3.0f});
            Body(i).setAngularVelocity({3.0f, 2.0f, 1.0f});
        }
    }
    PhysicsKit::PhysicsBody& Body(int i) { return *backpack_->physicsObject.GetRigidBody(i); }
    // The comparison adds 1 for each matching event and 0 for any other. The list is not emptied
    // between steps, so the count runs on through a test.
    int CollisionOffsHeard() const {
        int n = 0;
        for (unsigned int e : gBackpackHeard) n += e == kEventCollisionOff;
        return n;
    }
    static bool Near(const PhysicsKit::Vec3& v, float x, float y, float z) {
        return std::fabs(v.x - x) < 1e-4f && std::fabs(v.y - y) < 1e-4f && std::fabs(v.z - z) < 1e-4f;
    }
    void Event(const char* name) { p_.HandleEvent(nullptr, xWMLTypesEventID(name), nullptr); }

    std::vector<unsigned char> sceneMem_;
    Graphics::Scene scene_;
    void (*savedBind_)(World::xOGModel*) = nullptr;
    zEntSimpleObj* backpack_ = nullptr;
    zOsricPlayer osric_;
    xAnimPlay osricPlay_{};
    st_STRAN_ASSET assets_[3]{};
    st_STRAN_TYPE types_[2]{};
    st_STRAN_SCENE savedSlot_{};
    uint32_t savedLock_ = 0;
    zScene* savedScene_ = nullptr;
};

TEST_F(zJoryPlayerBackpackTest, AfterATeleportTheTenBodiesRestAtHisBackAndTheLastIsThenHeldThere) {
    LoadReferences(true, {});
    GiveBackpack(10);
    // The reset finds the backpack by the scene's reference and counts as a teleport, so the first
    // update places it without an event.
    p_.Reset();
    ASSERT_EQ(p_.backpack, backpack_);
    // His back: 0.28 along his facing and 0.075 up from (1, 2, 3).
    const float x = 1.28f, y = 2.075f, z = 3.0f;
    // The first pass follows the reset. The event at its end asks for the second, which must stop
    // the last body again after it was driven.
    for (int teleport = 0; teleport < 2; ++teleport) {
        SCOPED_TRACE(teleport == 0 ? "after the reset" : "after \"Set Player Position\"");
        p_.BackpackUpdate(1.0f / 30.0f);
        // Collision is switched off once per teleport: one event in the first pass, two by the
        // second.
        EXPECT_EQ(CollisionOffsHeard(), teleport + 1);
        for (int i = 0; i < 10; ++i) {
            EXPECT_TRUE(Near(Body(i).position(), x, y, z)) << i;
            EXPECT_TRUE(Near(Body(i).linearVelocity(), 0, 0, 0)) << i;
            EXPECT_TRUE(Near(Body(i).angularVelocity(), 0, 0, 0)) << i;
            EXPECT_EQ(Body(i).motionType(), PhysicsKit::MotionType::Keyframed) << i;
        }
        // The backpack's model is posed from its bodies.
        EXPECT_FLOAT_EQ(xModelRoot(backpack_->ogModel)->pos.x, x);
        // He steps one unit along his facing: the held body is driven there over the frame.
        backpack_->ogModel->rootDirty = 0;
        p_.ogModel->Mat[3] = Math::Vector4(2, 2, 3, 0);
        // One unit in half a second is a speed of 2 along x. Only the last body, number 9, gets
        // it; body 0 stays at rest and no further event is sent.
        p_.BackpackUpdate(0.5f);
        EXPECT_EQ(CollisionOffsHeard(), teleport + 1);
        EXPECT_TRUE(Near(Body(9).linearVelocity(), 2.0f, 0.0f, 0.0f));
        EXPECT_TRUE(Near(Body(0).linearVelocity(), 0.0f, 0.0f, 0.0f));
        // He goes back to where he stood, so the second pass can expect the same place at his
        // back.
        p_.ogModel->Mat[3] = Math::Vector4(1, 2, 3, 0);
        Event("Set Player Position");
    }
}

TEST_F(zJoryPlayerBackpackTest, ABackpackOfFewerBodiesOrWithoutHisBackBoneIsNotHeld) {
    struct Case {
        int bodies, bones;
        const char* message;
    };
    // Each case lacks one thing only: a tenth body with all the bones there, or bone 59 with all
    // the bodies there, since 59 bones end at number 58.
    const Case cases[] = {{9, 60, "his backpack has 9 bodies, not 10; it is not held at his back"},
                          {10, 59, "none numbered 59; switched off: the backpack held at his back"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Gives up the bodies of the case before, which left the world at the end of its pass.
        backpack_->physicsObject.Cleanup();
        LoadReferences(true, {});
        GiveBackpack(c.bodies);
        play_.BoneCount = static_cast<uint16_t>(c.bones);
        // Emptied so that the message found below comes from this case's reset.
        ClearCaptured();
        p_.Reset();
        EXPECT_NE(Captured().find(c.message), std::string::npos) << Captured();
        p_.BackpackUpdate(1.0f / 30.0f);
        // Nothing was done to the bodies: no event was sent, and the first is still dynamic where
        // GiveBackpack put it.
        EXPECT_EQ(CollisionOffsHeard(), 0);
        EXPECT_TRUE(Near(Body(0).position(), 0.0f, 5.0f, 0.0f));
        EXPECT_EQ(Body(0).motionType(), PhysicsKit::MotionType::Dynamic);
        xHavok_RemoveFromSimWorld(backpack_->physicsObject.physicsSystem);
    }
}

TEST_F(zJoryPlayerBackpackTest, WithoutTheScenesBackpackThereIsNoneToHold) {
    // The slot counts as loaded but lists nothing, so the lookup runs and comes back empty.
    LoadReferences(false, {});
    p_.Reset();
    EXPECT_EQ(p_.backpack, nullptr);
    EXPECT_FALSE(p_.backpackTeleported);
    // With no backpack found, the update, the showing and the hiding must each do nothing instead
    // of following a null pointer.
    p_.BackpackUpdate(1.0f / 30.0f);
    p_.ShowBackpackModel();
    Event("Fast Invisible");
    // The backpack object does exist and would record any event, so an empty list shows that none
    // of these calls reached it.
    EXPECT_TRUE(gBackpackHeard.empty());
}

TEST_F(zJoryPlayerBackpackTest, TheBackpackIsShownAndHiddenWithHimAndComesBackWhenTheBugleGoesIn) {
    LoadReferences(true, {});
    p_.Reset();
    Graphics::Model& model = backpack_->ogModel->mModelArt.model;
    EXPECT_NE(backpack_->flags & kEntVisible, 0);
    EXPECT_EQ(model.visibleCount, 1);
    // The pair of events is tried by name and then, for the null entry, by number. The casts give
    // both entries one type, which the list in the loop needs.
    for (const char* hide : {static_cast<const char*>("Fast Invisible"), static_cast<const char*>(nullptr)}) {
        if (hide) Event(hide);
        else p_.HandleEvent(nullptr, 0xAE72E9E5, nullptr);
        // The entity's flag and the model's count of visible renderables have to change together,
        // both ways.
        EXPECT_EQ(backpack_->flags & kEntVisible, 0);
        EXPECT_EQ(model.visibleCount, 0);
        if (hide) Event("Fast Visible");
        else p_.HandleEvent(nullptr, 0x27858BA2, nullptr);
        EXPECT_NE(backpack_->flags & kEntVisible, 0);
        EXPECT_EQ(model.visibleCount, 1);
    }
    // The bugle takes the backpack's model out of view; it is shown again once.
    Graphics::Renderable3D& rend = model.GetRenderable(0);
    // Hiding by hand takes three steps that belong together: out of the scene, no scene noted on
    // the renderable, and one fewer in the count.
    scene_.RemoveRenderable(&rend);
    rend.showScene = nullptr;
    --model.visibleCount;
    p_.ShowBackpackModel();
    // The second call must find the model in view already; adding it again would bring the count
    // to 2.
    p_.ShowBackpackModel();
    EXPECT_EQ(rend.showScene, &scene_);
    EXPECT_EQ(model.visibleCount, 1);
}

TEST_F(zJoryPlayerBackpackTest, TheBugleTakesTheBackpackOutOfViewUntilItIsBackInIt) {
    LoadReferences(true, {});
    p_.Reset();
    Graphics::Model& model = backpack_->ogModel->mModelArt.model;
    zJoryPlayerBugleIn in;
    zJoryPlayerBugleOut out;
    // The two actions are not registered with his manager here, so they are given their player by
    // hand.
    in.player = out.player = &p_;
    p_.speed = 1;
    in.Begin();
    EXPECT_EQ(p_.speed, 0);
    EXPECT_EQ(model.visibleCount, 0);
    // A second Begin must not take away what is already gone, which would bring the count to -1.
    in.Begin();
    EXPECT_EQ(model.visibleCount, 0) << "hidden once";
    // Standing it is back 0.3 s into the put-away, walking 0.55 s; at those times it is still out.
    struct Case {
        uint32_t flags;
        float time;
        int visible;
    };
    // The times are exclusive: at exactly 0.3 or 0.55 the backpack is still hidden, and just
    // after, at 0.31 or 0.56, it is back.
    const Case cases[] = {{0x2004000, 0.3f, 0}, {0x2004000, 0.31f, 1}, {0x8000, 0.3f, 0}, {0x8000, 0.55f, 0}, {0x8000, 0.56f, 1}};
    for (const Case& c : cases) {
        // Hidden anew for each case, since an earlier one may have brought it back.
        p_.HideBackpackModel();
        state_.UserFlags = c.flags;
        p_.ogModel->Anim->Single[0].Time = c.time;
        out.Update(1.0f / 60.0f);
        EXPECT_EQ(model.visibleCount, c.visible) << c.flags << " " << c.time;
    }
    // However the put-away ends, the bugle is silent and the backpack in view.
    p_.HideBackpackModel();
    p_.bugleOn = true;
    out.End();
    EXPECT_FALSE(p_.bugleOn);
    EXPECT_EQ(model.visibleCount, 1);
}

TEST_F(zJoryPlayerBackpackTest, InTheAirshipBothHumansWearTheirActionSceneModels) {
    zScene airship{};
    airship.sceneID = zSceneIdOf("DG01");
    globals.sceneCur = &airship;
    osricPlay_.BoneCount = 61;
    osric_.ogModel = OwnModel(&osricPlay_);
    globals.players = {{&p_, &osric_}, 2};
    // Kept only to compare with. Once he wears another model this one may be gone, so it is not
    // read through.
    World::xOGModel* const own = p_.ogModel;
    // The old man's reference comes first, so a lookup that took the first model instead of the
    // named one would give the boy three renderables.
    LoadReferences(false, {{"ActionOsric_ModelRef", kOsricActionModel}, {"ActionJory_ModelRef", kJoryActionModel}});
    p_.SceneSetup();
    osric_.SceneSetup();
    ASSERT_NE(p_.ogModel, own);
    EXPECT_EQ(p_.ogModel->mModelArt.model.GetRenderableCount(), 2);
    EXPECT_EQ(p_.ogModel->Anim, &play_) << "his animation goes with him";
    EXPECT_EQ(osric_.ogModel->mModelArt.model.GetRenderableCount(), 3);
    // His head turns from bone 43 to 53 within 25 degrees up and down, 0.9 either way, toward things
    // within 20; his jaw of bone 44 opens to 24 degrees twice a second.
    const zBoneTracker& head = p_.headTracker;
    // Head and jaw must follow the model he wears now, so they are set up after the change; before
    // it they would hold on to the old one.
    EXPECT_EQ(head.model, p_.ogModel);
    EXPECT_EQ(head.rootBone, 43);
    EXPECT_EQ(head.lastHeadBone, 53);
    EXPECT_EQ(head.facingDirBone, 43);
    // 25 degrees times pi / 180 is 0.4363323; the jaw's 24 degrees below come to 0.41887903 in the
    // same way.
    EXPECT_FLOAT_EQ(head.pitchMin, -0.4363323f);
    EXPECT_FLOAT_EQ(head.pitchMax, 0.4363323f);
    EXPECT_FLOAT_EQ(head.yawMin, -0.9f);
    EXPECT_FLOAT_EQ(head.yawMax, 0.9f);
    EXPECT_EQ(head.distanceThreshold, 20.0f);
    const zPlayerJawFlapper& jaw = p_.jawFlapper;
    EXPECT_EQ(jaw.ogModel, p_.ogModel);
    EXPECT_EQ(jaw.jawBone, 44);
    EXPECT_EQ(jaw.lastJawBone, 44);
    EXPECT_EQ(jaw.jawAnimationType, 0);
    EXPECT_EQ(jaw.jawOrientation, 2);
    EXPECT_EQ(jaw.pitchMin, 0.0f);
    EXPECT_FLOAT_EQ(jaw.pitchMax, 0.41887903f);
    // A period of half a second makes two openings a second.
    EXPECT_EQ(jaw.jawRotationPeriod, 0.5f);
}

TEST_F(zJoryPlayerBackpackTest, WithoutHisActionSceneModelTheAirshipLeavesHimAsHeIsWithoutHeadOrJaw) {
    zScene airship{};
    airship.sceneID = zSceneIdOf("DG01");
    globals.sceneCur = &airship;
    World::xOGModel* const own = p_.ogModel;
    // Only the old man's model is listed. The boy must neither take that one nor lose his own, and
    // his head and jaw are then left without a model.
    LoadReferences(false, {{"ActionOsric_ModelRef", kOsricActionModel}});
    p_.SceneSetup();
    EXPECT_EQ(p_.ogModel, own);
    EXPECT_EQ(p_.headTracker.model, nullptr);
    EXPECT_EQ(p_.jawFlapper.ogModel, nullptr);
}

} // namespace
