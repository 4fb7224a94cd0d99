/*
 * Checks the entity update step: how an entity follows its physics object, moves its frame, turns,
 * runs its effects and goes in and out of ragdoll. A test builds an entity on the fixture's model
 * through Make, adds a body through OneBody where the case needs one, then calls the function
 * under test and reads back the frame, model matrix, flags or body. Subclasses of the entity and
 * of the ragdoll listener record virtual calls. Entities within a test share that one model, so
 * Make's reset is what keeps one table case from leaking into the next.
 */
#include "Engine/Core/x/xEntUpdate.h"

#include "Engine/Core/x/RagdollCallbackListener.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "tests/Engine/Core/x/EntTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class xEntUpdateTest : public EntTest {
protected:
    // A visible entity of collision type 4 with the test's model, reset to the record's placement.
    void Make(xEnt& ent, uint8_t collType = 4) {
        ent.ogModel = &model_;
        xEntInit(&ent, Asset());
        // Must be set before xEntInitForType, because the type decides whether the entity gets a
        // movement frame: types 4 and 16 have one in these tests, type 2 has none.
        ent.collType = collType;
        xEntInitForType(&ent);
        xEntReset(&ent);
    }
};

// Counts the ragdoll steps and the drive notifications it gets.
class CountingEnt : public xEnt {
public:
    // The overrides replace the base behaviour without calling it, so a counted step changes
    // nothing else on the entity.
    void UpdateRagdoll(float, JointTransformSpace, bool) override { ++ragdollSteps; }
    void DriveMoved() override { ++moved; }
    void DriveMovedNoPass() override { ++movedNoPass; }
    int ragdollSteps = 0;
    int moved = 0;
    int movedNoPass = 0;
};

// A player (by its class) that counts the ragdoll steps it gets.
class CountingPlayer : public zPlayer {
public:
    void UpdateRagdoll(float, JointTransformSpace, bool) override { ++ragdollSteps; }
    int ragdollSteps = 0;
};

TEST_F(xEntUpdateTest, PhysicsIsFollowedBySystemsAlwaysAndByBodiesOnlyWhenAwakeAndFree) {
    struct Case {
        const char* what;
        xHavokPhysicsObject::PhysicsObjectType type;
        PhysicsKit::MotionType motion;
        bool active;
        uint8_t collisionOn;
        bool follows;
    };
    // Rows two to five each change one thing in the first row and lose the following. The last row
    // is as asleep as the second but is a system, so it is followed all the same.
    const Case cases[] = {
        {"awake dynamic body", xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Dynamic, true, 1, true},
        {"asleep dynamic body", xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Dynamic, false, 1, false},
        {"keyframed body", xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Keyframed, true, 1, false},
        {"fixed body", xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Fixed, true, 1, false},
        {"collision off", xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Dynamic, true, 0, false},
        {"asleep system", xHavokPhysicsObject::SYSTEM, PhysicsKit::MotionType::Dynamic, false, 1, true},
    };
    for (const Case& c : cases) {
        xEnt ent;
        Make(ent);
        OneBody(ent, c.type, c.motion, c.active);
        ent.collisionOn = c.collisionOn;
        ent.physicsObject.SetTransform(PhysicsKit::Transform{{}, {5, 6, 7}});
        // Repeated after SetTransform, so that the body is asleep at the update whatever the move
        // did to its activation.
        if (!c.active) ent.physicsObject.GetRigidBody(0)->deactivate();
        xEntUpdate(&ent, nullptr, 1.0f / 60);
        EXPECT_EQ(Near(xModelMat(&model_)->pos, {5, 6, 7}), c.follows) << c.what;
    }
}

TEST_F(xEntUpdateTest, ARootWithinTheToleranceOfThePhysicsTransformIsNotMarkedDirty) {
    struct Case {
        float offset;
        bool dirty;
    };
    // The two offsets bracket the tolerance: 0.000009 must count as equal and 0.0001 as moved.
    const Case cases[] = {{0.000009f, false}, {0.0001f, true}};
    for (const Case& c : cases) {
        xEnt ent;
        Make(ent);
        model_.hasSkeleton = true;
        // Cleared after Make, so that a dirty bit seen later can come only from the steps below,
        // not from the reset or the previous case.
        model_.rootDirty = 0;
        *xModelRoot(&model_) = Identity();
        OneBody(ent, xHavokPhysicsObject::SYSTEM, PhysicsKit::MotionType::Dynamic, true);
        ent.physicsObject.SetTransform(PhysicsKit::Transform{{}, {c.offset, 0, 0}});
        xEntUpdate(&ent, nullptr, 1.0f / 60);
        EXPECT_EQ(model_.rootDirty & 1, c.dirty ? 1u : 0u) << c.offset;
    }
}

TEST_F(xEntUpdateTest, PostScaleStretchesTheFollowedFrameRowByRow) {
    xEnt ent;
    Make(ent);
    OneBody(ent, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Dynamic, true);
    ent.pRigidBodyPostScale = {1, 2, 1};
    xEntUpdate(&ent, nullptr, 1.0f / 60);
    // The body is unrotated, so its up row (0, 1, 0) times the y scale 2 gives (0, 2, 0), while
    // the right row is multiplied by 1.
    EXPECT_TRUE(Near(ent.frame->mat.up, {0, 2, 0}));
    EXPECT_TRUE(Near(ent.frame->mat.right, {1, 0, 0}));
    // The whole mode word is compared, so a further flag set along the way would fail here too.
    EXPECT_EQ(ent.frame->mode, 0x40u);
}

TEST_F(xEntUpdateTest, FollowingPhysicsWithoutAFrameIsSkippedAndReportedOnce) {
    xEnt ent;
    Make(ent, 2);
    OneBody(ent, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Dynamic, true);
    ent.physicsObject.SetTransform(PhysicsKit::Transform{{}, {5, 6, 7}});
    // Drops what the set-up printed, so that the search below sees the output of the two updates
    // alone.
    ClearCaptured();
    xEntUpdate(&ent, nullptr, 1.0f / 60);
    xEntUpdate(&ent, nullptr, 1.0f / 60);
    EXPECT_TRUE(Near(xModelMat(&model_)->pos, {0, 0, 0}));
    const std::string out = Captured();
    EXPECT_NE(out.find("no movement frame"), std::string::npos) << out;
    // The first and the last match are at the same place only if the message was printed once, so
    // the second update must stay silent.
    EXPECT_EQ(out.find("no movement frame"), out.rfind("no movement frame"));
}

TEST_F(xEntUpdateTest, ForceEffectsRunFromTheLastNodeToTheFirstAndOnlyWhileActive) {
    // Static because the effect is a plain function pointer: its lambda can't capture a local, but
    // it can reach a static one. It is cleared next, since it outlives a single run of the test.
    static std::vector<int> order;
    order.clear();
    auto effect = [](xEnt*, xScene*, float, void* data) { order.push_back(*static_cast<int*>(data)); };
    int ids[] = {1, 2, 3};
    // Built from the tail, as a node needs the address of its successor. The chain reads 1, 2, 3
    // with node 2 inactive, so a run from the tail records 3, skips 2 and records 1.
    xFFX third{1, effect, &ids[2], nullptr};
    xFFX second{0, effect, &ids[1], &third};
    xFFX first{1, effect, &ids[0], &second};
    xEnt ent;
    Make(ent);
    ent.ffx = &first;
    xEntUpdate(&ent, nullptr, 1.0f / 60);
    EXPECT_EQ(order, (std::vector<int>{3, 1}));
}

TEST_F(xEntUpdateTest, VelocityIsIntegratedIntoTheFrameForPlayerTypeMovement) {
    xEnt ent;
    Make(ent, 16);
    ent.frame->vel = {6, 0, -12};
    // Half a second turns the velocity (6, 0, -12) into a step of (3, 0, -6), which has to reach
    // both the frame and the model matrix.
    xEntUpdate(&ent, nullptr, 0.5f);
    EXPECT_TRUE(Near(ent.frame->mat.pos, {3, 0, -6}));
    EXPECT_TRUE(Near(xModelMat(&model_)->pos, {3, 0, -6}));
}

TEST_F(xEntUpdateTest, MotionToMatrixTurnsDeltasInTheEntityAxesAndRotatesBeforeOrAfter) {
    xEnt ent;
    Make(ent);
    xEntFrame& f = *ent.frame;
    xMat3x3RotY(&f.mat, 1.5707963f); // facing +X
    f.dpos = {0, 0, 2};
    f.mode = kFrameDpos | kFrameLocal;
    xEntMotionToMatrix(&ent, &f);
    EXPECT_TRUE(Near(f.mat.pos, {2, 0, 0}));
    // The delta is consumed when applied; if it stayed, the next call with the same mode would
    // move the entity again.
    EXPECT_TRUE(Near(f.dpos, {0, 0, 0}));

    // Euler rotation applied first: the delta is then taken in the new axes (facing +Z again).
    f.rot.axis = {1.5707963f, 0, 0};
    f.drot.axis = {-1.5707963f, 0, 0};
    f.dpos = {0, 0, 2};
    f.mode = kFrameDpos | kFrameLocal | kFrameDrot | kFrameEuler | kFrameRotFirst;
    // The angles 1.5707963 and -1.5707963 sum to 0, so the delta runs along +Z from (2, 0, 0) to
    // (2, 0, 2). Translating before rotating would have ended at (4, 0, 0).
    xEntMotionToMatrix(&ent, &f);
    EXPECT_TRUE(Near(f.mat.pos, {2, 0, 2}));
    EXPECT_TRUE(Near(f.mat.at, {0, 0, 1}));
    EXPECT_EQ(f.drot.angle, 0.0f);

    // Axis-angle steps wrap into [0, 2pi).
    f.rot.axis = {0, 1, 0};
    f.rot.angle = 0.5f;
    f.drot.angle = -1.0f;
    f.mode = kFrameDrot;
    xEntMotionToMatrix(&ent, &f);
    // 0.5 - 1.0 is -0.5, which wraps to about 5.783.
    EXPECT_NEAR(f.rot.angle, 6.2831853f - 0.5f, 1e-5);
}

TEST_F(xEntUpdateTest, TurnToFaceStepsAtMostTheSpeedLimitAndReportsArrival) {
    struct Case {
        const char* what;
        xVec3 dir;
        float speed;
        bool result;
        float angle; // the rotation step's angle; 0 with no step
        bool step;
    };
    // The limit for one call is speed times the time step, in radians: 120 / 60 = 2 covers the
    // quarter turn of 1.5708, while 6 / 60 = 0.1 cuts it short and reports no arrival. A zero
    // direction can't be faced, so it counts as arrived and leaves no step behind.
    const Case cases[] = {
        {"already facing", {0, 0, 1}, 1.0f, true, 0.0f, false},
        {"a quarter turn within the limit", {1, 0, 0}, 120.0f, true, 1.5707963f, true},
        {"a quarter turn beyond the limit", {1, 0, 0}, 6.0f, false, 0.1f, true},
        {"a direction of no length", {0, 0, 0}, 6.0f, true, 0.0f, false},
    };
    for (const Case& c : cases) {
        xEnt ent;
        Make(ent);
        ent.frame->rot.axis = {0, 1, 0};
        // Starts with no flags, so that kFrameDrot afterwards shows that this call asked for a
        // rotation.
        ent.frame->mode = 0;
        EXPECT_EQ(xEntTurnToFace(&ent, &c.dir, c.speed, 1.0f / 60), c.result) << c.what;
        EXPECT_EQ((ent.frame->mode & kFrameDrot) != 0, c.step) << c.what;
        if (c.step) {
            EXPECT_NEAR(ent.frame->drot.angle, c.angle, 1e-5) << c.what;
        }
    }
}

TEST_F(xEntUpdateTest, DefaultTranslateUsesOnlyTheMatrixWhenGivenBoth) {
    xEnt ent;
    Make(ent);
    xVec3 d{100, 100, 100};
    xMat4x3 dmat = Identity();
    dmat.pos = {1, 2, 3};
    xEntDefaultTranslate(&ent, &d, &dmat);
    EXPECT_TRUE(Near(xModelMat(&model_)->pos, {1, 2, 3}));
    EXPECT_TRUE(Near(ent.frame->mat.pos, {1, 2, 3}));
    // Without a matrix the vector is added to the current position, so 1 + 100 gives 101. In the
    // call before, the same vector had to be ignored.
    xEntDefaultTranslate(&ent, &d, nullptr);
    EXPECT_TRUE(Near(ent.frame->mat.pos, {101, 102, 103}));
}

TEST_F(xEntUpdateTest, PlayersNeverGetTheRagdollStepOthersDoEveryUpdate) {
    CountingPlayer player;
    CountingEnt other;
    Make(player);
    Make(other);
    for (int i = 0; i < 2; ++i) {
        xEntUpdate(&player, nullptr, 1.0f / 60);
        xEntUpdate(&other, nullptr, 1.0f / 60);
    }
    EXPECT_EQ(player.ragdollSteps, 0);
    EXPECT_EQ(other.ragdollSteps, 2);
}

TEST_F(xEntUpdateTest, AMovedDriverTellsItsPassengersByItsBodyKind) {
    struct Case {
        const char* what;
        float mass;
        PhysicsKit::MotionType motion;
        int moved, movedNoPass;
    };
    // Only the body that is dynamic and has mass takes the DriveMovedNoPass route. The keyframed
    // row has the same mass, which shows that mass alone does not decide it.
    const Case cases[] = {
        {"heavy dynamic", 2.0f, PhysicsKit::MotionType::Dynamic, 0, 1},
        {"keyframed", 2.0f, PhysicsKit::MotionType::Keyframed, 1, 0},
        {"massless fixed", 0.0f, PhysicsKit::MotionType::Fixed, 1, 0},
    };
    for (const Case& c : cases) {
        CountingEnt ent;
        Make(ent);
        OneBody(ent, xHavokPhysicsObject::SHAPE, c.motion, false, c.mass);
        ent.isDriving = true;
        // Shifts the frame away from its reset placement, which is what makes the driver a moved
        // one for xEntBeginUpdate.
        ent.frame->mat.pos = {1, 0, 0};
        xEntBeginUpdate(&ent, nullptr, 1.0f / 60);
        EXPECT_EQ(ent.moved, c.moved) << c.what;
        EXPECT_EQ(ent.movedNoPass, c.movedNoPass) << c.what;
    }
}

TEST_F(xEntUpdateTest, TheMovementStepGivesBackTheMotionTypeADriveKeyframedItWith) {
    xEnt ent;
    Make(ent);
    PhysicsKit::PhysicsBody& b = OneBody(ent, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Keyframed, true);
    // The property carries the motion type to go back to, stored as an integer. The step must
    // apply it and also remove it, or a later step would release the body again.
    b.addProperty(kBodyPropertyKeyframeRelease, static_cast<uint64_t>(PhysicsKit::MotionType::Dynamic));
    xEntMove(&ent, nullptr, 1.0f / 60);
    EXPECT_FALSE(b.hasProperty(kBodyPropertyKeyframeRelease));
    EXPECT_EQ(b.motionType(), PhysicsKit::MotionType::Dynamic);
}

// Records the ragdoll notifications and leaves the pose weight alone.
class Listener : public RagdollCallbackListener {
public:
    void RagdollFullyOn(xEnt*) override { events += "on "; }
    void RagdollFullyOff(xEnt*) override { events += "off "; }
    void RagdollTransitioningOn(xEnt*) override { events += "to-on "; }
    void RagdollTransitioningOff(xEnt*) override { events += "to-off "; }
    // The weight comes in by reference, so a listener could change the blend; this one only copies
    // it.
    void RagdollPreRenderableUpdate(xEnt*, float& blend) override { blends.push_back(blend); }
    std::string events;
    std::vector<float> blends;
};

TEST_F(xEntUpdateTest, ARagdollBlendOfNoTimeCompletesOnTheFirstUpdate) {
    xEnt ent;
    Make(ent);
    OneBody(ent, xHavokPhysicsObject::SYSTEM, PhysicsKit::MotionType::Keyframed, false);
    Listener listener;
    ent.SetInRagdoll(0.0f, &listener);
    ent.UpdateRagdoll(1.0f / 60, JointTransformSpace::MODEL_INV_BIND_SPACE, true);
    EXPECT_EQ(ent.GetRagdollState(), RAGDOLL_ON);
    EXPECT_EQ(ent.physicsObject.GetRigidBody(0)->motionType(), PhysicsKit::MotionType::Dynamic);
    EXPECT_EQ(PhysicsKit::PhysicsFilter::layerOf(ent.physicsObject.GetRigidBody(0)->filterInfo()), eDynamicSimpleObjLayer);
    ent.SetOutOfRagdoll(0.0f);
    ent.UpdateRagdoll(1.0f / 60, JointTransformSpace::MODEL_INV_BIND_SPACE, true);
    EXPECT_EQ(ent.GetRagdollState(), RAGDOLL_OFF);
    EXPECT_EQ(ent.physicsObject.GetRigidBody(0)->motionType(), PhysicsKit::MotionType::Fixed);
    EXPECT_EQ(PhysicsKit::PhysicsFilter::layerOf(ent.physicsObject.GetRigidBody(0)->filterInfo()), eNoCollisionLayer);
    EXPECT_EQ(listener.events, "to-on on to-off off ");
    // One weight per update and no value in between: with a blend time of 0 the first update
    // already lands on 1, and after the switch back on 0.
    EXPECT_EQ(listener.blends, (std::vector<float>{1.0f, 0.0f}));
    // The entity lets go of the listener once it is fully off, so the pointer is not kept beyond
    // the ragdoll it was given for.
    EXPECT_EQ(ent.ragdollListener, nullptr);
}

TEST_F(xEntUpdateTest, ATimedRagdollStaysOnForItsDurationThenBlendsOut) {
    xEnt ent;
    Make(ent);
    OneBody(ent, xHavokPhysicsObject::SYSTEM, PhysicsKit::MotionType::Keyframed, false);
    ent.SetInRagdollForDuration(0.0f, 0.5f, 3.0f, nullptr);
    const float dt = 0.25f;
    ent.UpdateRagdoll(dt, JointTransformSpace::MODEL_INV_BIND_SPACE, true); // blend-in completes
    ASSERT_EQ(ent.GetRagdollState(), RAGDOLL_ON);
    // The update that completed the blend-in does not count towards the 3 s. Eleven steps of 0.25
    // s make 2.75 s, still on; the twelfth reaches 3 s and merely starts the blend-out, which then
    // needs two more steps for its 0.5 s. These times are exact in binary, so no rounding shifts a
    // step.
    for (int i = 0; i < 11; ++i) {
        ent.UpdateRagdoll(dt, JointTransformSpace::MODEL_INV_BIND_SPACE, true);
        EXPECT_EQ(ent.GetRagdollState(), RAGDOLL_ON) << "after " << (i + 1) * dt << " s on";
    }
    ent.UpdateRagdoll(dt, JointTransformSpace::MODEL_INV_BIND_SPACE, true); // 3 s reached
    EXPECT_EQ(ent.GetRagdollState(), RAGDOLL_TRANSITION_OFF);
    EXPECT_EQ(ent.ragdollTotalBlendOutTime, 0.5f);
    ent.UpdateRagdoll(dt, JointTransformSpace::MODEL_INV_BIND_SPACE, true);
    EXPECT_EQ(ent.GetRagdollState(), RAGDOLL_TRANSITION_OFF);
    ent.UpdateRagdoll(dt, JointTransformSpace::MODEL_INV_BIND_SPACE, true);
    EXPECT_EQ(ent.GetRagdollState(), RAGDOLL_OFF);
}

TEST_F(xEntUpdateTest, OnlyAMultiBodySystemGoesIntoRagdoll) {
    xEnt ent;
    Make(ent);
    OneBody(ent, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Dynamic, true);
    // The request is dropped at once for a SHAPE object: the state stays off rather than entering
    // a transition.
    ent.SetInRagdoll(0.5f, nullptr);
    EXPECT_EQ(ent.GetRagdollState(), RAGDOLL_OFF);
}

} // namespace
