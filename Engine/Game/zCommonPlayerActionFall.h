#pragma once
// Coming down: the fall (0x06), whose high states follow once the drop exceeds 12 units, and the
// landing (0x07), normal or high, whose animation a surface code may pick.

#include "Engine/Game/zCommonPlayerAction.h"

class zPlayerFall : public zCommonPlayerAction {
public:
    /// A drop beyond this many units is a high fall.
    static constexpr float kHighFallDrop = 12.0f;

    /// With SpecialAction1 into the moving fall, otherwise the standing one, once the player falls.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    /// A fall blends in over 0.1 s.
    void AddStandardTransitionsFrom(xAnimTable* table, const char* fromState) override;
    uint32_t GetID() override { return zCommonActionID::Fall; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The drop is measured from here, except after a dash, which set it before.
    void Begin() override;
    void SetFallStartHeight(float height) override { fallYPos = height; }
    void ClearBeginFall() override { beginFall = 0; }

    /// The drop since the fall began exceeds 12 units.
    static uint32_t anFallHighCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anFallHighCB(xAnimTransition* transition, xAnimSingle* single, void* object);

    float fallYPos = 0.0f;
    int32_t beginFall = 0;
};

class zPlayerLand : public zCommonPlayerAction {
public:
    /// The surface code of the landing animation used when no hint is given: "DFLT".
    static constexpr uint32_t kDefaultHint = 0x44464C54;

    /// With SpecialAction1 into the high landing, otherwise the standing or the moving one.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    /// A landing blends in over 0.05 s.
    void AddStandardTransitionsFrom(xAnimTable* table, const char* fromState) override;
    uint32_t GetID() override { return zCommonActionID::Land; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override { landHint = 0; }

    /// Enabled, supported without a landing veto, not rising, and below running speed...
    static uint32_t anLandWalkCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// ...or at running speed.
    static uint32_t anLandRunCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Picks the state's file whose code is the hint (or "DFLT"); the hint is used up either way.
    static void anLandBeforeEnter(xAnimPlay* play, xAnimState* state, void* object);

    uint32_t landHint = 0; ///< four-character surface code of the next landing; 0 the default
};
