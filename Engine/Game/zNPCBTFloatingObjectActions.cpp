/*
 * Chases or pops the floating object that a blackboard variable holds. The chase looks the object
 * up once in Begin and supplies its physics position as the destination of the inherited move-to,
 * while the pop does its work in a single Update. Both fail when the object is missing or
 * inactive.
 */
#include "Engine/Game/zNPCBTFloatingObjectActions.h"

#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zVyrnFloatingObject.h"

static_assert(zNPCBTFollowFloatingObjectAction::kTypeID == 0xB1BAA239 && zNPCBTKillFloatingObjectAction::kTypeID == 0xAB2327BE);

void zNPCBTFollowFloatingObjectAction::Begin() {
    // Fetched before the base Begin, so the object is already known if the destination is asked
    // for there.
    floatingObj = zNPCBTFloatingObjectVar(btClient, NPC_VAR_CURRENT_FLOATING_OBJECT);
    zNPCBTMoveToAction::Begin();
}

eTaskState zNPCBTFollowFloatingObjectAction::Update(float dt) {
    if (!floatingObj || !floatingObj->isActive) return eTaskState_Fail;
    return zNPCBTMoveToAction::Update(dt);
}

void zNPCBTFollowFloatingObjectAction::UpdateDestination() {
    if (!floatingObj || !asset) return;
    MoveToward(floatingObj->rpModel.GetPhysicsPosition());
}

eTaskState zNPCBTKillFloatingObjectAction::Update(float) {
    zVyrnFloatingObject* object = zNPCBTFloatingObjectVar(btClient, NPC_VAR_CURRENT_FLOATING_OBJECT);
    if (!object || !object->isActive) return eTaskState_Fail;
    object->PlayPopFX();
    // The object's own update lets it go.
    object->die = true;
    return eTaskState_Complete;
}
