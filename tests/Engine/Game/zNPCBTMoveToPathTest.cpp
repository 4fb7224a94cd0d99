// The NPC move-to action with path finding on a loaded wall net: waypoints are passed on the way,
// and only the final destination completes the action.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNPCBTMoveToAction.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSingleSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zSearchManager.h"
#include "tests/Engine/Game/WallNetTestSupport.h"
#include "tests/Engine/Game/zBTLeafTestSupport.h"

#include <cmath>

namespace {

/// The square (0,0)-(4,4) without its corner beyond (2,2), fanned from the origin.
const char* const kCornerNet = "wallnet 256\nflags 1\ntolerance 0.5 0.25\n"
                               "vertex 0 0 0\nvertex 4 0 0\nvertex 4 0 2\nvertex 2 0 2\nvertex 2 0 4\nvertex 0 0 4\n"
                               "bound 0 6\ntriangle 0 1 2\ntriangle 0 2 3\ntriangle 0 3 4\ntriangle 0 4 5\n";

class PathMoveTo final : public zNPCBTMoveToAction {};

/// The NPC's wall net, as its steering would give it.
const zWallNet* gCornerNet = nullptr;

class MoveToPathTest : public WallNetTest {
protected:
    void SetUp() override {
        WallNetTest::SetUp();
        ASSERT_TRUE(LoadNets(Net(kCornerNet)));
        gCornerNet = Find<zWallNet>(256);
        ASSERT_NE(gCornerNet, nullptr);
        // The lambda captures nothing and reaches the net through gCornerNet, so that has to be
        // set before the action asks for its wall net.
        zWallNet::npcWallNetOf = [](const xBase*) { return gCornerNet; };
        gSearchManager.SceneSetup();
        zBTFactory::SceneInit();
        ASSERT_TRUE(client.blackboard.Setup(zBTClient::kBlackboardSlots));
        // The start is (3.5, 1) in x and z. The straight line from there to (1, 3.5) runs off the
        // net between (2.5, 2) and (2, 2.5), for example at (2.25, 2.25), so the walk has to bend
        // round the corner at (2, 2).
        ASSERT_TRUE(client.blackboard.AddVariable(NPC_VAR_CURRENT_DESTINATION, xVec3{1.0f, 0.0f, 3.5f}));
        frame.mat.right = {1.0f, 0.0f, 0.0f};
        frame.mat.up = {0.0f, 1.0f, 0.0f};
        frame.mat.at = {0.0f, 0.0f, 1.0f};
        frame.mat.pos = {3.5f, 0.0f, 1.0f};
        body.frame = &frame;
        body.collisionType = eNPCEntityCollType_None;
        body.pflags = kEntMovesByFrame | kEntIntegratesVel;
        body.npcBound.extent = {0.25f, 1.0f, 0.25f};
        npc.npcEntity = &body;
        npc.npcSteering = &steering;
        steering.owner = &npc;
        record = Zeroed<Zozu::Action_NPC_MoveTo>();
        record.MovementData.MoveType = Zozu::eNPCMoveType_Custom;
        record.MovementData.Custom.MaxSpeed = 2.0f;
        record.MovementData.Custom.MaxAcceleration = 16.0f;
        record.MovementData.Custom.TurnSpring = -1.0f;
        // Braking is asked for here, so an arriveToDest of 0 in the loop below shows that the
        // action holds it back at waypoints.
        record.MovementData.Arrive = 1;
        record.UsePathFinding = 1;
    }
    void TearDown() override {
        // The action is cleaned up first, while the search manager and the factory still have
        // their scene state.
        action.Cleanup();
        gSearchManager.SceneReset();
        zBTFactory::SceneExit();
        // The npc and the body point at fixture members they do not own, so the links are cut
        // before the base teardown and the destructors run.
        body.frame = nullptr;
        npc.npcEntity = nullptr;
        npc.npcSteering = nullptr;
        WallNetTest::TearDown();
    }

    zBTLeafTestClient client;
    xEntFrame frame{};
    zNPCEntity body;
    zNPCBase npc;
    zNPCSingleSteering steering;
    Zozu::Action_NPC_MoveTo record;
    PathMoveTo action;
};

TEST_F(MoveToPathTest, AWaypointOnTheWayDoesNotCompleteTheWalkOnlyTheDestinationDoes) {
    action.SetBTClient(&client);
    action.SetAsset(reinterpret_cast<const Zozu::ActionBase*>(&record));
    action.npcBase = &npc;
    action.Initialize();
    // Setup takes the asset that SetAsset stored, so the client, the asset and the NPC are all in
    // place before these three calls.
    action.Setup(action.actionAsset);
    action.Begin();
    EXPECT_EQ(action.finalDest.z, 3.5f);

    const float dt = 1.0f / 60.0f;
    bool steeredAtAWaypoint = false;
    eTaskState state = eTaskState_Running;
    // At most 600 frames, 10 seconds. The way round the corner is about 3.6 long, under 2 seconds
    // at speed 2, so reaching the limit means the walk got stuck.
    for (int frameNo = 0; frameNo < 600 && state == eTaskState_Running; ++frameNo) {
        frame.oldvel = frame.vel; // as the entity starts its frame
        state = action.Update(dt);
        // Nothing else in this test steps the search manager, so without this call a path request
        // would get no time.
        gSearchManager.Timestep(dt);
        // Leaving before PostUpdate means the steering takes no step after the completing Update,
        // and the zero velocity checked below is what the action left behind.
        if (state != eTaskState_Running) break;
        steering.PostUpdate(dt);
        if (state == eTaskState_Running && action.pathResult == ePathEvalResult_Ok) {
            steeredAtAWaypoint = true;
            EXPECT_EQ(action.moveToControl.arriveToDest, 0) << "waypoints are passed without braking";
        }
    }
    ASSERT_EQ(state, eTaskState_Complete);
    EXPECT_TRUE(steeredAtAWaypoint) << "the corner was passed by a waypoint";
    const float dx = frame.mat.pos.x - 1.0f, dz = frame.mat.pos.z - 3.5f;
    // Squared distances are compared, which saves the root; 0.25 is the body's horizontal extent.
    EXPECT_LT(dx * dx + dz * dz, 0.25f * 0.25f) << frame.mat.pos.x << " " << frame.mat.pos.z;
    EXPECT_EQ(xVec3Dot(frame.vel, frame.vel), 0.0f);
    action.End();
}

} // namespace
