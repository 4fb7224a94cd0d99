#pragma once
// Standing idle (id 0x00): "Idle01" loops, and once the player has idled long enough and is not badly
// hurt, one of the extra idles "Idle02" to "Idle05", chosen in advance and never the same twice in a
// row, plays once before the loop goes on.

#include "Engine/Game/zCommonPlayerAction.h"

class zPlayerIdle : public zCommonPlayerAction {
public:
    /// The first and last extra idle.
    static constexpr int kFirstExtraIdle = 2;
    static constexpr int kLastExtraIdle = 5;

    /// Into "Idle01" while standing, always without blend.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::Idle; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The model plays "Idle01" from its start, idle becomes current, the next extra idle is drawn.
    void Reset() override;
    void Begin() override;
    /// The fall that may follow is measured from here.
    void End() override;
    /// Wind pushes only a player standing on a surface.
    void ApplyGust(const xVec3& wind) override;

    /// Entry test: enabled and standing.
    static uint32_t anIdleNormalCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Extra idle N may play: enabled, hit points above a quarter, idled the scene's delay, N chosen.
    template <int N>
    static uint32_t anInactiveCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// An extra idle starts: the next one is drawn, different from this one.
    static uint32_t anInactiveIdleCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Back in the loop.
    static uint32_t anIdleCB(xAnimTransition* transition, xAnimSingle* single, void* object);

    int32_t previousExtraIdle = 0;
    int32_t nextExtraIdle = 0;

private:
    static bool ExtraIdleAllowed(xAnimTransition* transition, int which);
    /// A pushed player's reaction is over; the idle time restarts.
    void RestartIdleTime();
    static int DrawExtraIdle();
};

template <int N>
uint32_t zPlayerIdle::anInactiveCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    return ExtraIdleAllowed(transition, N);
}
