#pragma once
// The heavy hit that knocks the player through the air (0x0C): a hit from the back or the front plays
// "Launch01", whose standard entry outranks the other actions' (priority 1100). When it ends the
// player idles, walks or runs; unless it goes on falling it stops where it landed, and the hit's
// invulnerable time starts.

#include "Engine/Game/zCommonPlayerAction.h"

class zPlayerHitLaunch : public zCommonPlayerAction {
public:
    /// Into "Launch01" by the launch test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    /// The standard entry at priority 1100.
    void AddStandardTransitionsFrom(xAnimTable* table, const char* fromState) override;
    uint32_t GetID() override { return zCommonActionID::HitLaunch; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The player's gravity is its own again.
    void Begin() override;
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    void End() override;

    /// The destination's launch is enabled and the player took a hit from the back or the front.
    static uint32_t anLaunchCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};
