#pragma once
// The bird as a springboard (0x28): at a springboard it bends over into its flat box, turns to the
// way the level's marker gives, plays each bounce the springboard asks for while the others land on
// its back, and stands up again when the springboard asks or the player attacks.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zQuibPlayer;
class zQuibSpringboard;

class zQuibPlayerSpringboard : public zVYRNPlayerInterAction {
public:
    /// The bent-over bird turns toward its facing this fast, radians per second.
    static constexpr float kTurnRate = 8.0f;

    /// Into "SpringboardBegin" while the bird is linked to a springboard, the caller's test second.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    /// Waiting, the three bounces and standing up, as the handshake says.
    void AddInternalTransitions(xAnimTable* table) override;
    /// Back to idle once stood up; a hit, a hit launch or a dismissal may interrupt.
    void AddActionTransitions(xAnimTable* table) override;
    /// The movement step, then, while linked, the turn toward its facing.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// Bends over, stops sideways and faces the springboard's marker.
    void Begin() override;
    /// Unless a hit ends it: lets go of the springboard, resets it and straightens up. After a hit
    /// the link and the box stay, so the bird bends over again from its idle at once.
    void End() override;
    int GetType() override;

    // Transition tests; each reads and may answer the linked springboard's handshake.
    /// Enabled and linked: the bird waits.
    static uint32_t anSpringboardBegin(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Unlinked, or not asked to stand up (then the bird waits again).
    static uint32_t anSpringboardIdle(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// A normal, big or old man's bounce is due: the bird plays it.
    static uint32_t anSpringboardBounce(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anSpringboardBigBounce(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anSpringboardOsricBounce(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Unlinked, asked to stand up, or the melee attack chosen this frame.
    static uint32_t anSpringboardEnd(xAnimTransition* transition, xAnimSingle* single, void* object);

    xVec2 lookPos{0.0f, 1.0f}; ///< the facing while bent over, (x, z), unit length
    float destAngle = 0.0f;    ///< the same as an angle in [0, 2π)

private:
    zQuibPlayer* Bird() const;
    /// The facing the springboard's marker gives; false without a marker, or with one that gives
    /// no horizontal direction.
    bool MarkerFacing(const zQuibSpringboard& springboard, xVec3& out) const;
};

/// Before a springboard state begins: the clip the linked springboard gives the bird for it, when it
/// has one; otherwise the state keeps its own. `player` is the entering player.
void zSpringboardBE(xAnimPlay* play, xAnimState* state, void* player);
