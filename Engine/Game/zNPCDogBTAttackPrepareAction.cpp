/*
 * Makes the dog circle the player before an attack, switching direction at random intervals. Begin
 * picks the player, side, radius and first interval, and Update moves the target point round the
 * circle every frame. The action completes when the orbit animation stops.
 */
#include "Engine/Game/zNPCDogBTAttackPrepareAction.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCDogBTSupport.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zPlayer.h"

static_assert(zNPCDogBTAttackPrepareAction::kTypeID == 0xD9395075);

namespace {

constexpr float kDogOrbitTwoPi = 6.2831853f;

// A random value of 0.5 gives 7.5 seconds.
float DogOrbitPeriod() { return 5.0f + 5.0f * xrand_GenRandFloat(); }

} // namespace

void zNPCDogBTAttackPrepareAction::PlayOrbitAnim() { zNPCDogPlayAnim(orbitAnim, GetNPCEntity(), orbitLeft ? "ORBIT_LEFT" : "ORBIT_RIGHT"); }

void zNPCDogBTAttackPrepareAction::Begin() {
    zNPCBTMoveToAction::Begin();
    if (!npcBase) return;
    orbitAnim.enabled = true;
    player = zNPCDogCurrentPlayer(*this);
    // Without a player there is nothing to circle: Update fails the action.
    if (!player) return;
    const zNPCEntity* body = GetNPCEntity();
    const xVec3 right = body && body->frame ? body->frame->mat.right : xVec3{1.0f, 0.0f, 0.0f};
    const xVec3 d = zNPCDogFlatDirection(zNPCDogPosition(npcBase), zNPCBTPlayerPosition(player), {1.0f, 0.0f, 0.0f});
    // The first direction depends on where the player is: a negative dot with the body's right
    // vector puts the player on its other side and selects the left orbit.
    orbitLeft = xVec3Dot(d, right) < 0.0f;
    orbitTimer = 0.0f;
    orbitExpireTime = DogOrbitPeriod();
    orbitRadius = 3.0f + 2.0f * xrand_GenRandFloat();
    PlayOrbitAnim();
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&moveToControl);
}

eTaskState zNPCDogBTAttackPrepareAction::Update(float dt) {
    if (!asset || !npcBase || !player) return eTaskState_Fail;
    if (zNPCSteering* steering = GetNPCSteering()) steering->ApplySteering(dt);
    orbitTimer += dt;
    if (orbitTimer > orbitExpireTime) {
        orbitLeft = !orbitLeft;
        PlayOrbitAnim();
        // Restarting from 0 drops any overshoot, and a new random period keeps the turns
        // irregular.
        orbitTimer = 0.0f;
        orbitExpireTime = DogOrbitPeriod();
    }
    // The point leads the dog round the circle by one frame's angle at one turn a second.
    const xVec3 centre = zNPCBTPlayerPosition(player);
    const xVec3 out = zNPCDogFlatDirection(centre, zNPCDogPosition(npcBase), {1.0f, 0.0f, 0.0f});
    const xVec3 up{0.0f, 1.0f, 0.0f};
    xVec3 d{0.0f, 0.0f, 0.0f};
    // At a dt of 1/60 second the turn is about 0.105 radians, or 6 degrees; the sign follows the
    // orbit side.
    xVec3RotateOnAxis(&d, &out, &up, orbitLeft ? -kDogOrbitTwoPi * dt : kDogOrbitTwoPi * dt);
    // Only the dog's direction from the player is kept, not its distance, so a dog too near or too
    // far is drawn back to orbitRadius.
    MoveToward({centre.x + d.x * orbitRadius, centre.y, centre.z + d.z * orbitRadius});
    return orbitAnim.IsAnimationStopped(GetNPCEntity()) ? eTaskState_Complete : eTaskState_Running;
}
