/*
 * Gives the attack actions their vector helpers, player lookup and animation start, and a base for
 * standing still. The helpers answer a missing NPC, client or direction with the origin, null or
 * the caller's fallback. In the base, BeginStanding must come before Steer and CompleteWhenStopped
 * mean anything, and End takes back the control it set.
 */
#include "Engine/Game/zNPCDogBTSupport.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zNPCBTMotionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"

#include <cmath>

namespace {

constexpr float kNPCDogStopMaxAcc = 10.0f;
constexpr float kNPCDogAnimBlend = 0.2f;

} // namespace

xVec3 zNPCDogNormalized(const xVec3& v, const xVec3& fallback) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Guards the division: {3, 0, 4} has length 5 and gives {0.6, 0, 0.8}, while a zero vector
    // returns the fallback as it is, not normalised.
    if (length < kNPCDogTinyLength) return fallback;
    return {v.x / length, v.y / length, v.z / length};
}

xVec3 zNPCDogFlatDirection(const xVec3& from, const xVec3& to, const xVec3& fallback) {
    return zNPCDogNormalized({to.x - from.x, 0.0f, to.z - from.z}, fallback);
}

xVec3 zNPCDogPosition(const zNPCBase* npc) {
    // A null NPC yields the origin, which callers cannot tell from a real position there.
    xVec3 at{0.0f, 0.0f, 0.0f};
    if (npc) npc->GetPosition(&at);
    return at;
}

zPlayer* zNPCDogCurrentPlayer(const zNPCBTAction& action) {
    zPlayer* player = nullptr;
    if (action.btClient) action.btClient->blackboard.Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER, player);
    return player;
}

void zNPCDogPlayAnim(zNPCBTActionAnim& anim, zNPCEntity* entity, const char* name) {
    zNPCBTSetActionAnim(anim, name, xStrHash(name));
    // Set between the setup and Start, so this blend is the one in place when the animation
    // begins.
    anim.blendTime = kNPCDogAnimBlend;
    anim.Start(entity);
}

bool zNPCDogHasUsableAnim(const zNPCEntity* entity, const char* name) { return zNPCBTHasUsableAnimState(entity, xStrHash(name)); }

zNPCDogBTStandAction::zNPCDogBTStandAction() {
    stopControl.maxAcc = kNPCDogStopMaxAcc;
    actionAnim.blendTime = kNPCDogAnimBlend;
    actionAnim.enabled = true;
}

void zNPCDogBTStandAction::BeginStanding(const char* name) {
    zNPCDogPlayAnim(actionAnim, npcBase ? GetNPCEntity() : nullptr, name);
    if (zNPCSteering* steering = npcBase ? GetNPCSteering() : nullptr) steering->SetControl(&stopControl);
}

void zNPCDogBTStandAction::Steer(float dt) {
    if (zNPCSteering* steering = npcBase ? GetNPCSteering() : nullptr) steering->ApplySteering(dt);
}

eTaskState zNPCDogBTStandAction::CompleteWhenStopped() const {
    return actionAnim.IsAnimationStopped(npcBase ? GetNPCEntity() : nullptr) ? eTaskState_Complete : eTaskState_Running;
}

void zNPCDogBTStandAction::End() {
    // The steering was given the address of a member, so it must let go before this action is
    // destroyed.
    if (zNPCSteering* steering = npcBase ? GetNPCSteering() : nullptr) steering->RemoveControl(&stopControl);
}
