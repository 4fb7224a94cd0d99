// Catapults: the arc through start, apex and landing, the flight's end on time or at the first
// contact, the kill of a thrown player, and the launches that are refused.
#include "Engine/Game/zCatapult.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/EventActionLegacy.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"
#include "SceneObjectTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Event callbacks are plain functions without a test object, so what they hear goes into globals
// that SetUp clears.
std::vector<unsigned int> gCatapultHeard;
std::vector<unsigned int> gThrownHeard;

// Records the event and then hands it to the real handler, so the catapult still acts on what it
// is sent.
void CatapultHears(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    gCatapultHeard.push_back(event);
    zCatapult::StaticHandleEvent(from, to, event, params);
}
void ThrownHears(xBase*, xBase*, unsigned int event, Zozu::EventAny*) { gThrownHeard.push_back(event); }

// A catapult that throws 10 ahead and 2 up over a peak of 5 in 2 seconds, with a crate on a
// dynamic body as its load. The tests call Update and the contact callback by hand, so no physics
// step moves the body.
class zCatapultTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        gCatapultHeard.clear();
        gThrownHeard.clear();
        record_ = Zozu::Catapult{};
        record_.base.id = 0xCA7;
        record_.TargetDistance = 10.0f;
        record_.ArcHeight = 5.0f;
        record_.TargetHeight = 2.0f;
        record_.ThrowTime = 2.0f;
        catapult_.Init(&record_);
        catapult_.baseFlags |= kBaseEnabled;
        catapult_.eventFunc = CatapultHears;
        kit_.Track(crate_.physicsObject);
        kit_.Give(crate_.physicsObject, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Dynamic, true);
        crate_.id = 0xC8A7E;
        crate_.baseFlags = kBaseEnabled | kBaseIsEntity;
        crate_.eventFunc = ThrownHears;
    }
    void TearDown() override {
        catapult_.Update(0.0f); // lets go of a body the flight left its listener on
        Host::GetHarness().SetTraces(0);
        // The bodies are released only after the update above has taken the flight's listener off
        // them.
        kit_.Release();
        EngineTest::TearDown();
    }

    void Launch(xEnt* ent = nullptr) {
        // Setup takes the working values from the record again, so a test can change record_ up to
        // this call. A failed assertion here leaves Launch but not the test that called it.
        catapult_.Setup();
        ASSERT_TRUE(catapult_.Fire(ent ? ent : &crate_, {}));
    }
    // Where the arc puts the body at flight fraction u, above the start.
    float Height(float u) const { return catapult_.qA * u * u + catapult_.qB * u; }

    // Stands ahead of catapult_ and so outlives it, since the catapult goes back to the record
    // after Init.
    Zozu::Catapult record_{};
    zCatapult catapult_;
    zEntSimpleObj crate_;
    zPlayer player_;
    KitBodies kit_;
};

TEST_F(zCatapultTest, ALowerTargetIsReachedOverTheFullApex) {
    Launch();
    // The peak of qA u² + qB u lies at -qB / 2qA. Two curves rise to 5 and pass 2 at u = 1: qB
    // 17.75 with qA -15.75 peaks at 0.56, in flight, while qB 2.25 with qA -0.25 peaks at 4.4,
    // long after the landing. The bounds on top admit the first alone.
    const float top = -catapult_.qB / (2.0f * catapult_.qA);
    EXPECT_GT(top, 0.0f);
    EXPECT_LT(top, 1.0f);
    EXPECT_NEAR(Height(top), 5.0f, 1e-4f) << "rises 5";
    EXPECT_NEAR(Height(1.0f), 2.0f, 1e-4f) << "lands 2 above the start";
}

TEST_F(zCatapultTest, ATargetAboveTheApexIsCappedAtIt) {
    record_.TargetHeight = 8.0f;
    Launch();
    // A target of 8 is cut to the peak of 5, so the curve ends at its highest point: 10 - 5 = 5 at
    // u = 1, where the slope 10 - 2 * 5 is 0.
    EXPECT_FLOAT_EQ(catapult_.qB, 10.0f);
    EXPECT_FLOAT_EQ(catapult_.qA, -5.0f);
}

TEST_F(zCatapultTest, TheLaunchOffsetMovesTheTargetAheadAndSideways) {
    catapult_.Setup();
    ASSERT_TRUE(catapult_.Fire(&crate_, {1.0f, 0.0f, 2.0f}));
    // Facing +z without a driver; the side is the facing crossed with up.
    EXPECT_FLOAT_EQ(catapult_.horizontalDisplacement.z, 12.0f);
    // Facing (0, 0, 1) crossed with up (0, 1, 0) is (-1, 0, 0), so an offset of 1 to the side
    // gives x -1; the 2 ahead adds to the distance of 10 for z 12.
    EXPECT_FLOAT_EQ(catapult_.horizontalDisplacement.x, -1.0f);
    EXPECT_FLOAT_EQ(catapult_.horizontalDisplacement.y, 0.0f);
}

TEST_F(zCatapultTest, TheFlightFollowsTheArcUntilItsTimeIsOver) {
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Hazard));
    testing::internal::CaptureStdout();
    Launch();
    const float qA = catapult_.qA, qB = catapult_.qB;
    // Eight frames of 0.25 s bring the air time to exactly 2 s, which still counts as flight; the
    // ninth goes past it and ends the throw.
    for (int frame = 1; frame <= 8; ++frame) {
        catapult_.Update(0.25f);
        ASSERT_NE(catapult_.body, nullptr) << "frame " << frame;
        // The body has not moved (no step): the keyframe's velocity carries it to the arc in 0.25 s.
        const float u = 0.125f * static_cast<float>(frame);
        const PhysicsKit::Vec3 v = crate_.physicsObject.GetRigidBody(0)->linearVelocity();
        // The velocity is the way to the arc's point divided by 0.25 s, hence the factor 4. On
        // frame 4, u is 0.5 and the height 4.94, which gives 19.75 up and 4 * 10 * 0.5 = 20 ahead.
        EXPECT_NEAR(v.y, 4.0f * (qA * u * u + qB * u), 1e-3f) << "frame " << frame;
        EXPECT_NEAR(v.z, 4.0f * 10.0f * u, 1e-3f) << "frame " << frame;
    }
    EXPECT_TRUE(gCatapultHeard.empty());
    catapult_.Update(0.25f);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(catapult_.body, nullptr) << "ends on the frame past 2 s";
    EXPECT_EQ(catapult_.airTime, 0.0f);
    EXPECT_EQ(gCatapultHeard, std::vector<unsigned int>{kEventCatapultLaunchDone});
    EXPECT_EQ(out, "hazard 0x0000000000000CA7 launch\nhazard 0x0000000000000CA7 done\n");
}

TEST_F(zCatapultTest, AContactEndsTheFlightAndTheListenerLeavesAfterTheStep) {
    Launch();
    catapult_.Update(1.0f / 60.0f);
    PhysicsKit::ContactPointEvent contact{};
    contact.self = crate_.physicsObject.GetRigidBody(0);
    // Called directly in place of a physics step. The flight ends inside the callback, but the
    // listener stays on the body until the next Update.
    catapult_.collisionListener->contactPointConfirmedCallback(contact);
    EXPECT_EQ(catapult_.body, nullptr) << "no longer keyframed";
    EXPECT_EQ(gCatapultHeard, std::vector<unsigned int>{kEventCatapultLaunchDone});
    EXPECT_TRUE(gThrownHeard.empty()) << "a crate is not killed";
    catapult_.Update(1.0f / 60.0f);
    // With the listener gone a second throw starts cleanly.
    EXPECT_TRUE(catapult_.Fire(&crate_, {}));
}

TEST_F(zCatapultTest, AThrownPlayerTouchingAnythingIsKilled) {
    kit_.Track(player_.physicsObject);
    kit_.Give(player_.physicsObject, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Dynamic, true);
    player_.id = 0x9A7E;
    player_.baseFlags = kBaseEnabled | kBaseIsEntity;
    player_.eventFunc = ThrownHears;
    Launch(&player_);
    // Left empty, without even a self body: the kill goes to the entity the catapult threw, not to
    // one looked up from the contact.
    PhysicsKit::ContactPointEvent contact{};
    catapult_.collisionListener->contactPointConfirmedCallback(contact);
    EXPECT_EQ(gThrownHeard, std::vector<unsigned int>{kEventCatapultKill});
}

TEST_F(zCatapultTest, AThrownBodyThatGoesAwayEndsTheFlight) {
    Launch();
    // The catapult loses its body pointer during Cleanup, before another update could drive a body
    // that is gone; after the next update the end of the flight has been reported once.
    crate_.physicsObject.Cleanup();
    EXPECT_EQ(catapult_.body, nullptr);
    catapult_.Update(1.0f / 60.0f);
    EXPECT_EQ(gCatapultHeard, std::vector<unsigned int>{kEventCatapultLaunchDone});
}

TEST_F(zCatapultTest, RefusedLaunchesAndDegenerateValues) {
    catapult_.Setup();
    // Drops earlier output, so the message searched for below comes from these launches.
    ClearCaptured();
    EXPECT_FALSE(catapult_.Fire(nullptr, {}));
    zEntSimpleObj bodiless;
    EXPECT_FALSE(catapult_.Fire(&bodiless, {}));
    ASSERT_TRUE(catapult_.Fire(&crate_, {}));
    EXPECT_FALSE(catapult_.Fire(&crate_, {})) << "a flight is under way";
    EXPECT_NE(Captured().find("during a flight"), std::string::npos);
    // Ten seconds are far past the throw time of 2, which ends this flight and frees the crate for
    // the next launch.
    catapult_.Update(10.0f);

    // With no throw time there is no flight fraction to divide out, and the peak lies below the
    // start; the coefficients must still be finite numbers.
    record_.ThrowTime = 0.0f;
    record_.ArcHeight = -3.0f;
    Launch();
    EXPECT_TRUE(std::isfinite(catapult_.qA) && std::isfinite(catapult_.qB)) << "a negative apex counts as none";
    catapult_.Update(1.0f / 60.0f);
    EXPECT_EQ(catapult_.body, nullptr) << "no flight time ends at once";
}

TEST_F(zCatapultTest, EventsSetTheWorkingValuesAndResetRestoresThem) {
    catapult_.Setup();
    Zozu::EventActionLegacy value{};
    // 7.5 is none of the record's values, so a field whose setter did nothing would still show its
    // old number.
    value.param0 = 7.5f;
    const unsigned int setters[] = {kEventCatapultSetDistance, kEventCatapultSetHeight, kEventCatapultSetDrift, kEventCatapultSetArcHeight,
                                    kEventCatapultSetThrowTime};
    for (unsigned int event : setters) zEntEvent(nullptr, event, &catapult_, event, &value, FE_NO);
    for (float v : {catapult_.targetDistance, catapult_.targetHeight, catapult_.targetDrift, catapult_.arcHeight, catapult_.throwTime})
        EXPECT_EQ(v, 7.5f);
    // This event puts the working values back to the record's 10 and 2.
    zEntEvent(nullptr, 0xA8B93047, &catapult_, 0xA8B93047, nullptr, FE_NO);
    EXPECT_EQ(catapult_.targetDistance, 10.0f);
    EXPECT_EQ(catapult_.throwTime, 2.0f);
}

class zCatapultLinksTest : public SceneObjectTest {};

TEST_F(zCatapultLinksTest, TheEndOfAFlightReachesTheObjectsTheRecordsLinksName) {
    constexpr uint64_t kCatapultRecord = 0x9A01, kLinked = 0x9A02;
    // The counter loads enabled, and the catapult's link turns the launch-done event into a
    // Disable for it. The counter's state thus shows whether the link fired.
    ASSERT_TRUE(LoadRecords({{kLinked, "Counter", 1, "s16 0\n  pad 2", "pad 4", {}, ""},
                             {kCatapultRecord, "Catapult", 1, "u64 0\n  f32 10 2 0 5 2", "pad 4", {Link("0xDC5763D9", "Disable", kLinked)}, ""}}));
    auto* catapult = Find<zCatapult>(kCatapultRecord);
    ASSERT_NE(catapult, nullptr);
    xBase* linked = Find(kLinked);
    ASSERT_NE(linked, nullptr);
    ASSERT_TRUE(linked->IsEnabled());
    // Serves as the event's parameters, so a handler that reads them finds zeros; aligned to 8
    // because it is passed as an EventAny.
    alignas(8) uint8_t zeroed[16] = {};
    // The catapult sends the event to itself, as at the end of a flight, and its links are
    // followed from there.
    zEntEvent(catapult, 0, catapult, kEventCatapultLaunchDone, reinterpret_cast<Zozu::EventAny*>(zeroed), FE_NO);
    EXPECT_FALSE(linked->IsEnabled()) << "the catapult's own link carried its launch-done on";
}

} // namespace
