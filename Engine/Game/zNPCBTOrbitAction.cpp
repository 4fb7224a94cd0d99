/*
 * Keeps an NPC circling a player until its orbit animation has played out. `Begin` finds the
 * player and picks a side, a radius and a reversal time; `Update` then aims `MoveToward` at a
 * point slightly further round the circle. The base class supplies the move-to control and its
 * set-up, but its own `Update` is not called, so its arrival and stuck tests do not end this
 * action.
 */
#include "Engine/Game/zNPCBTOrbitAction.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zNPCBTChooseSupport.h"
#include "Engine/Game/zNPCBTMotionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/NPCChooseRecords.h"

#include <cmath>

static_assert(zNPCBTOrbitAction::kTypeID == 0xE6C57417);

namespace {

constexpr float kOrbitTwoPi = 6.28318530718f;

float OrbitUniform(float lo, float hi) { return lo + (hi - lo) * xrand_GenRandFloat(); }

/// The unit XZ vector from `from` to `to`; the X axis when they are too close.
xVec3 OrbitDirectionXZ(const xVec3& from, const xVec3& to) {
    const xVec3 d{to.x - from.x, 0.0f, to.z - from.z};
    const float len = d.length();
    return len < 0.00001f ? g_X3 : xVec3Scaled(d, 1.0f / len);
}

} // namespace

zNPCBTOrbitAction::zNPCBTOrbitAction() {
    orbitAnim.blendTime = 0.2f;
    orbitAnim.enabled = true;
}

void zNPCBTOrbitAction::Begin() {
    zNPCBTMoveToAction::Begin();
    const auto* rec = static_cast<const Zozu::Action_NPC_Orbit*>(actionAsset);
    player = nullptr;
    if (!rec || !npcBase) return;
    if (const zBlackboard* bb = Blackboard()) {
        // The record's variable has priority; the current player stands in when it is unset or
        // yields none.
        if (rec->PlayerVariable != 0u) bb->Read<zPlayer*>(rec->PlayerVariable, player);
        if (!player) bb->Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER, player);
    }
    const zNPCEntity* body = GetNPCEntity();
    if (player) {
        const xVec3 dir = OrbitDirectionXZ(NPCPosition(), zNPCBTPlayerPosition(*player));
        orbitLeft = body && body->frame && xVec3Dot(dir, body->frame->mat.right) < 0.0f;
    }
    orbitTimer = 0.0f;
    orbitExpireTime = OrbitUniform(3.0f, 8.0f);
    orbitRadius = OrbitUniform(5.2f, 6.0f);
    zNPCBTSetActionAnim(orbitAnim, "ORBIT", xStrHash("ORBIT"));
    orbitAnim.Start(GetNPCEntity());
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&moveToControl);
}

eTaskState zNPCBTOrbitAction::Update(float dt) {
    // Nobody to circle: there is no circle.
    if (!player) return eTaskState_Fail;
    if (zNPCSteering* steering = GetNPCSteering()) steering->ApplySteering(dt);
    orbitTimer += dt;
    if (orbitTimer > orbitExpireTime) {
        orbitLeft = !orbitLeft;
        orbitTimer = 0.0f;
        orbitExpireTime = OrbitUniform(3.0f, 8.0f);
    }
    const xVec3 centre = zNPCBTPlayerPosition(*player);
    const xVec3 out = OrbitDirectionXZ(centre, NPCPosition());
    xVec3 ahead{};
    // The lead is an angle for this frame at a full turn per second: at dt = 1/60 it is about
    // 0.105 rad, some 0.63 units of arc at radius 6. It is added to the NPC's present bearing, so
    // the point does not run away from a slow NPC.
    const float lead = kOrbitTwoPi * dt;
    xVec3RotateOnAxis(&ahead, &out, &g_Y3, orbitLeft ? -lead : lead);
    MoveToward(xVec3Sum(centre, xVec3Scaled(ahead, orbitRadius)));
    return orbitAnim.IsAnimationStopped(GetNPCEntity()) ? eTaskState_Complete : eTaskState_Running;
}
