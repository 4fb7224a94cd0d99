/*
 * Runs the charge as a move-to with its own animation and a contact listener. Begin gives the
 * steering the move control and hooks the listener to the entity. Update looks at the steering's
 * wall-net flag and then at collided, and only when both are clear does the base update run.
 */
#include "Engine/Game/zNPCDogBTAttackRunAction.h"

#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zNPCBTMotionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCSteeringCollisionHandler.h"

static_assert(zNPCDogBTAttackRunAction::kTypeID == 0xFCB312D5);

void zNPCDogBTAttackRunAction::Begin() {
    if (!PrepareMove("ATTACK_RUN")) return;
    // The charge has its own animation whatever the record's move type.
    zNPCBTSetActionAnim(actionAnim, "ATTACK_RUN", xStrHash("ATTACK_RUN"));
    UpdateDestination();
    actionAnim.Start(GetNPCEntity());
    zNPCSteering* steering = GetNPCSteering();
    if (steering) steering->SetControl(&moveToControl);
    stuckRangeMultiplier.multiplierRate = kStuckMultiplierRate;
    // Cleared before the listener is registered, so a hit from an earlier run cannot end this one
    // at once.
    collided = false;
    collisionListener.action = this;
    if (zNPCEntity* body = GetNPCEntity()) {
        body->SetPhantomLayer(eNPCNoPlayerLayer);
        body->RegisterCollisionListener(&collisionListener);
    }
}

eTaskState zNPCDogBTAttackRunAction::Update(float dt) {
    const zNPCSteering* steering = npcBase ? GetNPCSteering() : nullptr;
    if (steering && steering->steeringCollisionListener && steering->steeringCollisionListener->collidedWithWallnetEdge) return eTaskState_Complete;
    if (collided) return eTaskState_Complete;
    collided = false;
    return zNPCBTMoveToAction::Update(dt);
}

// The listener is a member of this action, so the entity must not keep its address. End and
// Cleanup both come here, and one run may unregister twice.
void zNPCDogBTAttackRunAction::DropListener() {
    if (zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr) body->UnregisterCollisionListener(&collisionListener);
}

void zNPCDogBTAttackRunAction::End() {
    zNPCBTMoveToAction::End();
    if (zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr) body->SetPhantomLayer(eNPCLayer);
    DropListener();
}

void zNPCDogBTAttackRunAction::Cleanup() {
    zNPCBTMoveToAction::Cleanup();
    DropListener();
}
