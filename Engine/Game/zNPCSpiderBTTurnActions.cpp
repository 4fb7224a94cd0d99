/*
 * Two short spider moves relative to the current player. The knockback puts its own stop control
 * in charge, adds a single push to the steering's external velocity and takes the control back in
 * End. Facing the target bypasses the control: it rotates the frame matrix directly and then snaps
 * the turn spring to it, since a spring still at the old heading could turn the body back.
 */
#include "Engine/Game/zNPCSpiderBTTurnActions.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCDogBTSupport.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Schema/NPCActions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

static_assert(zNPCSpiderBTKnockbackAction::kTypeID == 0x70133124 && zNPCSpiderBTFaceTargetAction::kTypeID == 0x89C1CDE9);

namespace {

constexpr float kSpiderTwoPi = 2.0f * std::numbers::pi_v<float>;

// An angle brought into [0, 2π) by one wrap step.
float SpiderAngle0To2Pi(float a) {
    // A clamped angle of -1.57 becomes 4.71.
    a = xAngleClampFast(a);
    if (a < 0.0f) a += kSpiderTwoPi;
    else if (a >= kSpiderTwoPi) a -= kSpiderTwoPi;
    return a;
}

} // namespace

void zNPCSpiderBTKnockbackAction::Begin() {
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Spider_Knockback*>(actionAsset);
    timer = rec ? static_cast<float>(rec->PushTime) : 0.0f;
    stopControl.maxAcc = kBrakeMaxAcc;
    stopControl.accLimiter.limitV = {kBrakeMaxAcc, kBrakeMaxAcc, kBrakeMaxAcc};
    stopControl.accLimiter.isSphere = 0;
    if (zNPCSteering* steering = npcBase ? GetNPCSteering() : nullptr) steering->SetControl(&stopControl);
    // Set after SetControl, so it stands whatever the control's Enter wrote.
    stopControl.headingCalcType = eHeadingCalcType_UsePreviousFrameHeading;
    applied = false;
}

eTaskState zNPCSpiderBTKnockbackAction::Update(float dt) {
    const zPlayer* player = zNPCDogCurrentPlayer(*this);
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Spider_Knockback*>(actionAsset);
    if (!player || !npcBase || !rec) return eTaskState_Fail;
    timer -= dt;
    // Tested before the push, so a PushTime no longer than the first dt completes without one.
    if (timer <= 0.0f) return eTaskState_Complete;
    zNPCSteering* steering = GetNPCSteering();
    if (!applied) {
        const xVec3 away = zNPCDogFlatDirection(zNPCBTPlayerPosition(player), zNPCDogPosition(npcBase), {1.0f, 0.0f, 0.0f});
        // Old motion is wiped first, so the push does not add to the speed the spider arrived
        // with.
        if (zNPCEntity* body = GetNPCEntity(); body && body->frame) body->frame->oldvel = body->frame->dvel = body->frame->vel = {0.0f, 0.0f, 0.0f};
        const float push = rec->PushSpeed;
        if (steering) {
            xVec3& accum = steering->externalVelocityAccum;
            accum = {accum.x + away.x * push, accum.y + away.y * push, accum.z + away.z * push};
        }
        applied = true;
    }
    // Follows the push, so the first steering step already has it in the accumulator.
    if (steering) steering->ApplySteering(dt);
    return eTaskState_Running;
}

void zNPCSpiderBTKnockbackAction::End() {
    if (zNPCSteering* steering = npcBase ? GetNPCSteering() : nullptr) steering->RemoveControl(&stopControl);
}

zNPCSpiderBTFaceTargetAction::zNPCSpiderBTFaceTargetAction() {
    actionAnim.blendTime = 0.2f;
    actionAnim.enabled = true;
}

void zNPCSpiderBTFaceTargetAction::Begin() { zNPCDogPlayAnim(actionAnim, npcBase ? GetNPCEntity() : nullptr, "WALK"); }

eTaskState zNPCSpiderBTFaceTargetAction::Update(float dt) {
    const zPlayer* player = zNPCDogCurrentPlayer(*this);
    zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr;
    if (!player || !body || !body->frame) return eTaskState_Fail;
    xMat4x3& mat = body->frame->mat;
    const xVec3 to = zNPCBTPlayerPosition(player);
    // Both angles are measured from +x towards +z, which makes their difference a turn.
    const float want = SpiderAngle0To2Pi(std::atan2(to.z - mat.pos.z, to.x - mat.pos.x));
    const float have = SpiderAngle0To2Pi(std::atan2(mat.at.z, mat.at.x));
    float diff = want - have;
    // Takes the short way round: want 0.1 and have 6.2 give -6.1, which becomes about 0.18.
    if (diff < -std::numbers::pi_v<float>) diff += kSpiderTwoPi;
    else if (diff >= std::numbers::pi_v<float>) diff -= kSpiderTwoPi;
    if (std::fabs(diff) <= kFacedAngle) return eTaskState_Complete;
    // At a dt of 1/30 the step is at most about 0.21 radians, or 12 degrees.
    const float step = std::clamp(diff, -kSpiderTwoPi * dt, kSpiderTwoPi * dt);
    // Negated because these angles grow from x towards z, against a positive turn about Y.
    xMat3x3LMulRotY(&mat, &mat, -step);
    if (zNPCSteering* steering = GetNPCSteering()) steering->SnapTurnSpring();
    return eTaskState_Running;
}
