/*
 * Fits the common NPC reactions and chases to a flying wasp. Each Begin runs the common one first
 * and then changes the controls, velocities or observer it left behind, so that order has to stay.
 * The follow task also works between frames: the blackboard calls PlayerChangedCB, which swaps the
 * player and may set forceExit, and the next Update acts on it.
 */
#include "Engine/Game/zNPCWaspBTReactionActions.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCDogBTSupport.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCWaspBTSupport.h"
#include "Engine/Schema/NPCActions.h"

static_assert(zNPCWaspBTHitAction::kTypeID == 0x740D3096 && zNPCWaspBTStunAction::kTypeID == 0x643C149F &&
              zNPCWaspBTFollowPlayerAction::kTypeID == 0x83322BF3);

void zNPCWaspBTHitAction::Begin() {
    zNPCBTHitAction::Begin();
    knockbackVel = kKnockbackVel;
    if (!npcBase) return;
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Wasp_Hit*>(actionAsset);
    const zPlayer* target = zNPCWaspRecordPlayer(*this, rec ? static_cast<uint32_t>(rec->PlayerVariable) : 0u);
    const xVec3 wasp = zNPCDogPosition(npcBase);
    xVec3 away{1.0f, 0.0f, 0.0f};
    if (target) {
        // Points from the player to the wasp, so the push drives it away from him.
        away = zNPCDogFlatDirection(zNPCBTPlayerPosition(target), wasp, {1.0f, 0.0f, 0.0f});
    } else if (const zNPCEntity* body = GetNPCEntity(); body && body->frame) {
        // With no player to be pushed from, the wasp is knocked backwards, against its own facing
        // flattened to the ground plane.
        const xVec3& at = body->frame->mat.at;
        away = zNPCDogNormalized({-at.x, 0.0f, -at.z}, {1.0f, 0.0f, 0.0f});
    }
    if (zNPCSteering* steering = GetNPCSteering()) {
        xVec3& accum = steering->externalVelocityAccum;
        // Added to what has gathered there, so it does not erase other pushes. An away of (0.6, 0,
        // 0.8) adds (30, 0, 40).
        accum = {accum.x + away.x * knockbackVel, accum.y + away.y * knockbackVel, accum.z + away.z * knockbackVel};
    }
    // Keeps the heading, so the wasp does not turn to face the way it is thrown.
    stopControl.headingCalcType = eHeadingCalcType_UsePreviousFrameHeading;
    stopControl.forceApplyGravity = true;
}

void zNPCWaspBTStunAction::Begin() {
    zNPCBTStunAction::Begin();
    stopControl.forceApplyGravity = true;
    // Clears the current, delta and old velocities together, so that no flying speed is carried
    // into the fall.
    if (zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr; body && body->frame)
        body->frame->oldvel = body->frame->dvel = body->frame->vel = {0.0f, 0.0f, 0.0f};
}

void zNPCWaspBTFollowPlayerAction::Begin() {
    zNPCBTFollowPlayerAction::Begin();
    // A bound invoker tells that the common Begin set up its observer. The same object is used
    // again, so it has to be unregistered before it is bound to the wasp's callback.
    if (btClient && observer.invoker) {
        // The common follow only re-reads the player; the wasp also notes that he changed.
        btClient->blackboard.UnregisterVariableObserver(playerVariable, &observer);
        observer = zDelegateP0<void>::Bind<&zNPCWaspBTFollowPlayerAction::PlayerChangedCB>(this);
        btClient->blackboard.RegisterVariableObserver(playerVariable, &observer);
    }
    forceExit = false;
}

void zNPCWaspBTFollowPlayerAction::PlayerChangedCB() {
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Wasp_FollowPlayer*>(actionAsset);
    // The flag is set even if the variable now holds no player; the old player is then kept, since
    // just a non-null one replaces him.
    if (rec && rec->ExitOnPlayerChange) forceExit = true;
    zPlayer* now = nullptr;
    if (btClient) btClient->blackboard.Read<zPlayer*>(playerVariable, now);
    if (now) player = now;
}

void zNPCWaspBTFollowPlayerAction::UpdateDestination() {
    if (!player) {
        MoveToward(NPCPosition());
        return;
    }
    const xVec3 at = zNPCBTPlayerPosition(player);
    // The net is sampled under the player, so the wasp heads for the height it will need there.
    MoveToward({at.x, zNPCWaspHoverHeight(*this, at), at.z});
}

eTaskState zNPCWaspBTFollowPlayerAction::Update(float dt) {
    // Comes first, so a follow that must end does not steer for one more frame.
    if (forceExit) return eTaskState_Fail;
    return zNPCBTFollowPlayerAction::Update(dt);
}

void zNPCWaspBTFollowFloatingObjectAction::Begin() {
    zNPCBTFollowFloatingObjectAction::Begin();
    // Set after the common Begin, so that the chase also climbs or sinks to the object.
    moveToControl.ignoreYComponent = false;
}
