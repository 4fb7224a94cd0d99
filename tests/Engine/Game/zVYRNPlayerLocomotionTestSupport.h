#pragma once
// A game-level player whose table holds the game-level idle, walk, run and walk start, the
// engine-level skid stop and slip, and at every other id up to the last game-level one a stand-in
// that declares the entry states the locomotion leads into and records every entry asked of it.
// The animation table is built from them and the model plays it; every state plays a one-second file.

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Engine/Game/zVYRNPlayerActionIdle.h"
#include "Engine/Game/zVYRNPlayerActionLocomotion.h"
#include "zVYRNPlayerTestSupport.h"

#include <memory>
#include <string>
#include <vector>

/// One entry asked of an action: from where, and how.
struct AskedEntry {
    uint32_t id;
    std::string source;
    xAnimTransitionCB check;
    uint16_t priority;
    float blend;
    uint32_t flags;
};

/// An action that declares the named states and records the entries asked of it in one shared log.
class EntryRecorder : public zVYRNPlayerAction {
public:
    EntryRecorder(uint32_t actionId, std::vector<AskedEntry>* entries, std::vector<const char*> stateNames)
        : id(actionId), log(entries), names(std::move(stateNames)) {}
    void AddTransitionsFrom(xAnimTable*, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB, uint16_t priority, float blendTime,
                            uint32_t flags, uint32_t, SpecialActions) override {
        log->push_back({id, fromState, check, priority, blendTime, flags});
    }
    uint32_t GetID() override { return id; }
    void AddStates(xAnimTable* table) override {
        for (const char* name : names)
            NewState(table, name, AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    }
    void AddActionTransitions(xAnimTable*) override {}

    uint32_t id;
    std::vector<AskedEntry>* log;
    std::vector<const char*> names;
};

class VYRNLocomotionTest : public VYRNPlayerTest {
protected:
    /// The last id of the game-level actions' table.
    static constexpr uint32_t kTableSize = 0x28;

    void SetUp() override {
        VYRNPlayerTest::SetUp();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        xAnimPoolInit(&pool_, 1, 1, 1, 0);
        p_.eName = PLAYER_JORY;
        M().Init(kTableSize);
        zPlayerAction* own[] = {&idle_, &skid_, &walk_, &run_, &slip_, &walkStart_};
        for (zPlayerAction* a : own) M().Add(&p_, a);
        for (uint32_t id = 0; id < kTableSize; ++id) {
            if (M().actionList[id]) continue;
            recorders_.push_back(std::make_unique<EntryRecorder>(id, &asked_, StatesOf(id)));
            M().Add(&p_, recorders_.back().get());
        }
        BuildActionAnimation(M(), 72, file_, pool_, model_, table_, anim_);
    }
    void TearDown() override {
        VYRNPlayerTest::TearDown();
        // The temporary animation pools lie in memory the case gives back: none is left to lend.
        xAnimTempTransitionInit(0);
        xAnimTempStateInit(0);
    }

    /// The states a stand-in declares: the ones the locomotion names in other actions.
    static std::vector<const char*> StatesOf(uint32_t id) {
        switch (id) {
        case zCommonActionID::Jump: return {"JumpCycleIdle01", "JumpCycleMoving01"};
        case zCommonActionID::Fall: return {"FallIdle01", "FallMoving01"};
        default: return {};
        }
    }

    zPlayerActionManager& M() { return p_.actionManager; }
    xAnimState* State(const char* name) { return xAnimTableGetState(table_, name); }
    std::string Playing() { return anim_->Single[0].State ? anim_->Single[0].State->Name : ""; }
    /// Plays the state from the given time, its action current.
    void Play(const char* name, float time = 0.0f) {
        xAnimPlaySetState(&anim_->Single[0], State(name), time);
        M().SetCurrentAction(static_cast<zPlayerAction*>(State(name)->CallbackData));
    }
    /// One frame of the animation: the transitions its tests choose, then the time step.
    void Animate(float dt) {
        xAnimPlayChooseTransition(anim_);
        xAnimPlayUpdate(anim_, dt);
    }
    /// The entries asked from the source, in the order they were asked.
    std::vector<AskedEntry> AskedFrom(const std::string& source) const {
        std::vector<AskedEntry> found;
        for (const AskedEntry& e : asked_)
            if (e.source == source) found.push_back(e);
        return found;
    }
    /// The transitions from one state to another, in the order the source tries them.
    std::vector<xAnimTransition*> Between(const char* from, const char* to, bool defaults) {
        std::vector<xAnimTransition*> found;
        const xAnimState* source = State(from);
        const xAnimState* dest = State(to);
        for (const xAnimTransitionList* l = source ? (defaults ? source->Default : source->List) : nullptr; l; l = l->Next)
            if (l->T->Dest == dest) found.push_back(l->T);
        return found;
    }

    zPlayerIdleVYRN idle_;
    zPlayerSkidStop skid_;
    zPlayerWalkVYRN walk_;
    zPlayerRunVYRN run_;
    zPlayerSlip slip_;
    zPlayerWalkStartVYRN walkStart_;
    std::vector<AskedEntry> asked_;
    std::vector<std::unique_ptr<EntryRecorder>> recorders_;
    xAnimTable* table_ = nullptr;
    xAnimFile file_{};
    xMemPool pool_{};
    xAnimPlay* anim_ = nullptr;
};
