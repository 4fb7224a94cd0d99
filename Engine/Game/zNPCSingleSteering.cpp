/*
 * Steers a one-body NPC in two halves: ApplySteering lets the current control work out a wanted
 * velocity and heading, and PostUpdate later turns and moves the body by them. The
 * steeringNeedsUpdate flag joins the halves, so PostUpdate moves nothing unless a steering step
 * came before it. SetControl binds one control at a time and lends it the owner, body and wall-net
 * position until it is replaced or removed.
 */
#include "Engine/Game/zNPCSingleSteering.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteeringCollisionHandler.h"
#include "Engine/Game/zNPCSteeringControl.h"
#include "Engine/Game/zNPCSteeringIntegrate.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"

#include <cfloat>
#include <cmath>

// Null unless owner, entity and frame all exist, so callers may use the frame of a non-null result
// unchecked.
zNPCEntity* zNPCSingleSteering::Body() const {
    zNPCEntity* body = owner ? owner->npcEntity : nullptr;
    return body && body->frame ? body : nullptr;
}

void zNPCSingleSteering::AllAttached() {
    zNPCEntity* body = Body();
    bool named = false;
    zWallNet* net = AssetWallNet(named);
    if (!named) {
        wallNetPosition.SetOutOfWallNet();
    } else {
        // A named net that is not live ends the attach here, before the spring snap and the
        // listener registration.
        if (!net) return;
        wallNet = net;
        if (body) wallNetPosition.SetupPosition(body->frame->mat.pos, net);
    }
    SnapTurnSpring();
    if (!body) return;
    // Made once and kept across detach and re-attach.
    if (!steeringCollisionListener) steeringCollisionListener = new zNPCSteeringCollisionHandler;
    body->RegisterCollisionListener(steeringCollisionListener);
}

zNPCSingleSteering::~zNPCSingleSteering() { delete steeringCollisionListener; }

void zNPCSingleSteering::Detached(zNPCStatus*) {
    if (!steeringCollisionListener) return;
    zNPCEntity* body = owner ? owner->npcEntity : nullptr;
    if (!body) return;
    for (zNPCCollisionListener*& slot : body->collisionListeners) {
        if (slot != steeringCollisionListener) continue;
        slot = nullptr;
        steeringCollisionListener->npc = nullptr;
    }
    if (body->pCharacterProxy) body->pCharacterProxy->removeListener(steeringCollisionListener);
}

void zNPCSingleSteering::SetControl(zNPCSteeringControl* control) {
    if (control == curControl) return;
    if (curControl) {
        curControl->Exit();
        curControl->steering = nullptr;
        curControl->npcBase = nullptr;
        curControl->npcEntity = nullptr;
        curControl->wallNetPosition = nullptr;
    }
    // Enter receives the previous control with its links already cleared, so it can tell which one
    // came before but cannot reach the NPC through it.
    const zNPCSteeringControl* previous = curControl;
    curControl = control;
    control->steering = this;
    control->npcBase = owner;
    control->npcEntity = owner ? owner->npcEntity : nullptr;
    control->wallNetPosition = &wallNetPosition;
    control->Enter(previous);
}

void zNPCSingleSteering::RemoveControl(zNPCSteeringControl* control) {
    // A late call for a control that has already been replaced must not disturb its successor.
    if (!control || control != curControl) return;
    control->Exit();
    control->steering = nullptr;
    control->npcBase = nullptr;
    curControl = nullptr;
}

void zNPCSingleSteering::ApplySteering(float dt) {
    zNPCEntity* body = Body();
    if (!curControl || !body || !curControl->npcEntity) return;
    steeringNeedsUpdate = 1;
    wallNetPosition.UpdatePosition(body->frame->mat.pos);
    // A flying owner gets gravity only when the control forces it.
    const bool gravityApplies = curControl->gravityEnabled && body->collisionType != 0 && (curControl->forceApplyGravity || !owner->flying);
    zNPCSteeringIntegrate(*this, *curControl, *owner, *body->frame, gravityApplies, dt, wantedVel, wantedHeading);
}

void zNPCSingleSteering::ApplyHeadingToNPC(const xVec3& heading, zNPCEntity* body, float dt, bool useSpring) {
    zNPCSteeringTurn(*this, turnSpring, curTurnRate, heading, body->frame->mat, dt, useSpring);
}

void zNPCSingleSteering::PostUpdate(float dt) {
    zNPCEntity* body = Body();
    if (!curControl || !steeringNeedsUpdate || !body) return;
    steeringNeedsUpdate = 0;
    ApplyHeadingToNPC(wantedHeading, body, dt, curControl->turnSpringEnabled);
    xEntFrame& frame = *body->frame;
    // The extra velocity counts for this move only. With wanted x 3 and extra x 1 the move gets 4;
    // if it leaves 4, supportVel is 1 and frame.vel ends at 3.
    frame.vel = xVec3Sum(wantedVel, externalMomentumlessVelAccum);
    body->UpdateWithVelocity(dt);
    supportVel = xVec3Difference(frame.vel, wantedVel);
    frame.vel = xVec3Difference(frame.vel, externalMomentumlessVelAccum);
    externalMomentumlessVelAccum = {0.0f, 0.0f, 0.0f};
}

void zNPCSingleSteering::SnapTurnSpring() {
    if (zNPCEntity* body = Body()) turnSpring.Snap(zNPCSteeringHeadingOf(body->frame->mat));
    turnSpring.mVelocity = 0.0f;
    curTurnRate = 0.0f;
}

// The base and the position tracker each need the new net, or they would disagree.
void zNPCSingleSteering::SwitchWallNet(zWallNet* net) {
    zNPCSteering::SwitchWallNet(net);
    wallNetPosition.SwitchWallNet(net);
}
