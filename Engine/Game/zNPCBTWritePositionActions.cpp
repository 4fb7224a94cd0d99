/*
 * Works out a position and writes it as the NPC's current destination, for movement to use later.
 * Wandering draws a random point, on the wall net if the steering has one with triangles and
 * otherwise by angle and distance. The player and own-position actions start from a body's
 * position and add an offset turned by a frame's rotation through the shared helpers, while the
 * trap action copies a stored position. A failure found before the write leaves the earlier
 * destination in place.
 */
#include "Engine/Game/zNPCBTWritePositionActions.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zIWallNet.h"
#include "Engine/Game/zNPCBTChooseSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zWallNet.h"
#include "Engine/Game/zWallNetPositionXZ.h"
#include "Engine/Schema/NPCChooseRecords.h"

#include <cmath>

static_assert(zNPCBTWriteWanderPositionAction::kTypeID == 0x1B9BE8AD && zNPCBTWritePlayerPositionAction::kTypeID == 0xB4B6E161 &&
              zNPCBTWriteTrapPositionAction::kTypeID == 0x457818A1 && zNPCBTWriteCurrentPosition::kTypeID == 0xBBFADCF3);

namespace {

constexpr float kWanderHalfPi = 1.57079632679f;

/// The rotation of a body without a frame.
constexpr xMat3x3 kPositionNoRotation{{1, 0, 0}, 0, {0, 1, 0}, 0, {0, 0, 1}, 0};

// Without a frame the identity rotation is used, so an offset is then taken along the world axes.
const xMat3x3& FrameRotation(const xEntFrame* frame) { return frame ? static_cast<const xMat3x3&>(frame->mat) : kPositionNoRotation; }

const xMat3x3& FrameRotation(const zNPCBTAction& action) {
    const zNPCEntity* entity = action.npcBase->npcEntity;
    return FrameRotation(entity ? entity->frame : nullptr);
}

/// x, y and z along the right, up and forward axes of `rot`.
xVec3 InFrame(const xMat3x3& rot, const Zozu::NPCRecordVec3& offset) {
    // For a body whose forward axis is (1, 0, 0), an offset of (0, 0, 2) gives (2, 0, 0).
    return xVec3Sum(xVec3Sum(xVec3Scaled(rot.right, offset.x), xVec3Scaled(rot.up, offset.y)), xVec3Scaled(rot.at, offset.z));
}

const zWallNet* SteeringWallNet(const zNPCBTAction& action) {
    return action.npcBase->npcSteering ? action.npcBase->npcSteering->wallNet : nullptr;
}

float UniformIn(float lo, float hi) { return lo + (hi - lo) * xrand_GenRandFloat(); }

/// Somewhere ahead of the NPC within a half turn, drawn as the radius allows.
xVec3 WanderWithoutWallNet(const zNPCBTAction& action, float radius) {
    // A quarter turn to either side of the facing keeps the drawn direction from pointing
    // backwards.
    const float angle = UniformIn(-kWanderHalfPi, kWanderHalfPi);
    // A radius of 4 draws from 1 to 4. A radius of 0.5 draws from 0 to 0.5, since a lower end of 1
    // would lie beyond it. Without a radius the range is 1 to 5.
    const float distance = radius > 1.0f ? UniformIn(1.0f, radius) : radius > 0.0f ? UniformIn(0.0f, radius) : UniformIn(1.0f, 5.0f);
    xMat3x3 turned{};
    xMat3x3RMulRotY(&turned, &FrameRotation(action), angle);
    // With a move point and a radius the NPC wanders about its point, as with a wall net.
    const xMovePoint* own = action.npcBase->npcMovePoint;
    const xVec3 centre = own && radius > 0.0f ? own->pos : zNPCBTNPCPosition(action);
    return xVec3Sum(centre, xVec3Scaled(turned.at, distance));
}

} // namespace

eTaskState zNPCBTWriteWanderPositionAction::Update(float) {
    zBlackboard* bb = zNPCBTBlackboard(*this);
    if (!bb || !actionAsset) return eTaskState_Fail;
    const float radius = static_cast<const Zozu::Action_NPC_Write_WanderPosition*>(actionAsset)->WanderRadius;
    const zWallNet* net = SteeringWallNet(*this);
    // A net without triangles has no place to draw from and is treated like no net.
    if (net && net->NumTriangles() > 0) {
        xVec3 found{};
        bool placed = false;
        if (radius > 0.0f) {
            const xMovePoint* own = npcBase->npcMovePoint;
            zWallNetPositionXZ centre;
            // The search is centred on the NPC's move point if it has one. If the centre can't be
            // set up on the net, nothing is drawn.
            if (centre.SetupPosition(own ? own->pos : zNPCBTNPCPosition(*this), net))
                placed = zIWallNet::FindRandomPositionOnWallNetXZ(&centre, radius, found);
        } else {
            // Without a radius the draw covers the whole net.
            placed = zIWallNet::FindRandomPositionOnWallNetXZ(net, found);
        }
        // Off the net there is nowhere to wander to: the previous destination stands.
        if (placed) bb->Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, found);
        return eTaskState_Complete;
    }
    bb->Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, WanderWithoutWallNet(*this, radius));
    return eTaskState_Complete;
}

eTaskState zNPCBTWritePlayerPositionAction::Update(float) {
    zBlackboard* bb = zNPCBTBlackboard(*this);
    if (!bb || !actionAsset) return eTaskState_Fail;
    const auto* rec = static_cast<const Zozu::Action_NPC_Write_PlayerPosition*>(actionAsset);
    zPlayer* player = nullptr;
    // A variable of 0 means that none is set, and the closest player is looked up instead.
    if (rec->PlayerVariable != 0u) bb->Read<zPlayer*>(rec->PlayerVariable, player);
    else player = npcBase->GetClosestPlayerOnWallnet(rec->IgnoreHeight != 0);
    if (!player) return eTaskState_Fail;
    xVec3 at = zNPCBTPlayerPosition(*player);
    // The height is replaced before the offset is added, so the offset's y still counts: with the
    // NPC at height 2, the player at 5 and an offset of 1, the result is 3.
    if (rec->IgnoreHeight) at.y = zNPCBTNPCPosition(*this).y;
    switch (static_cast<uint32_t>(rec->OffsetType)) {
    case Zozu::eOffsetType_Absolute: at = xVec3Sum(at, {rec->Offset.x, rec->Offset.y, rec->Offset.z}); break;
    case Zozu::eOffsetType_NPCFrame: at = xVec3Sum(at, InFrame(FrameRotation(*this), rec->Offset)); break;
    case Zozu::eOffsetType_PlayerFrame:
        at = xVec3Sum(at, InFrame(FrameRotation(player->frame), rec->Offset));
        break;
    // Any other offset type leaves the offset out.
    default: break;
    }
    return bb->Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, at) ? eTaskState_Complete : eTaskState_Fail;
}

eTaskState zNPCBTWriteTrapPositionAction::Update(float) {
    zBlackboard* bb = zNPCBTBlackboard(*this);
    xVec3 trap{};
    // Without a stored trap position the action fails and the destination is not written.
    if (!bb || !bb->Read<xVec3>(NPC_VAR_TRAP_POS, trap)) return eTaskState_Fail;
    return bb->Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, trap) ? eTaskState_Complete : eTaskState_Fail;
}

eTaskState zNPCBTWriteCurrentPosition::Update(float) {
    zBlackboard* bb = zNPCBTBlackboard(*this);
    if (!bb || !actionAsset) return eTaskState_Fail;
    const auto* rec = static_cast<const Zozu::Action_NPC_Write_CurrentPosition*>(actionAsset);
    xVec3 at = xVec3Sum(zNPCBTNPCPosition(*this), InFrame(FrameRotation(*this), rec->Offset));
    if (rec->ConstrainToWallnet) {
        const zWallNet* net = SteeringWallNet(*this);
        // When the constraint is asked for, a missing net or a spot off the net fails the action
        // rather than writing an unconstrained position.
        if (!net) return eTaskState_Fail;
        const int triangle = net->FindTriangleIDXZ(at);
        if (triangle == kWallNetNoTriangle) return eTaskState_Fail;
        xVec3 a{}, b{}, c{};
        net->Corners(net->Triangle(triangle), a, b, c);
        const float e1x = b.x - a.x, e1z = b.z - a.z, e2x = c.x - a.x, e2z = c.z - a.z;
        // This is twice the signed area of the triangle seen from above. At zero the triangle is
        // edge-on, the division below is impossible, and the height stays as it was.
        const float det = e1x * e2z - e2x * e1z;
        if (std::fabs(det) > 0.0f) {
            const float px = at.x - a.x, pz = at.z - a.z;
            // Solves p = u * e1 + v * e2 in XZ. With a at (0, 0), b at (4, 0), c at (0, 4) and p
            // at (1, 2), det is 16, u is 0.25 and v is 0.5. Corner heights of 0, 4 and 8 then give
            // 0.25 * 4 + 0.5 * 8 = 5.
            const float u = (px * e2z - e2x * pz) / det;
            const float v = (e1x * pz - px * e1z) / det;
            constexpr float kEps = 0.00001f;
            // The small margin accepts points that rounding puts just outside an edge. Only y is
            // changed; x and z keep the offset position.
            if (u >= -kEps && u <= 1.0f + kEps && v >= -kEps && v <= 1.0f + kEps && u + v <= 1.0f + kEps)
                at.y = a.y + u * (b.y - a.y) + v * (c.y - a.y);
        }
    }
    return bb->Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, at) ? eTaskState_Complete : eTaskState_Fail;
}
