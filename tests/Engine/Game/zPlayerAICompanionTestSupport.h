#pragma once
// The person's character p_ and the companion on the AI's pad, with the companion's client set up
// over a behaviour-tree factory, for the companion's own actions and conditions.
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayerAI.h"
#include "Engine/Game/zVyrnCombat.h"
#include "zCommonPlayerTestSupport.h"

class zPlayerAICompanionTest : public CommonPlayerTest {
protected:
    void SetUp() override {
        CommonPlayerTest::SetUp();
        zBTFactory::SceneInit();
        savedEnemies_ = zVyrnCombat::numLiveEnemies;
        zPlayerAI::SceneReset();
        companion_.playerInput = companion_.pad = &ai_;
        companion_.playerIndex = 1;
        companionFrame_.mat = companionFrame_.oldmat = Identity();
        companion_.frame = &companionFrame_;
        globals.players.playerArray[0] = &p_;
        globals.players.playerArray[1] = &companion_;
        globals.players.numPlayers = 2;
        companion_.playerAI.Setup(&companion_);
    }
    void TearDown() override {
        zVyrnCombat::numLiveEnemies = savedEnemies_;
        zPlayerAI::SceneReset();
        p_.actionManager.currentAction = nullptr;
        companion_.actionManager.currentAction = nullptr;
        companion_.frame = nullptr;
        zBTFactory::SceneExit();
        CommonPlayerTest::TearDown();
    }
    zBlackboard& Board() { return companion_.playerAI.blackboard; }

    TestCommonPlayer companion_;
    xEntFrame companionFrame_{};
    uint32_t savedEnemies_ = 0;
};
