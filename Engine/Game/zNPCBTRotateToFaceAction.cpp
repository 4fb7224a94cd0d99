/*
 * Each update looks the target point up afresh, measures the yaw between the NPC's forward axis
 * and that point in the xz plane, and turns the entity's matrix in place by one limited step.
 * Because nothing is kept between updates, a moving player is followed, and a target that can no
 * longer be found fails the action. Within the accuracy the action either completes or, if the
 * record says so, keeps running and holds the facing.
 */
#include "Engine/Game/zNPCBTRotateToFaceAction.h"

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/NPCCommonLeafRecords.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFacePi = 3.14159265358979f;

/// Into [0, 2pi): the fast clamp and one more correction.
float WrapPositive(float a) {
    a = xAngleClampFast(a);
    if (a < 0.0f) a += 2.0f * kFacePi;
    else if (a >= 2.0f * kFacePi) a -= 2.0f * kFacePi;
    return a;
}

// A stored zero vector counts as unset, just like a failed read, and `out` is left alone in both
// cases.
bool NonZeroVec3(const zBTClient* client, uint32_t id, xVec3& out) {
    xVec3 value{};
    if (!client->blackboard.Read(id, value) || (value.x == 0.0f && value.y == 0.0f && value.z == 0.0f)) return false;
    out = value;
    return true;
}

} // namespace

bool zNPCBTRotateToFaceAction::FindTarget(uint32_t faceWhat, xVec3& out) const {
    const zPlayer* player = nullptr;
    switch (faceWhat) {
    case Zozu::eNPCRotateToFace_Player: player = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr; break;
    case Zozu::eNPCRotateToFace_ClosestPlayerOnWallNet: player = npcBase->GetClosestPlayerOnWallnet(true); break;
    case Zozu::eNPCRotateToFace_PlayerWeAreAttacking: player = zNPCBTPlayerVar(btClient, xStrHash("NPC_BT_VAR_TARGET_PLAYER")); break;
    case Zozu::eNPCRotateToFace_RotateToFaceVar: return NonZeroVec3(btClient, NPC_VAR_ROTATE_TO_FACE_POS, out);
    case Zozu::eNPCRotateToFace_CurrentDestinationVar: return NonZeroVec3(btClient, NPC_VAR_CURRENT_DESTINATION, out);
    default: return false;
    }
    if (!player) return false;
    out = zNPCBTPlayerPosition(player);
    return true;
}

eTaskState zNPCBTRotateToFaceAction::Update(float dt) {
    const auto* record = static_cast<const Zozu::Action_NPC_Rotate_To_Face*>(actionAsset);
    zNPCEntity* entity = GetNPCEntity();
    xVec3 target{};
    if (!entity || !entity->frame || !FindTarget(record->faceWhat, target)) return eTaskState_Fail;
    xMat4x3& mat = entity->frame->mat;
    const float targetAngle = WrapPositive(std::atan2(target.z - mat.pos.z, target.x - mat.pos.x));
    const float facingAngle = WrapPositive(std::atan2(mat.at.z, mat.at.x));
    float difference = targetAngle - facingAngle;
    // Takes the shorter way round. A target at 350 degrees and a facing of 10 give 340, which
    // becomes -20.
    if (difference >= kFacePi) difference -= 2.0f * kFacePi;
    else if (difference < -kFacePi) difference += 2.0f * kFacePi;
    const float accuracy = record->accuracyAngleDegrees * kFacePi / 180.0f;
    // The turn speed is in radians per second, unlike the accuracy, which the record gives in
    // degrees.
    const float step = record->turnSpeed * dt;
    float turn = 0.0f;
    // The signs are opposite because a positive turn about y lowers the atan2(z, x) angle. Taking
    // the smaller of gap and step keeps the last turn from overshooting: a difference of -0.3 with
    // a step of 0.1 turns by 0.1.
    if (difference < -accuracy) turn = std::min(std::fabs(difference), step);
    else if (difference > accuracy) turn = -std::min(difference, step);
    else if (record->completeWhenFacing) return eTaskState_Complete;
    xMat3x3LMulRotY(&mat, &mat, turn);
    if (zNPCSteering* steering = GetNPCSteering()) steering->SnapTurnSpring();
    return eTaskState_Running;
}
