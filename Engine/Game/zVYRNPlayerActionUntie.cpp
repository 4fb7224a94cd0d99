#include "Engine/Game/zVYRNPlayerActionUntie.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zTrap.h"
#include "Engine/Game/zVYRNPlayer.h"

namespace {

// The head tracker bends the bones while untying.
constexpr uint32_t kUntieFlags = 0x400;
constexpr float kUntieTurnSpeed = 5.0f;
constexpr float kUntieNoDirection = 0.00001f;
// The trap's offer of its knot, and the link once the rescuer has taken it.
constexpr int32_t kUntieOffered = 2;
constexpr int32_t kUntieTaken = 1;
// The time step that tells a trap its hold has ended.
constexpr float kTrapHoldEnded = -1.0f;

} // namespace

void zPlayerUntie::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                      uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Untie01", anUntieCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerUntie::AddStates(xAnimTable* table) {
    NewState(table, "Untie01", AnimState_EndTransition, kUntieFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
             nullptr, 0);
}

void zPlayerUntie::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, "Untie01", "Idle01", nullptr, nullptr, ActionChange, kActionStandardPriority, kActionStandardBlend,
                        AnimTran_Default, 0);
}

void zPlayerUntie::Move(xScene*, float dt, xEntFrame*) {
    // A trap that has gone leaves nothing to turn to.
    zTrap* trap = Player()->holdingTrap;
    if (!trap) return;
    xVec3 dir = trap->getDirToKnot();
    const float length = dir.length();
    dir = length < kUntieNoDirection ? xVec3{0.0f, 0.0f, 1.0f} : xVec3Scaled(dir, 1.0f / length);
    xEntTurnToFace(player, &dir, kUntieTurnSpeed, dt);
}

void zPlayerUntie::End() {
    zVYRNPlayer* p = Player();
    if (p->holdingTrap) p->holdingTrap->Update(kTrapHoldEnded);
    p->holdingTrap = nullptr;
    p->trapLink = 0;
    p->fallingTime = 0.0f;
    p->interactionManager.StopCurrentInteraction();
}

uint32_t zPlayerUntie::anUntieCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    if (!a || !a->IsEnabled() || a->Player()->trapLink != kUntieOffered) return false;
    a->Player()->trapLink = kUntieTaken;
    return true;
}
