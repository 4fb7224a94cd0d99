/*
 * Runs the base projectile chase unchanged and adds up dt in timer, which Begin sets back to zero.
 */
#include "Engine/Game/zNPCDogBTFollowProjectileAction.h"

static_assert(zNPCDogBTFollowProjectileAction::kTypeID == 0x49D220B8);

void zNPCDogBTFollowProjectileAction::Begin() {
    zNPCBTFollowProjectileAction::Begin();
    timer = 0.0f;
}

eTaskState zNPCDogBTFollowProjectileAction::Update(float dt) {
    timer += dt;
    return zNPCBTFollowProjectileAction::Update(dt);
}
