#pragma once
// A human standing at the origin facing +z on level ground, whose table holds the action under test
// at its id, small stand-ins that own the states the tie and the swing lead to and come from
// ("Idle01" and "JumpCycleIdle01" lead into both actions; "LandIdle01" and "FallIdle01"), and
// placeholders at every other id, with an animation table built from them and a model that plays it
// (every state a one-second file). Events sent to a device or a vine are recorded.

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zVYRNHumanPlayer.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "zCommonPlayerTestSupport.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TieSwingHuman : public zVYRNHumanPlayer {
public:
    float GetCapsuleHeight() override { return 1.8f; }
    xVec3 GetVineAttachOffset() override { return attachOffset; }
    xVec3 attachOffset{0.0f, 2.0f, 0.0f};
};

/// Owns one state; the states of `leadsInto` lead into those actions by their standard entries.
class TieSwingRigAction : public zVYRNPlayerAction {
public:
    TieSwingRigAction(uint32_t actionId, const char* stateName, std::vector<uint32_t> leadsInto = {})
        : id(actionId), state(stateName), into(std::move(leadsInto)) {}
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) override {
        AddActionTransition(table, fromState, state, nullptr, check, callback, priority, blendTime, flags, userFlags);
    }
    uint32_t GetID() override { return id; }
    void AddStates(xAnimTable* table) override {
        NewState(table, state, AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    }
    void AddActionTransitions(xAnimTable* table) override {
        for (uint32_t target : into) manager->AddStandardTransitionsTo(target, table, state);
    }
    uint32_t id;
    const char* state;
    std::vector<uint32_t> into;
};

/// The events delivered to recording objects, as "0xXXXXXXXX".
inline std::vector<std::string>& TieSwingEvents() {
    static std::vector<std::string> events;
    return events;
}

inline void TieSwingRecordEvent(xBase*, xBase*, unsigned int event, Zozu::EventAny*) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", event);
    TieSwingEvents().emplace_back(text);
}

/// An enabled scene object that records the events it takes.
inline void TieSwingRecorder(xBase& base) {
    base.baseFlags |= kBaseEnabled;
    base.eventFunc = TieSwingRecordEvent;
}

/// The rig on the fixture `Base` (a scene's, for devices made from their records).
template <typename Base = EngineTest>
class TieSwingTestOn : public PlayerRigTest<TieSwingHuman, Base> {
protected:
    using Rig = PlayerRigTest<TieSwingHuman, Base>;
    using Rig::frame_;
    using Rig::model_;
    using Rig::p_;
    static constexpr uint32_t kTableSize = 0x30;

    void SetUp() override {
        Rig::SetUp();
        p_.flags |= kEntVisible;
        p_.Reset();
        p_.eName = PLAYER_JORY;
        frame_.rot.axis = {0.0f, 1.0f, 0.0f}; // turning is about the vertical
        TieSwingEvents().clear();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        xAnimPoolInit(&pool_, 1, 1, 1, 0);
        p_.interactionManager.player = &p_;
    }
    void TearDown() override {
        if (built_) M().Exit();
        Rig::TearDown();
        // The temporary animation pools lie in memory the case gives back: none is left to lend.
        xAnimTempTransitionInit(0);
        xAnimTempStateInit(0);
    }

    /// The table with `actions` at their ids, the rig's stand-ins, placeholders elsewhere; the
    /// player stands in "Idle01".
    void Build(std::initializer_list<zPlayerAction*> actions) {
        M().Init(kTableSize);
        for (zPlayerAction* a : actions) M().Add(&p_, a);
        for (zPlayerAction* a : std::initializer_list<zPlayerAction*>{&idle_, &jump_, &fall_, &land_}) M().Add(&p_, a);
        FillWithIdOnlyActions(M(), &p_, kTableSize, placeholders_);
        BuildActionAnimation(M(), 72, file_, pool_, model_, table_, anim_);
        M().Setup();
        M().Reset();
        built_ = true;
        Enter(&idle_, "Idle01");
    }
    /// The player plays the state as the action's own, which becomes current.
    void Enter(zPlayerAction* action, const char* state) {
        xAnimPlaySetState(&anim_->Single[0], xAnimTableGetState(table_, state), 0.0f);
        M().SetCurrentAction(action);
    }
    zPlayerActionManager& M() { return p_.actionManager; }
    const char* Playing() { return anim_->Single[0].State ? anim_->Single[0].State->Name : ""; }
    uint32_t CurrentID() { return M().GetCurrentActionID(); }

    /// One frame: the animation chooses and advances, the current action moves the frame.
    void Frame(float dt = 1.0f / 60.0f) {
        xAnimPlayChooseTransition(anim_);
        xAnimPlayUpdate(anim_, dt);
        frame_.mode = 0;
        frame_.dpos = {0.0f, 0.0f, 0.0f};
        xEntMove(&p_, nullptr, dt);
    }

    TieSwingRigAction idle_{zCommonActionID::Idle, "Idle01", {0x28}};
    TieSwingRigAction jump_{zCommonActionID::Jump, "JumpCycleIdle01", {0x29}};
    TieSwingRigAction fall_{zCommonActionID::Fall, "FallIdle01"};
    TieSwingRigAction land_{zCommonActionID::Land, "LandIdle01"};
    std::vector<std::unique_ptr<IdOnlyAction>> placeholders_;
    xAnimTable* table_ = nullptr;
    xAnimFile file_{};
    xMemPool pool_{};
    xAnimPlay* anim_ = nullptr;
    bool built_ = false;
};

using TieSwingTest = TieSwingTestOn<>;
