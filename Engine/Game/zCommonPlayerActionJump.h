#pragma once
// Leaving the ground: the jump (0x05), taken when the context button is pressed on supported ground,
// and the double jump, launched at a fixed speed and pulled down hardest right after launch. In the
// air the stick steers as on the ground unless the player cannot be steered.

#include "Engine/Game/zCommonPlayerAction.h"

/// The state a jump starts in.
constexpr const char* JUMP_START_DEFAULT_STATE = "JumpStart01";

class zPlayerJump : public zCommonPlayerAction {
public:
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::Jump; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Begin() override;
    void End() override { jumped = false; }
    /// Air control, then the movement step.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    void ApplyGust(const xVec3& wind) override;
    void Timestep(float dt) override;

    /// Enabled, input not ignored, no jump under way, the context button pressed this frame, ground
    /// support; a jump is under way from the moment it holds.
    static uint32_t anJumpCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool jumped = false;
    float time = 0.0f;    ///< seconds since the jump began
    float y = 0.0f;       ///< the height the jump began at
    float gustTime = 0.0f; ///< seconds gusts still push the player
};

class zPlayerDoubleJump : public zCommonPlayerAction {
public:
    /// The launch speed's square, units² per second².
    static constexpr float kLaunchSpeedSquared = 228.8f;
    /// Seconds the double jump's timer runs from launch.
    static constexpr float kTimer = 0.62f;
    /// The pull at launch speed and the weakest pull, units per second squared.
    static constexpr float kLaunchPull = -130.0f;
    static constexpr float kWeakestPull = -25.0f;

    /// The id answered: that of the idle unless the table gives it one of its own.
    explicit zPlayerDoubleJump(uint32_t id = zCommonActionID::Idle) : id_(id) {}

    /// Nothing leads into the double jump through the table.
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return id_; }
    /// The double jump has no states of its own.
    void AddStates(xAnimTable*) override {}
    void AddActionTransitions(xAnimTable* table) override;
    /// Launch: upwards at the launch speed.
    void Begin() override;
    void End() override;
    void Reset() override { doubleJumped = false; }
    /// Air control, the pull, then the movement step.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    void Timestep(float dt) override;

    /// The launch speed, units per second.
    static float LaunchSpeed();

    bool doubleJumped = false;
    float timer = 0.0f;

private:
    uint32_t id_;
};

/// The stick steers an airborne player that can be steered; otherwise it stands.
void zCommonPlayerAirControl(zCommonPlayer* player, float dt);
