#pragma once
// A game-level player whose table holds a plain idle that leads into the jumps and the fall, the
// engine-level walk and run, the game-level jump, fall, land and AI jump, those a fixture adds, and
// placeholders at every other id up to 0x27, with an animation table built from them and a model that
// plays it (every state a one-second file). A frame runs the player's steps in the order the action
// manager and the player run them; the test stands in for the character proxy: it says whether there
// is ground under the feet, and may hold the player under a ceiling.

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zCommonPlayerActionLocomotion.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNPlayerActionFall.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"
#include "Engine/Schema/Scene.h"
#include "zVYRNPlayerTestSupport.h"

#include <memory>
#include <vector>

/// Standing still in "Idle01", entered without a test of its own; from there the jump, the AI jump
/// and the fall take over through their standard entries.
class RigIdle : public zVYRNPlayerAction {
public:
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) override {
        AddActionTransition(table, fromState, "Idle01", nullptr, check, callback, priority, blendTime, flags, userFlags);
    }
    uint32_t GetID() override { return zCommonActionID::Idle; }
    void AddStates(xAnimTable* table) override {
        NewState(table, "Idle01", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    }
    void AddActionTransitions(xAnimTable* table) override {
        for (uint32_t id : {zCommonActionID::Jump, static_cast<uint32_t>(zVYRNActionID::AIJump), zCommonActionID::Fall})
            manager->AddStandardTransitionsTo(id, table, "Idle*");
    }
    void Reset() override {
        xAnimPlay* play = player->ogModel ? player->ogModel->Anim : nullptr;
        if (play && play->Table) xAnimPlaySetState(&play->Single[0], xAnimTableGetState(play->Table, "Idle01"), 0.0f);
        manager->SetCurrentAction(this);
    }
};

/// The rig on the fixture `Base` (a scene's, for devices made from their records).
template <typename Base = EngineTest>
class VYRNActionTestOn : public VYRNPlayerTestOn<Base> {
protected:
    using Player = VYRNPlayerTestOn<Base>;
    using Player::BeginAnimateAndMove;
    using Player::frame_;
    using Player::human_;
    using Player::kGroundBits;
    using Player::model_;
    using Player::p_;
    void SetUp() override {
        Player::SetUp();
        savedScene_ = globals.sceneCur;
        savedSettings_ = globals.settings;
        scene_.parameters = &sceneParameters_;
        globals.sceneCur = &scene_;
        globals.settings.TakeDamage = 1;
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        xAnimPoolInit(&pool_, 1, 1, 1, 0);
        p_.eName = PLAYER_JORY;
        p_.InitCombat();
        frame_.mat.pos = {0.0f, 1.0f, 0.0f};
        M().Init(zVYRNActionID::Count);
        zPlayerAction* actions[] = {&idle_, &walk_, &run_, &jump_, &fall_, &land_, &aiJump_};
        for (zPlayerAction* a : actions) M().Add(&p_, a);
        AddActionsUnderTest();
        FillWithIdOnlyActions(M(), &p_, zVYRNActionID::Count, placeholders_);
        BuildActionAnimation(M(), 72, file_, pool_, model_, table_, anim_);
        M().Setup();
        M().Reset();
        ground_ = kGroundBits;
    }
    void TearDown() override {
        M().Exit();
        xRumble::Manager::Get()->Reset(); // the hits rumble
        globals.sceneCur = savedScene_;
        globals.settings = savedSettings_;
        Player::TearDown();
        // The temporary animation pools lie in memory the case gives back: none is left to lend.
        xAnimTempTransitionInit(0);
        xAnimTempStateInit(0);
    }

    /// A fixture's own actions, added at their ids (in place of the rig's) before the placeholders
    /// fill the rest.
    virtual void AddActionsUnderTest() {}
    zPlayerActionManager& M() { return p_.actionManager; }
    const char* Playing() { return anim_->Single[0].State ? anim_->Single[0].State->Name : ""; }
    /// Holds the navigation button down this frame (a press on the first frame it is held).
    void HoldNavigation(bool held) {
        human_.ClearButtons();
        if (held) human_.SetButtons(zPlayerInputNS::GAMEACTION_NAVIGATION, true);
    }

    /// One frame: every action's time step and context checks, the context choice; the current
    /// action's begin step, after which the proxy's ground report holds, the animation chooses and
    /// advances and the current action moves the frame; the ceiling, if any, stops the rise; the
    /// context collection reopens; the current action's update (with its fall step).
    void Frame(float dt) {
        M().contextManager.contextActionTriggered = false;
        for (uint32_t id = 0; id < M().listSize; ++id) {
            zPlayerAction* a = M().actionList[id];
            a->Timestep(dt);
            a->ContextCheckForNavigation();
            a->ContextCheckForActivity();
            a->ContextCheckForPresence();
        }
        M().contextManager.CollectionEnd(&p_);
        // The model and the move step after the begin step here, so that the ground the test
        // reports holds while the animation chooses.
        BeginAnimateAndMove(anim_, ground_, dt);
        if (frame_.mat.pos.y > ceiling_) frame_.mat.pos.y = ceiling_;
        M().contextManager.CollectionBegin();
        M().Update(dt);
    }

    uint32_t ground_ = 0;     ///< the ground bits the proxy reports
    float ceiling_ = 1e30f;   ///< the highest the frame can rise

    RigIdle idle_;
    zPlayerWalk walk_;
    zPlayerRun run_;
    zPlayerJumpVYRN jump_;
    zPlayerFallVYRN fall_;
    zPlayerLandVYRN land_;
    zPlayerAIJump aiJump_;
    std::vector<std::unique_ptr<IdOnlyAction>> placeholders_;
    xAnimTable* table_ = nullptr;
    xAnimFile file_{};
    xMemPool pool_{};
    xAnimPlay* anim_ = nullptr;
    zScene scene_;
    Zozu::Scene sceneParameters_{};
    zScene* savedScene_ = nullptr;
    zGlobalSettings savedSettings_;
};

using VYRNActionTest = VYRNActionTestOn<>;
