#pragma once
// What the characters' action tables share while they are being filled: the placeholder that holds
// an id whose action comes later, and the making of an action on the main heap.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zPlayerAction.h"

#include <new>

/// Holds an action id whose action is not built yet: it owns no state and keeps every step's base
/// behaviour, and says it is pending.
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
