/*
 * Turns a ragdoll request stored on the player into a timed limp fall. A positive duration in the
 * request lets anStartCheck pass; Begin moves that duration into the action's own timer and
 * switches the ragdoll on. RagdollTransitioningOn then hands the stored velocities to the bodies
 * and clears the request. Update runs the timer down until anQuitCheck lets the idle take over,
 * and End blends the ragdoll out.
 */
#include "Engine/Game/zVYRNPlayerActionRagdollFall.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zVYRNPlayer.h"

namespace {

// The ragdoll's own state: the model's mark of a special state.
constexpr uint32_t kRagdollStateFlags = 0x4000;

PhysicsKit::Vec3 ToKit(const xVec3& v) { return {v.x, v.y, v.z}; }

} // namespace

void zPlayerRagdollFallVYRN::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                                uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "RagdollDummy01", anStartCheck, check, callback, priority, blendTime, flags, userFlags);
}

// The state loops because the fall's length comes from the request, not from an animation.
void zPlayerRagdollFallVYRN::AddStates(xAnimTable* table) {
    NewState(table, "RagdollDummy01", AnimState_EndLoop, kRagdollStateFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
             nullptr, 0);
}

void zPlayerRagdollFallVYRN::AddActionTransitions(xAnimTable* table) {
    manager->AddTransitionsTo(zCommonActionID::Idle, table, "RagdollDummy01", anQuitCheck, nullptr, kActionStandardPriority, kActionStandardBlend,
                              0, 0, DefaultAction);
}

// The timer may end slightly below zero, which the quit test accepts: 0.5 s at steps of 0.2 goes
// 0.3, 0.1, -0.1 and then stops.
void zPlayerRagdollFallVYRN::Update(float dt) {
    player->DefaultUpdate(dt);
    if (ragdollTimeRemaining > 0.0f) ragdollTimeRemaining -= dt;
}

void zPlayerRagdollFallVYRN::Begin() {
    zVYRNPlayer* p = Player();
    ragdollTimeRemaining = p->currentRagdollRequestData.duration;
    // Just the duration is cleared here, after it has been copied. That stops anStartCheck from
    // passing again for the same request, while the velocities stay for RagdollTransitioningOn to
    // read.
    p->currentRagdollRequestData.duration = 0.0f;
    p->SetInRagdoll(kRagdollBlend, this);
}

void zPlayerRagdollFallVYRN::End() { player->SetOutOfRagdoll(kRagdollBlend); }

void zPlayerRagdollFallVYRN::RagdollTransitioningOn(xEnt* ent) {
    zVYRNPlayer* p = Player();
    if (ent) {
        // The linear velocity goes to all bodies, the angular one to the anchor bodies alone. Both
        // must be read before the request is reset below, which happens even without an entity.
        ent->physicsObject.SetLinearVelocity(ToKit(p->currentRagdollRequestData.initialLinearVelocity), xHavokPhysicsObject::APPLY_ALL_BODIES);
        ent->physicsObject.SetAngularVelocity(ToKit(p->currentRagdollRequestData.initialAngularVelocity), xHavokPhysicsObject::APPLY_ANCHOR_BODIES);
    }
    p->currentRagdollRequestData = {};
}

uint32_t zPlayerRagdollFallVYRN::anStartCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && a->Player()->currentRagdollRequestData.duration > 0.0f;
}

uint32_t zPlayerRagdollFallVYRN::anQuitCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zVYRNPlayerAction* a = single ? SourceVYRNAction(single) : nullptr;
    // Requiring the action to be the manager's current one keeps a state that is still playing for
    // a superseded action from asking for the idle.
    if (!a || !a->IsEnabled() || a->GetID() != zVYRNActionID::RagdollFall || a->manager->currentAction != a) return false;
    // The only game-level action of the id is the ragdoll fall.
    return static_cast<zPlayerRagdollFallVYRN*>(a)->ragdollTimeRemaining <= 0.0f;
}
