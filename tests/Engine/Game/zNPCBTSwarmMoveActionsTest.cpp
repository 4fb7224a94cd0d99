// A swarm's move-to, wander, flock and flutter: when each completes, where it sends the members and
// how fast.
#include "Engine/Game/zNPCBTSwarmMoveActions.h"
#include "Engine/Game/zNPCSwarmSteering.h"
#include "Engine/Game/zWallNet.h"
#include "Engine/Schema/NPCSwarmActionRecords.h"
#include "tests/Engine/Game/zNPCBTSwarmTestSupport.h"
#include "tools/WallNetDescription.h"

#include <cmath>

namespace {

using namespace SwarmActionTest;

constexpr float kMoveTestPi = 3.14159265f;

// The base fixture's steering records the controls it is given but moves nobody, so the tests
// place the members by hand through Pos and call Update to see how the action judges them. The
// order is Start, Members, blackboard values, then Begun, since Begin already reads positions and
// destination.
class zNPCBTSwarmMoveActionsTest : public SwarmFixture {
protected:
    // The cast is unchecked, so T must be the class registered under the name. The caller ends the
    // action with zBTAction::Destroy.
    template <typename T>
    T* Begun(const char* name, const void* record) {
        auto* action = static_cast<T*>(Build(name, record));
        EXPECT_EQ(action->GetTypeID(), Zozu::WmlTypeID(name));
        action->Begin();
        return action;
    }
    // Reads through the control's pointer, so after an Update it gives the member's current
    // destination. It serves wander, flock and flutter as well, which share the move-to as their
    // base.
    static xVec3 Dest(const zNPCBTSwarmMoveToAction& a, int i) { return *a.Control(i)->destination.pDest; }
    static Zozu::Action_NPC_SwarmMoveTo MoveRecord(bool allArrive, float maxSpeed) {
        auto record = Zeroed<Zozu::Action_NPC_SwarmMoveTo>();
        record.allArrive = allArrive ? 1 : 0;
        record.MaxSpeed = maxSpeed;
        return record;
    }
};

TEST_F(zNPCBTSwarmMoveActionsTest, MoveToCompletesWhenOneMemberIsWithinItsRadiusPlusATenthOfTheDestination) {
    Start();
    Members(3, {{0, 0, 0}, {5, 0, 0}, {-5, 0, 0}});
    ASSERT_TRUE(Board().Write(NPC_VAR_CURRENT_DESTINATION, xVec3{10, 0, 10}));
    // With allArrive off, a single member at the destination completes the action for the whole
    // swarm.
    const auto record = MoveRecord(false, 6.0f);
    auto* move = Begun<zNPCBTSwarmMoveToAction>("Action_NPC_SwarmMoveTo", &record);
    ASSERT_EQ(steering_.n, 3);
    for (int i = 0; i < 3; ++i) {
        // The steering works on the action's own control objects, not on others, which is why the
        // action has to take them back when it is cleaned up.
        EXPECT_EQ(steering_.controls[i], move->moveToControls[i]);
        EXPECT_FLOAT_EQ(move->Control(i)->speedLimitXZ, 6.0f);
        EXPECT_EQ(Dest(*move, i).x, 10.0f);
        EXPECT_EQ(Dest(*move, i).z, 10.0f);
    }
    // 0.52 away: outside sqrt(0.5² + 0.1²) ≈ 0.5099, even 3 above.
    Pos(1) = {10.52f, 3, 10};
    EXPECT_EQ(move->Update(0.1f), eTaskState_Running);
    // 0.505 is below 0.5099, so the member counts as arrived although it hangs 3 above the point:
    // height is left out.
    Pos(1) = {10.505f, 3, 10};
    EXPECT_EQ(move->Update(0.1f), eTaskState_Complete);
    // Two updates, two hand-overs to the steering; the completing one counts as well.
    EXPECT_EQ(steering_.applied, 2);
    zBTAction::Destroy(move);
    EXPECT_EQ(steering_.controls, nullptr) << "Cleanup takes the controls back";
}

TEST_F(zNPCBTSwarmMoveActionsTest, MoveToWithAllArriveRunsUntilEveryMemberIsDone) {
    Start();
    Members(3, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    ASSERT_TRUE(Board().Write(NPC_VAR_CURRENT_DESTINATION, xVec3{10, 0, 0}));
    const auto record = MoveRecord(true, 3.0f);
    auto* move = Begun<zNPCBTSwarmMoveToAction>("Action_NPC_SwarmMoveTo", &record);
    // Two of three have arrived, which would have been enough without allArrive.
    Pos(0) = Pos(1) = {10, 0, 0};
    EXPECT_EQ(move->Update(0.1f), eTaskState_Running) << "member 2 still travels";
    Pos(2) = {10, 0, 0.3f};
    EXPECT_EQ(move->Update(0.1f), eTaskState_Complete);
    zBTAction::Destroy(move);
}

TEST_F(zNPCBTSwarmMoveActionsTest, AStalledMemberCountsAsStuckAfterNineAndAHalfSeconds) {
    Start();
    Members(1, {{0, 0, 0}});
    frames_[0].vel = {0, 0, 0};
    // At 10.5 the member stays out of reach even at a multiplier of 20, where 20 × 0.5 = 10.
    // Completion can therefore come only from being counted as stuck, not from the widened reach.
    ASSERT_TRUE(Board().Write(NPC_VAR_CURRENT_DESTINATION, xVec3{10.5f, 0, 0}));
    const auto record = MoveRecord(false, 3.0f);
    auto* move = Begun<zNPCBTSwarmMoveToAction>("Action_NPC_SwarmMoveTo", &record);
    // The multiplier grows by 2 per stalled second: 19 after 9 s (reach 9.5 < 10.5), 20 after 9.5 s.
    for (int i = 0; i < 18; ++i) ASSERT_EQ(move->Update(0.5f), eTaskState_Running) << i;
    // The nineteenth half second makes 9.5 s, and the multiplier goes from 1 to 1 + 2 × 9.5 = 20.
    EXPECT_EQ(move->Update(0.5f), eTaskState_Complete);
    zBTAction::Destroy(move);
}

TEST_F(zNPCBTSwarmMoveActionsTest, WanderPicksPointsOneToFiveAheadWithinNinetyDegreesAtSpeedTwo) {
    Start();
    Members(4, {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {9, 0, 0}});
    // Both values differ on purpose from what wander uses: it turns allArrive off and walks at 2,
    // not 7.
    const auto record = MoveRecord(true, 7.0f);
    auto* wander = Begun<zNPCBTSwarmWanderAction>("Action_NPC_SwarmWander", &record);
    EXPECT_FALSE(wander->exitWhenAllArrive);
    for (int round = 0; round < 25; ++round) {
        for (int i = 0; i < 4; ++i) {
            const xVec3 d = Dest(*wander, i);
            const float dx = d.x - Pos(i).x, dz = d.z - Pos(i).z;
            const float distance = std::sqrt(dx * dx + dz * dz);
            EXPECT_GE(distance, 1.0f - 1e-4f);
            EXPECT_LE(distance, 5.0f + 1e-4f);
            // The test moves the members without turning them, so they face +z throughout and a
            // point behind them would have a negative dz.
            EXPECT_GE(dz, -1e-4f) << "within 90 degrees of +z";
            EXPECT_FLOAT_EQ(wander->Control(i)->speedLimitXZ, 2.0f);
            Pos(i) = d; // arrives: the next update picks a new point from here
        }
        // All members have just arrived, yet the action keeps running: for wander an arrival means
        // a new point, not the end.
        ASSERT_EQ(wander->Update(0.1f), eTaskState_Running);
    }
    zBTAction::Destroy(wander);
}

TEST_F(zNPCBTSwarmMoveActionsTest, WanderOnAWallNetPicksEachTriangleEquallyWhateverItsSize) {
    std::string blob, error;
    // A large triangle on the left and a tiny one far to the right.
    ASSERT_TRUE(WallNetTool::BuildWallNetBlob("wallnet 0x310\nflags 1\ntolerance 0.5 0.25\nvertex 0 0 0\nvertex 20 0 0\nvertex 0 0 20\n"
                                              "vertex 100 0 0\nvertex 100.1 0 0\nvertex 100 0 0.1\nbound 0 3\nbound 3 3\n"
                                              "triangle 0 1 2\ntriangle 3 4 5\n",
                                              "net", blob, error))
        << error;
    StartWithBlobs(blob);
    // With a net on the steering, wander draws its points from the triangles instead of from the
    // space ahead of the member.
    steering_.wallNet = Find<zWallNet>(0x310);
    ASSERT_NE(steering_.wallNet, nullptr);
    Members(1, {{5, 0, 5}});
    const auto record = MoveRecord(false, 2.0f);
    auto* wander = Begun<zNPCBTSwarmWanderAction>("Action_NPC_SwarmWander", &record);
    int tiny = 0;
    // The areas are 200 and 0.005, so a choice weighted by area would hardly ever hit the tiny
    // triangle in 400 draws. An equal choice gives about 200 hits, and the limits below are 160
    // and 240.
    const int draws = 400;
    for (int i = 0; i < draws; ++i) {
        const xVec3 d = wander->GetWanderDestination(&bodies_[0]);
        // The large triangle ends at x = 20 and the tiny one starts at 100, so x alone tells them
        // apart.
        if (d.x >= 99.0f) ++tiny;
        else EXPECT_LE(d.x + d.z, 20.0f + 1e-3f) << "inside the large triangle";
    }
    EXPECT_GT(tiny, draws * 2 / 5);
    EXPECT_LT(tiny, draws * 3 / 5);
    zBTAction::Destroy(wander);
    // The net belongs to the loaded scene, so the steering lets go of it before the fixture is
    // taken down.
    steering_.wallNet = nullptr;
}

TEST_F(zNPCBTSwarmMoveActionsTest, FlockRunsEveryMemberAlongAChainWithinThirtyDegreesAndCompletesAtItsEnd) {
    // M1 at the origin, M2 10 east, M3 10 east of that and 10 north; M3 has no child.
    Start({{0x41, {0, 0, 0}, {0x42}}, {0x42, {10, 0, 0}, {0x43}}, {0x43, {20, 0, 10}, {}}});
    swarm_.npcMovePoint = MP(0x41);
    Members(3, {{0, 0, 1}, {1, 0, -1}, {0, 0, 0}});
    // Flock ignores these two settings as well: it waits for all members and walks at 2.
    const auto record = MoveRecord(false, 9.0f);
    auto* flock = Begun<zNPCBTSwarmFlockAction>("Action_NPC_SwarmFlock", &record);
    EXPECT_TRUE(flock->exitWhenAllArrive);
    const float cos30 = std::cos(kMoveTestPi / 6.0f) - 1e-4f;
    int advanced[3] = {};
    eTaskState state = eTaskState_Running;
    for (int step = 0; step < 200 && state == eTaskState_Running; ++step) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(flock->Control(i)->speedLimitXZ, 2.0f);
            const xMovePoint* prev = flock->prevMPs[i];
            const xMovePoint* cur = flock->curMPs[i];
            const xVec3 d = Dest(*flock, i);
            // A member past the end of the chain has no current point, so there is no leg left to
            // measure against.
            if (prev && cur) {
                // Off the leg by at most 30 degrees, seen from its start.
                const xVec3 leg = xVec3Difference(cur->pos, prev->pos), off = xVec3Difference(d, prev->pos);
                // The dot product equals both lengths times the cosine of the angle between them,
                // so this holds for angles up to 30 degrees without working out the angle.
                EXPECT_GE(xVec3Dot(leg, off), cos30 * leg.length() * off.length()) << "member " << i << " step " << step;
            }
            Pos(i) = d;
        }
        // The targets are copied before Update, because a changed pointer afterwards is how an
        // advance is counted. A member starts on the leg from M1 to M2, then changes to M3 and
        // finally to null, which makes two.
        const xMovePoint* curBefore[3] = {flock->curMPs[0], flock->curMPs[1], flock->curMPs[2]};
        state = flock->Update(0.1f);
        for (int i = 0; i < 3; ++i)
            if (flock->curMPs[i] != curBefore[i]) ++advanced[i];
    }
    EXPECT_EQ(state, eTaskState_Complete);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(advanced[i], 2) << "on to M3, then past its end";
        EXPECT_EQ(flock->prevMPs[i], MP(0x43));
        EXPECT_EQ(flock->curMPs[i], nullptr);
    }
    zBTAction::Destroy(flock);
}

TEST_F(zNPCBTSwarmMoveActionsTest, FlockWithoutAMovePointKeepsEveryMemberWhereItIsAndCompletesAtOnce) {
    Start();
    Members(2, {{1, 0, 2}, {3, 0, 4}});
    const auto record = MoveRecord(false, 2.0f);
    auto* flock = Begun<zNPCBTSwarmFlockAction>("Action_NPC_SwarmFlock", &record);
    // Having no chain to follow, a member gets its own position as destination, so the first
    // update finds all of them arrived.
    EXPECT_EQ(Dest(*flock, 1).x, 3.0f);
    EXPECT_EQ(Dest(*flock, 1).z, 4.0f);
    EXPECT_EQ(flock->Update(0.1f), eTaskState_Complete);
    zBTAction::Destroy(flock);
}

TEST_F(zNPCBTSwarmMoveActionsTest, FlutterAlternatesGlidesThatDropATenthToAHalfWithFlutterPointsInTheHeightBand) {
    Start();
    // The height band is measured from where the swarm was placed, not from the members: 3 + 2 = 5
    // up to 3 + 4 = 7.
    placed_.EntAsset.Pos[1] = 3.0f;
    Members(2, {{0, 6, 0}, {4, 6, 0}});
    auto record = Zeroed<Zozu::Action_NPC_SwarmFlutter>();
    record.MinYOffset = 2.0f;
    record.MaxYOffset = 4.0f;
    // At probability 1 a glide is chosen whenever one is allowed, so the strict alternation shows
    // the rule that two never follow each other.
    record.GlideProbability = 1.0f;
    auto* flutter = Begun<zNPCBTSwarmFlutterAction>("Action_NPC_SwarmFlutter", &record);
    EXPECT_FLOAT_EQ(flutter->Control(0)->arriveTolerance2, 0.25f);
    EXPECT_TRUE(flutter->Control(0)->playerAvoidanceData.enabled);
    for (int leg = 0; leg < 20; ++leg) {
        for (int i = 0; i < 2; ++i) {
            const bool glide = flutter->gliding[i];
            EXPECT_EQ(glide, leg % 2 == 1) << "a glide after every flutter leg, never two in a row";
            const xVec3 d = Dest(*flutter, i);
            if (glide) {
                // A glide is measured from where the member is, not from the band: starting at 5
                // it may end as low as 4.5.
                const float drop = Pos(i).y - d.y;
                EXPECT_GE(drop, 0.1f - 1e-4f);
                EXPECT_LE(drop, 0.5f + 1e-4f);
                const float dx = d.x - Pos(i).x, dz = d.z - Pos(i).z;
                EXPECT_GE(std::sqrt(dx * dx + dz * dz), 1.0f - 1e-4f);
                EXPECT_LE(std::sqrt(dx * dx + dz * dz), 2.0f + 1e-4f);
            } else {
                EXPECT_GE(d.y, 5.0f - 1e-4f) << "2 to 4 above the placed height 3";
                EXPECT_LE(d.y, 7.0f + 1e-4f);
            }
            Pos(i) = d;
        }
        ASSERT_EQ(flutter->Update(0.1f), eTaskState_Running);
    }
    zBTAction::Destroy(flutter);
}

/// A real swarm under its real steering.
class zNPCBTSwarmMoveRealSwarmTest : public zNPCBTSwarmMoveActionsTest {
protected:
    // The swarm and the steering have to point at each other, and the builder must use this swarm,
    // before an action is built.
    void SetUp() override {
        zNPCBTSwarmMoveActionsTest::SetUp();
        xMemInitAllocList();
        rig_.Make(3, 100.0f);
        rig_.swarm.npcSteering = &steering_;
        steering_.owner = &rig_.swarm;
        builder_.npcBase = &rig_.swarm;
    }
    void TearDown() override {
        // The steering is a member of the fixture and not the swarm's own, so the swarm is parted
        // from it before being freed.
        rig_.swarm.npcSteering = nullptr;
        rig_.Free();
        zNPCBTSwarmMoveActionsTest::TearDown();
    }
    SwarmRig rig_;
    // Hides the recording steering of the base fixture, so in this class the name means the one
    // that really moves the members.
    zNPCSwarmSteering steering_;
};

TEST_F(zNPCBTSwarmMoveRealSwarmTest, TheSteeringCarriesTheLiveMembersToTheDestinationAndTheMoveCompletes) {
    Start();
    // Two of the three slots get a live member; the third stays empty but has a control like the
    // others.
    rig_.Live({0, 0, 0});
    rig_.Live({2, 0, 0});
    ASSERT_TRUE(Board().Write(NPC_VAR_CURRENT_DESTINATION, xVec3{0, 0, 8}));
    const auto record = MoveRecord(true, 4.0f);
    auto* move = Begun<zNPCBTSwarmMoveToAction>("Action_NPC_SwarmMoveTo", &record);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(steering_.curControls[i], move->moveToControls[i]);
    eTaskState state = eTaskState_Running;
    int frames = 0;
    const float dt = 1.0f / 60.0f;
    // The live members need about 2 seconds for 8 units at speed 4. The rest of the time goes into
    // waiting for the empty slot, and the limit of 30 seconds leaves room for that.
    for (; frames < 60 * 30 && state == eTaskState_Running; ++frames) {
        state = move->Update(dt);
        // The steering runs after the action in each frame, so it moves the members by the
        // controls the action has just updated.
        steering_.PostUpdate(dt);
    }
    EXPECT_EQ(state, eTaskState_Complete);
    // Slot 2 never lived: it stalls where it is and counts as done after the stuck time (9.5 s).
    EXPECT_GE(frames, 9 * 60);
    const xVec3 first = rig_.swarm.entities[0]->frame->mat.pos;
    EXPECT_LT(std::hypot(first.x, first.z - 8.0f), 0.5f) << first.x << " " << first.z;
    zBTAction::Destroy(move);
    EXPECT_EQ(steering_.curControls[0], nullptr);
}

} // namespace
