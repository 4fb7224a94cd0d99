#pragma once
// A common player standing at the origin facing +z, with a motion frame, a model whose first layer
// plays a state of chosen user flags, and a pad that reads as a person's or the AI's.

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xRumbleEmitter.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerAction.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/World/xOGModel.h"
#include "TestSupport.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

class TestCommonPlayer : public zCommonPlayer {
public:
    xVec3 GetGoodPos(zPlayer*, int) override { return {0.0f, 0.0f, 0.0f}; }
    float GetCapsuleHeight() override { return 1.8f; }
    float GetRigidBodyHeight() override { return 1.0f; }
};

/// An action that answers only its id: no states, no transitions, every base step.
class IdOnlyAction : public zPlayerAction {
public:
    explicit IdOnlyAction(uint32_t actionId = 0) : id(actionId) {}
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return id; }
    void AddStates(xAnimTable*) override {}
    void AddActionTransitions(xAnimTable*) override {}
    uint32_t id;
};

/// Fills every id below `count` that the manager holds no action for with an IdOnlyAction, kept in
/// `keep`.
inline void FillWithIdOnlyActions(zPlayerActionManager& manager, zPlayer* player, uint32_t count,
                                  std::vector<std::unique_ptr<IdOnlyAction>>& keep) {
    for (uint32_t id = 0; id < count; ++id) {
        if (manager.actionList[id]) continue;
        keep.push_back(std::make_unique<IdOnlyAction>(id));
        manager.Add(player, keep.back().get());
    }
}

/// Builds the animation table of the manager's actions (with the table's user flags), every state a
/// one-second `file`, and the model's animation player over it from `pool`.
inline void BuildActionAnimation(zPlayerActionManager& manager, uint32_t tableFlags, xAnimFile& file, xMemPool& pool, World::xOGModel& model,
                                 xAnimTable*& table, xAnimPlay*& anim) {
    table = xAnimTableNew("Player", tableFlags, nullptr, nullptr);
    manager.AddStates(table);
    manager.AddTransitions(table);
    for (xAnimState* s = table->StateList; s; s = s->Next) s->Data = &file;
    file.Duration = 1.0f;
    anim = xAnimPoolAlloc(&pool, nullptr, table, &model);
    model.Anim = anim;
}

/// A pad a person holds: the AI pad's sticks and buttons, owned by a person.
/// The transition of `table` from the state `from` into the state `to` (among those the state takes
/// at its end when `atEnd`); a test failure and null when there is none.
inline xAnimTransition* TransitionInto(xAnimTable* table, const char* from, const char* to, bool atEnd = false) {
    const xAnimState* state = xAnimTableGetState(table, from);
    for (const xAnimTransitionList* l = state ? (atEnd ? state->Default : state->List) : nullptr; l; l = l->Next)
        if (l->T->Dest && std::strcmp(l->T->Dest->Name, to) == 0) return l->T;
    ADD_FAILURE() << "no transition from " << from << " to " << to;
    return nullptr;
}

class TestHumanPad : public zPlayerInputAI {
public:
    zPlayerInputNS::OwnerType GetOwnerType() override { return zPlayerInputNS::OWNER_HUMAN; }
};

/// A player of the given class standing at the origin facing +z, with a motion frame, a model whose
/// first layer plays one state, a person's pad, and the first viewport's camera looking along +z;
/// on the fixture `Base` (a scene's, for players among level objects).
template <typename Player, typename Base = EngineTest>
class PlayerRigTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        // A scene fixture below has started the list and keeps its blocks in a level of its own:
        // starting the list again would forget them.
        if (memWatermark.numWatermarks == 0) xMemInitAllocList();
        // The rig's tables and actions live in a memory level of their own, popped as a scene's is.
        memoryLevel_ = xMemPushBase();
        globals.players = zPlayerContainer{};
        savedCamera_ = zViewportNS::viewports[0].zcam;
        zViewportNS::viewports[0].zcam = &camera_;
        camera_.camGroup.mat = Identity();
        frame_.mat = frame_.oldmat = Identity();
        state_.Name = "state";
        state_.Speed = 1.0f;
        single_.State = &state_;
        play_.NumSingle = 1;
        play_.Single = &single_;
        model_.Anim = &play_;
        p_.ogModel = &model_;
        p_.frame = &frame_;
        p_.pad = &human_;
        p_.playerInput = &human_;
    }
    void TearDown() override {
        p_.ogModel = nullptr;
        p_.frame = nullptr;
        zViewportNS::viewports[0].zcam = savedCamera_;
        globals.players = zPlayerContainer{};
        // The player's Init took a slot of the pad manager; the player goes with the case, and so does
        // its hold on the slot, as a scene's exit frees every slot.
        zPlayerInputPadMgr* pads = zPlayerInputNS::GetPadManager();
        for (int i = 0; i < zPlayerInputPadMgr::kPlayers; ++i) {
            if (pads->humanPads[i].owner == &p_) pads->humanPads[i].owner = nullptr;
            if (pads->aiPads[i].owner == &p_) pads->aiPads[i].owner = nullptr;
        }
        // A scene the case entered took its pools from the case's memory level: it exits first.
        if (globals.sceneCur) zSceneExit(0);
        xMemPopBase(memoryLevel_);
        Base::TearDown();
    }
    /// The player from `record`, driven by `pad`, with his whole table of actions made, reset and
    /// filled into a new animation table, which is answered.
    template <typename Record>
    xAnimTable* BuildActions(Record& record, zPlayerInput& pad) {
        p_.Init(&record);
        p_.ogModel = &model_;
        p_.frame = &frame_;
        p_.pad = p_.playerInput = &pad;
        xAnimTable* table = xAnimTableNew("Player", 72, nullptr, nullptr);
        p_.InitActions();
        p_.actionManager.Reset();
        p_.actionManager.AddStates(table);
        p_.actionManager.AddTransitions(table);
        return table;
    }
    static xMat4x3 Identity() {
        xMat4x3 m{};
        m.right = {1.0f, 0.0f, 0.0f};
        m.up = {0.0f, 1.0f, 0.0f};
        m.at = {0.0f, 0.0f, 1.0f};
        return m;
    }

    static constexpr uint32_t kGroundBits = kPlayerFlagGroundSupport | kPlayerFlagWalkable | kPlayerFlagFloorReady;
    /// The current action's begin step, with the model and the move step held back so that the
    /// ground bits the test reports hold while `anim` chooses and advances; then the move.
    void BeginAnimateAndMove(xAnimPlay* anim, uint32_t ground, float dt) {
        const auto move = p_.move;
        p_.move = nullptr;
        p_.ogModel = nullptr;
        p_.actionManager.currentAction->BeginUpdate(dt);
        p_.ogModel = &model_;
        p_.move = move;
        p_.zPlayerFlags = (p_.zPlayerFlags & ~kGroundBits) | ground;
        xAnimPlayChooseTransition(anim);
        xAnimPlayUpdate(anim, dt);
        frame_.mode = 0;
        xEntMove(&p_, nullptr, dt);
    }

    Player p_;
    TestHumanPad human_;
    xEntFrame frame_{};
    xAnimState state_{};
    xAnimSingle single_{};
    xAnimPlay play_{};
    World::xOGModel model_;
    zCam camera_;
    zCam* savedCamera_ = nullptr;
    int memoryLevel_ = 0;
};

/// The common player's rig on the fixture `Base` (a scene's, for devices made from their records).
template <typename Base = EngineTest>
class CommonPlayerTestOn : public PlayerRigTest<TestCommonPlayer, Base> {
protected:
    using Rig = PlayerRigTest<TestCommonPlayer, Base>;
    using Rig::Identity;
    using Rig::p_;
    void SetUp() override {
        savedSettings_ = globals.settings;
        savedPort2_ = globals.player2Port;
        Rig::SetUp();
        p_.InitCombat();
        p_.SetMaximumHitPoints(6.0f);
        p_.SetCurrentHitPoints(6.0f);
        p_.SetupRumbles();
        xRumble::Manager::Get()->Reset();
    }
    void TearDown() override {
        globals.settings = savedSettings_;
        globals.player2Port = savedPort2_;
        xRumble::Manager::Get()->Reset();
        Rig::TearDown();
    }
    /// Fills the ground speed table: walk top 3, run top 8, walk threshold 0.2, run threshold 0.6,
    /// full run at 0.9; the stick may rise and fall at once.
    void Speeds(float fullRunAt = 0.9f) {
        const float table[6] = {0.0f, 3.0f, 8.0f, 0.2f, 0.6f, fullRunAt};
        for (int i = 0; i < 6; ++i) p_.moveSpeedNormal[i] = p_.moveSpeedJump[i] = table[i];
        p_.moveAcceleration = p_.moveDeceleration = 1000.0f;
        p_.normalTurnFactor = 4.0f;
    }

    zPlayerInputAI ai_;
    zGlobalSettings savedSettings_;
    int savedPort2_ = -1;
};

using CommonPlayerTest = CommonPlayerTestOn<>;
