// The dog: his table, his weight, health and bites, his long capsule and the tow's shape, the proxy
// turned with him (and a turn into a wall undone), the bones his head, jaw and collar need, and the
// class-wide queries.
#include "Engine/Game/zBoskPlayer.h"
#include "Engine/Game/zCrank.h"
#include "Engine/Game/zBoskPlayerActions.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xHavokCharacterProxy.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"
#include "Engine/Game/zVYRNPlayerCharacterProxyCollisionListener.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "tests/Engine/Game/zVYRNPlayerTestSupport.h"

#include <cmath>
#include <string>

namespace {

struct BoskSegment {
    PhysicsKit::Vec3 a, b;
    float radius;
};

// Compares the ends in order, so the same capsule with its ends swapped fails. The ASSERT lines
// leave only this helper: the calling test goes on after a null shape or a wrong type.
void ExpectBoskCapsule(const PhysicsKit::PhysicsShape* shape, const BoskSegment& want) {
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->type(), PhysicsKit::ShapeType::Capsule);
    EXPECT_FLOAT_EQ(shape->radius(), want.radius);
    for (const auto& [got, expected] : {std::pair{shape->vertexA(), want.a}, std::pair{shape->vertexB(), want.b}}) {
        EXPECT_FLOAT_EQ(got.x, expected.x);
        EXPECT_FLOAT_EQ(got.y, expected.y);
        EXPECT_FLOAT_EQ(got.z, expected.z);
    }
}

// The long body, and the tow's two capsules.
constexpr BoskSegment kBody{{0.0f, 0.72f, 0.3f}, {0.0f, 0.72f, -0.7f}, 0.7f};
// The axis lies 0.02 lower than that of the body alone, so the underside is at 0.7 - 0.7 = 0
// instead of 0.02.
constexpr BoskSegment kTowBody{{0.0f, 0.7f, 0.3f}, {0.0f, 0.7f, -0.7f}, 0.7f};
// The two ends are only 0.01 apart around y 1.2, so this is almost a ball of radius 1. It sits
// behind him, from z -1 to -3, and a little to the side.
constexpr BoskSegment kTowed{{-0.2f, 1.195f, -2.0f}, {-0.2f, 1.205f, -2.0f}, 1.0f};

// The dog at the origin of the rig facing +z, in a running physics world, with the old man beside him.
class zBoskPlayerTest : public PlayerRigTest<zBoskPlayer> {
protected:
    // The physics world has to run before InitBosk, whose HavokSetup puts the phantom into it. The
    // dog himself is not initialised here, so a test that skips InitBosk has no phantom and no
    // proxy.
    void SetUp() override {
        PlayerRigTest::SetUp();
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        globals.players = {{&osric_, &p_}, 2};
    }
    // The dog and the held bodies let go of their physics objects before the physics shuts down.
    // The dog operations are static and outlive the fixture, so they are emptied lest the next
    // test find them filled.
    void TearDown() override {
        p_.Exit();
        for (PhysicsKit::PhysicsReferenced* held : held_) held->removeReference();
        zOsricPlayer::dogOperations = {};
        Physics::HavokShutdown();
        PlayerRigTest::TearDown();
    }
    // Starts from a blank record and an identity frame, so the phantom is made at the origin
    // facing +z. The action table is not built here and SceneSetup is not run; tests that need
    // either call it themselves.
    void InitBosk() {
        record_ = Zozu::xEntPlayerAsset{};
        p_.Init(&record_);
        p_.ogModel = &model_;
        p_.frame = &frame_;
        frame_.mat = frame_.oldmat = Identity();
        p_.HavokSetup();
    }
    void Bones(int count) { play_.BoneCount = static_cast<uint16_t>(count); }
    // A fixed box in the world, out of the way of the dog unless he turns.
    void Wall(const PhysicsKit::Vec3& half, const PhysicsKit::Vec3& at) {
        PhysicsKit::PhysicsShape* shape = PhysicsKit::PhysicsShape::createBox(half);
        PhysicsKit::BodyInfo info;
        info.shape = shape;
        info.position = at;
        info.motionType = PhysicsKit::MotionType::Fixed;
        PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
        // The body keeps the shape alive from here on, so the reference from createBox is given up
        // at once. The body's own creation reference goes into held_ and is released in TearDown.
        shape->removeReference();
        xHavok_GetWorld()->addBody(body);
        held_.push_back(body);
    }
    // His frame turned a quarter to the right: facing +x.
    void FaceRight() {
        // Only right and at change; up stays +y and the axes stay right-handed, since (0,0,-1) x
        // (0,1,0) = (1,0,0). oldmat is left alone and still holds the heading from before the
        // turn.
        frame_.mat.right = {0.0f, 0.0f, -1.0f};
        frame_.mat.at = {1.0f, 0.0f, 0.0f};
    }
    // Reads through the phantom without a check, so InitBosk must have run.
    PhysicsKit::Quat PhantomRotation() const { return p_.pPhantomObject->transform().rotation; }

    zOsricPlayer osric_;
    Zozu::xEntPlayerAsset record_{};
    // The creation references of the bodies made by Wall, each released once in TearDown.
    std::vector<PhysicsKit::PhysicsReferenced*> held_;
};

// The ids run from 0 to 43 without a gap, and the index in the list is the id. The size is
// asserted first so that the loop cannot read past the end of a shorter list.
TEST_F(zBoskPlayerTest, HisTableHasFortyFourActionsEachUnderItsOwnId) {
    p_.InitActions();
    const zPlayerActionManager& m = p_.actionManager;
    ASSERT_EQ(m.listSize, 44u);
    for (uint32_t id = 0; id < 44; ++id) {
        ASSERT_NE(m.actionList[id], nullptr) << id;
        EXPECT_EQ(m.actionList[id]->GetID(), id);
        EXPECT_FALSE(m.actionList[id]->IsPending()) << id;
    }
}

TEST_F(zBoskPlayerTest, InitGivesHimHisNameWeightHealthBitesAndLongCapsule) {
    InitBosk();
    EXPECT_EQ(static_cast<int>(p_.eName), 2);
    EXPECT_EQ(p_.pWeight, 20.0f);
    // Twice the capsule radius of 0.7 checked further down: the height across the lying body, not
    // its length.
    EXPECT_EQ(p_.GetCapsuleHeight(), 1.4f);
    EXPECT_EQ(p_.GetBehaviorSetRefHash(), xStrHash("Bosk_set_ref"));
    ASSERT_EQ(p_.combat, &p_.combatComponent);
    EXPECT_EQ(p_.combat->maximumHitPoints, 4.0f);
    const char* states[] = {"Melee", "MeleeMoving"};
    // Both bite states, standing and moving, must carry the same numbers; only the state's name
    // hash differs.
    for (int i = 0; i < 2; ++i) {
        const zCombatAttack& a = p_.playerAttackStates[i];
        EXPECT_EQ(a.state, xStrHash(states[i]));
        EXPECT_EQ(a.attackStart, 0.1f);
        EXPECT_EQ(a.attackEnd, 0.35f);
        EXPECT_EQ(a.attackRadius, 0.75f);
        EXPECT_EQ(a.hitBones[0].bone, 31);
        EXPECT_EQ(a.damage, 0.0f);
        EXPECT_EQ(a.hitFilter, 13);
        EXPECT_EQ(a.flags, 8);
        EXPECT_EQ(static_cast<int>(a.source), 0x2c);
        EXPECT_EQ(a.impact, 5.0f);
    }
    EXPECT_EQ(p_.capRadius, 0.7f);
    PhysicsKit::PhysicsPhantom* phantom = p_.pPhantomObject;
    ASSERT_NE(phantom, nullptr);
    EXPECT_EQ(phantom->world(), xHavok_GetWorld());
    EXPECT_EQ(phantom->filterInfo(), 13u);
    EXPECT_EQ(phantom->getProperty(6666), 1u);
    ExpectBoskCapsule(phantom->shape(), kBody);
    ASSERT_NE(p_.pCharacterProxy, nullptr);
    // The proxy moves this very phantom, so a shape swapped on the phantom is also the shape the
    // proxy collides with.
    EXPECT_EQ(p_.pCharacterProxy->shapePhantom(), phantom);
}

TEST_F(zBoskPlayerTest, TowingTheOldManSwapsTheShapeAtOnceAndHisResetLeavesItForTheNextUpdate) {
    InitBosk();
    // The calls go through the static table that the dog's setup fills, with the dog as first
    // argument. This is a reference, not a copy, so it shows the table as it stands at each call.
    const zOsricPlayer::DogOperations& ops = zOsricPlayer::dogOperations;
    ASSERT_NE(ops.towDeadWeight, nullptr);
    ops.towDeadWeight(&p_, &osric_);
    EXPECT_EQ(ops.deadWeight(&p_), &osric_);
    const PhysicsKit::PhysicsShape* tow = p_.pPhantomObject->shape();
    ASSERT_EQ(tow->type(), PhysicsKit::ShapeType::List);
    // The order of the children matters to the checks: his own body first, then the towed man.
    ASSERT_EQ(tow->childCount(), 2);
    ExpectBoskCapsule(tow->child(0), kTowBody);
    ExpectBoskCapsule(tow->child(1), kTowed);
    // Letting go without a rebuild keeps the tow's shape; the reset clears the tow the same way.
    ops.dropDeadWeight(&p_, false);
    EXPECT_EQ(ops.deadWeight(&p_), nullptr);
    EXPECT_EQ(p_.pPhantomObject->shape()->type(), PhysicsKit::ShapeType::List);
    // The drop above cleared the tow, so it is taken up again to give Reset something to clear.
    ops.towDeadWeight(&p_, &osric_);
    p_.Reset();
    EXPECT_EQ(p_.deadWeight, nullptr);
    EXPECT_EQ(p_.pPhantomObject->shape()->type(), PhysicsKit::ShapeType::List);
    // The update picks the shape from deadWeight. Reset left that null while the list shape was
    // still in place, so only now does the long capsule return.
    p_.CollisionShapeUpdate();
    ExpectBoskCapsule(p_.pPhantomObject->shape(), kBody);
    // A rebuilding drop gives the long capsule back.
    ops.towDeadWeight(&p_, &osric_);
    ops.dropDeadWeight(&p_, true);
    ExpectBoskCapsule(p_.pPhantomObject->shape(), kBody);
}

// InitBosk is left out on purpose, so the phantom is null. With a dead weight set, the update has
// a tow shape to ask for and must still return without making a phantom.
TEST_F(zBoskPlayerTest, WithoutAPhantomTheShapeUpdateDoesNothing) {
    p_.deadWeight = &osric_;
    p_.CollisionShapeUpdate();
    EXPECT_EQ(p_.pPhantomObject, nullptr);
}

TEST_F(zBoskPlayerTest, TheProxyTurnsWithHimExceptFlyingOffTheFloorFaintedOrOnACrank) {
    InitBosk();
    p_.InitActions();
    struct Case {
        const char* name;
        bool cheat, floor, fainted, crank, turns;
    };
    // The first row is the one that turns; each later row changes a single condition from it, so a
    // failure points at that condition.
    const Case cases[] = {{"standing", false, true, false, false, true},
                          {"flying", true, true, false, false, false},
                          {"off the floor", false, false, false, false, false},
                          {"fainted", false, true, true, false, false},
                          {"on a crank", false, true, false, true, false}};
    zCrank crank;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that turned leaves the phantom rotated, so it is put back to identity before the
        // next one. Otherwise a refused turn would still show the rotation of the case before.
        xHavok_ForceReorientPhantom(Identity(), p_.pPhantomObject);
        frame_.mat = frame_.oldmat = Identity();
        FaceRight();
        p_.cheatMode = c.cheat;
        p_.zPlayerFlags = c.floor ? kPlayerFlagFloorReady : 0u;
        // 0x21 is the action that counts as fainted, 0x00 the idle. The current action is set
        // directly, without going through the transitions.
        p_.actionManager.currentAction = p_.actionManager.actionList[c.fainted ? 0x21 : 0x00];
        p_.crankHold = c.crank ? &crank : nullptr;
        p_.RotateCharacterProxy(1.0f / 60.0f);
        // A quarter turn to the right about y: (0, -sin 45, 0, cos 45) or its negative.
        EXPECT_NEAR(std::fabs(PhantomRotation().y), c.turns ? std::sqrt(0.5f) : 0.0f, 1e-5f);
        // His own frame keeps the new heading in every case: where the turn is withheld, only the
        // proxy stays behind.
        EXPECT_EQ(frame_.mat.at.x, 1.0f);
    }
    // The crank is local to this test, while TearDown still calls Exit on the dog, so the pointer
    // must not outlive it.
    p_.crankHold = nullptr;
    p_.cheatMode = false;
}

// The wall's near face is at x 1.4 - 0.5 = 0.9. Facing +z his side reaches 0.7 and is clear of it;
// facing +x his front reaches 0.3 + 0.7 = 1.0, which is 0.1 inside.
TEST_F(zBoskPlayerTest, ATurnIntoAWallIsUndoneAndPushesHimTwoUnitsASecondAway) {
    InitBosk();
    // A wall 0.9 to his right: beside his body as he stands, inside it once he turns to face it.
    Wall({0.5f, 2.0f, 2.0f}, {1.4f, 0.0f, 0.0f});
    p_.zPlayerFlags = kPlayerFlagFloorReady;
    // Walking off, so that the screen's edges do not hold his proxy back.
    p_.switchLock = true;
    FaceRight();
    const float dt = 0.25f;
    p_.RotateCharacterProxy(dt);
    // Both halves of the turn are taken back: the phantom's rotation here, and the frame's axes in
    // the next two checks. Undoing only one would leave his looks and his collision facing
    // different ways.
    EXPECT_NEAR(std::fabs(PhantomRotation().y), 0.0f, 1e-6f);
    EXPECT_EQ(frame_.mat.at.z, 1.0f);
    EXPECT_EQ(frame_.mat.right.x, 1.0f);
    // Away from the wall, horizontally: 2.0 x dt along -x.
    EXPECT_NEAR(frame_.mat.pos.x, -2.0f * dt, 1e-3f);
    EXPECT_NEAR(frame_.mat.pos.z, 0.0f, 1e-3f);
}

TEST_F(zBoskPlayerTest, BonesHisModelLacksSwitchOffTheirFeatureWithAMessage) {
    struct Case {
        int bones;
        bool jaw, collar, head;
    };
    // Bone numbers count from 0, so bone n needs at least n + 1 bones. 17 bones just miss bone 17
    // and 18 just have it; 36 is the least count that has bone 35.
    const Case cases[] = {{0, false, false, false}, {17, false, false, false}, {18, true, true, false}, {36, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bones);
        // Each case sets the dog up anew, so the setup of the last one is undone first. The
        // tracker and flapper are replaced too, or a model pointer from an earlier case could pass
        // for one set now.
        p_.Exit();
        p_.headTracker = zBoneTracker{};
        p_.jawFlapper = zPlayerJawFlapper{};
        ClearCaptured();
        Bones(c.bones);
        InitBosk();
        p_.SceneSetup();
        EXPECT_EQ(p_.headTracker.model, c.head ? &model_ : nullptr);
        // The message must appear exactly when the feature is off, so a silent switch-off fails as
        // much as a needless warning.
        EXPECT_EQ(Captured().find("none numbered 35; switched off: head tracking") != std::string::npos, !c.head) << Captured();
        EXPECT_EQ(p_.jawFlapper.ogModel, c.jaw ? &model_ : nullptr);
        EXPECT_EQ(Captured().find("none numbered 17; switched off: the jaw's moves") != std::string::npos, !c.jaw) << Captured();
        EXPECT_EQ(p_.jawFlapper.fxBone, c.collar ? 9 : -1);
        EXPECT_EQ(Captured().find("swings bone 31, the skeleton has " + std::to_string(c.bones) + " bones; refused") != std::string::npos,
                  c.bones <= 31)
            << Captured();
    }
    // The head turns from bone 10 to 35, facing with 10; the jaw of bones 11 to 17 does not open.
    EXPECT_EQ(p_.headTracker.rootBone, 10);
    EXPECT_EQ(p_.headTracker.lastHeadBone, 35);
    EXPECT_EQ(p_.headTracker.facingDirBone, 10);
    EXPECT_EQ(p_.jawFlapper.jawBone, 11);
    EXPECT_EQ(p_.jawFlapper.pitchMax, 0.0f);
}

TEST_F(zBoskPlayerTest, TheClassFindsTheListedDogAndSwitchingAwayIsRefusedOnlyOnDryLand) {
    EXPECT_EQ(zBoskPlayer::GetInstance(), &p_);
    p_.zPlayerFlags = kPlayerFlagVisible;
    EXPECT_TRUE(zBoskPlayer::InstanceIsVisible());
    p_.zPlayerFlags = 0;
    EXPECT_FALSE(zBoskPlayer::InstanceIsVisible());
    // With no dog in the list the lookup gives null, and the visibility query must answer false
    // instead of reading through it.
    globals.players = {{&osric_}, 1};
    EXPECT_EQ(zBoskPlayer::GetInstance(), nullptr);
    EXPECT_FALSE(zBoskPlayer::InstanceIsVisible());
    p_.switchLock = true;
    EXPECT_TRUE(p_.IsSwitchLock());
    // Plain bytes take the place of a body of water, because the query needs only a pointer that
    // is not null. Code that read the object through it would find nothing valid, so the pointer
    // is cleared before the buffer goes.
    alignas(16) unsigned char water[16] = {};
    p_.bodyOfWater = reinterpret_cast<zSwim*>(water);
    EXPECT_FALSE(p_.IsSwitchLock());
    p_.bodyOfWater = nullptr;
}

} // namespace

namespace {

// The walk-off's entry test through a transition into its own state.
uint32_t BoskUnsummonEntry(zBoskPlayerUnsummon* unsummon) {
    xAnimState dest{};
    dest.CallbackData = unsummon;
    xAnimTransition into{};
    into.Dest = &dest;
    return zBoskPlayerUnsummon::anUnsummonCheck(&into, nullptr, nullptr);
}

TEST_F(zBoskPlayerTest, TheWalkOffPlaysOncePerSendingAwayUntilHisResetAndNotWhenDisabled) {
    p_.InitActions();
    p_.actionManager.Reset();
    auto* unsummon = static_cast<zBoskPlayerUnsummon*>(p_.actionManager.GetAction(0x2B));
    ASSERT_NE(unsummon, nullptr);
    EXPECT_FALSE(BoskUnsummonEntry(unsummon)); // not being sent away
    p_.unsummoning = true;
    EXPECT_TRUE(BoskUnsummonEntry(unsummon));
    // Begin is what marks the walk-off as played; unsummoning stays true throughout, so the
    // refusal that follows comes from that mark. The action's own Reset takes it away again.
    unsummon->Begin();
    EXPECT_FALSE(BoskUnsummonEntry(unsummon)); // played once already
    unsummon->Reset();
    EXPECT_TRUE(BoskUnsummonEntry(unsummon));
    p_.actionManager.Disable(0x2B);
    EXPECT_FALSE(BoskUnsummonEntry(unsummon));
}

} // namespace

namespace {

// The shake-off's test as the idle's state plays.
uint32_t BoskShakeOff(zBoskPlayerIdle* idle) {
    xAnimState from{};
    from.CallbackData = idle;
    xAnimSingle single{};
    single.State = &from;
    return zBoskPlayerIdle::anWaterShakeCheck(nullptr, &single, nullptr);
}

TEST_F(zBoskPlayerTest, OutOfTheWaterTheIdleDogShakesHimselfDryOnceWhenHisTimeRunsOut) {
    p_.InitActions();
    auto* idle = static_cast<zBoskPlayerIdle*>(p_.actionManager.GetAction(0x00));
    ASSERT_NE(idle, nullptr);
    // A dog that never swam never shakes.
    idle->Move(nullptr, 0.5f, &frame_);
    EXPECT_FALSE(BoskShakeOff(idle));
    // The time left is 0.5: the first Move of 0.3 leaves 0.2 and no shake, the second passes zero
    // and calls for one. Asking uses the shake up, so every extra call to the check changes the
    // result of the next.
    p_.timeInWater = 0.5f;
    idle->Move(nullptr, 0.3f, &frame_);
    EXPECT_FALSE(BoskShakeOff(idle));
    idle->Move(nullptr, 0.3f, &frame_);
    EXPECT_TRUE(BoskShakeOff(idle));
    EXPECT_FALSE(BoskShakeOff(idle)); // consumed
}

TEST_F(zBoskPlayerTest, BeginningToIdleHeLooksAtTheBirdElseTheOldManUnlessSomethingElseHoldsHisEye) {
    p_.InitActions();
    auto* idle = static_cast<zBoskPlayerIdle*>(p_.actionManager.GetAction(0x00));
    TestVYRNPlayer bird;
    bird.eName = PLAYER_QUIB;
    globals.players = {{&osric_, &p_, &bird}, 3};
    xEnt thing{};
    struct Case {
        const char* name;
        bool birdVisible, oldManVisible;
        xEnt* before;
        const xEnt* after;
    };
    // A player already looked at may be replaced, as in the second row, but another entity keeps
    // his eye even with both players visible.
    const Case cases[] = {{"the bird first", true, true, nullptr, &bird},
                          {"else the old man", false, true, &bird, &osric_},
                          {"nobody to look at", false, false, nullptr, nullptr},
                          {"a thing holds his eye", true, true, &thing, &thing}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bird.zPlayerFlags = c.birdVisible ? kPlayerFlagVisible : 0u;
        osric_.zPlayerFlags = c.oldManVisible ? kPlayerFlagVisible : 0u;
        p_.headTrackPoiEnt = c.before;
        p_.headTrackBlendToLookAt = false;
        idle->Begin();
        EXPECT_EQ(p_.headTrackPoiEnt, c.after);
        // The blend is asked for only when the target really changes; keeping the same one, or
        // still having none, must leave the flag false.
        EXPECT_EQ(p_.headTrackBlendToLookAt, c.after != c.before);
    }
    globals.players = {{&osric_, &p_}, 2}; // the bird goes with this test
}

TEST_F(zBoskPlayerTest, HisAIJumpGivesWayToAFallWhenItPushesAnotherPlayer) {
    InitBosk();
    p_.InitActions();
    // Every action is enabled, so that a disabled fall cannot be the reason for a refusal at the
    // end.
    for (uint32_t i = 0; i < p_.actionManager.enableFlagsCount; ++i) p_.actionManager.enableFlags[i] = 0xFFFFFFFF;
    auto* jump = static_cast<zPlayerAIJump*>(p_.actionManager.GetAction(zVYRNActionID::AIJump));
    ASSERT_NE(jump, nullptr);
    p_.actionManager.currentAction = jump;
    // The old man just behind him along -x, running into him faster than he jumps away.
    PhysicsKit::PhysicsShape* ball = PhysicsKit::PhysicsShape::createSphere(0.5f);
    PhysicsKit::PhysicsPhantom* phantom = PhysicsKit::PhysicsPhantom::createShape(ball, PhysicsKit::Transform{}, 0);
    // The cast to xBase comes before the cast to an integer, so that the number holds the address
    // of that base part, which can differ from the address of the whole player.
    phantom->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&osric_)));
    PhysicsKit::CharacterProxyInfo info;
    info.shapePhantom = phantom;
    PhysicsKit::PhysicsCharacterProxy* other = PhysicsKit::PhysicsCharacterProxy::create(info);
    // Both move along +x, the contact's normal: the old man at 3 and the dog at 1, so he closes in
    // at 2 a second. The flag must be false before the callback and true after it.
    p_.pCharacterProxy->setLinearVelocity(PhysicsKit::Vec3{1, 0, 0});
    other->setLinearVelocity(PhysicsKit::Vec3{3, 0, 0});
    const PhysicsKit::CdPoint contact{PhysicsKit::Vec3{}, PhysicsKit::Vec3{1, 0, 0}, 0.0f, &p_.pPhantomObject->collidable(), &phantom->collidable(),
                                      0xFFFFFFFF};
    ASSERT_NE(p_.pCharacterProxyListener, nullptr);
    EXPECT_FALSE(jump->startFalling);
    p_.pCharacterProxyListener->characterInteractionCallback(p_.pCharacterProxy, other, contact);
    EXPECT_TRUE(jump->startFalling);
    xAnimState dest{};
    xAnimTransition into{};
    into.Dest = &dest;
    // The fall check reads the jump from the state being played, so it is set there; the
    // destination state carries no action.
    state_.CallbackData = jump;
    EXPECT_TRUE(zPlayerAIJump::anFallCheck(&into, &single_, nullptr)) << "the jump turns into a fall";
    // The jump was made current by hand, so it is taken back before teardown. The local physics
    // objects are then released in the reverse order of their making, while the physics still
    // runs.
    p_.actionManager.currentAction = nullptr;
    other->removeReference();
    phantom->removeReference();
    ball->removeReference();
}

} // namespace
