#pragma once
// The game's jumps, which every character shares: the player's jump (0x05) on one fixed curve,
// 2.1 units up at its apex after 0.3875 s, started when the navigation context action chosen this
// frame is the jump; and the companion AI's jump (0x26) to an exact point on a parabola.

#include "Engine/Core/x/xParabola.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zPlayerJumpVYRN : public zVYRNPlayerAction {
public:
    /// Seconds from take-off to the apex.
    static constexpr float kApexTime = 0.3875f;
    /// The curve's take-off speed and half its pull: height(t) = y + kRise t + kPull t².
    static constexpr float kRise = 10.838709831f;
    static constexpr float kPull = -13.985432624f;

    /// Into "JumpCycleIdle01" on the jump test and the caller's; always priority 1000, 0.15 s of
    /// blend, no flags.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::Jump; }
    /// A person's player offers the jump (or, fainted, popping the balloons) as its navigation.
    void ContextCheckForNavigation() override;
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// Control, then the curve: a rise cut short by a ceiling goes on along the falling half.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    void BeginUpdate(float dt) override;
    /// No fall time before the apex.
    void UpdateFall(float dt) override;
    void Begin() override;
    /// Gravity back on, and the physics goes on at the curve's last vertical speed.
    void End() override;
    bool LandingWindowOpen() override { return time > kApexTime; }
    /// The curve's height at time t; a character may jump on a curve of its own.
    virtual float GetY(float t) const;

    /// Enabled, a person's controllable player, input not ignored, no sticky or slippery ground
    /// under a supported player, and the jump chosen as the navigation context action.
    static uint32_t anVyrnJumpCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Past the apex, supported by ground that is not walkable (or vetoed by the contact listener).
    static uint32_t anVyrnJumpLandUnsupportedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    float time = 0.0f;         ///< seconds since the jump began
    float y = 0.0f;            ///< the height the jump began at
    float hackPrevYVel = 0.0f; ///< vertical speed of the last frame on the curve
};

class zPlayerAIJump : public zVYRNPlayerAction {
public:
    /// The flight's apex above the start, and its gravity as a multiple of the scene's.
    static constexpr float kApexHeight = 2.1f;
    static constexpr float kGravityFactor = 1.5f;
    /// The player turns toward the flight until its facing is within this dot product.
    static constexpr float kFacingTolerance = 0.95f;

    /// Into "AIJumpStart01" on the AI jump test and the caller's; always priority 1000, 0.15 s of
    /// blend, no flags.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::AIJump; }
    /// An AI-driven player offers the jump (or, fainted, popping the balloons) as its navigation.
    void ContextCheckForNavigation() override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// Along the flight, turning toward it; a step-up device lets go first, and the landing state
    /// stands still.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// The flight from here to `dest`, apex 2.1 above the start, at 1.5 times the scene's gravity.
    void Begin() override;
    void End() override;

    /// Enabled, AI-driven, and the jump chosen as the navigation context action.
    static uint32_t anStartJumpCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The flight has begun to come down.
    static uint32_t anApexCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Coming down onto walkable ground.
    static uint32_t anLandCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Enabled and told to turn into a fall.
    static uint32_t anFallCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    xVec3 dest{0.0f, 0.0f, 0.0f};   ///< where to land; written by the companion AI before the jump
    xVec3 facing{0.0f, 0.0f, 1.0f}; ///< horizontal unit direction from the start to dest
    float time = 0.0f;              ///< seconds since the jump began
    xParabola path{};
    bool startFalling = false; ///< the jump turns into a fall

private:
    bool PastApex() const;
};
