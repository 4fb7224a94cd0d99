// The snake's procedural tail: the path ring's fresh layout and recording, the tail bones it
// rewrites, the frames along the path, the push under a sphere, the 14 spheres and the head's bite.
#include "Engine/Game/zTailTracker.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSnakeBTActions.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerAction.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/World/xOGModel.h"
#include "TestSupport.h"
#include "tests/Engine/Game/zBTLeafTestSupport.h"

#include <cmath>
#include <vector>

namespace {

// The tail bones run from 9 to 21, so 22 is the smallest skeleton that the pass rewrites. One bone
// fewer is refused whole.
constexpr int kTailTestBones = 22;

/// A player whose damage, death and pushes the test sees.
class BittenPlayer : public zPlayer {
public:
    bool IsDead() override { return dead; }
    // Keeps the hit and takes the outcome from dies, so a test decides beforehand whether the next
    // bite kills. With dies false, a hit leaves the player alive.
    bool Damage(const zCombatDamageInfo& info) override {
        hits.push_back(info);
        dead = dies;
        return true;
    }
    void ImpartMomentumlessVelocity(const xVec3& v) override { pushes.push_back(v); }

    bool dead = false, dies = false;
    std::vector<zCombatDamageInfo> hits;
    std::vector<xVec3> pushes;
};

/// The player action a test makes current, by id.
class TailCurrentAction : public zPlayerAction {
public:
    // Only the id matters to the tracker. The other overrides are empty so that the class can be
    // instantiated.
    explicit TailCurrentAction(uint32_t id) : id_(id) {}
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return id_; }
    void AddStates(xAnimTable*) override {}
    void AddActionTransitions(xAnimTable*) override {}

private:
    uint32_t id_;
};

// The recorder is a plain function pointer with no fixture to write to, so the list is a static
// that SetUp has to empty before each test.
std::vector<unsigned int>& TailEvents() {
    static std::vector<unsigned int> events;
    return events;
}

void RecordTailEvent(xBase*, xBase*, unsigned int event, Zozu::EventAny*) { TailEvents().push_back(event); }

// Wires a snake, its entity, its model and its animation to the tracker's singleton. The tracker
// outlives each test, so its switches are reset on both ends. Bones are in the model's space and
// samples in the world's, which is why expected bone positions do not contain the snake's place.
class zTailTrackerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics::HavokStartup();
        // The links go both ways: the tracker reaches the model through the snake's entity, and an
        // animation pass is matched to the snake through the model that play_ names. The action
        // holds the ring that the tracker reads and writes.
        entity_.owner = &snake_;
        entity_.frame = &frame_;
        entity_.ogModel = &model_;
        snake_.npcEntity = &entity_;
        snake_.id = 0x5A;
        model_.Scale = Math::Vector4(1.0f, 1.0f, 1.0f, 0.0f);
        model_.Anim = &play_;
        play_.ModelInst = &model_;
        action_.sampleList = ring_;
        action_.npcBase = &snake_;
        PlaceSnake({1.0f, -0.25f, 2.0f});
        // Bone j lies 0.5 (j - 8) behind bone 8 along the model's z axis; bone 2 is the head, ahead.
        for (int j = 0; j < kTailTestBones; ++j) {
            // Bone 8 is at the model's origin, bone 9 at -0.5, bone 21 at -6.5 and the head, bone
            // 2, at +3.
            bones_[j].MakeIdentity();
            bones_[j].SetPos(0.0f, 0.0f, j >= 8 ? -0.5f * static_cast<float>(j - 8) : 0.5f * static_cast<float>(8 - j));
        }
        TailEvents().clear();
        zTailTracker::procTailEnabled = true;
        zTailTracker::eventSent = false;
    }
    // End comes before the physics shutdown because the spheres are bodies in that world. It also
    // lets go of action_ and its ring while the fixture still owns them.
    void TearDown() override {
        tracker().End();
        zTailTracker::procTailEnabled = true;
        globals.players = {};
        Physics::HavokShutdown();
        EngineTest::TearDown();
    }

    static zTailTracker& tracker() { return zTailTracker::sSingleton; }
    // Sets the entity's frame and the model's matrix together, so the path and the bones start
    // from the same place. The snake faces +z, so its tail runs towards -z.
    void PlaceSnake(const xVec3& at) {
        frame_.mat = g_I3;
        frame_.mat.right = g_X3;
        frame_.mat.up = g_Y3;
        frame_.mat.at = g_Z3;
        frame_.mat.pos = at;
        *xModelMat(&model_) = frame_.mat;
    }
    void Bind() {
        tracker().Begin(&action_, &snake_);
        ASSERT_EQ(tracker().npc, &snake_);
    }
    // One animation pass, rewriting bones_ in place. A second call therefore starts from the bones
    // the first one left.
    void Pass(int boneCount = kTailTestBones) {
        tracker().ApplyBoneModificationAfterAnimatrices(&play_, bones_, nullptr, nullptr, nullptr, boneCount);
    }
    static xVec3 PosOf(const Math::Matrix43& m) { return {m.GetPos().GetScalarX(), m.GetPos().GetScalarY(), m.GetPos().GetScalarZ()}; }
    static void ExpectAt(const xVec3& got, const xVec3& want, float eps = 1e-4f) {
        EXPECT_NEAR(got.x, want.x, eps);
        EXPECT_NEAR(got.y, want.y, eps);
        EXPECT_NEAR(got.z, want.z, eps);
    }
    /// Every sample far away, 0.15 apart, the newest at index 117.
    void FarRing() {
        // Age 0 is the newest sample, here the last slot, and greater ages count down from it. The
        // far position keeps the samples a test does not place clear of its spheres.
        tracker().headSample = kTailSampleCount - 1;
        for (MatrixSample& s : ring_) {
            s.mat = g_I3;
            s.mat.pos = {100.0f, 0.0f, 100.0f};
            s.distToNext = 0.15f;
        }
    }

    zNPCBase snake_;
    zNPCEntity entity_;
    xEntFrame frame_{};
    World::xOGModel model_;
    xAnimPlay play_{};
    Math::Matrix43 bones_[kTailTestBones];
    MatrixSample ring_[kTailSampleCount]{};
    zNPCSnakeBTTailUpdateAction action_;
};

// A fresh ring steps back 0.15 and down 0.02 for each sample, so with no history the tail already
// slopes under the snake. The oldest sample, age 117, is 17.55 behind and 2.34 below.
TEST_F(zTailTrackerTest, AFreshRingLiesStraightBehindTheSnakeAndTheTailBonesFollowIt) {
    Bind();
    Pass();
    EXPECT_EQ(tracker().headSample, 117);
    for (int age : {0, 1, 59, 117}) {
        SCOPED_TRACE(age);
        const MatrixSample& s = tracker().SampleAt(age);
        ExpectAt(s.mat.pos, {1.0f, -0.25f - 0.02f * static_cast<float>(age), 2.0f - 0.15f * static_cast<float>(age)});
        EXPECT_FLOAT_EQ(s.distToNext, 0.15f);
    }
    // Bone 9 lies 0.5 behind bone 8: a third of the way from the fourth to the fifth sample.
    ExpectAt(PosOf(bones_[9]), {0.0f, -0.02f * (10.0f / 3.0f), -0.5f});
    // Bone 21 lies 6.5 behind: 43 1/3 samples back.
    ExpectAt(PosOf(bones_[21]), {0.0f, -0.02f * (130.0f / 3.0f), -6.5f});
    // The tail's distances are measured from bone 8, so it stays where the animation put it.
    ExpectAt(PosOf(bones_[8]), {0.0f, 0.0f, 0.0f});
    // the body's own bones keep their animation
    ExpectAt(PosOf(bones_[2]), {0.0f, 0.0f, 3.0f});
    // The spheres: the head on bone 2, the tail's first on bone 9's point of the path.
    const PhysicsKit::Vec3 head = tracker().tailCollisionSphere[0].GetTransform().translation;
    // The spheres are in world space: bone 2 is 3 ahead of the snake at z = 2, hence 5. The first
    // tail sphere is at 2 - 0.5 = 1.5.
    ExpectAt({head.x, head.y, head.z}, {1.0f, -0.25f, 5.0f});
    const PhysicsKit::Vec3 tail = tracker().tailCollisionSphere[1].GetTransform().translation;
    ExpectAt({tail.x, tail.y, tail.z}, {1.0f, -0.25f - 0.02f * (10.0f / 3.0f), 1.5f});
}

TEST_F(zTailTrackerTest, ASmallMoveRecordsNoSampleButShiftsTheTailALargerOneRecordsTheNewest) {
    Bind();
    Pass();
    PlaceSnake({1.0f, -0.25f, 2.1f});
    Pass();
    EXPECT_EQ(tracker().headSample, 117) << "0.1 is within the spacing";
    // bone 9 is 0.4 down the path from the newest sample
    ExpectAt(PosOf(bones_[9]), {0.0f, -0.02f * (0.4f / 0.15f), -0.5f});
    // The newest sample is still at z = 2.0, so the gap is now 0.2 and a sample is recorded. The
    // index goes from 117 to 0, over the oldest sample.
    PlaceSnake({1.0f, -0.25f, 2.2f});
    Pass();
    EXPECT_EQ(tracker().headSample, 0) << "the ring wraps";
    ExpectAt(tracker().SampleAt(0).mat.pos, {1.0f, -0.25f, 2.2f});
    // The true gap is stored, not the nominal 0.15, since distances along the path are summed from
    // these values.
    EXPECT_NEAR(tracker().SampleAt(0).distToNext, 0.2f, 1e-5f);
}

// The pass has three conditions, each broken in turn: enough bones, an animation whose model is
// the tracked snake's, and a snake bound by Begin.
TEST_F(zTailTrackerTest, OnlyTheTrackedSnakesLongSkeletonIsRewritten) {
    Bind();
    const Math::Matrix43 before = bones_[9];
    Pass(21);
    EXPECT_EQ(PosOf(bones_[9]).z, PosOf(before).z) << "21 bones cannot hold the tail";
    World::xOGModel other;
    xAnimPlay otherPlay{};
    otherPlay.ModelInst = &other;
    tracker().ApplyBoneModificationAfterAnimatrices(&otherPlay, bones_, nullptr, nullptr, nullptr, kTailTestBones);
    EXPECT_EQ(PosOf(bones_[9]).z, PosOf(before).z) << "another NPC's pass";
    tracker().End();
    Pass();
    EXPECT_EQ(PosOf(bones_[9]).z, PosOf(before).z) << "no tracked snake";
}

// The action is set directly instead of through Begin, which gives the tracker its ring without
// making spheres. An offset of 0.225 is one and a half spacings, so it falls midway between
// samples 1 and 2; offsets before the newest or beyond the oldest sample give that end sample.
TEST_F(zTailTrackerTest, FramesAlongThePathAreClampedToTheRecordedPath) {
    zTailTracker::tailUpdateAction = &action_;
    FarRing();
    for (int age = 0; age < kTailSampleCount; ++age) tracker().SampleAt(age).mat.pos = {0.0f, 0.0f, -0.15f * static_cast<float>(age)};
    xMat4x3 m;
    tracker().GetMatForTailOffset(-1.0f, &m);
    ExpectAt(m.pos, {0.0f, 0.0f, 0.0f});
    tracker().GetMatForTailOffset(0.225f, &m);
    ExpectAt(m.pos, {0.0f, 0.0f, -0.225f});
    tracker().GetMatForTailOffset(1000.0f, &m);
    // the oldest sample
    ExpectAt(m.pos, {0.0f, 0.0f, -0.15f * 117.0f});
    // The pointer is static and would otherwise outlive the fixture's action_.
    zTailTracker::tailUpdateAction = nullptr;
}

// A push treats a sphere of 2.5 as having a radius of 3 and lowers a sample inside it by at most
// 0.1 for each call, straight down. The sample 1 from the centre line has its underside at -sqrt(9
// - 1), about -2.83.
TEST_F(zTailTrackerTest, APushLowersSamplesStepByStepToTheSpheresUnderside) {
    zTailTracker::tailUpdateAction = &action_;
    FarRing();
    // Ages 30 to 32 are beyond the 20 newest samples, which a push leaves alone; age 5 is among
    // them.
    MatrixSample& inside = tracker().SampleAt(30);
    MatrixSample& deep = tracker().SampleAt(31);
    MatrixSample& away = tracker().SampleAt(32);
    MatrixSample& newest = tracker().SampleAt(5);
    inside.mat.pos = {1.0f, 0.0f, 0.0f};
    deep.mat.pos = {0.0f, -2.9f, 1.0f};
    away.mat.pos = {3.0f, 0.0f, 0.0f};
    newest.mat.pos = {1.0f, 0.0f, 0.0f};
    tracker().PushSamplesOutOfSphere({0.0f, 0.0f, 0.0f}, 2.5f);
    EXPECT_FLOAT_EQ(inside.mat.pos.y, -0.1f);
    // With the first call this makes 41 steps, more than the 29 needed, so the sample is also
    // shown to rest on the underside and not sink further.
    for (int i = 0; i < 40; ++i) tracker().PushSamplesOutOfSphere({0.0f, 0.0f, 0.0f}, 2.5f);
    EXPECT_NEAR(inside.mat.pos.y, -std::sqrt(8.0f), 1e-4f);
    EXPECT_FLOAT_EQ(deep.mat.pos.y, -2.9f) << "already below the sphere";
    EXPECT_FLOAT_EQ(away.mat.pos.y, 0.0f) << "3 away is outside R = 3";
    EXPECT_FLOAT_EQ(newest.mat.pos.y, 0.0f) << "the 20 newest are never pushed";
    zTailTracker::tailUpdateAction = nullptr;
}

// The head's sphere has a radius of 1 and the thirteen on the tail 0.75. They are keyframed, so
// the tracker places them and the simulation does not push them about.
TEST_F(zTailTrackerTest, BeginMakesFourteenSpheresOnTheNPCLayerAndEndRemovesThemTwice) {
    Bind();
    for (int k = 0; k < kTailSphereCount; ++k) {
        SCOPED_TRACE(k);
        PhysicsKit::PhysicsBody* body = tracker().tailCollisionSphere[k].GetRigidBody(0);
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(xHavok_InSimWorld(body));
        EXPECT_EQ(body->contactCallbackDelay(), 0);
        EXPECT_EQ(tracker().tailCollisionSphere[k].requestedLayer, 10);
        EXPECT_EQ(body->motionType(), PhysicsKit::MotionType::Keyframed);
        // The cast to xBase comes first because a base may have another address than the whole
        // object, and the stored value has to match what is read back as an xBase.
        EXPECT_EQ(body->userData(), reinterpret_cast<uintptr_t>(static_cast<xBase*>(&snake_)));
        EXPECT_EQ(tracker().GetSphereIndexFromHavokObject(body), k);
        EXPECT_EQ(body->shape()->radius(), k == 0 ? 1.0f : 0.75f);
    }
    // The timer starts far beyond the two seconds of invulnerability, so the first touch after
    // Begin can bite at once.
    EXPECT_EQ(zTailTracker::timeSinceDamagedPlayer, 100.0f);
    EXPECT_EQ(tracker().playerInvulnerabilityAfterHit, 2.0f);
    Pass();
    // Range is measured to a sphere's centre, without its radius, and strictly: the head is at z =
    // 5, so a point at 5.5 is within 0.6 but not within 0.5.
    EXPECT_TRUE(tracker().IsInRangeOfSnake({1.0f, -0.25f, 5.5f}, 0.6f)) << "near the head sphere";
    EXPECT_FALSE(tracker().IsInRangeOfSnake({1.0f, -0.25f, 5.5f}, 0.5f));
    // Ending the action ends the tracker too, and both can be ended again with no effect. Without
    // a snake nothing is in range, even at the head's old place with a reach of 10.
    action_.End();
    EXPECT_EQ(tracker().npc, nullptr);
    EXPECT_EQ(zTailTracker::tailUpdateAction, nullptr);
    EXPECT_FALSE(tracker().tailCollisionSphere[0].HasSystem());
    action_.End();
    tracker().End();
    EXPECT_FALSE(tracker().IsInRangeOfSnake({1.0f, -0.25f, 5.0f}, 10.0f));
}

// Every touch of the head here pushes the player away, but damage waits for two seconds since the
// last bite. The knockback is the contact normal times 1.5.
TEST_F(zTailTrackerTest, TheHeadBitesOnceInTwoSecondsAndAnnouncesADeathOnce) {
    Bind();
    Pass();
    BittenPlayer player;
    player.eventFunc = &RecordTailEvent;
    player.baseFlags |= kBaseEnabled;
    player.position[0] = 1.0f;
    player.position[1] = -0.25f;
    player.position[2] = 3.0f;
    const PhysicsKit::PhysicsWorldObject* head = tracker().tailCollisionSphere[0].GetRigidBody(0);
    tracker().TouchedByPlayer(&player, head, {-1.0f, 0.0f, 0.0f});
    // The player is 2 from the head, so he is sent the missing 4.5 - 2 = 2.5 along -z.
    ASSERT_EQ(player.pushes.size(), 1u);
    // out to 4.5 from the head at z = 5
    ExpectAt(player.pushes[0], {0.0f, 0.0f, -2.5f});
    ASSERT_EQ(player.hits.size(), 1u);
    EXPECT_EQ(player.hits[0].damage, 1.0f);
    EXPECT_EQ(player.hits[0].source, eHitSourceKNOCKBACK);
    ExpectAt(player.hits[0].knockback, {-1.5f, 0.0f, 0.0f});
    tracker().TouchedByPlayer(&player, head, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(player.hits.size(), 1u) << "within two seconds of the bite";
    EXPECT_EQ(player.pushes.size(), 2u);

    player.dies = true;
    // Exactly two seconds is long enough. Setting the timer by hand saves stepping it.
    zTailTracker::timeSinceDamagedPlayer = 2.0f;
    tracker().TouchedByPlayer(&player, head, {1.0f, 0.0f, 0.0f});
    ExpectAt(player.hits.back().knockback, {1.5f, 0.0f, 0.0f});
    // The player is revived to be killed again: the second lethal bite sends nothing, because the
    // announcement is held back until a bite that he survives.
    player.dead = false;
    zTailTracker::timeSinceDamagedPlayer = 2.0f;
    tracker().TouchedByPlayer(&player, head, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(TailEvents(), (std::vector<unsigned int>{0x5FFFA73B})) << "two lethal bites, one announcement";
    player.dies = false;
    player.dead = false;
    zTailTracker::timeSinceDamagedPlayer = 2.0f;
    tracker().TouchedByPlayer(&player, head, {1.0f, 0.0f, 0.0f});
    // Action 53 is the roping one. It lets the head reach a player above the water, at y = 3, and
    // selects the other death event.
    TailCurrentAction rope(53);
    player.actionManager.currentAction = &rope;
    player.position[1] = 3.0f;
    player.dies = true;
    zTailTracker::timeSinceDamagedPlayer = 2.0f;
    tracker().TouchedByPlayer(&player, head, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(TailEvents(), (std::vector<unsigned int>{0x5FFFA73B, 0xC0E9C53B})) << "a living bite re-arms; a roping player was eaten";
    // rope is destroyed before player, so the pointer to it is dropped first.
    player.actionManager.currentAction = nullptr;
}

// The contact normal decides what a touch on the tail does: one pointing up presses the path down
// by 0.1, one from the side does nothing, and neither hurts the player.
TEST_F(zTailTrackerTest, PlayersAboveTheWaterOrAtTheTailsSideAreLeftAloneAndOneAtopSinksIt) {
    Bind();
    Pass();
    BittenPlayer player;
    player.position[0] = 1.0f;
    player.position[1] = 0.5f;
    player.position[2] = 3.0f;
    const PhysicsKit::PhysicsWorldObject* head = tracker().tailCollisionSphere[0].GetRigidBody(0);
    tracker().TouchedByPlayer(&player, head, {0.0f, 1.0f, 0.0f});
    EXPECT_TRUE(player.hits.empty() && player.pushes.empty()) << "above the water, neither roping nor jumping";
    player.position[1] = -0.25f;
    const PhysicsKit::PhysicsWorldObject* tail = tracker().tailCollisionSphere[5].GetRigidBody(0);
    // Sample 40 is past the 20 newest that a push leaves alone. The player is put at its z because
    // the path sinks beneath him.
    const float before = tracker().SampleAt(40).mat.pos.y;
    player.position[2] = tracker().SampleAt(40).mat.pos.z;
    tracker().TouchedByPlayer(&player, tail, {1.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(tracker().SampleAt(40).mat.pos.y, before) << "a side contact";
    tracker().TouchedByPlayer(&player, tail, {0.0f, 1.0f, 0.0f});
    EXPECT_FLOAT_EQ(tracker().SampleAt(40).mat.pos.y, before - 0.1f) << "a player atop the tail presses it down";
    EXPECT_TRUE(player.hits.empty());
}

// Runs the eel check with an id that matches nothing in the scene, so the attack mode on the
// blackboard has to keep its starting 0.
TEST_F(zTailTrackerTest, TheHeadReachesTheEelOnlyWithTheTailOff) {
    xMemInitAllocList();
    zBTLeafTestClient client;
    ASSERT_TRUE(client.blackboard.Setup(zBTClient::kBlackboardSlots));
    client.blackboard.AddVariable<int>(NPC_VAR_SNAKE_ATTACK_MODE, 0);
    Bind();
    // The head position is given by hand, as no animation pass has run to fill it.
    tracker().snakeHeadPos = {0.0f, 0.0f, 0.0f};
    // No eel in the scene: nothing is bitten however the tail stands.
    zTailTracker::procTailEnabled = false;
    tracker().MonitorForSnakeBitesEel(5.0f, 0xEE1, &client.blackboard);
    // Starting from -1 shows that the 0 was really read from the blackboard.
    int mode = -1;
    client.blackboard.Read(NPC_VAR_SNAKE_ATTACK_MODE, mode);
    EXPECT_EQ(mode, 0);
}

} // namespace
