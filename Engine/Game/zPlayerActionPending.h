#pragma once
// The making of a player's action on the main heap, and the placeholder a rig's table holds for an id
// that has no action of its own.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zPlayerAction.h"

#include <new>

/// Holds an action id that has no action of its own (a rig's): it owns no state, keeps every step's
/// base behaviour, and says it is pending.
class zPendingPlayerAction : public zPlayerAction {
public:
    explicit zPendingPlayerAction(uint32_t id) : id_(id) {}
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return id_; }
    bool IsPending() const override { return true; }
    void AddStates(xAnimTable*) override {}
    void AddActionTransitions(xAnimTable*) override {}

private:
    uint32_t id_;
};

/// A player's action, made on the main heap as the action manager expects; null when it is full.
template <typename T, typename... Args>
zPlayerAction* zPlayerActionNew(Args... args) {
    void* memory = xMemAlloc(Memory::GlobalHeapMain, sizeof(T), 0, eMemMgrTag_Player);
    return memory ? new (memory) T(args...) : nullptr;
}
