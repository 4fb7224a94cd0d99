#pragma once
// The old man's two items used at a button each, both a single short animation entered from idle,
// walk, run and land: the hearing aid (0x36, a battery a use) shields the party near him for five
// seconds; the helium tank (0x37, a tank a use) lets a floating object go in front of him, at most
// once every two seconds.

#include "Engine/Game/zPlayerItemClaim.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zOsricPlayer;

class zOsricPlayerHearingAid : public zVYRNPlayerAction {
public:
    /// Into "HearingAidIn" with anHearingAidCheck and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// Stands still and switches the hearing aid on; the battery is spent.
    void Begin() override;
    /// A battery claimed for a transition that was not taken goes back.
    void Timestep(float dt) override;
    void Reset() override;

    /// Enabled, the special-sound button pressed, the hearing aid off, and a battery taken.
    static uint32_t anHearingAidCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    zPlayerItemClaim battery{&zPlayerInventory::UseBattery, &zPlayerInventory::ReturnBattery};
};

class zOsricPlayerHeliumTank : public zVYRNPlayerAction {
public:
    /// Seconds before the tank may be used again.
    static constexpr float kRechargeTime = 2.0f;

    /// Into "HeliumTank" with anHeliumTankCheck and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Setup() override { rechargeTimer = 0.0f; }
    /// Ready at once; a tank claimed for a transition that was not taken goes back.
    void Reset() override;
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// Stands still, lets the generator's next floating object go 2.0 ahead of his hand bone and 1.0
    /// up, facing his way, starts the recharge and tells the scene's links to him.
    void Begin() override;
    /// Counts the recharge down (every frame, current or not); an unsettled tank claim goes back.
    void Timestep(float dt) override;

    /// Enabled, recharged, the special-misc button pressed, a generator in the scene, and a tank taken.
    static uint32_t anHeliumTankCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    float rechargeTimer = 0.0f; ///< seconds until the tank may be used again; 0 when ready
    zPlayerItemClaim tank{&zPlayerInventory::UseTank, &zPlayerInventory::ReturnTank};
};
