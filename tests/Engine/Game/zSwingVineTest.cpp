// What the swing vine keeps itself: its swing force within 0 to 200, the stick's threshold of 0.8,
// and the attach point at least a unit down the rope.
#include "Engine/Game/zSwingVine.h"

#include <gtest/gtest.h>

namespace {

class BareVine : public zSwingVine {
public:
    void ApplySwingForce(float) override {}
    void FallFaster(float) override {}
    void Reverse() override {}
    bool ClimbRope(float) override { return false; }
    void StopClimb() override {}
    xVec3 GetPosOfPlayer(zPlayer*) override { return {0.0f, 0.0f, 0.0f}; }
    bool GetLanding(const xVec3&, xVec3&) override { return false; }
    void GetStartPosition(zPlayer*, xVec3&) override {}
    void GetStartDirection(zPlayer*, xVec3&) override {}
    void Start(zPlayer*) override {}
    void ReleasePlayer() override {}
};

TEST(zSwingVineTest, TheForceStaysWithinZeroAndTwoHundred) {
    BareVine vine;
    vine.AddForce(100.0f);
    EXPECT_FLOAT_EQ(vine.currentForceMag, 100.0f);
    vine.AddForce(150.0f);
    EXPECT_FLOAT_EQ(vine.currentForceMag, 200.0f);
    vine.AddForce(-250.0f);
    EXPECT_FLOAT_EQ(vine.currentForceMag, 0.0f);
    EXPECT_EQ(vine.GetType(), 26);
}

TEST(zSwingVineTest, OnlyAStickPastPointEightSwings) {
    EXPECT_FALSE(zSwingVine::isStickSwing(0.8f));
    EXPECT_FALSE(zSwingVine::isStickSwing(-0.8f));
    EXPECT_TRUE(zSwingVine::isStickSwing(0.81f));
    EXPECT_TRUE(zSwingVine::isStickSwing(-0.81f));
}

TEST(zSwingVineTest, ThePlayerHangsAtLeastAUnitDownTheRope) {
    BareVine vine;
    zSwingVineRopeVertex nodes[3] = {{{0.0f, 10.0f, 0.0f}, 0.0f}, {{0.0f, 9.5f, 0.0f}, 0.5f}, {{0.0f, 7.0f, 0.0f}, 3.0f}};
    vine.rope.m_Vertices = nodes;
    vine.rope.m_NumVertices = 3;
    vine.AttachPlayerToRope(1);
    EXPECT_FLOAT_EQ(vine.playerPosOnRope, 1.0f);
    vine.AttachPlayerToRope(2);
    EXPECT_FLOAT_EQ(vine.playerPosOnRope, 3.0f);
    vine.AttachPlayerToRope(3);
    EXPECT_FLOAT_EQ(vine.playerPosOnRope, 3.0f) << "a node off the rope changes nothing";
    xVec3 at{};
    EXPECT_TRUE(vine.GetNodePosition(2, at));
    EXPECT_FLOAT_EQ(at.y, 7.0f);
    EXPECT_FALSE(vine.GetNodePosition(-1, at));
}

} // namespace
