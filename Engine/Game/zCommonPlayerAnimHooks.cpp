// What a character changes on its pose after the animation has built the bone matrices: the head
// turned toward what it looks at, the jaw while it talks, and the ragdoll's bodies while they take part.
#include "Engine/Game/zCommonPlayer.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"

void zCommonPlayer::AfterAnimMatricesCB(xAnimPlay* play, Math::Matrix43* joints, xQuat* quats, xVec3* scales, xVec3* translations, int count) {
    auto* self = static_cast<zCommonPlayer*>(static_cast<xEffectAttachIntf*>(play->Object));
    if (self) self->AfterAnimMatrices(play, joints, quats, scales, translations, count);
}

void zCommonPlayer::AfterAnimMatrices(xAnimPlay* play, Math::Matrix43* joints, xQuat* quats, xVec3* scales, xVec3* translations, int count) {
    if ((zPlayerFlags & kPlayerFlagContextState) || cheatMode) return;
    if (xEntGetAnimFlags(this) & kAnimUserHeadTrack) headTracker.ApplyBoneModificationAfterAnimatrices(play, joints, quats, scales, translations, count);
    else headTracker.lookAtSet = false;
    jawFlapper.ApplyBoneModificationAfterAnimatrices(joints);
    // The matrices are still in model space here; the inverse bind follows this hook.
    if (ragdollState != RAGDOLL_OFF) UpdateRagdoll(update_dt, JointTransformSpace::MODEL_SPACE, false);
}
