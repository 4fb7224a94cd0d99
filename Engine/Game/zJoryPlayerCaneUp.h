#pragma once
// The boy's cane-up (0x30): the old man braces at a ledge in his hoist and holds his cane out; the
// boy, jumping or falling within reach of its hook, is drawn onto it, held, and lifted onto the ledge
// as the old man pulls up.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zVYRNPlayerAction.h"

namespace zJoryPlayerActionsNS {
/// The cane's hook in the frame of the old man's cane bone.
constexpr xVec3 CANEUP_CANE_BONE_OFFSET{0.162f, 0.782f, 0.0f};
} // namespace zJoryPlayerActionsNS

class zJoryPlayerCaneUp : public zVYRNPlayerComboAction {
public:
    /// The hook reaches the boy within 1.5 (squared).
    static constexpr float kReachSq = 2.25f;
    /// How fast the cane draws him in, and turns him.
    static constexpr float kDrawSpeed = 12.0f;
    static constexpr float kTurnRate = 40.0f;
    /// The states' user flags: drawn in, held, climbing.
    static constexpr uint32_t kDrawnIn = 0x10000;
    static constexpr uint32_t kHeld = 0x8000;
    static constexpr uint32_t kClimbing = 0x4000;

    /// Into "CaneUpGrab01" when the start check holds, the caller's test second.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    /// The climb ends in the idle; a hit ends the cane-up.
    void AddActionTransitions(xAnimTable* table) override;
    /// Drawn to the hook, held on it, then his own climb carried with the old man.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    void Setup() override {}
    /// Takes the old man's package for him and tells the old man's hoist that he holds the cane.
    void Begin() override;
    void End() override;
    ePlayerName GetComboPlayerName() override { return PLAYER_OSRIC; }
    uint32_t GetComboActionID() override;

    /// Where on the boy the cane hooks, in his own frame, by the package's variation.
    void GetAttachOffset(xVec3& out) const;
    /// The old man's hook and the boy's hooked point in the world; false without the old man.
    bool HookPoints(xVec3& cane, xVec3& hook) const;

    /// Enabled, the old man in his hoist accepting the move, and the hook within reach.
    static uint32_t anStartCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The old man's hoist pulls up.
    static uint32_t anPullUpCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};
