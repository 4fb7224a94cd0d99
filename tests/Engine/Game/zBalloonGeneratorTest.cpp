// The balloon pool: the groups' ranges and counters, giving back, the popped notices, the cluster
// riding its cord, the scene exit's end of the generator and the device trace.
#include "Engine/Game/zBalloonGenerator.h"
#include "Engine/Core/x/xHavok.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// An owner that counts its notices and may give its cluster back when told it popped.
class BalloonOwner : public zBalloonCluster::AttachedObject {
public:
    void Notify_BalloonPopped() override {
        ++popped;
        // Gives the cluster back while its own Update is still running, so Update has to cope with
        // the cluster turning inactive under it. The cluster field must be set after activation
        // for this to have any effect.
        if (giveBackOnPop) zBalloonGenerator::GetInstance()->DeactivateBalloon(cluster);
    }
    void Notify_BalloonDeactivated() override { ++deactivated; }

    zBalloonCluster* cluster = nullptr;
    bool giveBackOnPop = false;
    int popped = 0;
    int deactivated = 0;
};

class zBalloonGeneratorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The generator is a singleton, so one left by an earlier test is ended first; each case
        // then starts with every cluster free.
        zBalloonGenerator::Destroy();
        g_ = zBalloonGenerator::GetInstance();
    }
    void TearDown() override {
        zBalloonGenerator::Destroy();
        EngineTest::TearDown();
    }

    /// Takes clusters of the group until none is left; their indices.
    std::vector<int> TakeAll(unsigned int group) {
        // Nothing is given back here, so the loop ends when the group's range is used up, and the
        // indices show the order of handing out.
        std::vector<int> taken;
        while (zBalloonCluster* c = g_->ActivateNextAvailable(nullptr, {0.0f, 0.0f, 0.0f}, 10.0f, group)) taken.push_back(c->index);
        return taken;
    }

    zBalloonGenerator* g_ = nullptr;
};

TEST_F(zBalloonGeneratorTest, EachGroupTakesItsRangeAndGroupOneMayTakeTheBridgeClusters) {
    const std::vector<int> a = TakeAll(0);
    EXPECT_EQ(a, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(g_->firstInactiveA, 10);
    const std::vector<int> b = TakeAll(1);
    EXPECT_EQ(b, (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    // Ten clusters went to group 1, but only 10 to 17 count for it. Clusters 18 and 19 count for
    // the bridge, whichever group asked for them.
    EXPECT_EQ(g_->firstInactiveB, 8);
    EXPECT_EQ(g_->firstInactiveC, 2) << "the bridge clusters group 1 took count as theirs";
    EXPECT_EQ(g_->ActivateNextAvailable(nullptr, {0.0f, 0.0f, 0.0f}, 1.0f, 2), nullptr);
    // Cluster 19 was taken through group 1, yet giving it back lowers the bridge counter: the
    // cluster's index decides which counter changes, not the group that asked.
    g_->DeactivateBalloon(&g_->balloons[19]);
    EXPECT_EQ(g_->firstInactiveC, 1);
    // Group 7 is served from the bridge range just as group 2 is, and 19 is the only cluster free
    // there.
    zBalloonCluster* bridge = g_->ActivateNextAvailable(nullptr, {0.0f, 0.0f, 0.0f}, 1000.0f, 7);
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->index, 19);
    EXPECT_EQ(bridge->lifeSpan, 1000.0f);
}

TEST_F(zBalloonGeneratorTest, GivingBackAClusterNotHandedOutChangesNothing) {
    BalloonOwner owner;
    zBalloonCluster* c = g_->ActivateNextAvailable(&owner, {0.0f, 0.0f, 0.0f}, 10.0f, 1);
    ASSERT_NE(c, nullptr);
    g_->DeactivateBalloon(c);
    EXPECT_EQ(owner.deactivated, 1);
    EXPECT_EQ(c->attachedTo, &owner) << "the owner is left as it was";
    // The owner is still attached, so a second give-back could reach it again; the count staying
    // at 1 shows that an inactive cluster is ignored. Cluster 3 was never handed out, and null is
    // accepted too.
    g_->DeactivateBalloon(c);
    g_->DeactivateBalloon(&g_->balloons[3]);
    g_->DeactivateBalloon(nullptr);
    EXPECT_EQ(owner.deactivated, 1);
    EXPECT_EQ(g_->firstInactiveA, 0);
    EXPECT_EQ(g_->firstInactiveB, 0) << "never wraps";
}

TEST_F(zBalloonGeneratorTest, PoppedNoticesRepeatWhileTheLifespanIsExceeded) {
    BalloonOwner owner;
    zBalloonCluster* c = g_->ActivateNextAvailable(&owner, {0.0f, 0.0f, 0.0f}, 0.25f, 0);
    ASSERT_NE(c, nullptr);
    owner.cluster = c;
    // Steps of 0.125 add up exactly in binary, so the timer is precisely 0.25 after two of them
    // and tests the strict comparison. The owner never gives the cluster back, so each later
    // update notifies it again.
    c->Update(0.125f);
    c->Update(0.125f);
    EXPECT_EQ(owner.popped, 0) << "0.25 is not past 0.25";
    c->Update(0.125f);
    c->Update(0.125f);
    EXPECT_EQ(owner.popped, 2);
    // With the timer back at zero the lifespan is not exceeded, so the third notice can only come
    // from the die flag.
    c->lifeTimer = 0.0f;
    c->die = true;
    c->Update(0.0f);
    EXPECT_EQ(owner.popped, 3) << "asked to die";
}

TEST_F(zBalloonGeneratorTest, AClusterGivenBackInsideItsPopLeavesItsCordAlone) {
    BalloonOwner owner;
    owner.giveBackOnPop = true;
    zBalloonCluster* c = g_->ActivateNextAvailable(&owner, {0.0f, 5.0f, 0.0f}, 1.0f, 0);
    ASSERT_NE(c, nullptr);
    owner.cluster = c;
    // The cord gets real nodes with its end at height 5, so any simulation after the pop would
    // move node 2 and break the exact comparison below.
    ASSERT_TRUE(c->cord.Setup(1.0f, 3, {0.0f, 1.0f, 0.0f}, 4));
    c->cord.root = {0.0f, 4.0f, 0.0f};
    c->cord.Align({0.0f, 5.0f, 0.0f}, 2);
    c->die = true;
    c->Update(0.5f);
    EXPECT_FALSE(c->isActive);
    EXPECT_EQ(c->cord.springNodes[2].y, 5.0f) << "no drift: the cord was not simulated";
    EXPECT_EQ(c->lifeTimer, 0.5f);
    // The timer goes on counting although the cluster is inactive, but the owner hears nothing
    // more. Only the next activation sets the timer back to zero.
    c->Update(0.5f);
    EXPECT_EQ(c->lifeTimer, 1.0f) << "counted while inactive";
    EXPECT_EQ(owner.popped, 1);
    // The cluster given back is the first free one of group 0 again, so the same object must come
    // back.
    ASSERT_EQ(g_->ActivateNextAvailable(&owner, {0.0f, 0.0f, 0.0f}, 1.0f, 0), c);
    EXPECT_EQ(c->lifeTimer, 0.0f);
}

TEST_F(zBalloonGeneratorTest, TheBalloonRidesTheEndOfItsCord) {
    zBalloonCluster* c = g_->ActivateNextAvailable(nullptr, {0.0f, 6.0f, 0.0f}, 100.0f, 1);
    ASSERT_NE(c, nullptr);
    c->localAttachPoint = {0.0f, -0.5f, 0.0f};
    ASSERT_TRUE(c->cord.Setup(2.0f, 3, {0.0f, 1.0f, 0.0f}, 8));
    c->cord.root = {0.0f, 4.0f, 0.0f};
    // The attach point lies at 6 - 0.5 = 5.5, and the cord's last node is placed there before the
    // first update.
    c->cord.Align(c->GetCurrentAbsAttachPoint(), 2);
    EXPECT_EQ(c->cord.springNodes[2].y, 5.5f);
    for (int f = 0; f < 4; ++f) c->Update(0.1f);
    // Once the cord is simulated it leads and the balloon follows: its position is the end node
    // minus the local attach point, hence the added 0.5. The root at 4 and the length of 2 bring
    // the end close to 6.
    EXPECT_NEAR(c->position.y, c->cord.springNodes[2].y + 0.5f, 1e-6f);
    EXPECT_NEAR(c->cord.springNodes[2].y, 6.0f, 0.05f) << "the cord's rise stretches it to its length";
}

TEST_F(zBalloonGeneratorTest, SetUpClustersHideOutOfTheWorldUntilHandedOutAndOnlyGroupZeroCollides) {
    // Setup creates rigid bodies, so physics has to be running before it.
    Physics::HavokStartup();
    // No model loaded: every cluster gets the stand-in sphere's body, reported, and is not drawn.
    g_->Setup(nullptr, {0.0f, 1.0f, 0.0f}, nullptr, {0.0f, 2.0f, 0.0f}, nullptr, {0.0f, 3.0f, 0.0f});
    // Different offsets are passed this time, so a Setup that ran twice would show as 9 in the
    // attach points.
    g_->Setup(nullptr, {9.0f, 9.0f, 9.0f}, nullptr, {9.0f, 9.0f, 9.0f}, nullptr, {9.0f, 9.0f, 9.0f});
    EXPECT_EQ(g_->balloons[9].localAttachPoint.y, 1.0f) << "a second Setup is ignored";
    EXPECT_EQ(g_->balloons[10].localAttachPoint.y, 2.0f);
    EXPECT_EQ(g_->balloons[19].localAttachPoint.y, 3.0f);
    for (const zBalloonCluster& c : g_->balloons) {
        ASSERT_NE(c.rpModel.physicsRigidBody, nullptr);
        EXPECT_FALSE(xHavok_InSimWorld(c.rpModel.physicsRigidBody));
    }
    zBalloonCluster* floating = g_->ActivateNextAvailable(nullptr, {1.0f, 5.0f, 0.0f}, 10.0f, 0);
    zBalloonCluster* fainted = g_->ActivateNextAvailable(nullptr, {2.0f, 5.0f, 0.0f}, 10.0f, 1);
    ASSERT_TRUE(floating && fainted);
    EXPECT_TRUE(xHavok_InSimWorld(floating->rpModel.physicsRigidBody));
    // Both bodies are in the world, so the layer alone separates them: group 1 is put on layer 31,
    // which keeps it from colliding, and group 0 is not.
    EXPECT_NE(PhysicsKit::PhysicsFilter::layerOf(floating->rpModel.physicsRigidBody->filterInfo()), 31);
    EXPECT_EQ(PhysicsKit::PhysicsFilter::layerOf(fainted->rpModel.physicsRigidBody->filterInfo()), 31);
    EXPECT_FLOAT_EQ(fainted->rpModel.GetPhysicsPosition().x, 2.0f);
    // The height is the position's 5 plus the second offset's 2.
    EXPECT_FLOAT_EQ(fainted->GetCurrentAbsAttachPoint().y, 7.0f);
    g_->DeactivateBalloon(fainted);
    EXPECT_FALSE(xHavok_InSimWorld(fainted->rpModel.physicsRigidBody));
    // The clusters own bodies in the physics world, so the generator ends before physics shuts
    // down. The fixture's TearDown calls Destroy once more, which the next case shows to be
    // allowed.
    zBalloonGenerator::Destroy();
    Physics::HavokShutdown();
}

TEST_F(zBalloonGeneratorTest, TheSceneExitEndsTheGeneratorAndTheNextUseStartsAfresh) {
    TakeAll(0);
    zBalloonGenerator::Destroy();
    zBalloonGenerator::Destroy();
    // The old pointer refers to the destroyed generator, so it has to be fetched again.
    g_ = zBalloonGenerator::GetInstance();
    EXPECT_EQ(g_->firstInactiveA, 0);
    EXPECT_FALSE(g_->balloons[0].isActive);
    EXPECT_EQ(g_->balloons[12].index, 12);
}

TEST_F(zBalloonGeneratorTest, TheDeviceTraceShowsEachClusterGoingOnAndOff) {
    BalloonOwner owner;
    owner.ownerId = 0x2000E61;
    testing::internal::CaptureStdout();
    // Capturing starts before the trace is switched on, and the trace is switched off before the
    // output is read, so only these four calls are recorded.
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Device));
    zBalloonCluster* c = g_->ActivateNextAvailable(&owner, {0.0f, 0.0f, 0.0f}, 1.0f, 2);
    zBalloonCluster* d = g_->ActivateNextAvailable(nullptr, {0.0f, 0.0f, 0.0f}, 1.0f, 0);
    g_->DeactivateBalloon(c);
    // The repeated give-back prints nothing, so the expected text has a single off line. A cluster
    // without an owner is traced with id 0.
    g_->DeactivateBalloon(c);
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "device 0x0000000002000E61 balloon 18 on group=2\n"
                                                      "device 0x0000000000000000 balloon 0 on group=0\n"
                                                      "device 0x0000000002000E61 balloon 18 off group=2\n");
    EXPECT_NE(d, nullptr);
}

} // namespace
