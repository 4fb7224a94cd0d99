// The old man: his table, his capsule proxy and its listener, his ragdoll's bodies, his weight and
// health, the hearing aid
// and its range, the dog as partner and tow, his events, the summon of his partner, the bones his
// head, jaw and cane need, and his cane attacks.
#include "Engine/Game/zOsricPlayer.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/AutotargetObject.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zVYRNPlayerCharacterProxyCollisionListener.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/EventAny.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Graphics/Model.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"
#include "tests/Engine/Game/zVYRNPlayerTestSupport.h"
#include "tests/Source/Engine/World/CollisionMeshTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// An old man who remembers the idle variants he was asked for.
class IdleNotingOsric : public zOsricPlayer {
public:
    // Notes the call in place of selecting any variant, so a test can check both which types got
    // through and in what order.
    void SelectIdleVariants(int idleType) override { idleTypes.push_back(idleType); }
    std::vector<int> idleTypes;
};

// What the dog was asked to do.
struct OsricDoubles {
    zPlayer* towed = nullptr;
    int drops = 0;
    bool rebuiltShape = false;
};
// Global because the dog operations below are lambdas without captures and cannot reach the
// fixture; SetUp starts each test with a blank one.
OsricDoubles gOsric;

// The old man at the origin of the rig, in a running physics world, with the party's shared values
// put back afterwards; the other players of the party are the rig's game-level players.
class zOsricPlayerTest : public CollisionMeshTestOn<PlayerRigTest<IdleNotingOsric, WorldTest>> {
protected:
    void SetUp() override {
        // The health values are shared by all players of this type, so they are read before the
        // rest of the set-up runs and written back last in TearDown.
        saved_ = {zVYRNPlayer::MAXplayerHP, zVYRNPlayer::playerHP};
        CollisionMeshTestOn::SetUp();
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        gOsric = OsricDoubles{};
        // The first operation tells whom the dog tows, the second makes it let go. The second also
        // notes whether a rebuilt shape was asked for, which is how the tests tell a reset from a
        // detach event.
        zOsricPlayer::dogOperations = {[](zVYRNPlayer*) { return gOsric.towed; },
                                       [](zVYRNPlayer*, bool rebuild) {
                                           ++gOsric.drops;
                                           gOsric.rebuiltShape = rebuild;
                                           gOsric.towed = nullptr;
                                       }};
        // A plain game-level player becomes the dog by its name alone; that and its place in the
        // party list let him find it as his partner.
        dog_.eName = PLAYER_BOSK;
        globals.players = {{&p_, &dog_}, 2};
    }
    void TearDown() override {
        // His proxy and ragdoll leave the world before the physics stops. The model's link to the
        // prototype is cut before the meshes go back, since the prototype points at one of them.
        p_.Exit();
        model_.mModelArt.protoEnt = nullptr;
        GiveBackMeshes();
        zOsricPlayer::dogOperations = {};
        Physics::HavokShutdown();
        CollisionMeshTestOn::TearDown();
        zVYRNPlayer::MAXplayerHP = saved_.maximum;
        zVYRNPlayer::playerHP = saved_.current;
    }
    // His init from a record placing him at `at`; the rig's model, frame and pad stay his.
    void InitOsric(const xVec3& at = {0.0f, 0.0f, 0.0f}) {
        // The record is a member, so the address handed to Init stays good after this helper
        // returns. Model and frame are set again after Init, so that whatever it left there, the
        // tests work on the rig's own.
        record_ = Zozu::xEntPlayerAsset{};
        record_.ent.Pos[0] = at.x;
        record_.ent.Pos[1] = at.y;
        record_.ent.Pos[2] = at.z;
        p_.Init(&record_);
        p_.ogModel = &model_;
        p_.frame = &frame_;
    }
    // To be called before InitOsric, because the cane attacks are checked against the bone count
    // as he is set up.
    void Bones(int count) { play_.BoneCount = static_cast<uint16_t>(count); }
    // His model's prototype, with a collision mesh of one system: an anchor body of mass 1 and a free
    // one of mass 3 beside it.
    void RagdollMesh() {
        // To be called before InitOsric, which builds his ragdoll from this mesh. The unequal
        // masses, 1 and 3, and the places 0 and 1 along x let the tests tell the two bodies apart
        // and see how his weight is shared out.
        PhysicsTool::PhysicsDescription d;
        d.shapes.emplace_back();
        d.shapes[0].radius = 0.25f;
        d.systems.emplace_back();
        for (int i = 0; i < 2; ++i) {
            PhysicsTool::Body b;
            b.mass = i == 0 ? 1.0f : 3.0f;
            b.userData = i == 0 ? 0x4A010000u : 0x4A000001u;
            b.position = {static_cast<float>(i), 0.0f, 0.0f};
            d.systems[0].bodies.push_back(b);
        }
        World::CollisionMeshBlobEntity* mesh = MadeMesh(0x3E00, CollisionMeshBytes(d));
        ASSERT_TRUE(mesh && mesh->physicsDataContainer) << Captured();
        proto_.collmeshBlob = mesh;
        model_.mModelArt.protoEnt = &proto_;
    }
    // Sends him an event by its name, turned into its id through the shared table, with no sender
    // and, unless given, no parameters.
    void Event(const char* name, Zozu::EventAny* params = nullptr) { p_.HandleEvent(nullptr, xWMLTypesEventID(name), params); }

    struct Shared {
        float maximum, current;
    };
    Shared saved_{};
    World::ModelPrototypeEntity proto_;
    TestVYRNPlayer dog_;
    Zozu::xEntPlayerAsset record_{};
};

TEST_F(zOsricPlayerTest, HisTableHasFiftySixActionsEachUnderItsOwnId) {
    p_.InitActions();
    const zPlayerActionManager& m = p_.actionManager;
    ASSERT_EQ(m.listSize, 56u);
    // The table is indexed by id, so an action whose own id differs from its slot would be looked
    // up wrongly; this checks each of the slots from 0 to 55.
    for (uint32_t id = 0; id < 56; ++id) {
        ASSERT_NE(m.actionList[id], nullptr) << id;
        EXPECT_EQ(m.actionList[id]->GetID(), id);
        EXPECT_FALSE(m.actionList[id]->IsPending()) << id;
    }
}

TEST_F(zOsricPlayerTest, InitGivesHimHisNameWeightHealthAndCapsuleProxy) {
    InitOsric({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(p_.eName, PLAYER_OSRIC);
    EXPECT_EQ(p_.pWeight, 60.0f);
    ASSERT_EQ(p_.combat, &p_.combatComponent);
    EXPECT_EQ(p_.combat->maximumHitPoints, 4.0f);
    EXPECT_EQ(p_.capRadius, 0.7f);
    const xVec3 vine = p_.GetVineAttachOffset();
    EXPECT_EQ(vine.x, -0.01f);
    EXPECT_EQ(vine.y, 1.92f);
    EXPECT_EQ(vine.z, -0.43f);
    // The capsule from (0, r + 0.04, 0) to (0, h - r + 0.04, 0) with h 1.95 and r 0.7, on the players' layer.
    PhysicsKit::PhysicsPhantom* phantom = p_.pPhantomObject;
    ASSERT_NE(phantom, nullptr);
    EXPECT_EQ(phantom->world(), xHavok_GetWorld());
    EXPECT_EQ(phantom->filterInfo(), 13u);
    EXPECT_EQ(phantom->getProperty(6666), 1u);
    const PhysicsKit::PhysicsShape* capsule = phantom->shape();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->type(), PhysicsKit::ShapeType::Capsule);
    EXPECT_FLOAT_EQ(capsule->radius(), 0.7f);
    // Worked out: the lower centre is 0.7 + 0.04 = 0.74 and the upper one 1.95 - 0.7 + 0.04 =
    // 1.29. The 0.04 lifts the whole capsule a little off his feet.
    const PhysicsKit::Vec3 a = capsule->vertexA(), b = capsule->vertexB();
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_FLOAT_EQ(a.y, 0.74f);
    EXPECT_EQ(a.z, 0.0f);
    EXPECT_EQ(b.x, 0.0f);
    EXPECT_FLOAT_EQ(b.y, 1.29f);
    EXPECT_EQ(b.z, 0.0f);
    // The proxy on it, put at his place by the reset, holding him on ground up to 45 degrees.
    PhysicsKit::PhysicsCharacterProxy* proxy = p_.pCharacterProxy;
    ASSERT_NE(proxy, nullptr);
    // The place in the record reaches the proxy through Reset, so the position is read only after
    // it.
    p_.Reset();
    EXPECT_EQ(proxy->shapePhantom(), phantom);
    EXPECT_EQ(proxy->getPosition().x, 1.0f);
    EXPECT_EQ(proxy->getPosition().y, 2.0f);
    EXPECT_EQ(proxy->getPosition().z, 3.0f);
    // The slope limit is kept as a cosine: 45 degrees gives the square root of 0.5, about 0.707.
    EXPECT_FLOAT_EQ(proxy->maxSlopeCosine(), std::sqrt(0.5f));
    const PhysicsKit::CharacterProxyInfo& info = proxy->info();
    EXPECT_EQ(info.mass, 60.0f);
    EXPECT_EQ(info.strength, 40000.0f);
    EXPECT_EQ(info.keepDistance, 0.05f);
    EXPECT_EQ(info.contactTolerance, 0.1f);
    EXPECT_EQ(info.maxCastIterations, 10);
    EXPECT_EQ(info.penetrationRecoverySpeed, 1.0f);
    EXPECT_GE(Physics::CharacterProxySolver::kMaxExtraPlanes, 7) << "his listener's seven planes fit the solve";
    // The game-level listener for him, its first ripple a quarter second from now.
    ASSERT_NE(p_.pCharacterProxyListener, nullptr);
    EXPECT_EQ(p_.pCharacterProxyListener->player, &p_);
    EXPECT_EQ(p_.pCharacterProxyListener->m_timerRippleInterval, 0.25f);
    EXPECT_FLOAT_EQ(p_.pCharacterProxyListener->m_timerRippleNextAllowed, System::GetBaseTime().GetSeconds() + 0.25f);
    // A second set-up changes nothing.
    p_.HavokSetup();
    // The same pointers as before prove that the phantom and proxy were kept and not made anew.
    EXPECT_EQ(p_.pPhantomObject, phantom);
    EXPECT_EQ(p_.pCharacterProxy, proxy);
    // Exit lets all of it go, and the scene's auto-target objects with it.
    numAutotargetObjects = 3;
    p_.Exit();
    EXPECT_EQ(numAutotargetObjects, 0u);
    EXPECT_EQ(p_.pPhantomObject, nullptr);
    EXPECT_EQ(p_.pCharacterProxy, nullptr);
    EXPECT_EQ(p_.pCharacterProxyListener, nullptr);
    // The pointers being null is not enough: the phantom must also have left the world, or it
    // would still collide there.
    EXPECT_EQ(xHavok_GetWorld()->phantomCount(), 0);
}

TEST_F(zOsricPlayerTest, HisModelsCollisionMeshGivesHimRagdollBodiesOfHisWeightThatStayPutUntilHeFalls) {
    RagdollMesh();
    InitOsric();
    const xHavokPhysicsObject& ragdoll = p_.physicsObject;
    ASSERT_EQ(ragdoll.physicsObjectType, xHavokPhysicsObject::SYSTEM);
    ASSERT_EQ(ragdoll.GetRigidBodyCount(), 2);
    // His 60 spread over the bodies as their own masses are, 1 to 3.
    const float masses[] = {15.0f, 45.0f};
    for (int i = 0; i < 2; ++i) {
        const PhysicsKit::PhysicsBody& b = *ragdoll.GetRigidBody(i);
        EXPECT_FLOAT_EQ(b.mass(), masses[i]) << i;
        // Until he falls the bodies neither move nor collide, so they cannot get in the way of his
        // capsule proxy.
        EXPECT_EQ(b.motionType(), PhysicsKit::MotionType::Fixed) << i;
        EXPECT_EQ(KitBodies::LayerOf(b), eNoCollisionLayer) << i;
        EXPECT_EQ(b.world(), xHavok_GetWorld()) << i;
        // Each body leads back to him through its user data. The cast to xBase comes first because
        // a base may lie at another address than the whole object, and a reader of the user data
        // has to assume the same type.
        EXPECT_EQ(b.userData(), reinterpret_cast<uintptr_t>(static_cast<xBase*>(&p_))) << i;
    }
    // Made at the world's origin, as the mesh places them.
    EXPECT_FLOAT_EQ(ragdoll.GetRigidBody(1)->position().x, 1.0f);
    // A second set-up makes no second ragdoll; exit takes it out of the world.
    PhysicsKit::PhysicsBody* first = ragdoll.GetRigidBody(0);
    p_.HavokSetup();
    EXPECT_EQ(ragdoll.GetRigidBody(0), first);
    p_.Exit();
    EXPECT_FALSE(ragdoll.HasSystem());
}

// Counts the ragdoll's starts it hears.
TEST_F(zOsricPlayerTest, HeReachesForALedgeWithHisHandsAndForTheRopeLowerAndStandsForEveryOtherDevice) {
    InitOsric();
    // Facing +x, standing at (1, 2, 3).
    frame_.mat.right = {0.0f, 0.0f, -1.0f};
    frame_.mat.up = {0.0f, 1.0f, 0.0f};
    frame_.mat.at = {1.0f, 0.0f, 0.0f};
    frame_.mat.pos = {1.0f, 2.0f, 3.0f};
    struct Case {
        int type;
        xVec3 expected;
    };
    // Seen from his feet at (1, 2, 3), type 1 lies 0.6 ahead and 2.775 up, and type 30 lies 0.3
    // ahead and 1.7 up. Types 3 and 0 stand for the rest and give his own position.
    const Case cases[] = {{1, {1.6f, 4.775f, 3.0f}}, {30, {1.3f, 3.7f, 3.0f}}, {3, {1.0f, 2.0f, 3.0f}}, {0, {1.0f, 2.0f, 3.0f}}};
    for (const Case& c : cases) {
        const xVec3 t = p_.GetInteractionTestPos(c.type);
        EXPECT_FLOAT_EQ(t.x, c.expected.x) << "type " << c.type;
        EXPECT_FLOAT_EQ(t.y, c.expected.y) << "type " << c.type;
        EXPECT_FLOAT_EQ(t.z, c.expected.z) << "type " << c.type;
    }
}

// Stands for an outside caller of the ragdoll and counts how often it is told of the start.
class OsricRagdollWatcher : public RagdollCallbackListener {
public:
    void RagdollTransitioningOn(xEnt*) override { ++heard; }
    int heard = 0;
};

TEST_F(zOsricPlayerTest, HeIsHisOwnRagdollListenerAndAResetFreezesTheBodiesAndForgetsTheCallers) {
    RagdollMesh();
    InitOsric();
    OsricRagdollWatcher caller;
    p_.SetInRagdollForDuration(0.5f, 0.5f, 2.0f, &caller);
    // The caller does not become the listener itself: his own hand-over takes that place and keeps
    // the caller behind it, passing the call on. Both ways into the ragdoll must go through it.
    EXPECT_EQ(p_.ragdollListener, &p_.ragdollHandOver);
    EXPECT_EQ(p_.ragdollHandOver.nonPlayerRagdollListener, &caller);
    p_.ragdollListener->RagdollTransitioningOn(&p_);
    EXPECT_EQ(caller.heard, 1) << "told once, after the player";
    p_.SetInRagdoll(0.5f, &caller);
    EXPECT_EQ(p_.ragdollListener, &p_.ragdollHandOver);
    // The bodies tumble in the ragdoll, colliding.
    xHavokPhysicsObject& ragdoll = p_.physicsObject;
    // The bodies are set loose and given speeds first, so that the fixed motion, the layer and the
    // zero speeds after the reset are its doing and not left from the set-up.
    ragdoll.SetMotionType(PhysicsKit::MotionType::Dynamic);
    ragdoll.SetCollisionFilter(2);
    for (int i = 0; i < 2; ++i) {
        ragdoll.GetRigidBody(i)->setLinearVelocity(PhysicsKit::Vec3{1, 2, 3});
        ragdoll.GetRigidBody(i)->setAngularVelocity(PhysicsKit::Vec3{1, 0, 0});
    }
    p_.Reset();
    EXPECT_EQ(p_.ragdollHandOver.nonPlayerRagdollListener, nullptr);
    for (int i = 0; i < 2; ++i) {
        const PhysicsKit::PhysicsBody& b = *ragdoll.GetRigidBody(i);
        EXPECT_EQ(b.motionType(), PhysicsKit::MotionType::Fixed) << i;
        EXPECT_EQ(KitBodies::LayerOf(b), eNoCollisionLayer) << i;
        EXPECT_EQ(b.linearVelocity().y, 0.0f) << i;
        EXPECT_EQ(b.angularVelocity().x, 0.0f) << i;
    }
}

TEST_F(zOsricPlayerTest, AModelWithoutACollisionMeshGivesHimNoRagdollBodies) {
    // The prototype is there but has no collision mesh; the ragdoll is left out and the rest of
    // the set-up goes on.
    model_.mModelArt.protoEnt = &proto_;
    InitOsric();
    EXPECT_FALSE(p_.physicsObject.HasSystem());
    EXPECT_NE(p_.pCharacterProxy, nullptr) << "his proxy all the same";
}

TEST_F(zOsricPlayerTest, WithoutAPhysicsWorldHeHasNoProxy) {
    Physics::HavokShutdown();
    InitOsric();
    EXPECT_EQ(p_.pPhantomObject, nullptr);
    EXPECT_EQ(p_.pCharacterProxy, nullptr);
    EXPECT_EQ(p_.pCharacterProxyListener, nullptr);
    // The world is started again so that the shutdown in TearDown has one to stop.
    Physics::HavokStartup();
}

TEST_F(zOsricPlayerTest, WhenThePhysicsKitStopsHeLetsGoOfHisProxyAndRagdoll) {
    RagdollMesh();
    InitOsric();
    ASSERT_NE(p_.pCharacterProxy, nullptr);
    ASSERT_TRUE(p_.physicsObject.HasSystem());
    // The kit stops while he is still set up, without his Exit. He has to drop his pointers then,
    // or the later Exit would work on objects of a world that is gone.
    Physics::HavokShutdown();
    EXPECT_FALSE(p_.physicsObject.HasSystem());
    EXPECT_EQ(p_.pPhantomObject, nullptr);
    EXPECT_EQ(p_.pCharacterProxy, nullptr);
    EXPECT_EQ(p_.pCharacterProxyListener, nullptr);
    Physics::HavokStartup();
}

TEST_F(zOsricPlayerTest, HisFourCaneAttacksHitAtTheCaneBone) {
    struct Attack {
        const char* state;
        float start, end;
        eHitSource source;
    };
    // The attack windows are given as start and end. The low swing for bugs comes a little earlier
    // while moving, 0.34 to 0.40 against 0.37 to 0.42.
    const Attack attacks[] = {{"Melee", 0.15f, 0.28f, eHitSourcePLAYER},
                              {"MeleeMoving", 0.15f, 0.28f, eHitSourcePLAYER},
                              {"CaneBugLow", 0.37f, 0.42f, eHitSourceBUG_CATCH},
                              {"CaneBugLowMoving", 0.34f, 0.40f, eHitSourceBUG_CATCH}};
    // The cane is bone 60, so the skeleton needs at least 61 bones; with fewer the attacks are
    // refused.
    Bones(61);
    InitOsric();
    ASSERT_EQ(p_.combat->stateTable, p_.playerAttackStates);
    ASSERT_EQ(p_.combat->stateTableSize, 4);
    for (int i = 0; i < 4; ++i) {
        const zCombatAttack& a = p_.combat->stateTable[i];
        EXPECT_EQ(a.state, xStrHash(attacks[i].state)) << i;
        EXPECT_EQ(a.attackStart, attacks[i].start) << i;
        EXPECT_EQ(a.attackEnd, attacks[i].end) << i;
        EXPECT_EQ(a.attackRadius, 1.0f) << i;
        EXPECT_EQ(a.source, attacks[i].source) << i;
        EXPECT_EQ(a.hitBones[0].bone, 60) << i;
        EXPECT_EQ(a.hitBones[0].boneOffset.x, 0.162f) << i;
        EXPECT_EQ(a.hitBones[0].boneOffset.y, 0.782f) << i;
        EXPECT_EQ(a.hitBones[0].boneOffset.z, 0.0f) << i;
        // Only the first of the four bone slots is used; 0xFFFF marks the others as empty.
        for (int b = 1; b < 4; ++b) EXPECT_EQ(a.hitBones[b].bone, 0xFFFF) << i;
        EXPECT_EQ(a.damage, 0.0f) << i;
        EXPECT_EQ(a.impact, 5.0f) << i;
        EXPECT_EQ(a.flags, 8u) << i;
        EXPECT_EQ(a.hitFilter, 13) << i;
    }
}

TEST_F(zOsricPlayerTest, BonesHisModelLacksSwitchOffTheirFeatureWithAMessage) {
    struct Case {
        int bones;
        bool head, jaw, cane;
    };
    // The counts sit at the edges: a feature needing bone n works from n + 1 bones on. So the jaw
    // (bone 9) fails with 9 and works with 10, the head (21) works from 22 and the cane (60) from
    // 61.
    const Case cases[] = {{0, false, false, false}, {9, false, false, false}, {10, false, true, false}, {22, true, true, false}, {61, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bones);
        // The player, both trackers and the captured messages are wiped before each case, so
        // nothing from the case before can pass for a result of this one.
        p_.Exit();
        p_.headTracker = zBoneTracker{};
        p_.jawFlapper = zPlayerJawFlapper{};
        ClearCaptured();
        Bones(c.bones);
        InitOsric();
        p_.SceneSetup();
        // A message has to appear exactly when its feature is missing, so the search result is
        // compared with the negated flag; a needless message fails the test as well.
        EXPECT_EQ(Captured().find("none numbered 60; switched off: the cane's ragdoll copy") != std::string::npos, !c.cane) << Captured();
        EXPECT_EQ(Captured().find("swings bone 60, the skeleton has " + std::to_string(c.bones) + " bones; refused") != std::string::npos, !c.cane)
            << Captured();
        EXPECT_EQ(p_.headTracker.model, c.head ? &model_ : nullptr);
        EXPECT_EQ(Captured().find("none numbered 21; switched off: head tracking") != std::string::npos, !c.head) << Captured();
        EXPECT_EQ(p_.jawFlapper.ogModel, c.jaw ? &model_ : nullptr);
        EXPECT_EQ(Captured().find("none numbered 9; switched off: the jaw's moves") != std::string::npos, !c.jaw) << Captured();
    }
    // With all his bones: the head turns from bone 7 to 21 within 25 degrees up and down, 0.9 either
    // way, toward things within 20; the jaw of bones 8 and 9 opens to 28 degrees twice a second.
    const zBoneTracker& head = p_.headTracker;
    // The last case of the loop, with 61 bones, is still in force here. The angles are in radians:
    // 25 degrees are 0.4363 and 28 degrees 0.4887.
    EXPECT_EQ(head.rootBone, 7);
    EXPECT_EQ(head.lastHeadBone, 21);
    EXPECT_EQ(head.facingDirBone, 7);
    EXPECT_FLOAT_EQ(head.pitchMin, -0.4363f);
    EXPECT_FLOAT_EQ(head.pitchMax, 0.4363f);
    EXPECT_FLOAT_EQ(head.yawMin, -0.9f);
    EXPECT_FLOAT_EQ(head.yawMax, 0.9f);
    EXPECT_EQ(head.distanceThreshold, 20.0f);
    const zPlayerJawFlapper& jaw = p_.jawFlapper;
    EXPECT_EQ(jaw.jawBone, 8);
    EXPECT_EQ(jaw.lastJawBone, 9);
    EXPECT_EQ(jaw.jawOrientation, 1);
    EXPECT_EQ(jaw.pitchMin, 0.0f);
    EXPECT_FLOAT_EQ(jaw.pitchMax, 0.4887f);
    EXPECT_EQ(jaw.jawRotationPeriod, 0.5f);
}

TEST_F(zOsricPlayerTest, InRagdollTheCaneBoneFollowsTheHandHoldingIt) {
    struct Case {
        const char* what;
        int bones;
        RagdollState state;
        bool follows;
    };
    const Case cases[] = {{"in ragdoll", 61, RAGDOLL_ON, true},
                          {"going into ragdoll", 61, RAGDOLL_TRANSITION_ON, true},
                          {"not in ragdoll", 61, RAGDOLL_OFF, false},
                          {"no cane bone", 60, RAGDOLL_ON, false}};
    for (const Case& c : cases) {
        // The array has 61 joints even in the case of 60 bones, so joint 60 can be read there to
        // show it was left untouched. Joint 39 is the hand, and its height of 2 is what a copy
        // brings over.
        Math::Matrix43 joints[61]{};
        joints[39].SetPos(1.0f, 2.0f, 3.0f);
        Graphics::ModelJointBuffer ring{joints, nullptr, 0};
        // The buffer is its own successor, so the update writes into this one whichever buffer of
        // the ring it picks.
        ring.next = &ring;
        p_.Exit();
        Bones(c.bones);
        InitOsric();
        model_.mModelArt.model.joints = &ring;
        p_.ragdollState = c.state;
        p_.DefaultEndUpdate(1.0f / 60.0f);
        EXPECT_EQ(joints[60].GetPos().GetScalarY(), c.follows ? 2.0f : 0.0f) << c.what;
        // Buffer and joints are locals of this round, so the model must let go of them before they
        // disappear.
        model_.mModelArt.model.joints = nullptr;
        p_.ragdollState = RAGDOLL_OFF;
    }
}

TEST_F(zOsricPlayerTest, TheHearingAidStaysOnForFiveSecondsOfUpdateTime) {
    InitOsric();
    p_.Reset();
    EXPECT_FALSE(p_.hearingAidOn);
    p_.SetHearingAidOn(true);
    EXPECT_TRUE(p_.hearingAidOn);
    EXPECT_EQ(p_.hearingAidTimer, 0.0f);
    // Four steps of 0.5 make 2.0, which the second switch-on must leave alone. Six more reach
    // exactly 5.0 and the aid is still on; the next step makes 5.5 and ends it. Halves add up
    // without rounding, so the edge is met exactly.
    for (int i = 0; i < 4; ++i) p_.DefaultUpdate(0.5f);
    // Switching on while on neither restarts the time nor borrows a second effect.
    p_.SetHearingAidOn(true);
    EXPECT_EQ(p_.hearingAidTimer, 2.0f);
    for (int i = 0; i < 6; ++i) p_.DefaultUpdate(0.5f);
    EXPECT_TRUE(p_.hearingAidOn) << "exactly five seconds";
    p_.DefaultUpdate(0.5f);
    EXPECT_FALSE(p_.hearingAidOn);
    // Without the effect's asset in the scene it borrows no effect at all.
    EXPECT_EQ(p_.spawnPtMusicSpecial_Asset, nullptr);
    EXPECT_EQ(p_.spawnPtMusicSpecial, nullptr);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0);
}

TEST_F(zOsricPlayerTest, TheHearingAidReachesLessThanFiveUnitsInAllThreeAxes) {
    struct Case {
        const char* what;
        bool on;
        xVec3 at;
        bool inRange;
    };
    // The full distance in space is compared with 5, and 5 itself is out. (3, 0, 3.9) is about
    // 4.92 away and in range, (3, 0, 4) is exactly 5 and out. (0, 4, 3.1) is about 5.06 away and
    // out, though only 3.1 across.
    const Case cases[] = {
        {"off", false, {1.0f, 0.0f, 0.0f}, false},
        {"near", true, {3.0f, 0.0f, 3.9f}, true},
        {"exactly five across", true, {3.0f, 0.0f, 4.0f}, false},
        {"exactly five up", true, {0.0f, 5.0f, 0.0f}, false},
        {"height counts", true, {0.0f, 4.0f, 3.1f}, false},
        {"just within", true, {0.0f, 4.99f, 0.0f}, true},
    };
    InitOsric();
    xEntFrame otherFrame{};
    dog_.frame = &otherFrame;
    for (const Case& c : cases) {
        p_.SetHearingAidOn(c.on);
        otherFrame.mat.pos = c.at;
        EXPECT_EQ(p_.InHearingAidRangeXZ(&dog_), c.inRange) << c.what;
    }
    p_.SetHearingAidOn(true);
    EXPECT_TRUE(p_.InHearingAidRangeXZ(&p_)) << "he shields himself";
    EXPECT_FALSE(p_.InHearingAidRangeXZ(nullptr));
    // The frame is local to this test, so the dog gives it back before it goes out of scope.
    dog_.frame = nullptr;
}

TEST_F(zOsricPlayerTest, TheDogIsHisPartnerAtSetUpAndAfterEveryReset) {
    InitOsric();
    p_.SceneSetup();
    // The link runs one way: he points at the dog, and the dog is only marked as summoned and
    // points at nobody.
    EXPECT_EQ(p_.summon, &dog_);
    EXPECT_FALSE(p_.isSummon);
    EXPECT_TRUE(dog_.isSummon);
    EXPECT_EQ(dog_.summon, nullptr);
    // Detached, and towing him: the reset makes the dog let go and rebuild its shape, then links it again.
    p_.summon = nullptr;
    dog_.isSummon = false;
    p_.guideDog = &dog_;
    gOsric.towed = &p_;
    p_.Reset();
    EXPECT_EQ(gOsric.drops, 1);
    EXPECT_TRUE(gOsric.rebuiltShape);
    EXPECT_EQ(p_.guideDog, nullptr);
    EXPECT_EQ(p_.summon, &dog_);
    EXPECT_TRUE(dog_.isSummon);
    // A dog that no longer tows him is left alone.
    p_.guideDog = &dog_;
    p_.Reset();
    EXPECT_EQ(gOsric.drops, 1);
    EXPECT_EQ(p_.guideDog, nullptr);
}

TEST_F(zOsricPlayerTest, DetachOsricBoskMakesTheTowingDogWaitFiveSeconds) {
    EXPECT_EQ(xWMLTypesEventID("Detach Osric Bosk"), 0x74206C1Bu) << "the shared table's id";
    EXPECT_EQ(xWMLTypesEventID("Bug Spawn by Osric"), 0x388176EAu) << "the shared table's id";
    InitOsric();
    p_.Reset();
    Event("Detach Osric Bosk");
    // Without a towing dog the event does nothing, not even start the wait.
    EXPECT_EQ(p_.boskAttachWait, 0.0f) << "no dog tows him";
    EXPECT_EQ(gOsric.drops, 0);
    p_.guideDog = &dog_;
    gOsric.towed = &p_;
    Event("Detach Osric Bosk");
    EXPECT_EQ(p_.boskAttachWait, 5.0f);
    EXPECT_EQ(p_.guideDog, nullptr);
    EXPECT_EQ(gOsric.drops, 1);
    // Unlike the reset, the event lets the dog go without having its shape rebuilt.
    EXPECT_FALSE(gOsric.rebuiltShape);
    EXPECT_EQ(gOsric.towed, nullptr);
}

TEST_F(zOsricPlayerTest, ChangeIdleSelectsTheVariantsOfNormalBossAndAirshipScenesOnly) {
    InitOsric();
    // Types 2, 4 and -1 must be passed over without a call, which leaves 0, 1 and 3 in the order
    // sent.
    for (int type : {0, 1, 2, 3, 4, -1}) {
        Zozu::EventDispatcherState params{};
        params.subState = type;
        Event("Change Idle", &params);
    }
    EXPECT_EQ(p_.idleTypes, (std::vector<int>{0, 1, 3}));
    ClearCaptured();
    Event("Change Idle");
    EXPECT_EQ(p_.idleTypes.size(), 3u) << "without its parameter record nothing changes";
}

TEST_F(zOsricPlayerTest, HisHiddenPartnerIsSummonedBesideHimOrTowardAMarker) {
    InitOsric();
    p_.SceneSetup();
    zDirection marker;
    zDirection* const toward = &marker;
    struct Case {
        const char* what;
        bool partner, himselfSummoned, hidden;
        zDirection* direction;
        bool summonAsked;
        bool comes;
        float timeLeft; // the balloon-respawn request it comes with
    };
    // The first three rows each break one condition: the partner must be hidden, must exist, and
    // he must not be the summoned one himself. The last three tell the ways of coming apart by the
    // negative value left in the partner's time: -3 toward a marker when asked for, -1 without a
    // marker, -2 toward a marker when not asked for.
    const Case cases[] = {
        {"partner showing", true, false, false, toward, true, false, 0.0f},
        {"no partner", false, false, true, toward, true, false, 0.0f},
        {"himself summoned", true, true, true, toward, true, false, 0.0f},
        {"toward, on the ground", true, false, true, toward, true, true, -3.0f},
        {"no direction", true, false, true, nullptr, true, true, -1.0f},
        {"toward, with a balloon", true, false, true, toward, false, true, -2.0f},
    };
    for (const Case& c : cases) {
        p_.summon = c.partner ? &dog_ : nullptr;
        p_.isSummon = c.himselfSummoned;
        dog_.hidden = c.hidden;
        // Set to zero in each round, so that a summon that is turned down can be seen to leave it
        // alone.
        dog_.balloonTimeLeft = 0.0f;
        p_.SummonEventFired(c.summonAsked, c.direction);
        // Coming means having been hidden and showing now; a partner who was in view from the
        // start does not count.
        EXPECT_EQ(!dog_.hidden && c.hidden, c.comes) << c.what;
        EXPECT_EQ(dog_.balloonTimeLeft, c.timeLeft) << c.what;
    }
}

TEST_F(zOsricPlayerTest, HisInstanceIsTheFirstOldManOfTheParty) {
    EXPECT_EQ(zOsricPlayer::GetInstance(), &p_);
    p_.zPlayerFlags |= kPlayerFlagVisible;
    EXPECT_TRUE(zOsricPlayer::InstanceIsVisible());
    p_.zPlayerFlags &= ~kPlayerFlagVisible;
    EXPECT_FALSE(zOsricPlayer::InstanceIsVisible());
    // With him out of the party the lookup gives null, and the visibility question must cope with
    // that and answer no.
    globals.players = {{&dog_}, 1};
    EXPECT_EQ(zOsricPlayer::GetInstance(), nullptr);
    EXPECT_FALSE(zOsricPlayer::InstanceIsVisible());
}

TEST_F(zOsricPlayerTest, TheWalkToADeviceCarriesTheFirstBodyOfHisRagdoll) {
    // A device whose start lies 10 units ahead of him along +z.
    class AheadDevice : public zInteractionVYRN {
    public:
        void GetStartPosition(zPlayer*, xVec3& out) override { out = {1.0f, 2.0f, 13.0f}; }
    };
    RagdollMesh();
    InitOsric();
    ASSERT_TRUE(p_.physicsObject.HasSystem());
    frame_.mat.pos = {1.0f, 2.0f, 3.0f};
    AheadDevice device;
    // The first walk happens outside the ragdoll and must not move the body. The second, after the
    // state is switched on, makes the body keyframed and places it on his path, at his x and y and
    // at z 3.4.
    device.MoveToInteraction(&p_, 1.0f / 60.0f);
    const PhysicsKit::PhysicsBody& first = *p_.physicsObject.GetRigidBody(0);
    EXPECT_NE(first.position().z, 3.4f) << "out of the ragdoll the bodies are left alone";
    p_.ragdollState = RAGDOLL_ON;
    device.MoveToInteraction(&p_, 1.0f / 60.0f);
    EXPECT_EQ(first.motionType(), PhysicsKit::MotionType::Keyframed);
    EXPECT_NEAR(first.position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(first.position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(first.position().z, 3.4f, 1e-5f);
    // The state is put back so that TearDown meets a player who is not in the ragdoll.
    p_.ragdollState = RAGDOLL_OFF;
}

} // namespace
