/*
 * Plays the attack's standing steps on top of the shared stand-still base. Each Begin starts an
 * animation and the stop control through BeginStanding, and each Update steers; all but the idle
 * step then end when the animation stops. The opening and idle steps look the player up once, in
 * Begin, and write a custom heading into the stop control before steering, so the turn takes
 * effect in the same update.
 */
#include "Engine/Game/zNPCDogBTAttackStandActions.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/NPCActions.h"

static_assert(zNPCDogBTAttackBeginAction::kTypeID == 0xA5377A27 && zNPCDogBTAttackIdleAction::kTypeID == 0x4E697432 &&
              zNPCDogBTAttackAction::kTypeID == 0x867C1FD2 && zNPCDogBTAttackEndAction::kTypeID == 0xFCAFA7C1);

namespace {

const char* DogIdleName(const char* custom, const char* standard) { return custom && custom[0] ? custom : standard; }

} // namespace

void zNPCDogBTAttackBeginAction::Begin() {
    player = zNPCDogCurrentPlayer(*this);
    BeginStanding("ATTACK_BEGIN");
}

eTaskState zNPCDogBTAttackBeginAction::Update(float dt) {
    if (player && npcBase) {
        const xVec3 from = zNPCDogPosition(npcBase), to = zNPCBTPlayerPosition(player);
        stopControl.headingCalcType = eHeadingCalcType_UseCustomDir;
        // The height difference stays in this direction, unlike the flat one in NeedsTurn. A dog
        // exactly on the player's position faces +Z.
        stopControl.customHeading.dest = zNPCDogNormalized({to.x - from.x, to.y - from.y, to.z - from.z}, {0.0f, 0.0f, 1.0f});
        stopControl.customHeading.pDest = &stopControl.customHeading.dest;
    }
    Steer(dt);
    return CompleteWhenStopped();
}

bool zNPCDogBTAttackIdleAction::NeedsTurn() {
    const zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr;
    if (!player || !body || !body->frame) return false;
    const xVec3 d = zNPCDogFlatDirection(body->frame->mat.pos, zNPCBTPlayerPosition(player), {0.0f, 0.0f, 1.0f});
    const float c = xVec3Dot(d, body->frame->mat.at);
    // The cosines are about 2.6 and 0.8 degrees off the player. At 0.9995 a dog standing still
    // stays as it is, while one already rotating goes on turning, so the animations do not flicker
    // around a single limit.
    const bool turn = c < kStartTurnCos || (rotating && c < kEndTurnCos);
    if (turn) {
        stopControl.headingCalcType = eHeadingCalcType_UseCustomDir;
        stopControl.customHeading.dest = d;
        stopControl.customHeading.pDest = &stopControl.customHeading.dest;
    }
    return turn;
}

void zNPCDogBTAttackIdleAction::Begin() {
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Dog_AttackIdle*>(actionAsset);
    idleAnimName = DogIdleName(rec ? rec->CustomAnimationName.Get() : nullptr, "ATTACK_IDLE");
    rotateAnimName = DogIdleName(rec ? rec->CustomRotateAnimationName.Get() : nullptr, "ATTACK_IDLE_ROTATE");
    player = zNPCDogCurrentPlayer(*this);
    rotating = NeedsTurn();
    BeginStanding(rotating ? rotateAnimName : idleAnimName);
    if (zNPCSteering* steering = npcBase ? GetNPCSteering() : nullptr) steering->turnSpringK = kTurnSpringK;
}

eTaskState zNPCDogBTAttackIdleAction::Update(float dt) {
    const bool turn = NeedsTurn();
    // The animation is started only when the state flips; starting it on each update would hold it
    // at its beginning.
    if (turn != rotating) {
        rotating = turn;
        zNPCDogPlayAnim(actionAnim, npcBase ? GetNPCEntity() : nullptr, turn ? rotateAnimName : idleAnimName);
    }
    Steer(dt);
    return eTaskState_Running;
}

void zNPCDogBTAttackAction::Begin() { BeginStanding("ATTACK"); }

eTaskState zNPCDogBTAttackAction::Update(float dt) {
    Steer(dt);
    return CompleteWhenStopped();
}

void zNPCDogBTAttackEndAction::Begin() {
    attackEndState = 0;
    BeginStanding("ATTACK_END1");
}

eTaskState zNPCDogBTAttackEndAction::Update(float dt) {
    Steer(dt);
    if (CompleteWhenStopped() != eTaskState_Complete) return eTaskState_Running;
    zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr;
    // attackEndState lets the second animation start once. When that one stops, or when the first
    // stops and there is no usable second, control falls through to Complete.
    if (attackEndState == 0 && zNPCDogHasUsableAnim(body, "ATTACK_END2")) {
        zNPCDogPlayAnim(actionAnim, body, "ATTACK_END2");
        attackEndState = 1;
        return eTaskState_Running;
    }
    return eTaskState_Complete;
}
