// The swing vine: its swing force within 0 to 200, the grab reach (1.5, 2.25 for the AI) and the
// one-second refusal after a release, the climb limits and stops, the grab and release events, the
// freed bottom pin, the two angle limits, the landing choice, the swing push and the leaves' layout.
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zSwingVine.h"
#include "SoundTestSupport.h"
#include "zVYRNHumanPlayerActionTieSwingSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Degrees times this give half the angle in radians, so 15 becomes about 0.1309. The vine's
// maxAngle is checked in that halved form.
constexpr float kPiOver360 = 3.14159265f / 360.0f;

// Derives from the AI input but reports whichever owner the test sets, so the same pad can stand
// for a human or an AI player when the grab reach is checked.
struct VinePad : zPlayerInputAI {
    zPlayerInputNS::OwnerType GetOwnerType() override { return owner; }
    zPlayerInputNS::OwnerType owner = zPlayerInputNS::OWNER_HUMAN;
};

/// A five-vertex vine whose vertices hang from (dx, 8, 0) to (dx, 0, 0), two units apart; the player
/// stands at the origin.
class zSwingVineTest : public TieSwingTest {
protected:
    // The pad has to be on the player before a grab is tried, because the reach depends on its
    // owner type. The recorder is attached before the vine is laid; tests that compare events
    // clear the list themselves first.
    void SetUp() override {
        TieSwingTest::SetUp();
        Build({});
        p_.playerInput = &pad_;
        TieSwingRecorder(vine_);
        Lay(1.0f);
    }
    // p_ is inherited and outlives pad_ and vine_, so its pointers to them are cleared before the
    // base fixture tears down. Some tests end with the player still holding the vine.
    void TearDown() override {
        p_.playerInput = nullptr;
        p_.vine = nullptr;
        TieSwingTest::TearDown();
    }
    // Lays the vine afresh through Setup, which also puts back the angle limit and the bottom pin
    // that earlier steps may have changed. The ends are 10 apart and there are five vertices, so
    // they sit 2 apart and the last one is at 8 - 4 * 2 = 0, above end B at -2. swingDir holds a
    // point 3 units to the -x side of the rope, not a unit direction.
    void Lay(float dx, bool fixedBottom = false, float maxAngle = 20.0f) {
        vine_.settings.posEndA = {dx, 8.0f, 0.0f};
        vine_.settings.posEndB = {dx, -2.0f, 0.0f};
        vine_.settings.numNodes = 5;
        vine_.settings.doFixedEndB = fixedBottom;
        vine_.settings.swingDir = {dx - 3.0f, 0.0f, 0.0f};
        vine_.settings.maxAngle = maxAngle;
        vine_.Setup();
    }
    VinePad pad_;
    zSwingVine vine_;
};

// With dx = 1 the swing point is (-2, 0, 0), so the axis towards the rope is +x whatever the
// distance. A pivot id is a vertex index, and -1 means that no vertex is pinned there.
TEST_F(zSwingVineTest, TheRopeHangsFromTheTopAndTheAxisPointsFromTheSwingPointToIt) {
    ASSERT_EQ(vine_.rope.numberOfVertices, 5);
    EXPECT_FLOAT_EQ(vine_.rope.m_aRopeVertices[4].m_Position.y, 0.0f);
    EXPECT_FLOAT_EQ(vine_.rope.GetInitialLength(), 8.0f);
    EXPECT_EQ(vine_.rope.m_PivotOne.m_PivotId, 0);
    EXPECT_EQ(vine_.rope.m_PivotTwo.m_PivotId, -1);
    EXPECT_NEAR(vine_.axis.x, 1.0f, 1e-5f);
    EXPECT_NEAR(vine_.axis.z, 0.0f, 1e-6f);
    EXPECT_NEAR(vine_.rightVector.z, 1.0f, 1e-5f);
    EXPECT_EQ(vine_.GetType(), 26);
    EXPECT_EQ(vine_.GetContextID(), 25);
}

// Setup caps the record's angle at 15 degrees and Reset caps it at 30, so a limit of 20 is cut to
// 15 at first and comes back whole after a reset. A limit of 10 is under both caps and stays.
TEST_F(zSwingVineTest, TheAngleLimitIsFifteenDegreesAfterSetupAndThirtyAfterReset) {
    struct Case {
        float asset, afterSetup, afterReset;
    };
    for (const Case& c : {Case{40.0f, 15.0f, 30.0f}, Case{20.0f, 15.0f, 20.0f}, Case{10.0f, 10.0f, 10.0f}}) {
        Lay(1.0f, false, c.asset);
        EXPECT_FLOAT_EQ(vine_.maxAngle, c.afterSetup * kPiOver360) << c.asset;
        vine_.Reset();
        EXPECT_FLOAT_EQ(vine_.maxAngle, c.afterReset * kPiOver360) << c.asset;
    }
}

// The player is at the origin, so dx is the horizontal distance to the rope. The cases lie just
// inside and just outside each reach, and the standing player is at 0.5, where distance cannot be
// the reason for the refusal.
TEST_F(zSwingVineTest, AJumpingPlayerIsCaughtWithinReachAndAStandingOneNever) {
    struct Case {
        float dx;
        bool ai, jumping, caught;
    };
    const Case cases[] = {{1.4f, false, true, true},  {1.6f, false, true, false}, {2.2f, true, true, true},
                          {2.3f, true, true, false},  {0.5f, false, false, false}};
    for (const Case& c : cases) {
        Lay(c.dx);
        pad_.owner = c.ai ? zPlayerInputNS::OWNER_AI : zPlayerInputNS::OWNER_HUMAN;
        if (c.jumping) Enter(&jump_, "JumpCycleIdle01");
        else Enter(&idle_, "Idle01");
        EXPECT_EQ(vine_.CanStart(&p_), c.caught) << c.dx << (c.ai ? " AI" : "");
    }
}

// The release is made with nobody attached and still starts the refusal. Only TimeStep runs it
// down: nine steps of 0.1 leave it in force and the tenth ends it, while the player stays in his
// jump throughout.
TEST_F(zSwingVineTest, AfterAReleaseTheVineRefusesEveryPlayerForOneSecond) {
    Enter(&jump_, "JumpCycleIdle01");
    ASSERT_TRUE(vine_.CanStart(&p_));
    vine_.ReleasePlayer();
    EXPECT_FALSE(vine_.CanStart(&p_));
    for (int i = 0; i < 9; ++i) vine_.TimeStep(0.1f);
    EXPECT_FALSE(vine_.CanStart(&p_)) << "0.9 s after the release";
    vine_.TimeStep(0.1f);
    EXPECT_TRUE(vine_.CanStart(&p_));
}

// The event pair depends on the player's eName. Each case lays the vine again because the grab
// frees the pin and Reset leaves it free, so without a new Setup the second case would fail its
// check for a pin at vertex 4.
TEST_F(zSwingVineTest, GrabAndReleaseSendTheCharactersEventsAndTheGrabFreesTheBottomPin) {
    struct Case {
        ePlayerName name;
        const char* grab;
        const char* release;
    };
    for (const Case& c : {Case{PLAYER_OSRIC, "0x46B2CF78", "0x07D03255"}, Case{PLAYER_JORY, "0xE13A9816", "0xA257FAF3"}}) {
        Lay(1.0f, true);
        ASSERT_EQ(vine_.rope.m_PivotTwo.m_PivotId, 4);
        p_.eName = c.name;
        TieSwingEvents().clear();
        // The player's own link to the vine is set by hand, as Start is called here without the
        // swing action. ReleasePlayer clears both that link and attachedPlayer.
        p_.vine = &vine_;
        vine_.Start(&p_);
        EXPECT_EQ(vine_.attachedPlayer, &p_);
        EXPECT_EQ(vine_.rope.m_PivotOne.m_PivotId, 0);
        EXPECT_EQ(vine_.rope.m_PivotTwo.m_PivotId, -1) << "the bottom pin is freed for good";
        vine_.ReleasePlayer();
        EXPECT_EQ(vine_.attachedPlayer, nullptr);
        EXPECT_EQ(p_.vine, nullptr);
        EXPECT_EQ(TieSwingEvents(), (std::vector<std::string>{c.grab, c.release}));
        vine_.Reset();
        EXPECT_EQ(vine_.rope.m_PivotTwo.m_PivotId, -1) << "a reset does not restore the pin";
    }
}

// The release has to go by the vine's attachedPlayer and not by the player's link back, or this
// order would lose the event. The list is cleared after Start so that only the release event is
// left in it.
TEST_F(zSwingVineTest, APlayerWhoseActionLetGoOfTheVineFirstIsStillReleasedWithHisEvent) {
    p_.eName = PLAYER_OSRIC;
    p_.vine = &vine_;
    vine_.Start(&p_);
    TieSwingEvents().clear();
    p_.vine = nullptr; // the swing action's End clears it before it lets the vine go
    vine_.ReleasePlayer();
    EXPECT_EQ(TieSwingEvents(), (std::vector<std::string>{"0x07D03255"}));
    EXPECT_EQ(vine_.attachedPlayer, nullptr);
}

// The event works without a sender or data. Pivot one keeps vertex 0, so the rope still hangs from
// its top.
TEST_F(zSwingVineTest, TheReleaseBottomEventFreesOnlyTheLastVertex) {
    Lay(1.0f, true);
    vine_.HandleEvent(nullptr, zSwingVine::kEventReleaseBottom, nullptr);
    EXPECT_EQ(vine_.rope.m_PivotOne.m_PivotId, 0);
    EXPECT_EQ(vine_.rope.m_PivotTwo.m_PivotId, -1);
}

// playerPosOnRope is the distance down from the top, and the return value tells whether the move
// ended at a limit or a stop. From 2, an input of -1 asks for 2 - 5 = -3 and is held at 1; from 2,
// an input of 10 asks for 52 and is held at the rest length of 8.
TEST_F(zSwingVineTest, ClimbingStaysWithinOneAndTheRestLengthAndStopsCatchTheWayDown) {
    vine_.playerPosOnRope = 2.0f;
    EXPECT_TRUE(vine_.ClimbRope(-1.0f));
    EXPECT_FLOAT_EQ(vine_.playerPosOnRope, 1.0f);
    EXPECT_FALSE(vine_.ClimbRope(0.2f));
    EXPECT_FLOAT_EQ(vine_.playerPosOnRope, 2.0f) << "five units per unit of climb input";
    EXPECT_TRUE(vine_.ClimbRope(10.0f));
    EXPECT_FLOAT_EQ(vine_.playerPosOnRope, 8.0f);
    const BE<float> stops[] = {4.0f};
    vine_.settings.stops = stops;
    vine_.settings.stopCount = 1;
    vine_.playerPosOnRope = 1.5f;
    // A stop is caught by looking one equal step further. From 1.5 the move reaches 2.5 and the
    // next would reach 3.5, short of 4. From 2.5 it reaches 3.5 and the next would reach 4.5, so
    // the player is set on the stop at exactly 4.
    EXPECT_FALSE(vine_.ClimbRope(0.2f)) << "2.5: the next step stays short of the stop";
    EXPECT_TRUE(vine_.ClimbRope(0.2f)) << "3.5: the next step would pass it";
    EXPECT_FLOAT_EQ(vine_.playerPosOnRope, 4.0f);
    // The same look ahead would cross the stop here too, from 4.5 to 3.5, but stops hold only a
    // player going down.
    vine_.playerPosOnRope = 5.5f;
    EXPECT_FALSE(vine_.ClimbRope(-0.2f)) << "climbing up passes a stop";
}

// With no swing direction the call has to leave before it changes the rope. With one, it zeroes
// the rope's low-speed timer, places the player's weight and pushes along the signed axis.
TEST_F(zSwingVineTest, ASwingWithoutADirectionPushesAndWakesNothing) {
    vine_.playerPosOnRope = 5.0f;
    vine_.currentForceMag = 100.0f;
    // An arbitrary marker: waking the rope sets this to 0, so an unchanged 0.7 shows that it was
    // left asleep.
    vine_.rope.m_TimeSpeedLow = 0.7f;
    vine_.ApplySwingForce(1.0f);
    EXPECT_FLOAT_EQ(vine_.rope.m_TimeSpeedLow, 0.7f);
    EXPECT_FALSE(vine_.rope.deadWeight);
    vine_.SetSwingDir(SWING_NEGATIVE);
    vine_.ApplySwingForce(0.5f);
    EXPECT_FLOAT_EQ(vine_.rope.m_TimeSpeedLow, 0.0f);
    EXPECT_TRUE(vine_.rope.deadWeight);
    // The vertices are 2 apart, so 5.0 / 2 = 2.5 falls in the segment that starts at vertex 2. The
    // force is 100 * 0.5 against the axis, hence -50 on x.
    EXPECT_FLOAT_EQ(vine_.rope.deadWeightNode, 2.0f) << "5.0 lies in the segment from vertex 2";
    EXPECT_NEAR(vine_.rope.m_aRopeVertices[1].m_AddedForce.x, -50.0f, 1e-3f) << "straight rope: the axis whole";
}

// Clamping happens at each AddForce and no excess is kept: 300 is cut to 200, and taking 250 from
// that gives 0. Reverse flips the direction only while there is force left, and otherwise sets it
// to none.
TEST_F(zSwingVineTest, TheForceStaysWithinZeroAndTwoHundredAndReverseStopsAForcelessSwing) {
    vine_.AddForce(150.0f);
    vine_.AddForce(150.0f);
    EXPECT_FLOAT_EQ(vine_.currentForceMag, 200.0f);
    vine_.AddForce(-250.0f);
    EXPECT_FLOAT_EQ(vine_.currentForceMag, 0.0f);
    vine_.SetSwingDir(SWING_POSITIVE);
    vine_.Reverse();
    EXPECT_EQ(vine_.swingDir, SWING_NONE);
    vine_.AddForce(10.0f);
    vine_.SetSwingDir(SWING_POSITIVE);
    vine_.Reverse();
    EXPECT_EQ(vine_.swingDir, SWING_NEGATIVE);
    // The stick has to pass 0.8 in magnitude, so exactly 0.8 is no swing and -0.81 is one,
    // whatever the sign.
    EXPECT_FALSE(zSwingVine::isStickSwing(0.8f));
    EXPECT_TRUE(zSwingVine::isStickSwing(-0.81f));
}

// Start plays the grab and lower sounds, but the release sound has no event until GetLanding is
// called. That call plays it at the position it was given, so it is heard where the landing was
// sought. Reset then drops all three events, before the sound system is stopped.
TEST_F(zSwingVineTest, TheGrabSoundsTheGrabAndLowerTheLandingSoundsWhereItWasSoughtAndAResetSilencesThem) {
    SoundDisc disc;
    disc.WriteProject("project VINEs\ngroup Vine\nevent Vine/swish 3d ms=100\n");
    SoundTestStart({"VINEs.fdp"});
    const int32_t path[] = {1, 0};
    vine_.soundGrab.Init("VINEs.fdp", path, false);
    vine_.soundLower.Init("VINEs.fdp", path, false);
    vine_.soundRelease.Init("VINEs.fdp", path, false);
    p_.eName = PLAYER_OSRIC;
    p_.vine = &vine_;
    vine_.Start(&p_);
    EXPECT_TRUE(vine_.soundGrab.IsPlaying());
    EXPECT_TRUE(vine_.soundLower.IsPlaying());
    EXPECT_EQ(vine_.soundRelease.event, nullptr);
    xVec3 out{};
    vine_.GetLanding({1.0f, 2.5f, 0.0f}, out);
    ASSERT_NE(vine_.soundRelease.event, nullptr) << "played even when no landing is found";
    FMOD_VECTOR at{};
    ASSERT_EQ(vine_.soundRelease.event->get3DAttributes(&at, nullptr), FMOD_OK);
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    EXPECT_FLOAT_EQ(at.y, 2.5f);
    vine_.Reset();
    EXPECT_EQ(vine_.soundGrab.event, nullptr);
    EXPECT_EQ(vine_.soundLower.event, nullptr);
    EXPECT_EQ(vine_.soundRelease.event, nullptr);
    SoundTestStop();
}

// With no swing direction set, ahead means along +x. Seen from (1, 2.5, 0), the marker at -2 is
// behind and the one at height 5.5 is exactly 3 above, which already rules it out though it is
// nearer. That leaves 4 before 6, and the duplicate at 4 changes nothing. Swinging negative leaves
// only -2 ahead.
TEST_F(zSwingVineTest, TheLandingIsTheNearestMarkerAheadAndNotThreeUnitsAbove) {
    const xVec3 landings[] = {{-2.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, {3.0f, 5.5f, 0.0f}, {4.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}};
    vine_.settings.landingPositions = landings;
    vine_.settings.landingCount = 5;
    xVec3 out{};
    ASSERT_TRUE(vine_.GetLanding({1.0f, 2.5f, 0.0f}, out));
    EXPECT_FLOAT_EQ(out.x, 4.0f);
    vine_.SetSwingDir(SWING_NEGATIVE);
    ASSERT_TRUE(vine_.GetLanding({1.0f, 2.5f, 0.0f}, out));
    EXPECT_FLOAT_EQ(out.x, -2.0f);
    vine_.settings.landingCount = 0;
    EXPECT_FALSE(vine_.GetLanding({1.0f, 2.5f, 0.0f}, out));
}

// Neighbours are compared by how far their rope lies along the asked direction from this one at x
// = 1. Towards +x, A is 3 ahead and B is 0. Towards -x, A is 3 behind and B's 0 does not count as
// ahead, so the result is null.
TEST_F(zSwingVineTest, TheNeighbourFurthestAheadWinsAndOnlyAheadCounts) {
    zSwingVine a, b;
    a.rope.Setup({4.0f, 8.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, 2, true, 0, -1);
    b.rope.Setup({1.0f, 8.0f, 3.0f}, {1.0f, 0.0f, 3.0f}, 2, true, 0, -1);
    vine_.settings.neighborA = &a;
    vine_.settings.neighborB = &b;
    EXPECT_EQ(vine_.GetNeighborInDirection({1.0f, 0.0f, 0.0f}), &a);
    EXPECT_EQ(vine_.GetNeighborInDirection({0.0f, 0.0f, 1.0f}), &b);
    EXPECT_EQ(vine_.GetNeighborInDirection({-1.0f, 0.0f, 0.0f}), nullptr);
    b.rope.Setup({4.0f, 8.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, 2, true, 0, -1);
    EXPECT_EQ(vine_.GetNeighborInDirection({1.0f, 0.0f, 0.0f}), &a) << "B wins only when strictly further";
}

// Leaf i hangs at 0.37 * i, or at 0.74 * i when the flag is set. The turn is 137.5 * i wrapped
// into one circle: for leaf 3, 412.5 - 360 = 52.5.
TEST_F(zSwingVineTest, LeavesHangEveryPointThreeSevenTurnedByTheGoldenAngle) {
    EXPECT_FLOAT_EQ(zSwingVine::LeafArcLength(3, false), 1.11f);
    EXPECT_FLOAT_EQ(zSwingVine::LeafArcLength(3, true), 2.22f);
    EXPECT_FLOAT_EQ(zSwingVine::LeafTurnDegrees(0), 0.0f);
    EXPECT_FLOAT_EQ(zSwingVine::LeafTurnDegrees(1), 137.5f);
    EXPECT_FLOAT_EQ(zSwingVine::LeafTurnDegrees(3), 52.5f);
    // A leaf within 0.1 of the rope's end is hidden: on a rope 2 long the sixth leaf (1.85) is the
    // last shown, the third (1.48) on the real vine; on one 8 long all twenty hang.
    EXPECT_TRUE(zSwingVine::LeafShown(5, 2.0f, false));
    EXPECT_FALSE(zSwingVine::LeafShown(6, 2.0f, false));
    EXPECT_TRUE(zSwingVine::LeafShown(2, 2.0f, true));
    EXPECT_FALSE(zSwingVine::LeafShown(3, 2.0f, true));
    EXPECT_TRUE(zSwingVine::LeafShown(19, 8.0f, false));
    // The limit itself is included: leaf 0 at arc 0 is shown when the rope's length less 0.1 is
    // exactly 0, and hidden once that falls below 0.
    EXPECT_TRUE(zSwingVine::LeafShown(0, 0.1f, false));
    EXPECT_FALSE(zSwingVine::LeafShown(0, 0.05f, false));
}

// Setup runs over the fixture's good five-vertex rope, so a refused count has to clear the old
// rope as well. The calls after the grab check expect no value; they have only to return with no
// vertices to work on.
TEST_F(zSwingVineTest, AVertexCountBeyondTwentyLeavesTheVineWithoutARope) {
    vine_.settings.numNodes = 21;
    vine_.Setup();
    EXPECT_EQ(vine_.rope.numberOfVertices, 0);
    Enter(&jump_, "JumpCycleIdle01");
    EXPECT_FALSE(vine_.CanStart(&p_));
    vine_.playerPosOnRope = 3.0f;
    vine_.ApplySwingForce(1.0f);
    vine_.FallFaster(1.0f);
    vine_.TimeStep(0.016f);
}

} // namespace
