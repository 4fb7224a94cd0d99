#pragma once
// The boy's bug net (0x3C-0x43): with bugs near and no enemy engaging him he takes the net out, and
// with it out he stands, runs, jumps, falls and lands as usual; the bug-catch button swings it (the
// swing is zJoryPlayerActionNetSwing.h). When no bug is near any more, or an enemy engages him, he
// puts it away.

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"

#include <cstdint>
#include <span>

/// User flag of every bug-net state.
constexpr uint32_t kJoryNetStateFlag = 0x400;

class zJoryPlayerNetIn : public zVYRNPlayerAction {
public:
    /// Into "NetIn" on the net test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zJoryActionID::NetIn; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// He stands while the net comes out.
    void Begin() override;

    /// The destination's action is enabled, bugs are near the boy and no enemy is engaged with him.
    static uint32_t anNetCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};

class zJoryPlayerNetOut : public zVYRNPlayerAction {
public:
    /// Into "NetOut" on the exit test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zJoryActionID::NetOut; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// He stands while the net goes away.
    void Begin() override;

    /// The destination's action is enabled and the net test fails: no bugs near, or an enemy engaged.
    static uint32_t anNetExitCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};

class zJoryPlayerNetIdle : public zVYRNPlayerAction {
public:
    /// Into "NetIdle" while he stands still, and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zJoryActionID::NetIdle; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
};

class zJoryPlayerNetRun : public zVYRNPlayerAction {
public:
    /// Into "NetRun" on the move test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zJoryActionID::NetRun; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;

    /// His run's stop and about-turn tests, asked while the net run plays.
    static uint32_t anNetRunToStopCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anNetTurn180Check(xAnimTransition* transition, xAnimSingle* single, void* object);
};

/// The game's jump with the net out.
class zJoryPlayerNetJump : public zPlayerJumpVYRN {
public:
    /// Into "NetJumpIdle" on the jump test and the caller's; always priority 1000, 0.15 s, no flags.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zJoryActionID::NetJump; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
};

class zJoryPlayerNetFall : public zVYRNPlayerAction {
public:
    /// Into "NetFallIdle" on the fall test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zJoryActionID::NetFall; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
};

class zJoryPlayerNetLand : public zVYRNPlayerAction {
public:
    /// Into "NetLandIdle" on the landing test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zJoryActionID::NetLand; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;

    /// Enabled and on walkable ground that the contact listener does not veto; during the net jump
    /// only once it is past its apex.
    static uint32_t anLandCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};

/// The ways out of a bug-net state into the actions listed, in order, then into his devices.
void zJoryPlayerNetExits(zPlayerActionManager* manager, xAnimTable* table, const char* states, std::span<const uint32_t> ids);
