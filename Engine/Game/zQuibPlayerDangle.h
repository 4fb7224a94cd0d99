#pragma once
// The bird hanging from a dangle point (0x29): it jumps up to the branch and hangs there, hands its
// controller to a human, answers the humans' swings on its legs (a real swing loops until the swing
// lets go and the point's cool-down has half run out; the old man's short carry ends in a fake
// release), and on the real release drops along a parabola to where the point lands the bird.

#include "Engine/Game/zVYRNPlayerActionDangle.h"

class zQuibDanglePoint;
class zQuibPlayer;

class zQuibPlayerDangle : public zVYRNPlayerDangleAction {
public:
    /// The drop's pull, units per second squared.
    static constexpr float kDropGravity = 24.5f;
    /// The drop rises at least this far above where it starts.
    static constexpr float kDropRise = 3.0f;
    /// The drop starts this far ahead of the bird, and this far below it.
    static constexpr float kDropAhead = 5.0f;
    static constexpr float kDropBelow = 1.047f;
    /// The drop's first seconds pass through everything.
    static constexpr float kDropNoCollisionTime = 1.0f;
    /// A real release waits until the point's cool-down has fallen below this.
    static constexpr float kReleaseCooldown = 1.5f;

    uint32_t GetID() override;
    /// A human's swing may start while the bird hangs idle.
    bool CanStartCombo(uint32_t combo) const override;
    void AddStates(xAnimTable* table) override;
    /// Hanging, the swing loop, the fake release and the real release.
    void AddInternalTransitions(xAnimTable* table) override;
    /// The drop ends in the fall action.
    void AddActionTransitions(xAnimTable* table) override;
    /// Along the drop path while dropping; otherwise the movement step.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// Hangs the bird without gravity or collisions, hands its controller to a human and tells the
    /// point.
    void Begin() override;
    /// Gravity and collisions back; the point and the bird let go of each other.
    void End() override;
    int GetType() override;

    /// The landing place the bird's point gives the partner's character.
    void GetLandingPos(const zPlayer* partner, xVec3& out) const override;
    /// The drop path from ahead of the bird to `target`.
    void ReleaseCB(xAnimTransition* transition, xAnimSingle* single) override;

    // Transition tests and callbacks.
    /// The old man's carry: both flags set; they are cleared.
    static uint32_t anFakeReleasedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// After a fake release the point is no longer held.
    static uint32_t anFakeResetCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Nobody holds the bird and the cool-down is below kReleaseCooldown: the bird lets go.
    static uint32_t anReleasedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool fakeGrabbed = false; ///< set with `grabbed` by the old man's short carry

private:
    zQuibPlayer* Bird() const;
    zQuibDanglePoint* Point() const;
};

/// Before a dangle state begins: the clip the bird's dangle point gives it, when it has one;
/// otherwise the state keeps its own. `player` is the entering player.
void zQuibDangleBE(xAnimPlay* play, xAnimState* state, void* player);
