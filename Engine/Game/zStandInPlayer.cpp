#include "Engine/Game/zStandInPlayer.h"

#include "Engine/Core/x/xMemMgr.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

// Keeps every step's base behaviour and owns no state.
class zStandInPlaceholder : public zPlayerAction {
public:
    explicit zStandInPlaceholder(uint32_t id) : id_(id) {}
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return id_; }
    bool IsPending() const override { return true; }
    void AddStates(xAnimTable*) override {}
    void AddActionTransitions(xAnimTable*) override {}

private:
    uint32_t id_;
};

// Stands in "Idle01", looping, and is the action of every reset. It stands where it was placed: the
// player's movement step, gravity included, waits for ground under the stand-in.
class zStandInIdle : public zPlayerAction {
public:
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB condition, xAnimTransitionCB callback,
                            uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) override {
        AddActionTransition(table, fromState, "Idle01", condition, nullptr, callback, priority, blendTime, flags, userFlags);
    }
    uint32_t GetID() override { return 0; }
    void AddStates(xAnimTable* table) override {
        NewState(table, "Idle01", AnimState_EndLoop, kAnimUserFlagIdle, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                 nullptr, 0);
    }
    void AddActionTransitions(xAnimTable*) override {}
    void Reset() override { manager->SetCurrentAction(this); }
    void Move(xScene*, float, xEntFrame*) override {}
};

template <typename T, typename... Args>
T* StandInNewAction(Args... args) {
    void* memory = xMemAlloc(Memory::GlobalHeapMain, sizeof(T), 0, eMemMgrTag_Player);
    return memory ? new (memory) T(args...) : nullptr;
}

// The characters' default speed tables: {_, walk top, run top, walk threshold, run threshold, full run}.
constexpr float kStandInMoveSpeedNormal[6] = {0.3f, 2.0f, 6.0f, 0.2f, 0.8f, 1.0f};
constexpr float kStandInMoveSpeedJump[6] = {0.6f, 3.0f, 6.0f, 0.1f, 0.9f, 1.0f};

} // namespace

zStandInPlayer::zStandInPlayer() {
    std::copy(std::begin(kStandInMoveSpeedNormal), std::end(kStandInMoveSpeedNormal), moveSpeedNormal);
    std::copy(std::begin(kStandInMoveSpeedJump), std::end(kStandInMoveSpeedJump), moveSpeedJump);
}

void zStandInPlayer::InitActions() {
    actionManager.Init(kStandInActionCount);
    if (zPlayerAction* idle = StandInNewAction<zStandInIdle>()) actionManager.Add(this, idle);
    for (uint32_t id = 1; id < kStandInActionCount; ++id)
        if (zPlayerAction* waiting = StandInNewAction<zStandInPlaceholder>(id)) actionManager.Add(this, waiting);
}

void zStandInPlayer::Init(Zozu::xEntPlayerAsset* record) {
    zVYRNPlayer::Init(record);
    actionManager.Setup();
}
