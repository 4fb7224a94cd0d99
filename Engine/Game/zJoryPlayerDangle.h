#pragma once
// The boy hanging from his dangle point (0x2F): he catches it out of a jump or a fall and hangs, so
// that the old man can jump to him and swing across on him. Half a second after the old man lets go
// the boy drops along a jump path to where the point lands him.

#include "Engine/Game/zVYRNPlayerActionDangle.h"

class zJoryDanglePoint;

class zJoryPlayerDangle : public zVYRNPlayerDangleAction {
public:
    /// The drop's pull, units per second squared.
    static constexpr float kDropGravity = 14.7f;
    /// The drop rises this far above the higher of its ends.
    static constexpr float kDropRise = 1.0f;
    /// The drop waits until the point's let-go cool-down has fallen below this.
    static constexpr float kReleaseCooldown = 2.5f;
    /// The state in which the old man may start his swing.
    static constexpr uint32_t kSwingWindow = 0x4000;
    /// The state in which the boy drops along his path.
    static constexpr uint32_t kDropping = 0x10000;

    uint32_t GetID() override;
    /// The old man's swing may start while the boy hangs idle.
    bool CanStartCombo(uint32_t partnerActionID) const override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    /// Both ways out end in the fall action; a hit ends the dangle.
    void AddActionTransitions(xAnimTable* table) override;
    /// Along the drop path while dropping; otherwise he hangs where the point holds him.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// Hangs the boy free of collisions, hands his person to the old man and tells the point.
    void Begin() override;
    /// The device stops; his floor and gravity come back.
    void End() override;
    int GetType() override;

    /// The landing place the point gives the old man or the boy.
    void GetLandingPos(const zPlayer* who, xVec3& out) const override;
    /// The drop path from where the boy's model hangs to `target`.
    void ReleaseCB(xAnimTransition* transition, xAnimSingle* single) override;

    /// Nobody holds the boy and the point's cool-down is below kReleaseCooldown: he lets go.
    static uint32_t anReleasedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool drop = false; ///< kept for the swing's use; the boy never reads it

private:
    zJoryDanglePoint* Point() const;
};
