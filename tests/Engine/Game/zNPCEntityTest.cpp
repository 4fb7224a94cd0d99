// An NPC body: attach and detach, the proxy's settings, its collision layer and charge, the events it
// answers, and the per-frame movement by root motion, velocity and teleport.
#include "Engine/Game/zNPCEntity.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokCharacterProxy.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCCharacterProxyCinfo.h"
#include "Engine/Game/zNPCCollisionListener.h"
#include "Engine/Game/zNPCEntity_ModelUpdater.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Source/Engine/Graphics/Model.h"
#include "Source/Engine/Graphics/ModelPrototype.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "TestSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

#include <cmath>
#include <vector>

namespace {

constexpr unsigned int kFactoryBytes = 64 * 1024;
constexpr float kPiF = 3.14159265f;

// "Anim End" events the owner has been sent.
int gAnimEnds = 0;

void CountAnimEnds(xBase*, xBase*, unsigned int event, Zozu::EventAny*) {
    if (event == kNPCEventAnimEnd) ++gAnimEnds;
}

// A clip of 10 frames a second with three root rows holding a translation and a yaw.
std::vector<unsigned char> RootClip(uint16_t tracks, const float (&rows)[3][4]) {
    RecordBytes r;
    r.F(0.2f).F(10.0f).U32(2).F(0).F(0).Zero(4).U64(0).U64(0);
    r.U16(0).U16(0).U16(0).U16(0).U16(0).U16(tracks).U16(0).U16(0).U16(0).U16(0);
    for (const auto& row : rows) {
        if (tracks & 0x10) r.F(row[0]).F(row[1]).F(row[2]);
        if (tracks & 0x20) r.F(row[3]);
    }
    return r.b;
}

} // namespace

// A body attached to a present NPC placed by its record, in the game's physics world.
class zNPCEntityTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics::HavokStartup();
        block_ = Memory::AllocGlobalHeap(kFactoryBytes, Memory::GlobalHeapMain, eMemMgrTag_Components, false);
        zNPCManager::factory.Initialize(block_, kFactoryBytes, nullptr);
        asset_ = Zozu::NPCAsset{};
        asset_.EntAsset.Pos[0] = 7.0f;
        asset_.EntAsset.Pos[1] = 0.0f;
        asset_.EntAsset.Pos[2] = -2.0f;
        for (auto& s : asset_.EntAsset.Scale) s = 1.0f;
        npc_.alive = npc_.present = true;
        npc_.npcAsset = &asset_;
        npc_.npcEntity = &body_;
        npc_.eventFunc = CountAnimEnds;
        gAnimEnds = 0;
    }
    void TearDown() override {
        if (body_.frame) body_.Detached(nullptr);
        globals.players = {};
        Physics::HavokShutdown();
        zNPCManager::factory = zFactory{};
        Memory::FreeGlobalHeap(block_, Memory::GlobalHeapMain);
        EngineTest::TearDown();
    }
    void Attach(const xVec3& at = {0.0f, 0.0f, 0.0f}) {
        status_.lastPos = at;
        body_.owner = &npc_;
        body_.Attached(&status_);
    }
    // A character-proxy body standing in the air at `at`, its shape a capsule.
    void ProxyBody(const xVec3& at) {
        Attach(at);
        body_.bodySettings.CollisionType = eNPCEntityCollType_CharacterProxy;
        body_.bodySettings.CollisionShape = 1;
        body_.EnableCollision();
        body_.enabled = true; // as the NPC's activation marks it
        ASSERT_NE(body_.GetCharacterProxy(), nullptr) << Captured();
    }
    // The body's model plays a state of `file`.
    void Playing(xAnimFile& file, float lastTime, float time) {
        state_.Data = &file;
        single_.State = &state_;
        single_.LastTime = lastTime;
        single_.Time = time;
        play_.Single = &single_;
        play_.NumSingle = 1;
        model_.Anim = &play_;
        body_.ogModel = &model_;
    }

    void* block_ = nullptr;
    Zozu::NPCAsset asset_{};
    zNPCBase npc_;
    zNPCEntity body_;
    zNPCStatus status_;
    World::xOGModel model_;
    xAnimPlay play_{};
    xAnimSingle single_{};
    xAnimState state_{};
};

// Attach makes a body of type 48 with collision type byte 28, the attach and reset base flags, a
// frame where the status says and a drive record; parameters given after attach are ignored.
TEST_F(zNPCEntityTest, AttachMakesABodyOfTypeFortyEightWhereTheStatusSays) {
    zNPCEntityParams early;
    early.collisionChkBy = 0x12;
    body_.SetParameters(&early);
    Attach({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(body_.baseType, 48u);
    EXPECT_EQ(body_.collType, 28);
    EXPECT_EQ(body_.baseFlags & 0x11D, 0x11D);
    EXPECT_EQ(body_.baseFlags & 0x120, 0x120);
    ASSERT_NE(body_.frame, nullptr);
    ASSERT_NE(body_.npcDrive, nullptr);
    EXPECT_EQ(body_.npcDrive->flags, 2u);
    EXPECT_EQ(body_.frame->mat.pos.x, 1.0f);
    EXPECT_EQ(body_.frame->mat.pos.z, 3.0f);
    EXPECT_EQ(body_.pflags & 0x3, 0x3);
    EXPECT_EQ(body_.chkby, 0x12);
    EXPECT_EQ(body_.eventFunc, &zNPCEntity::EventWrapper);
    zNPCEntityParams late;
    body_.SetParameters(&late);
    EXPECT_EQ(body_.parameters, &early);

    // A present NPC leaves where its body is; one that is gone, where its record placed it.
    zNPCStatus out;
    body_.frame->mat.pos = {4.0f, 5.0f, 6.0f};
    body_.Detached(&out);
    EXPECT_EQ(out.lastPos.x, 4.0f);
    EXPECT_EQ(body_.parameters, nullptr);
    EXPECT_EQ(body_.frame, nullptr);
    Attach();
    npc_.present = false;
    body_.Detached(&out);
    EXPECT_EQ(out.lastPos.x, 7.0f);
    EXPECT_EQ(out.lastPos.z, -2.0f);
}

// The proxy is made with exactly these settings.
TEST_F(zNPCEntityTest, TheProxyIsMadeWithTheBodysSettings) {
    const zNPCCharacterProxyCinfo c = zNPCCharacterProxyCinfo::ForNPC({1.0f, 2.0f, 3.0f}, nullptr);
    const struct {
        const char* name;
        float value, expected;
    } rows[] = {
        {"m_position.y", c.m_position.y, 2.0f},
        {"m_velocity.x", c.m_velocity.x, 0.0f},
        {"m_dynamicFriction", c.m_dynamicFriction, 1.0f},
        {"m_staticFriction", c.m_staticFriction, 0.0f},
        {"m_keepContactTolerance", c.m_keepContactTolerance, 0.1f},
        {"up.y", c.m_up.y, 1.0f},
        {"m_extraUpStaticFriction", c.m_extraUpStaticFriction, 0.0f},
        {"m_extraDownStaticFriction", c.m_extraDownStaticFriction, 0.0f},
        {"m_keepDistance", c.m_keepDistance, 0.05f},
        {"m_contactAngleSensitivity", c.m_contactAngleSensitivity, 10.0f},
        {"m_userPlanes", static_cast<float>(c.m_userPlanes), 4.0f},
        {"m_maxCharacterSpeedForSolver", c.m_maxCharacterSpeedForSolver, 10.0f},
        {"m_characterStrength", c.m_characterStrength, 3.40282e38f},
        {"m_characterMass", c.m_characterMass, 1000.0f},
        {"m_maxSlope", c.m_maxSlope, 1.047198f},
        {"m_penetrationRecoverySpeed", c.m_penetrationRecoverySpeed, 1.0f},
        {"m_maxCastIterations", static_cast<float>(c.m_maxCastIterations), 10.0f},
        {"m_refreshManifoldInCheckSupport", c.m_refreshManifoldInCheckSupport ? 1.0f : 0.0f, 0.0f},
    };
    for (const auto& r : rows) EXPECT_FLOAT_EQ(r.value, r.expected) << r.name;
    const PhysicsKit::CharacterProxyInfo kit = c.KitInfo();
    EXPECT_NEAR(kit.maxSlopeCosine, 0.5f, 1e-6f);
    EXPECT_EQ(kit.mass, 1000.0f);
    EXPECT_EQ(kit.keepDistance, 0.05f);
}

// The phantom meets players (layer 10) only when the template says so, else it is on layer 17; a
// magnetic charge is property 222 only when it is not 0, on the phantom or the fixed body.
TEST_F(zNPCEntityTest, CollisionLayerAndChargeFollowTemplateAndRecord) {
    const struct {
        uint8_t collType;
        bool collideWithPlayer;
        uint8_t charge;
        int layer;
    } cases[] = {
        {eNPCEntityCollType_CharacterProxy, true, 0, 10},
        {eNPCEntityCollType_CharacterProxy, false, 1, 17},
        {eNPCEntityCollType_CharacterProxy, true, 0xFF, 10},
        {eNPCEntityCollType_Fixed, false, 1, 1},
        {eNPCEntityCollType_Fixed, false, 0, 1},
    };
    Attach();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.collType) << " charge " << int(c.charge));
        body_.bodySettings.CollisionType = c.collType;
        body_.bodySettings.CollisionShape = 3;
        body_.bodySettings.CollideWithPlayer = c.collideWithPlayer;
        asset_.EntAsset.physicsData.magnetic_Charge = c.charge;
        body_.EnableCollision();
        body_.enabled = true;
        const PhysicsKit::PhysicsWorldObject* object = c.collType == eNPCEntityCollType_CharacterProxy
                                                           ? static_cast<PhysicsKit::PhysicsWorldObject*>(body_.GetPhantomObject())
                                                           : body_.physicsObject.GetRigidBody(0);
        ASSERT_NE(object, nullptr) << Captured();
        EXPECT_EQ(PhysicsKit::PhysicsFilter::layerOf(object->filterInfo()), c.layer);
        EXPECT_EQ(object->hasProperty(222), c.charge != 0);
        EXPECT_EQ(object->getProperty(222), c.charge);
        body_.DisableCollision();
        EXPECT_EQ(body_.GetPhantomObject(), nullptr);
        EXPECT_EQ(body_.collisionType, eNPCEntityCollType_None);
    }
    // A shape the template does not know makes no collision, with a message.
    body_.bodySettings.CollisionType = eNPCEntityCollType_CharacterProxy;
    body_.bodySettings.CollisionShape = 7;
    body_.EnableCollision();
    EXPECT_EQ(body_.GetPhantomObject(), nullptr);
    EXPECT_EQ(body_.GetCharacterProxy(), nullptr);
    EXPECT_NE(Captured().find("CollisionShape 7"), std::string::npos) << Captured();
}

// "Query Anim End" is answered by exactly one "Anim End": at once without a current state, else
// once a state that stops has reached its end and stands still.
TEST_F(zNPCEntityTest, QueryAnimEndIsAnsweredOnce) {
    Attach();
    EXPECT_EQ(body_.SystemEvent(nullptr, &body_, kNPCEventQueryAnimEnd, nullptr), 1);
    body_.PostUpdate(0.1f);
    body_.PostUpdate(0.1f);
    EXPECT_EQ(gAnimEnds, 1);

    xAnimFile file{};
    file.Duration = 1.0f;
    Playing(file, 0.4f, 0.5f);
    single_.CurrentSpeed = 1.0f;
    body_.SystemEvent(nullptr, &body_, kNPCEventQueryAnimEnd, nullptr);
    body_.PostUpdate(0.0f);
    EXPECT_EQ(gAnimEnds, 1) << "still playing";
    state_.Flags = AnimState_EndLoop;
    single_.Time = 1.0f;
    single_.CurrentSpeed = 0.0f;
    body_.PostUpdate(0.0f);
    EXPECT_EQ(gAnimEnds, 1) << "a looping state never ends";
    state_.Flags = 0;
    body_.PostUpdate(0.0f);
    body_.PostUpdate(0.0f);
    EXPECT_EQ(gAnimEnds, 2);
    body_.ogModel = nullptr;
}

// Events the body answers and those it leaves alone; the show event on a body its room hides
// marks it visible without showing anything.
TEST_F(zNPCEntityTest, ShowHideAndIdleEvents) {
    Attach();
    body_.baseFlags |= kBaseRoomHidden;
    EXPECT_EQ(body_.SystemEvent(nullptr, &body_, kNPCEventShow, nullptr), 1);
    EXPECT_TRUE(body_.visible);
    EXPECT_TRUE(body_.IsVisible());
    EXPECT_EQ(body_.SystemEvent(nullptr, &body_, kNPCEventHide, nullptr), 1);
    EXPECT_FALSE(body_.visible);
    EXPECT_FALSE(body_.IsVisible());
    alignas(4) unsigned char idle[4] = {0, 0, 0, 3};
    EXPECT_EQ(body_.SystemEvent(nullptr, &body_, kNPCEventSetIdleAnimNum, reinterpret_cast<Zozu::EventAny*>(idle)), 1);
    EXPECT_EQ(body_.idleNumber, 3u);
    EXPECT_EQ(body_.SystemEvent(nullptr, &body_, 0x12345678u, nullptr), 0);
}

// A yaw track that crosses +pi turns the body the short way; a rotation track never turns it.
TEST_F(zNPCEntityTest, RootMotionYawTurnsTheShortWay) {
    Attach();
    const float rows[3][4] = {{0, 0, 0, 3.0f}, {0, 0, 0, -3.0f}, {0, 0, 0, -3.0f}};
    const std::vector<unsigned char> clip = RootClip(0x20, rows);
    void* blobs[1] = {const_cast<unsigned char*>(clip.data())};
    xAnimFile file{};
    file.RawData = blobs;
    Playing(file, 0.0f, 0.0f);
    body_.UpdateWithVelocity(0.1f);  // the state begins: nothing turns
    EXPECT_NEAR(body_.frame->mat.at.z, 1.0f, 1e-6f);
    single_.LastTime = 0.05f;
    single_.Time = 0.1f;
    body_.UpdateWithVelocity(0.1f);
    const float turn = -6.0f + 2.0f * kPiF;
    EXPECT_NEAR(body_.frame->mat.at.x, std::sin(turn), 1e-5f);
    EXPECT_NEAR(body_.frame->mat.at.z, std::cos(turn), 1e-5f);
    EXPECT_NEAR(body_.frame->mat.right.x, std::cos(turn), 1e-5f);
    EXPECT_TRUE(body_.entityPosUpdated);
    body_.ogModel = nullptr;
}

// A resting proxy body far from every player is not stepped (its frame keeps its place); with a
// player within 50 units, or with a velocity, the proxy steps and the frame follows it 0.1 lower.
TEST_F(zNPCEntityTest, ARestingProxyBodyFarFromPlayersIsNotStepped) {
    ProxyBody({0.0f, 10.0f, 0.0f});
    zPlayer player;
    player.position[0] = 49.0f;
    player.position[1] = 10.0f;
    globals.players = {{&player}, 1};
    struct Step {
        const char* what;
        float playerX;
        xVec3 velocity;
        bool stepped;
    } steps[] = {
        {"a player within 50", 49.0f, {0.0f, 0.0f, 0.0f}, true},
        {"nobody near, at rest", 51.0f, {0.0f, 0.0f, 0.0f}, false},
        {"nobody near, moving", 51.0f, {1.0f, 0.0f, 0.0f}, true},
    };
    for (const Step& s : steps) {
        body_.frame->mat.pos = {0.0f, 10.0f, 0.0f};
        xHavok_UpdateCharacterProxyMotionCheat(body_.GetCharacterProxy(), xVec4{0.0f, 10.0f, 0.0f, 0.0f});
        player.position[0] = s.playerX;
        body_.frame->vel = s.velocity;
        body_.UpdateWithVelocity(1.0f / 60.0f);
        EXPECT_EQ(body_.frame->mat.pos.y != 10.0f, s.stepped) << s.what;
    }
}

// The floor's velocity carries the body but is not left in its frame velocity.
TEST_F(zNPCEntityTest, TheFloorCarriesTheBodyWithoutKeepingItsVelocity) {
    ProxyBody({0.0f, 10.0f, 0.0f});
    body_.floorVelocity = {6.0f, 0.0f, 0.0f};
    body_.frame->vel = {0.0f, 0.0f, 0.0f};
    body_.UpdateWithVelocity(0.5f);
    EXPECT_NEAR(body_.frame->mat.pos.x, 3.0f, 1e-3f);
    EXPECT_NEAR(body_.frame->vel.x, 0.0f, 1e-4f);
    EXPECT_FALSE(body_.floorCollision);
}

// A fixed body never moves, by velocity or teleport; a teleport leaves the proxy where it was.
TEST_F(zNPCEntityTest, FixedBodiesStayAndTeleportLeavesTheProxy) {
    Attach({1.0f, 0.0f, 0.0f});
    body_.collisionType = eNPCEntityCollType_Fixed;
    body_.frame->vel = {5.0f, 0.0f, 0.0f};
    body_.UpdateWithVelocity(1.0f);
    body_.UpdateWithTeleport(1.0f);
    EXPECT_EQ(body_.frame->mat.pos.x, 1.0f);
    body_.collisionType = eNPCEntityCollType_None;
    body_.Detached(nullptr);

    ProxyBody({0.0f, 10.0f, 0.0f});
    xMat4x3 there = g_I3;
    there.pos = {20.0f, 10.0f, 0.0f};
    body_.frame->vel = {1.0f, 1.0f, 1.0f};
    body_.Teleport(there);
    EXPECT_EQ(body_.GetCharacterProxy()->getPosition().x, 0.0f);
    EXPECT_EQ(body_.frame->vel.x, 0.0f);
    EXPECT_EQ(body_.frame->oldmat.pos.x, 20.0f);
    // The proxy follows the next move; the body stays at its height however often it teleports.
    for (int i = 0; i < 3; ++i) body_.UpdateWithTeleport(1.0f / 60.0f);
    EXPECT_EQ(body_.GetCharacterProxy()->getPosition().x, 20.0f);
    EXPECT_NEAR(body_.frame->mat.pos.y, 10.0f, 1e-5f);
}

// A fifth listener is not kept; every kept one hears the proxy and knows its NPC.
TEST_F(zNPCEntityTest, AtMostFourListenersAreKept) {
    Attach();
    zNPCCollisionListener listeners[5];
    for (zNPCCollisionListener& l : listeners) body_.RegisterCollisionListener(&l);
    body_.RegisterCollisionListener(&listeners[0]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(body_.collisionListeners[i], &listeners[i]);
        EXPECT_EQ(listeners[i].npc, &npc_);
    }
    EXPECT_EQ(listeners[4].npc, nullptr);
}

// The render model's root is the model's matrix, scaled and turned by the model-only rotation; a
// change of 1e-5 or less in every element leaves it (and its committed transform) as it was.
TEST_F(zNPCEntityTest, TheRenderRootFollowsTheModelBeyondOneHundredThousandth) {
    Attach();
    World::ModelPrototypeEntity protoEnt;
    Graphics::ModelPrototype proto;
    uint32_t dirty[1] = {0};
    Graphics::Renderable3DTransform records[1] = {};
    Graphics::ModelXformBuffer ring{records, nullptr, 0};
    ring.next = &ring;
    Graphics::Model& gm = model_.mModelArt.model;
    gm.modelProto = &proto;
    gm.xformDirtyBits = dirty;
    gm.xforms = &ring;
    model_.mModelArt.protoEnt = &protoEnt;
    model_.Mat[3] = Math::Vector4(1.0f, 2.0f, 3.0f, 0.0f);
    model_.Scale = Math::Vector4(2.0f, 2.0f, 2.0f, 0.0f);
    body_.ogModel = &model_;
    body_.UpdateRender();
    const auto root = [&](int r, int c) { return (&gm.rootTransform.v[r].data.x)[c]; };
    EXPECT_EQ(root(0, 0), 2.0f);
    EXPECT_EQ(root(0, 3), 1.0f);
    EXPECT_EQ(root(2, 3), 3.0f);
    EXPECT_EQ(records[0].worldMat.v[0].data.w, 1.0f) << "committed";

    model_.Mat[3] = Math::Vector4(1.000005f, 2.0f, 3.0f, 0.0f);
    body_.UpdateRender();
    EXPECT_EQ(root(0, 3), 1.0f) << "within 1e-5";
    model_.Mat[3] = Math::Vector4(1.5f, 2.0f, 3.0f, 0.0f);
    body_.UpdateRender();
    EXPECT_EQ(root(0, 3), 1.5f);
    EXPECT_EQ(records[0].worldMat.v[0].data.w, 1.5f);

    // A quarter turn about y for the model only: its x axis now points along -z.
    body_.modelOnlyMat = g_I3;
    body_.modelOnlyMat.right = {0.0f, 0.0f, -1.0f};
    body_.modelOnlyMat.at = {1.0f, 0.0f, 0.0f};
    body_.modelOnlyMatSet = true;
    body_.UpdateRender();
    EXPECT_EQ(root(2, 0), -2.0f);
    EXPECT_EQ(root(0, 0), 0.0f);
    EXPECT_EQ(root(0, 3), 1.5f);
    body_.ogModel = nullptr;
    model_.mModelArt.protoEnt = nullptr;
    gm.modelProto = nullptr;
}

// A body nothing moved in a frame still moves by its velocity in PostUpdate, and its model follows.
TEST_F(zNPCEntityTest, ABodyNothingMovedMovesByItsVelocityAfterTheFrame) {
    Attach();
    body_.ogModel = &model_;
    body_.PreUpdate(0.5f);
    EXPECT_FALSE(body_.entityPosUpdated);
    body_.frame->vel = {2.0f, 0.0f, 0.0f};
    body_.PostUpdate(0.5f);
    EXPECT_TRUE(body_.entityPosUpdated);
    EXPECT_FLOAT_EQ(body_.frame->mat.pos.x, 1.0f);
    EXPECT_FLOAT_EQ(xModelMat(&model_)->pos.x, 1.0f);
    // The next frame starts from the model.
    body_.PreUpdate(0.5f);
    EXPECT_FLOAT_EQ(body_.frame->oldmat.pos.x, 1.0f);
    EXPECT_FLOAT_EQ(body_.frame->oldvel.x, 2.0f);
    body_.ogModel = nullptr;
}

// Without a phantom the centre is the bound's, placed by the model; with one, the phantom's box's.
TEST_F(zNPCEntityTest, TheBoxCentreComesFromThePhantomOrTheBound) {
    Attach();
    body_.ogModel = &model_;
    body_.npcBound.center = {0.0f, 0.5f, 1.0f};
    xMat4x3& m = *xModelMat(&model_);
    m.right = {0.0f, 0.0f, -1.0f};
    m.at = {1.0f, 0.0f, 0.0f};
    m.pos = {10.0f, 0.0f, 0.0f};
    xVec3 c;
    body_.GetAABBCenter(c);
    EXPECT_FLOAT_EQ(c.x, 11.0f);
    EXPECT_FLOAT_EQ(c.y, 0.5f);
    EXPECT_FLOAT_EQ(c.z, 0.0f);
    body_.ogModel = nullptr;

    body_.frame->mat.pos = {0.0f, 10.0f, 0.0f};
    body_.bodySettings.CollisionType = eNPCEntityCollType_CharacterProxy;
    body_.bodySettings.CollisionShape = 3;
    body_.EnableCollision();
    body_.enabled = true;
    ASSERT_NE(body_.GetPhantomObject(), nullptr);
    body_.GetPhantomObject()->setTransform(PhysicsKit::Transform{PhysicsKit::Quat{}, PhysicsKit::Vec3{2.0f, 3.0f, 4.0f}});
    body_.GetAABBCenter(c);
    EXPECT_NEAR(c.x, 2.0f, 1e-4f);
    EXPECT_NEAR(c.y, 3.0f, 1e-4f);
    EXPECT_NEAR(c.z, 4.0f, 1e-4f);
}

// The bodies' updater refreshes only bodies whose models are shown through it.
TEST_F(zNPCEntityTest, TheUpdaterRefreshesTheShownBodies) {
    Attach();
    body_.ogModel = &model_;
    zNPCEntity_ModelUpdater::Attach(&body_);
    EXPECT_EQ(model_.updater, &g_npcEntityModelUpdater);
    model_.Scale = Math::Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    World::ModelPrototypeEntity protoEnt;
    Graphics::ModelPrototype proto;
    uint32_t dirty[1] = {0};
    Graphics::Renderable3DTransform records[1] = {};
    Graphics::ModelXformBuffer ring{records, nullptr, 0};
    Graphics::Model& gm = model_.mModelArt.model;
    gm.modelProto = &proto;
    gm.xformDirtyBits = dirty;
    gm.xforms = &ring;
    gm.rootTransform = Math::_matIdentity;
    model_.mModelArt.protoEnt = &protoEnt;
    xModelMat(&model_)->pos = {5.0f, 0.0f, 0.0f};
    g_npcEntityModelUpdater.DoUpdate();
    EXPECT_EQ(gm.rootTransform.v[0].data.w, 0.0f) << "not shown: not linked";
    g_npcEntityModelUpdater.Append(model_.updateNode);
    g_npcEntityModelUpdater.DoUpdate();
    EXPECT_EQ(gm.rootTransform.v[0].data.w, 5.0f);
    g_npcEntityModelUpdater.Unlink(model_.updateNode);
    zNPCEntity_ModelUpdater::Forget(&body_);
    body_.ogModel = nullptr;
    model_.mModelArt.protoEnt = nullptr;
    gm.modelProto = nullptr;
}
