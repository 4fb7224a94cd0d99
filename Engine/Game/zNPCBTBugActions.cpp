/*
 * Two behaviour-tree actions for a bug NPC. The first stays running and, on each update, measures
 * the players' distances to the bug and places offers in their context managers, with the bug's
 * NPC as user data. The second ends the bug in a single update: the optional splat comes first
 * because it reads the body's matrix, then the kill, then the clearing of the NPC's flags.
 */
#include "Engine/Game/zNPCBTBugActions.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zDecal.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBTReactionActions.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundFX.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Schema/NPCSwarmActionRecords.h"

#include <cmath>

static_assert(zNPCBTSquishAction::kTypeID == 0xF619A186);

namespace {

constexpr float kBugNoDirection = 0.00001f;
constexpr float kBugHalfPi = 1.57079632679f;

} // namespace

eTaskState zNPCBTUpdateVYRNBugCatchingContextActionAction::Update(float) {
    zNPCEntity* body = GetNPCEntity();
    // A bug without a placed body makes no offers for now, but the action stays running so that it
    // can resume.
    if (!body || !body->frame) return eTaskState_Running;
    const xVec3 bug = body->frame->mat.pos;
    globals.players.ForEach([&](zPlayer* player) { OfferTo(player, bug); });
    return eTaskState_Running;
}

void zNPCBTUpdateVYRNBugCatchingContextActionAction::OfferTo(zPlayer* player, const xVec3& bug) const {
    if (player->eName == PLAYER_BOSK || player->eName == PLAYER_QUIB) return;
    // A player already busy with an interaction gets no offer.
    if (player->interactionManager.GetCurrentInteractionType() != 0) return;
    if (!player->frame) return; // not in the world
    const xVec3 p = player->frame->mat.pos;
    const xVec3 d = xVec3Difference(bug, p);
    const float distance = d.length();
    zVyrnContextActionManager& contexts = player->actionManager.contextManager;
    if (player->IsAI()) {
        if (player->eName != PLAYER_OSRIC || distance >= kAIReach) return;
        // Almost on top of the bug the division would blow up, so a fixed unit direction along z
        // stands in.
        const xVec3 toBug = distance < kBugNoDirection ? xVec3{0.0f, 0.0f, 1.0f} : xVec3Scaled(d, 1.0f / distance);
        const xVec3& facing = player->frame->mat.at;
        // With a unit facing the dot product is the cosine of the angle to the bug, and 0.35 is
        // about 70 degrees. A bug straight ahead gives 1 and no offer; one directly to the side
        // gives 0 and is offered.
        if (toBug.x * facing.x + toBug.y * facing.y + toBug.z * facing.z >= kAIFacingDot) return;
        // With no free slot the offer is dropped for this update, and the next one tries again.
        if (zVyrnContextAction* offer = contexts.GetFreePresence(player)) {
            offer->uniqueActionId = Zozu::eContextActionID_BugSquish;
            offer->userData = npcBase;
        }
        return;
    }
    // Squared lengths are compared: at 2.9 the value is 8.41 and the offer is made, at exactly 3
    // it is 9 and is not.
    if (xVec3Dot(d, d) >= kHumanReach2) return;
    if (player->eName == PLAYER_OSRIC) {
        if (zVyrnContextAction* offer = contexts.GetFreeActivity(player, Zozu::eContextActionID_BugSquish)) {
            offer->uniqueActionId = Zozu::eContextActionID_BugSquish;
            offer->userData = npcBase;
        }
    } else if (player->eName == PLAYER_JORY) {
        if (zVyrnContextAction* offer = contexts.GetFreeActivity(player, Zozu::eContextActionID_BugCatch)) offer->userData = npcBase;
    }
}

xMat4x3 zNPCBTBugSplatMatrix(const xMat4x3& bug, float lift) {
    xMat4x3 decal = bug;
    xVec3RotateOnAxis(&decal.up, &bug.up, &bug.right, kBugHalfPi);
    xVec3RotateOnAxis(&decal.at, &bug.at, &bug.right, kBugHalfPi);
    // The lift goes along the world's y and not the bug's own up, so a bug on a slope still has
    // its decal raised straight up; a height of 2.0 with a lift of 0.5 gives 2.5.
    decal.pos.y += lift;
    return decal;
}

void zNPCBTSquishAction::Splat() const {
    zNPCEntity* body = GetNPCEntity();
    if (!body) return;
    // A missing decal emitter skips only the decal; the sound is still tried.
    if (zDecal* emitter = zDecal::Find(xUIDMgrFindUID(xStrHash("VyrnBugSplatDecalRef")))) {
        emitter->setowner(this);
        if (const xMat4x3* m = body->GetMat()) emitter->emit(zNPCBTBugSplatMatrix(*m, kDecalLift));
    }
    xBase* sound = zSceneFindObject(xUIDMgrFindUID(xStrHash("VyrnBugSplatSoundRef")));
    // The scene lookup gives a plain xBase, so its type has to be confirmed before the downcast.
    if (xBaseIsA(sound, zSoundFX::kTypeIndex)) static_cast<zSoundFX*>(sound)->zsa.Play(0, -1, nullptr);
}

eTaskState zNPCBTSquishAction::Update(float) {
    if (!npcBase) return eTaskState_Fail;
    const auto* record = reinterpret_cast<const Zozu::Action_NPC_Squish*>(actionAsset);
    // Without a record only the splat is left out; the bug is killed all the same.
    if (record && record->Splat) Splat();
    zNPCBTKillNPC(*npcBase);
    npcBase->present = npcBase->alive = false;
    return eTaskState_Complete;
}
