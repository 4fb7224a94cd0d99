/*
 * Stands between the entity's ragdoll and the caller's listener: starting a ragdoll stores that
 * listener and registers this object in its place, and each callback acts on the player before
 * passing the call on. The proxy's collision layer is switched off in one callback and restored in
 * another, so both have to arrive.
 */
#include "Engine/Game/zVYRNPlayerRagdollHandOver.h"

#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsWorld.h"

namespace {

void PutPhantomOnLayer(PhysicsKit::PhysicsCharacterProxy* proxy, uint32_t layer) {
    PhysicsKit::PhysicsPhantom* phantom = proxy->shapePhantom();
    phantom->setFilterInfo(layer);
    // The world must look at the phantom's collisions again after the layer changes; a phantom in
    // no world just keeps the new layer.
    if (PhysicsKit::PhysicsWorld* world = phantom->world()) world->updateCollisionFilter(phantom);
}

} // namespace

void zVYRNPlayerRagdollHandOver::SetInRagdoll(float blendIn, RagdollCallbackListener* listener) {
    // The entity's timed ragdoll comes back through the player's own SetInRagdoll with the hand-over
    // as the listener: told to forward to itself, it would forward each call for ever.
    if (listener != this) nonPlayerRagdollListener = listener;
    // Naming xEnt calls the entity's own version directly; a virtual call would reach the player's
    // override and come back here.
    player->xEnt::SetInRagdoll(blendIn, this);
}

void zVYRNPlayerRagdollHandOver::SetInRagdollForDuration(float blendIn, float blendOutTime, float timeInRagdoll,
                                                         RagdollCallbackListener* listener) {
    // Stored before the entity call, which can re-enter SetInRagdoll with this object and must
    // find the caller's listener in place.
    nonPlayerRagdollListener = listener;
    player->xEnt::SetInRagdollForDuration(blendIn, blendOutTime, timeInRagdoll, this);
}

void zVYRNPlayerRagdollHandOver::RagdollTransitioningOn(xEnt* ent) {
    if (player->pCharacterProxy) PutPhantomOnLayer(player->pCharacterProxy, eNoCollisionLayer);
    player->floor_object = {FLOOR_XENT, nullptr};
    player->DriveDetach();
    if (nonPlayerRagdollListener) nonPlayerRagdollListener->RagdollTransitioningOn(ent);
}

void zVYRNPlayerRagdollHandOver::RagdollPreRenderableUpdate(xEnt* ent, float& blend) {
    RagdollCallbackListener::RagdollPreRenderableUpdate(ent, blend);
    const PhysicsKit::PhysicsBody* body = player->GetRigidBody();
    // Following the body at each update means the proxy collides again where the body came to
    // rest.
    if (player->pCharacterProxy && body) player->pCharacterProxy->setPosition(body->position());
    // The blend is passed by reference, so the caller's listener has the last word on it.
    if (nonPlayerRagdollListener) nonPlayerRagdollListener->RagdollPreRenderableUpdate(ent, blend);
}

void zVYRNPlayerRagdollHandOver::RagdollFullyOff(xEnt* ent) {
    player->physicsObject.SetLinearVelocity({});
    player->physicsObject.SetAngularVelocity({});
    // The bodies stop colliding before the proxy returns to the players' layer, so the character
    // is not blocked by its own bodies.
    player->physicsObject.SetCollisionFilter(eNoCollisionLayer);
    player->physicsObject.SetMotionType(PhysicsKit::MotionType::Fixed);
    if (player->pCharacterProxy) PutPhantomOnLayer(player->pCharacterProxy, ePlayerLayer);
    if (nonPlayerRagdollListener) nonPlayerRagdollListener->RagdollFullyOff(ent);
}
