#pragma once
// The dog's sniff and dig (0x29): in a sniff area he puts his nose down and follows the trail at
// the area's own slow pace, the stick steering him; choosing to dig, he digs three times while
// every sniff area of the scene unearths what lies under his nose; walking out of the area ends it.

#include "Engine/Game/zVYRNPlayerAction.h"

class zSniff;

class zBoskPlayerSniff : public zVYRNPlayerInterAction {
public:
    /// Dig cycles a sniff begins with.
    static constexpr int kDigLoops = 3;

    /// Into "SniffBegin01" once his sniff area is the active device, with the caller's test second.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    /// Out into idle, and into the actions that may cut a sniff short.
    void AddActionTransitions(xAnimTable* table) override;
    /// The stick steers him unless he digs; then the movement step.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// He stops on the ground; the digs are counted afresh.
    void Begin() override;
    /// He lets go of the sniff area.
    void End() override;
    /// The sniff area's interaction type.
    int GetType() override;

    /// His sniff area, or null.
    zSniff* Area() const;

    static uint32_t anSniff(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anSniffIdle(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anSniffEnd(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anDigBeginCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anDigEndCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Every sniff area of the scene unearths what lies under his nose; answers false.
    static uint32_t anDigBeginCB(xAnimTransition* transition, xAnimSingle* single, void* object);

    int digLoops = 0; ///< dig cycles left; set only as the sniff begins
};

/// Before-enter hooks: the sniff area's clips for the sniffing states (the moving sniff with its two
/// side variations), and for the digging states.
void zSniffBE(xAnimPlay* play, xAnimState* state, void* object);
void zDigBE(xAnimPlay* play, xAnimState* state, void* object);
