/*
 * Extends the move-to action with destinations taken from a player, a projectile or a flight away
 * from danger. Each Begin resolves its target from the blackboard, and each UpdateDestination
 * turns that target into a point for MoveToward. The player chase also registers an observer, so a
 * write to the variable changes the target in mid-run, and it must unregister when the run ends.
 * The projectile chase looks its target up again on every Update, while the flee action keeps the
 * player it first settles on.
 */
#include "Engine/Game/zNPCBTFollowActions.h"

#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBTChooseSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zProjectile.h"
#include "Engine/Game/zProjectileManager.h"
#include "Engine/Schema/NPCCombatRecords.h"

#include <cmath>

static_assert(zNPCBTFollowPlayerAction::kTypeID == 0x33986A11 && zNPCBTFollowProjectileAction::kTypeID == 0xC686B2E1 &&
              zNPCBTFleeAction::kTypeID == 0x9511909D);

void zNPCBTFollowPlayerAction::Begin() {
    // Leaving here happens before the observer is registered, so a move that could not be prepared
    // adds nothing to the blackboard.
    if (!PrepareMove("MOVE")) return;
    const auto* rec = static_cast<const Zozu::Action_NPC_FollowPlayer*>(actionAsset);
    // A zero in the record means no variable was named, and the NPC's current player variable is
    // used instead.
    playerVariable = rec->PlayerVariable != 0u ? static_cast<uint32_t>(rec->PlayerVariable) : NPC_VAR_CURRENT_PLAYER;
    player = nullptr;
    if (zBlackboard* bb = Blackboard()) {
        bb->Read<zPlayer*>(playerVariable, player);
        observer = zDelegateP0<void>::Bind<&zNPCBTFollowPlayerAction::UpdatePlayer>(this);
        bb->RegisterVariableObserver(playerVariable, &observer);
    }
    UpdateDestination();
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&moveToControl);
    actionAnim.Start(GetNPCEntity());
}

void zNPCBTFollowPlayerAction::Unobserve() {
    // The invoker is empty until Begin has bound the observer, so a cleanup without a completed
    // Begin skips the call. Both End and Cleanup come through here.
    if (zBlackboard* bb = Blackboard(); bb && observer.invoker) bb->UnregisterVariableObserver(playerVariable, &observer);
}

void zNPCBTFollowPlayerAction::End() {
    zNPCBTMoveToAction::End();
    Unobserve();
}

void zNPCBTFollowPlayerAction::Cleanup() {
    zNPCBTMoveToAction::Cleanup();
    Unobserve();
}

void zNPCBTFollowPlayerAction::UpdatePlayer() {
    if (const zBlackboard* bb = Blackboard()) bb->Read<zPlayer*>(playerVariable, player);
}

zPlayer* zNPCBTFollowPlayerAction::GetPlayer() const {
    // A player from the variable wins outright, with no test of distance or of who controls it.
    if (player) return player;
    const xVec3 at = NPCPosition();
    zPlayer* best = nullptr;
    float bestDist2 = 0.0f;
    globals.players.ForEach([&](zPlayer* p) {
        if (p->IsAI()) return;
        const xVec3 d = xVec3Difference(zNPCBTPlayerPosition(*p), at);
        // Squared ground distance, height left out: a player at x 3, z 4 scores 25 and beats one
        // at x 6, z 0 with 36, even from far above. With no human player the result is null and
        // the destination stays as it was.
        const float d2 = d.x * d.x + d.z * d.z;
        if (!best || d2 < bestDist2) {
            best = p;
            bestDist2 = d2;
        }
    });
    return best;
}

void zNPCBTFollowPlayerAction::UpdateDestination() {
    if (const zPlayer* p = GetPlayer()) MoveToward(zNPCBTPlayerPosition(*p));
}

zProjectile* zNPCBTFollowProjectileAction::FindProjectile() const {
    int id = 0;
    const zBlackboard* bb = Blackboard();
    if (!bb || !bb->Read(NPC_VAR_CURRENT_PROJECTILE_ID, id)) return nullptr;
    return zProjectileManager::sFindProjectileFromID(static_cast<unsigned int>(id));
}

void zNPCBTFollowProjectileAction::Begin() {
    // Looked up before the base Begin, so a destination chosen during it can already use the
    // projectile.
    projectile = FindProjectile();
    zNPCBTMoveToAction::Begin();
}

eTaskState zNPCBTFollowProjectileAction::Update(float dt) {
    // Projectiles are held by id: one freed since the last frame ends the chase.
    projectile = FindProjectile();
    if (!projectile) return eTaskState_Fail;
    return zNPCBTMoveToAction::Update(dt);
}

void zNPCBTFollowProjectileAction::UpdateDestination() {
    MoveToward(projectile ? *projectile->GetPos() : xVec3{0.0f, 0.0f, 0.0f});
}

void zNPCBTFleeAction::Begin() {
    if (!PrepareMove("FLEE")) return;
    const auto* rec = static_cast<const Zozu::Action_NPC_Flee*>(actionAsset);
    player = nullptr;
    if (const zBlackboard* bb = Blackboard()) {
        // The record's variable is tried first, then the current player variable. If both leave
        // the player null, FleeFrom searches for the closest human when one is needed.
        if (rec->PlayerVariable != 0u) bb->Read<zPlayer*>(rec->PlayerVariable, player);
        if (!player) bb->Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER, player);
    }
    UpdateDestination();
    actionAnim.Start(GetNPCEntity());
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&moveToControl);
}

zPlayer* zNPCBTFleeAction::FleeFrom() {
    if (!player) player = zNPCBTClosestHumanPlayer(*this);
    return player;
}

eTaskState zNPCBTFleeAction::Update(float dt) {
    const auto* rec = static_cast<const Zozu::Action_NPC_Flee*>(actionAsset);
    // A player is required just for the mode that runs from one; a flee point or direction works
    // without any.
    if (rec && !rec->UseFleePoint && !rec->UseFleeDirection && !FleeFrom()) return eTaskState_Fail;
    return zNPCBTMoveToAction::Update(dt);
}

void zNPCBTFleeAction::UpdateDestination() {
    const auto* rec = static_cast<const Zozu::Action_NPC_Flee*>(actionAsset);
    const zBlackboard* bb = Blackboard();
    xVec3 destination{0.0f, 0.0f, 0.0f};
    if (rec->UseFleePoint) {
        if (bb) bb->Read(NPC_VAR_FLEE_POS, destination);
    } else if (rec->UseFleeDirection) {
        xVec3 direction{0.0f, 0.0f, 0.0f};
        // The stored direction sets the distance too: it is not made unit.
        if (bb && bb->Read(NPC_VAR_FLEE_DIR, direction)) destination = xVec3Sum(NPCPosition(), xVec3Scaled(direction, kFleeDistance));
    } else {
        const zPlayer* from = FleeFrom();
        if (!from) return; // nothing to flee from: Update fails the action
        const xVec3 at = NPCPosition();
        xVec3 away = xVec3Difference(at, zNPCBTPlayerPosition(*from));
        const float len2 = away.length2();
        // Scales the offset to length 1, height included: (3, 0, 4) has length 5 and becomes (0.6,
        // 0, 0.8), which puts the flee point at (12, 0, 16) from the NPC. The guard avoids
        // dividing by zero when the two stand at the same spot; the destination is then
        // practically the NPC's own position.
        if (len2 >= 1e-10f) away = xVec3Scaled(away, 1.0f / std::sqrt(len2));
        destination = xVec3Sum(at, xVec3Scaled(away, kFleeDistance));
    }
    MoveToward(destination);
}
