#pragma once
// The boy's net swing (0x43): the left swing, chained into the right one by a second press in its
// second half, the high swing and the swing in the air. Within a short window of each clip the bugs
// in a sphere in front of or above him are caught: swarm members are killed and credited to him,
// single bug NPCs are told they were caught.

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zJoryPlayerActionNet.h"

#include <cstdint>

namespace zJoryPlayerNetSwingNS {
/// The swing kinds, user flags of the swing states.
constexpr uint32_t kLeftSwing = 0x4000, kRightSwing = 0x8000, kAirSwing = 0x10000, kHighSwing = 0x20000;
/// The nearest bug above this height is reached with the high swing.
constexpr float kHighSwingHeight = 1.5f;
} // namespace zJoryPlayerNetSwingNS

class zJoryPlayerNetSwing : public zVYRNPlayerAction {
public:
    /// Into "NetSwingLeft" on the left-swing test, then "NetSwingHigh" on the high-swing test, each
    /// with the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zJoryActionID::NetSwing; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Begin() override;
    /// A bug-catch press in the second half of a left swing asks for the right swing.
    void BeginUpdate(float dt) override;
    /// The player's update, then the catch.
    void Update(float dt) override;
    /// Within the playing swing kind's window: the swarm members and single bugs in its sphere.
    void Catch();

    /// Bug catch chosen and the nearest bug at most 1.5 high.
    static uint32_t anSwingLeftCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Bug catch chosen and the nearest bug higher than 1.5.
    static uint32_t anSwingHighCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The swing playing asked for the right swing.
    static uint32_t anSwingRightCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The left and right swings play their middle clip for a bug at least 0.75 high, else the low.
    static void anNetSwingBE(xAnimPlay* play, xAnimState* state, void* object);

    bool swingRight = false; ///< a right swing follows the current left one
};
