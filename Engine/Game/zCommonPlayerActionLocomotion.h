#pragma once
// Moving on the ground: the first steps from standing (0x10), walking (0x02), running with its
// fast-run cycle (0x03), skidding to a stop (0x01) and slipping (0x04). The fast run and the slip are
// declared in full but nothing leads into them: the fast-run test always fails and nothing makes the
// player slip.

#include "Engine/Game/zCommonPlayerAction.h"

class zPlayerSkidStop : public zCommonPlayerAction {
public:
    /// Nothing leads into a skid stop from other actions.
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return zCommonActionID::SkidStop; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
};

class zPlayerWalkStart : public zCommonPlayerAction {
public:
    /// Into "StartWalk01" when the player has just started to move, always over 0.05 s.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::WalkStart; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The base update; the first steps always play at their own pace.
    void Update(float dt) override;

    /// Enabled, standing last frame and moving now.
    static uint32_t anStartWalkCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

protected:
    /// The exits of the first steps, without the walk's change into the run that they add.
    void AddStartExits(xAnimTable* table);
};

class zPlayerWalk : public zCommonPlayerAction {
public:
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::Walk; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
};

class zPlayerRun : public zCommonPlayerAction {
public:
    /// The stick counts as fully deflected from here, on either axis.
    static constexpr float kFullDeflection = 0.95f;
    /// A fast run slows down while the stick has been fully deflected for less than this.
    static constexpr float kFastRunHold = 5.0f;

    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::Run; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Begin() override { runTimer = 0.0f; }
    /// Times the full deflection of the stick, then the base update.
    void Update(float dt) override;

    /// Never holds: the fast run is not entered.
    static uint32_t anFastRunCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The stick has not been fully deflected for long.
    static uint32_t anSlowRunCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    float runTimer = 0.0f; ///< seconds of full deflection
};

class zPlayerSlip : public zCommonPlayerAction {
public:
    /// Into "Slip01" while moving and slipping.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    /// Its standard entry wins over the others leaving the same state.
    void AddStandardTransitionsFrom(xAnimTable* table, const char* fromState) override;
    uint32_t GetID() override { return zCommonActionID::Slip; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override { slipping = 0; }
    /// Wind pushes a slipping player wherever it stands.
    void ApplyGust(const xVec3& wind) override;
    bool IsSlipping() const override { return slipping != 0; }

    /// Enabled, moving and slipping.
    static uint32_t anSlipCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    int32_t slipping = 0;
};
