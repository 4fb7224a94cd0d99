/*
 * Runs the spider's leap as a state machine on attackState. Begin aims the jump and registers the
 * collision listener; Update goes from leaping to in air to landed, unless the listener reaches
 * AttachToPlayer in flight and switches to clinging. While clinging, Update keeps the spider on a
 * bone of the player, bites on a timer and counts how long he shakes. The steering controls are
 * members of this action, so LetGo must take the held one back, and with it restore the collision
 * layer and the player's attachedNPC link.
 */
#include "Engine/Game/zNPCSpiderBTJumpAttackAction.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zHitParameters.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCBTJumpAction.h"
#include "Engine/Game/zNPCBTMotionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCGenericPool.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zVYRNHumanPlayer.h"
#include "Engine/Schema/NPCActions.h"
#include "Source/Engine/World/xOGModel.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"

static_assert(zNPCSpiderBTJumpAttackAction::kTypeID == 0xDF11ED35);

namespace {

// The type an object hit by the proxy must have before the listener casts it to zPlayer.
constexpr uint32_t kSpiderPlayerBaseType = 72;
constexpr float kSpiderAnimBlend = 0.2f;
constexpr float kSpiderStopMaxAcc = 30.0f;

// Where the spider rides on each human: a bone and an offset along its right, up and at axes.
constexpr int32_t OSRIC_BONE_FRONT = 50;
constexpr int32_t OSRIC_BONE_BACK = 47;
constexpr int32_t JORY_BONE_FRONT = 14;
constexpr int32_t JORY_BONE_BACK = 59;
constexpr float OSRIC_FRONT_OFF_X = 0.2f, OSRIC_FRONT_OFF_Y = 0.5f, OSRIC_FRONT_OFF_Z = -0.49f;
constexpr float OSRIC_BACK_OFF_X = -0.5f, OSRIC_BACK_OFF_Y = -0.4f, OSRIC_BACK_OFF_Z = -0.26f;
// This pair has no X offset; SpiderAttachPointOf fills in 0.
constexpr float JORY_FRONT_OFF_Y = 0.2f, JORY_FRONT_OFF_Z = -0.13f;
constexpr float JORY_BACK_OFF_Y = 0.1f, JORY_BACK_OFF_Z = -0.23f;

struct SpiderAttachPoint {
    int32_t bone;
    xVec3 offset;
};

// Only the old man and the boy have attach points; the spider does not cling to anyone else.
bool SpiderAttachPointOf(const zPlayer* p, bool back, SpiderAttachPoint& out) {
    // `out` is written only when the result is true.
    if (!p) return false;
    if (p->eName == PLAYER_OSRIC) {
        out = back ? SpiderAttachPoint{OSRIC_BONE_BACK, {OSRIC_BACK_OFF_X, OSRIC_BACK_OFF_Y, OSRIC_BACK_OFF_Z}}
                   : SpiderAttachPoint{OSRIC_BONE_FRONT, {OSRIC_FRONT_OFF_X, OSRIC_FRONT_OFF_Y, OSRIC_FRONT_OFF_Z}};
        return true;
    }
    if (p->eName == PLAYER_JORY) {
        out = back ? SpiderAttachPoint{JORY_BONE_BACK, {0.0f, JORY_BACK_OFF_Y, JORY_BACK_OFF_Z}}
                   : SpiderAttachPoint{JORY_BONE_FRONT, {0.0f, JORY_FRONT_OFF_Y, JORY_FRONT_OFF_Z}};
        return true;
    }
    return false;
}

// The clinging humans are the old man and the boy; any other player is no human to cling to.
zVYRNHumanPlayer* SpiderHumanOf(zPlayer* p) {
    // The downcast rests on this name check alone, so a name added here must belong to a
    // zVYRNHumanPlayer.
    return p && (p->eName == PLAYER_OSRIC || p->eName == PLAYER_JORY) ? static_cast<zVYRNHumanPlayer*>(p) : nullptr;
}

} // namespace

void zSpiderJumpPlayerCollisionListener::characterInteractionCallback(PhysicsKit::PhysicsCharacterProxy*,
                                                                      PhysicsKit::PhysicsCharacterProxy* other, const PhysicsKit::CdPoint&) {
    // The way from the other proxy to its game object is the phantom's user data. The type test
    // has to come before the cast to zPlayer, and a player who is not one of the two humans
    // arrives at AttachToPlayer as null, which it refuses.
    const PhysicsKit::PhysicsPhantom* phantom = other ? other->shapePhantom() : nullptr;
    auto* object = phantom ? reinterpret_cast<xBase*>(phantom->userData()) : nullptr;
    if (!object || !xBaseIsA(object, kSpiderPlayerBaseType) || !owner) return;
    owner->AttachToPlayer(SpiderHumanOf(static_cast<zPlayer*>(object)));
}

zNPCSpiderBTJumpAttackAction::zNPCSpiderBTJumpAttackAction() {
    zNPCBTJumpControlDefaults(jumpControl);
    stopControl.maxAcc = 10.0f;
    // The spider's place comes from the bone while this control is held, so gravity must not pull
    // at it.
    noMoveControl.gravityEnabled = false;
    actionAnim.blendTime = kSpiderAnimBlend;
    actionAnim.enabled = true;
}

void zNPCSpiderBTJumpAttackAction::Setup(const Zozu::ActionBase* record) {
    zNPCBTAction::Setup(record);
    // The callback ignores contacts while owner is null, so this has to be set before Begin
    // registers the listener.
    collisionListener.owner = this;
}

zVYRNHumanPlayer* zNPCSpiderBTJumpAttackAction::Prey() const { return SpiderHumanOf(player); }

void zNPCSpiderBTJumpAttackAction::Play(const char* name) {
    // Every clip of the attack goes through here, so each one starts at time 0 with the same
    // blend.
    zNPCBTSetActionAnim(actionAnim, name, xStrHash(name));
    actionAnim.blendTime = kSpiderAnimBlend;
    actionAnim.animStartTime = 0.0f;
    actionAnim.Start(npcBase ? GetNPCEntity() : nullptr);
}

void zNPCSpiderBTJumpAttackAction::SetLayer(int layer) {
    zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr;
    if (!body) return;
    // The collision layer is kept in the phantom for a character proxy and in the physics object
    // for a fixed body; other collision types are left as they are.
    if (body->collisionType == eNPCEntityCollType_CharacterProxy) body->SetPhantomLayer(layer);
    else if (body->collisionType == eNPCEntityCollType_Fixed) body->physicsObject.SetCollisionFilter(layer);
}

void zNPCSpiderBTJumpAttackAction::DropListener() {
    // Runs on attaching and again from LetGo, so unregistering has to cope with a listener that is
    // no longer there.
    if (zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr) body->UnregisterCollisionListener(&collisionListener);
}

void zNPCSpiderBTJumpAttackAction::Begin() {
    attackState = kLeaping;
    // Cleared first, so a target from an earlier run cannot survive a missing blackboard.
    player = nullptr;
    if (btClient) btClient->blackboard.Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER, player);
    zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr;
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Spider_JumpAttack*>(actionAsset);
    if (!player || !body || !rec) return; // nothing to leap at: Update fails the action
    body->RegisterCollisionListener(&collisionListener);
    Play("JUMP_ATTACK_START");
    jumpControl.apexHeight = rec->Height;
    xVec3 dest = zNPCBTPlayerPosition(player);
    // Aims at the middle of the capsule, not its base: a height of 1.8 raises the goal by 0.9.
    dest.y += 0.5f * static_cast<zCommonPlayer*>(player)->GetCapsuleHeight(); // every game player is a common one
    jumpControl.destination.dest = dest;
    // Points at the control's own copy, so the goal stays where the player was at Begin.
    jumpControl.destination.pDest = &jumpControl.destination.dest;
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&jumpControl);
    // Prepared here for the landing; replaces the 10 set by the constructor.
    stopControl.maxAcc = kSpiderStopMaxAcc;
    stopControl.accLimiter.limitV = {kSpiderStopMaxAcc, kSpiderStopMaxAcc, kSpiderStopMaxAcc};
    stopControl.accLimiter.isSphere = 0;
}

void zNPCSpiderBTJumpAttackAction::AttachToPlayer(zVYRNHumanPlayer* p) {
    // The state test lets only a spider in flight attach, so further contacts after the first do
    // nothing. The attachedNPC test keeps a second NPC off the same player.
    if (!p || p != Prey() || p->attachedNPC || attackState > kInAir || !npcBase) return;
    const zNPCEntity* body = GetNPCEntity();
    if (!body || !body->frame || !p->frame) return;
    const xVec3 to = body->frame->mat.pos, from = zNPCBTPlayerPosition(p);
    const xVec3& facing = p->frame->mat.at;
    // The sign of the flat dot product between the player's facing and the direction to the spider
    // picks the side. Facing (0, 0, 1) with the spider 2 units behind gives -2, the back; a spider
    // exactly beside him gives 0, the front.
    const bool back = facing.x * (to.x - from.x) + facing.z * (to.z - from.z) < 0.0f;
    SpiderAttachPoint point;
    // Tested before anything is changed, so a refusal leaves the leap running.
    if (!SpiderAttachPointOf(p, back, point)) return;
    onBack = back;
    p->attachedNPC = npcBase;
    p->attachOnBack = onBack;
    Play("JUMP_ATTACK_ATTACH");
    damageTimer = 0.0f;
    shakeTimer = 0.0f;
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&noMoveControl);
    DropListener();
    // LetGo restores eNPCLayer, but only if the state is still kClinging.
    SetLayer(eNPCNoPlayerLayer);
    attackState = kClinging;
}

void zNPCSpiderBTJumpAttackAction::UpdateAttachTransform() {
    SpiderAttachPoint point;
    if (!SpiderAttachPointOf(player, onBack, point) || !player->ogModel) return;
    xMat4x3 m;
    xModelGetBoneMatNoScale(&m, player->ogModel, point.bone);
    const xVec3& o = point.offset;
    // Carries the offset from bone axes into the world. An offset of (0, 0.2, -0.13) on an
    // unrotated bone moves the spider up by 0.2 and back by 0.13 along z. The matrix keeps the
    // bone's rotation, so the spider turns with it.
    m.pos.x += o.x * m.right.x + o.y * m.up.x + o.z * m.at.x;
    m.pos.y += o.x * m.right.y + o.y * m.up.y + o.z * m.at.y;
    m.pos.z += o.x * m.right.z + o.y * m.up.z + o.z * m.at.z;
    zNPCGenericPool_PlaceNPC(GetNPCEntity(), m);
}

eTaskState zNPCSpiderBTJumpAttackAction::Update(float dt) {
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Spider_JumpAttack*>(actionAsset);
    zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr;
    if (!player || !body || !rec) return eTaskState_Fail;
    // Runs before the switch, so a control set further down first steers in the next update.
    if (zNPCSteering* steering = GetNPCSteering()) steering->ApplySteering(dt);
    switch (attackState) {
    case kLeaping:
        if (actionAnim.IsAnimationStopped(body)) {
            Play("JUMP_ATTACK_AIR");
            attackState = kInAir;
        }
        return eTaskState_Running;
    case kInAir:
        // Floor contact counts only from this state on, so the ground the spider is leaving cannot
        // end the leap during the start clip.
        if (body->floorCollision) {
            Play("JUMP_END");
            if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&stopControl);
            attackState = kLanded;
        }
        return eTaskState_Running;
    case kLanded:
        return actionAnim.IsAnimationStopped(body) ? eTaskState_Complete : eTaskState_Running;
    case kClinging: {
        zVYRNHumanPlayer* prey = Prey();
        if (!prey) return eTaskState_Fail;
        zPlayerActionManager& actions = prey->actionManager;
        // Tested before the placement, so a player who has left his clinging action no longer
        // drags the spider along.
        if (actions.GetCurrentActionID() != kPlayerSpiderActionID) return eTaskState_Complete;
        UpdateAttachTransform();
        const zPlayerAction* current = actions.GetAction(actions.GetCurrentActionID());
        const xEnt* shaker = current && current->player ? current->player : prey;
        const bool shaking = shaker->ogModel && shaker->ogModel->Anim && (xEntGetAnimFlags(shaker) & kShakingAnimFlag) != 0;
        damageTimer += dt;
        if (damageTimer >= rec->DamageInterval) {
            if (!shaking) {
                zCombatDamageInfo bite;
                bite.flags = kBiteDamageFlags;
                bite.from = npcBase;
                bite.damage = rec->Damage;
                bite.source = eHitSourceENEMY_LIGHT;
                bite.target = zHT_GENERAL;
                prey->Damage(bite);
            }
            // Reset whether or not the bite landed, so shaking cancels a bite and does not merely
            // delay it. With an interval of 1 second, shaking at second 1 puts the next chance at
            // second 2.
            damageTimer = 0.0f;
            if (prey->IsDead()) return eTaskState_Complete;
        }
        // One update without shaking reloads the full length, so only unbroken shaking throws the
        // spider off. With a ShakeLength of 1.5, shaking for 1.4 seconds and then pausing starts
        // again from 1.5.
        if (shaking) shakeTimer -= dt;
        else shakeTimer = rec->ShakeLength;
        return shakeTimer <= 0.0f ? eTaskState_Fail : eTaskState_Running;
    }
    default:
        return eTaskState_Running;
    }
}

// Must match the SetControl calls in Begin, Update and AttachToPlayer: RemoveControl ignores a
// control that is not current, so a wrong answer would leave steering holding a pointer into this
// action.
zNPCSteeringControl* zNPCSpiderBTJumpAttackAction::HeldControl() {
    if (attackState == kLanded) return &stopControl;
    if (attackState == kClinging) return &noMoveControl;
    return &jumpControl;
}

// Relies on attackState still naming the phase being left, so it has to run before the state
// changes.
void zNPCSpiderBTJumpAttackAction::LetGo() {
    if (zNPCSteering* steering = npcBase ? GetNPCSteering() : nullptr) steering->RemoveControl(HeldControl());
    if (attackState == kClinging) SetLayer(eNPCLayer);
    DropListener();
    // Cleared only while it names this NPC, so another NPC's hold on the player is kept.
    if (zVYRNHumanPlayer* prey = Prey(); prey && prey->attachedNPC == npcBase) prey->attachedNPC = nullptr;
}

void zNPCSpiderBTJumpAttackAction::End() {
    LetGo();
    zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr;
    if (player && body && body->frame && player->frame) {
        // Keeps the spider's position but takes the player's rotation, which removes any tilt left
        // by the bone.
        xMat4x3 m = player->frame->mat;
        m.pos = body->frame->mat.pos;
        zNPCGenericPool_PlaceNPC(body, m);
    }
    if (player) zEntEvent(npcBase, 0, player, kEventCombatEnemyExit, nullptr, FE_NO);
    // Set last; from here AttachToPlayer refuses contacts and Cleanup does not let go a second
    // time.
    attackState = kEnded;
}

void zNPCSpiderBTJumpAttackAction::Cleanup() {
    // Dropped while clinging without its End: the controls live in this action, which goes now.
    if (attackState == kClinging) LetGo();
    else DropListener();
    if (player) zEntEvent(npcBase, 0, player, kEventCombatEnemyExit, nullptr, FE_NO);
}
