#pragma once
// The boy's bugle: the special-sound press takes it out of his backpack (a sheet of music is paid
// once the clip has played), then he stands, walks, jumps, falls and lands with it at his mouth
// while it sounds, and puts it back when it stops. The backpack is out of sight from the moment he
// reaches for the bugle until it is back in.

#include "Engine/Game/zVYRNPlayerActionJump.h"

#include <cstdint>

class zJoryPlayer;

namespace zJoryBugleNS {
/// Seconds into the put-away when the bugle is back in the backpack: standing, walking.
constexpr float kBackpackBackStanding = 0.3f;
constexpr float kBackpackBackWalking = 0.55f;
/// The user flag of the standing put-away.
constexpr uint32_t kStandingPutAwayFlag = 0x4000;
/// Uses of the bugle from which each play earns the achievement again.
constexpr int kUsesForAchievement = 3;
} // namespace zJoryBugleNS

class zJoryPlayerBugleIn : public zVYRNPlayerAction {
public:
    /// Into "BugleIn" on the bugle test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// He stands while he takes it out: the movement without the stick.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// He stops, and the backpack goes out of sight.
    void Begin() override;
    /// Only when the clip has played into the bugle idle: a sheet paid (free with the cheat) and the
    /// bugle starts sounding.
    void End() override;

    /// Enabled, the special-sound press of this frame, the bugle not sounding, and a sheet of music
    /// or the cheat.
    static uint32_t anBugleCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};

class zJoryPlayerBugleOut : public zVYRNPlayerAction {
public:
    /// Into "BugleOut" once the bugle has stopped, and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// In place of the player's update: the backpack comes back once the bugle is in it.
    void Update(float dt) override;
    void Begin() override;
    /// The bugle is silent and the backpack in view, however the put-away ends.
    void End() override;

    /// Enabled and the bugle not sounding.
    static uint32_t anBugleExitCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};

class zJoryPlayerBugleIdle : public zVYRNPlayerAction {
public:
    /// Into "BugleIdle" when he stands still, and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
};

class zJoryPlayerBugleWalk : public zVYRNPlayerAction {
public:
    /// Into "BugleWalk" when he walks, and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
};

/// The game's jump with the bugle: its curve, its landing window and its steps.
class zJoryPlayerBugleJump : public zPlayerJumpVYRN {
public:
    /// Into "BugleJumpIdle" on the jump test and the caller's; always priority 1000, 0.15 s of blend,
    /// no flags.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
};

class zJoryPlayerBugleFall : public zVYRNPlayerAction {
public:
    /// Into "BugleFallIdle" on the fall test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
};

class zJoryPlayerBugleLand : public zVYRNPlayerAction {
public:
    /// Into "BugleLandIdle" on the landing test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
};
