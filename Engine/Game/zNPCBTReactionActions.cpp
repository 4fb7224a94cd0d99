/*
 * Holds an NPC still while a named animation plays, then ends the action; the subclasses differ in
 * the name and in their side effects. `StartReaction` starts the state and sets the stop control,
 * `StepReaction` steers and reports the end, and the shared `End` removes the control. The defeat
 * also kills the NPC, the stun sends an event and zeroes its velocity, and the hit counts itself
 * when it ends.
 */
#include "Engine/Game/zNPCBTReactionActions.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zNPCBTMotionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Schema/NPCCombatRecords.h"

// The ids are hashed from the action names; a changed name or hash stops the build here.
static_assert(zNPCBTDefeatedAction::kTypeID == 0xDF79BEFD && zNPCBTStunAction::kTypeID == 0x96D1A1FD &&
              zNPCBTHitAction::kTypeID == 0x14AE9360 && zNPCBTStrikeAction::kTypeID == 0x2A5BD78D);

namespace {

constexpr unsigned int kReactionEventKilled = 0xBB6E2C0D;
constexpr unsigned int kReactionEventStunned = 0xFBE70787;

} // namespace

void zNPCBTKillNPC(zNPCBase& npc) {
    if (!npc.alive) return;
    // Cleared before the event, so a handler that calls back in here returns at once and the event
    // is not sent twice.
    npc.alive = false;
    if (!npc.updating && !npc.quietKill && npc.npcEntity) zEntEvent(nullptr, 0, npc.npcEntity, kReactionEventKilled, nullptr, FE_NO);
}

zNPCBTReactionAction::zNPCBTReactionAction() {
    stopControl.maxAcc = 10.0f;
    actionAnim.blendTime = 0.2f;
    actionAnim.animStartTime = 0.0f;
    actionAnim.enabled = true;
}

void zNPCBTReactionAction::HoldStill() {
    if (zNPCSteering* steering = npcBase ? GetNPCSteering() : nullptr) steering->SetControl(&stopControl);
}

void zNPCBTReactionAction::StartReaction(const char* name) {
    zNPCBTSetActionAnim(actionAnim, name, xStrHash(name));
    if (npcBase) actionAnim.Start(GetNPCEntity());
    HoldStill();
}

bool zNPCBTReactionAction::StepReaction(float dt) {
    // Without an NPC there is nothing to wait for, so the reaction counts as played out.
    if (!npcBase) return true;
    if (zNPCSteering* steering = GetNPCSteering()) steering->ApplySteering(dt);
    return actionAnim.IsAnimationStopped(GetNPCEntity());
}

void zNPCBTReactionAction::End() {
    if (zNPCSteering* steering = npcBase ? GetNPCSteering() : nullptr) steering->RemoveControl(&stopControl);
}

bool zNPCBTDefeatedAction::NoAnimation() const {
    const auto* rec = static_cast<const Zozu::Action_NPC_Defeated*>(actionAsset);
    return rec && rec->NoAnimation != 0;
}

void zNPCBTDefeatedAction::Begin() {
    if (NoAnimation()) HoldStill();
    else StartReaction("DEFEATED");
}

eTaskState zNPCBTDefeatedAction::Update(float dt) {
    // Runs even without an animation, so steering is applied once before completion.
    const bool played = StepReaction(dt);
    if (!NoAnimation() && !played) return eTaskState_Running;
    if (npcBase) {
        zNPCBTKillNPC(*npcBase);
        npcBase->present = false;
        npcBase->alive = false;
    }
    return eTaskState_Complete;
}

void zNPCBTStunAction::Begin() {
    if (zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr) {
        zEntEvent(nullptr, 0, body, kReactionEventStunned, nullptr, FE_NO);
        // Zeroed after the event, which also discards velocity its handlers may have set; the stop
        // control alone would brake under its acceleration limit of 10.
        if (body->frame) body->frame->oldvel = body->frame->dvel = body->frame->vel = {0.0f, 0.0f, 0.0f};
    }
    StartReaction("STUN");
}

eTaskState zNPCBTStunAction::Update(float dt) { return StepReaction(dt) ? eTaskState_Complete : eTaskState_Running; }

void zNPCBTHitAction::Begin() { StartReaction("HIT"); }

eTaskState zNPCBTHitAction::Update(float dt) { return StepReaction(dt) ? eTaskState_Complete : eTaskState_Running; }

void zNPCBTHitAction::End() {
    zNPCBTReactionAction::End();
    if (!btClient) return;
    int hits = 0;
    // Adds one only where the counter can be read, 2 becoming 3; otherwise nothing is written.
    if (btClient->blackboard.Read(NPC_VAR_HIT_COUNT, hits)) btClient->blackboard.Write(NPC_VAR_HIT_COUNT, hits + 1);
}

void zNPCBTStrikeAction::Begin() { StartReaction("STRIKE"); }

eTaskState zNPCBTStrikeAction::Update(float dt) { return StepReaction(dt) ? eTaskState_Complete : eTaskState_Running; }
