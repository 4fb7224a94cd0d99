// The pad manager's frame step runs once in each game frame, before the players read their inputs.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGameScene.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/System/Globals.h"
#include "TestSupport.h"

#include <vector>

namespace {

/// An input that counts its frame steps.
struct CountingInput : zPlayerInputAI {
    void Update(unsigned int) override { ++steps; }
    int steps = 0;
};

CountingInput* sInput = nullptr;
std::vector<int> sStepsSeenByPlayer;
void RecordSteps(xEnt*, xScene*, float) { sStepsSeenByPlayer.push_back(sInput->steps); }

class zPlayerInputFrameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        savedMode_ = gGameMode;
        savedState_ = gGameState;
        zSceneOpen(zSceneIdOf("JU01"));
        zGameLoopStartup();
        Globals::dt = 1.0f / 60.0f;
    }
    void TearDown() override {
        *zPlayerInputNS::GetPadManager() = zPlayerInputPadMgr{};
        globals.players = zPlayerContainer{};
        // The scene was opened, never loaded: there is nothing for its exit to take down. The game
        // has no way back to the mode and state it boots in.
        globals.sceneCur = nullptr;
        gGameMode = savedMode_;
        gGameState = savedState_;
        EngineTest::TearDown();
    }

    eGameMode savedMode_ = eGameMode_Boot;
    eGameState savedState_ = eGameState_Dead;
};

TEST_F(zPlayerInputFrameTest, EveryFrameStepsTheInputsOnceBeforeThePlayersRun) {
    CountingInput input;
    sInput = &input;
    zPlayerInputNS::GetPadManager()->humanPads[0].pad = &input;
    zPlayer player;
    player.update = RecordSteps;
    globals.players.playerArray[0] = &player;
    globals.players.numPlayers = 1;
    zGameStateSwitch(eGameState_Playing);
    for (int frame = 0; frame < 3; ++frame) zGameLoopBody();
    EXPECT_EQ(sStepsSeenByPlayer, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(input.steps, 3);
}

} // namespace
