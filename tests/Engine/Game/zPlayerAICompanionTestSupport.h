#pragma once
// The person's character p_ and the companion on the AI's pad, with the companion's client set up
// over a behaviour-tree factory, for the companion's own actions and conditions.
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayerAI.h"
#include "Engine/Game/zVyrnCombat.h"
#include "zCommonPlayerTestSupport.h"

/// The companion's rig on the fixture `Base` (a scene's, for devices made from their records).
template <typename Base = EngineTest>
class zPlayerAICompanionTestOn : public CommonPlayerTestOn<Base> {
protected:
    using Common = CommonPlayerTestOn<Base>;
    using Common::ai_;
    using Common::Identity;
    using Common::p_;
    void SetUp() override {
        Common::SetUp();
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
        Common::TearDown();
    }
    zBlackboard& Board() { return companion_.playerAI.blackboard; }

    TestCommonPlayer companion_;
    xEntFrame companionFrame_{};
    uint32_t savedEnemies_ = 0;
};

using zPlayerAICompanionTest = zPlayerAICompanionTestOn<>;
