/*
 * Flies the wasp round a player by steering at a point that runs along a circle centred on him.
 * Begin fixes the radius and the sense of turning, and InitDestination puts the first point on the
 * circle on the wasp's side. Each Update steers, then moves the point. Two flags carry a leg
 * through its stages: destAtGoalDest says the point has reached the end of the leg, and idling
 * says the wasp has caught up with it and is waiting. When the wait is over the sense flips and a
 * new leg starts.
 */
#include "Engine/Game/zNPCWaspBTAttackOrbitAction.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCDogBTSupport.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zNPCWaspBTSupport.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zVyrnCombat.h"

#include <cmath>
#include <numbers>

static_assert(zNPCWaspBTAttackOrbitAction::kTypeID == 0x75E307E5);

namespace {

constexpr float kWaspOrbitPi = std::numbers::pi_v<float>;

// A leg's length: `base` radians give or take 0.1.
float WaspOrbitLeg(float base) { return zNPCWaspWrapAngle(base + (0.2f * xrand_GenRandFloat() - 0.1f)); }

} // namespace

zNPCWaspBTAttackOrbitAction::zNPCWaspBTAttackOrbitAction() {
    orbitAnim.blendTime = 0.2f;
    orbitAnim.enabled = true;
}

void zNPCWaspBTAttackOrbitAction::Begin() {
    destAtGoalDest = false;
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Wasp_AttackOrbit*>(actionAsset);
    if (!rec || !PrepareMove("MOVE", false)) return;
    // The orbit steers straight at its points: whatever the record says, it plans no paths.
    orbitMove = *asset;
    // Changed on a copy, so the record behind asset keeps its own setting. The copy is a member
    // because asset points at it from here on.
    orbitMove.UsePathFinding = 0;
    asset = &orbitMove;
    moveToControl.ignoreYComponent = false;

    player = zNPCDogCurrentPlayer(*this);
    orbitLeft = true;
    orbitRadius = rec->Radius;
    if (player) {
        const zNPCEntity* body = GetNPCEntity();
        const xVec3 right = body && body->frame ? body->frame->mat.right : xVec3{1.0f, 0.0f, 0.0f};
        const xVec3 d = zNPCDogFlatDirection(zNPCDogPosition(npcBase), zNPCBTPlayerPosition(player), {1.0f, 0.0f, 0.0f});
        // A negative dot product puts the player on the wasp's left: with right at +x and the
        // player towards -x it is -1, so the orbit goes left. A player dead ahead gives 0 and goes
        // right.
        orbitLeft = xVec3Dot(d, right) < 0.0f;
        uint32_t others = 0;
        if (const zVyrnCombat* registry = player->EnemyRegistry()) {
            others = registry->numEnemies;
            // The wasp does not count itself. With 3 enemies registered, this one among them, 2
            // remain, so a Radius of 4 and an increment of 1.5 give 7. The test for more than 0
            // keeps the unsigned count from wrapping.
            if (others > 0 && registry->IsAttackingMe(npcBase)) --others;
        }
        orbitRadius = rec->Radius + static_cast<float>(others) * rec->RadiusIncrement;
    }
    // Needs orbitRadius, so it has to follow the count of enemies.
    InitDestination();
    if (btClient) {
        observer = zDelegateP0<void>::Bind<&zNPCWaspBTAttackOrbitAction::PlayerChangedCB>(this);
        // The blackboard is given the address of a member, so the observer has to be unregistered
        // before this action goes away; observing remembers that it is due.
        btClient->blackboard.RegisterVariableObserver(NPC_VAR_CURRENT_PLAYER, &observer);
        observing = true;
    }
    // Cleared after the registration, so that a change noted in an earlier run cannot fail this
    // one on its first Update.
    forceExit = false;
    zNPCDogPlayAnim(orbitAnim, GetNPCEntity(), "ORBIT");
    moveToControl.headingCalcType = eHeadingCalcType_UseVel;
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&moveToControl);
}

void zNPCWaspBTAttackOrbitAction::InitDestination() {
    if (!player) {
        SteerAt(NPCPosition());
        return;
    }
    goalDestOffsetAngle = WaspOrbitLeg(kWaspOrbitPi / 2.0f);
    const xVec3 centre = zNPCBTPlayerPosition(player);
    const xVec3 d = zNPCDogFlatDirection(centre, NPCPosition(), {1.0f, 0.0f, 0.0f});
    // A right-handed turn of +x about +y by a gives (cos a, 0, -sin a), hence the minus on z. The
    // angle has to agree with the rotation in UpdateCurrentDestination, or the point would jump on
    // the first frame.
    currentDestBaseAngle = xAngleClampFast(std::atan2(-d.z, d.x));
    currentDestOffsetAngle = 0.0f;
    xVec3 p{centre.x + d.x * orbitRadius, centre.y, centre.z + d.z * orbitRadius};
    p.y = zNPCWaspHoverHeight(*this, p);
    SteerAt(p);
}

void zNPCWaspBTAttackOrbitAction::UpdateCurrentDestination(float dt) {
    if (!destAtGoalDest) {
        // Half a turn per second whatever the radius: the first leg takes about half a second and
        // later ones about one, and the point moves faster on a wider circle.
        currentDestOffsetAngle += kWaspOrbitPi * dt;
        moveToControl.arriveToDest = 0;
        if (currentDestOffsetAngle > goalDestOffsetAngle) {
            currentDestOffsetAngle = goalDestOffsetAngle;
            destAtGoalDest = true;
        }
    }
    // One wrapping step is enough while the base angle lies within one turn, as a leg is at most π
    // + 0.1 long.
    const float a = zNPCWaspWrapAngle(currentDestBaseAngle + (orbitLeft ? -currentDestOffsetAngle : currentDestOffsetAngle));
    if (destAtGoalDest) {
        // Folds the finished leg into the base, so the next one starts where the point rests. From
        // base 1 with an offset of 1.5 to the right the base becomes 2.5; were the offset kept,
        // flipping the sense would throw the point to -0.5.
        currentDestBaseAngle = a;
        currentDestOffsetAngle = 0.0f;
        moveToControl.arriveToDest = 1;
    }
    const xVec3 x{1.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    xVec3 d{0.0f, 0.0f, 0.0f};
    xVec3RotateOnAxis(&d, &x, &up, a);
    // Read anew on each call, so the circle, and the resting point on it, travel with the player.
    const xVec3 centre = zNPCBTPlayerPosition(player);
    xVec3 p{centre.x + d.x * orbitRadius, centre.y, centre.z + d.z * orbitRadius};
    p.y = zNPCWaspHoverHeight(*this, p);
    SteerAt(p);
}

eTaskState zNPCWaspBTAttackOrbitAction::Update(float dt) {
    // Guards the calls below: UpdateCurrentDestination uses the player without a test of its own.
    if (forceExit || !player || !asset || !npcBase) return eTaskState_Fail;
    if (zNPCSteering* steering = GetNPCSteering()) steering->ApplySteering(dt);
    UpdateCurrentDestination(dt);
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Wasp_AttackOrbit*>(actionAsset);
    if (idling) {
        idleTimer += dt;
        if (idleTimer > rec->IdleTime) {
            idling = false;
            idleTimer = 0.0f;
            destAtGoalDest = false;
            // After the first quarter the wasp swings to and fro about the side it started on:
            // from 0° to roughly 90°, back to -90°, then to 90° again.
            orbitLeft = !orbitLeft;
            goalDestOffsetAngle = WaspOrbitLeg(kWaspOrbitPi);
        }
    } else if (destAtGoalDest && IsArrived()) {
        // The wait starts when the wasp itself arrives, not when the point stops.
        idling = true;
    }
    return orbitAnim.IsAnimationStopped(GetNPCEntity()) ? eTaskState_Complete : eTaskState_Running;
}

void zNPCWaspBTAttackOrbitAction::End() {
    zNPCBTMoveToAction::End();
    if (observing && btClient) btClient->blackboard.UnregisterVariableObserver(NPC_VAR_CURRENT_PLAYER, &observer);
    observing = false;
}

void zNPCWaspBTAttackOrbitAction::Cleanup() {
    zNPCBTMoveToAction::Cleanup();
    // Covers a clean-up without a preceding End; after End observing is false and this does
    // nothing.
    if (observing && btClient) btClient->blackboard.UnregisterVariableObserver(NPC_VAR_CURRENT_PLAYER, &observer);
    observing = false;
}
