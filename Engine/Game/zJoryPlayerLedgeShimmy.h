#pragma once
// The boy's ledge shimmy (0x34): at a narrow wall ledge he steps onto it, turns his face to the wall
// and shuffles sideways along it with the stick. Over a drop, once he has shuffled far or long
// enough, he may lose his balance, the more often the faster he moves; enough presses of the
// navigation button in time bring it back, else he falls off. Leaving the device's box steps him
// off.

#include "Engine/Game/zButtonMashIcon.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zJoryPlayer;
class zLedgeShimmy;

class zJoryPlayerLedgeShimmy : public zVYRNPlayerInterAction {
public:
    static constexpr uint32_t kActionID = zJoryActionID::LedgeShimmy;
    /// The vertical speed he leaves the ledge with: down, as he falls off.
    static constexpr float kLeaveVerticalSpeed = -5.5f;

    enum MoveDir : int { Stopped = 0, Left = 1, Right = 2 };

    /// Into "Jory_LedgeShimmy_WalkToLedge01" at an active shimmy device, the caller's test second.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return kActionID; }
    void AddStates(xAnimTable* table) override;
    /// Stepping on, the wall turn, shuffling, losing and regaining balance, falling and stepping off.
    void AddInternalTransitions(xAnimTable* table) override;
    /// The hits and launches end the shimmy at any time.
    void AddActionTransitions(xAnimTable* table) override;
    /// Falling time gathers only while he falls off.
    void UpdateFall(float dt) override;
    int GetType() override { return kInteractionType; }
    /// On the device, with the balance counters reset and gravity along the slope off.
    void Begin() override;
    /// Off the device, leaving with a downward speed.
    void End() override;

    zJoryPlayer* Boy() const;
    zLedgeShimmy* Shimmy() const;
    /// The shimmy's own control of the stick, by the phase the playing state marks.
    void Control(float stickX, float stickY, float dt);

    static uint32_t anLedgeShimmyBegin(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anWalkToLedgeCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anHugWallCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anMoveLeftCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anMoveRightCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anStopMoveCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anBalanceCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anStopLedgeShimmyCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anRegainBalanceCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anShouldFallCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool joryReady = false;          ///< on the ledge (consumed by the wall turn), then facing the wall
    bool shouldLoseBalance = false;  ///< the balance test failed; cleared once balance is regained
    uint32_t numButtonPresses = 0;   ///< regain presses counted while off balance
    float loseBalanceTime = 0.0f;    ///< seconds off balance
    float balanceDistance = 0.0f;    ///< distance shuffled since the last reset
    float shimmyBalancedTime = 0.0f; ///< seconds on the ledge since the last reset
    MoveDir moveDir = Stopped;
    zButtonMashIcon masher; ///< the press prompt over the boy while he is off balance

private:
    static constexpr int kInteractionType = 33;
    void StepOntoLedge(float dt);
    void TurnToWall(float dt);
    void Shuffle(float stickX, float stickY, float dt);
    /// Whether the probe below and behind him touches anything.
    bool GroundBehind() const;
};

/// Before a shimmy state begins: the clip the player's shimmy device gives his character, when it
/// has one.
void zLedgeShimmyBE(xAnimPlay* play, xAnimState* state, void* player);
