/*
 * Steers the child bodies of a swarm in two passes: ApplySteering turns each active child's
 * control into a wanted velocity and heading, then PostUpdate turns and moves the bodies by them.
 * steeringNeedsUpdate links the two; it is set when at least one child was steered and cleared by
 * PostUpdate, so a second PostUpdate without new steering does nothing. One index ties a child to
 * its control, spring, wall-net position and results in all the arrays, while the pushes are
 * shared by the whole swarm.
 */
#include "Engine/Game/zNPCSwarmSteering.h"

#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteeringControl.h"
#include "Engine/Game/zNPCSteeringIntegrate.h"

#include <algorithm>

zNPCSwarmSteering::zNPCSwarmSteering() {
    for (xSpringyAngle& spring : turnSprings) spring.mResponse = 10.0f;
}

int zNPCSwarmSteering::ChildCount() const { return owner ? std::clamp(owner->GetNumberOfChildren(), 0, kMaxChildren) : 0; }

zNPCEntity* zNPCSwarmSteering::ChildBody(int i) const {
    zNPCEntity* body = owner ? owner->GetChild(i) : nullptr;
    return body && body->frame ? body : nullptr;
}

void zNPCSwarmSteering::AllAttached() {
    bool named = false;
    zWallNet* net = AssetWallNet(named);
    // When a net is named but none is returned, nothing changes, not even the springs.
    if (named && !net) return;
    const int n = ChildCount();
    for (int i = 0; i < n; ++i) {
        zNPCEntity* body = ChildBody(i);
        if (!named) {
            wallNetPositions[i].SetOutOfWallNet();
        } else {
            wallNet = net;
            if (body) wallNetPositions[i].SetupPosition(body->frame->mat.pos, net);
        }
    }
    SnapTurnSpring();
}

void zNPCSwarmSteering::SetControls(zNPCSteeringControl** controls, int n) {
    n = std::min(n, kMaxChildren);
    for (int i = 0; i < n; ++i) {
        zNPCSteeringControl* previous = curControls[i];
        if (previous) {
            // Exit runs while the control's links are still set, and Enter below runs once the new
            // ones are in place. The links are cleared before they are set because previous and
            // control may be the same object.
            previous->Exit();
            previous->steering = nullptr;
            previous->npcBase = nullptr;
            previous->npcEntity = nullptr;
            previous->wallNetPosition = nullptr;
        }
        zNPCSteeringControl* control = controls[i];
        curControls[i] = control;
        control->steering = this;
        control->npcBase = owner;
        control->npcEntity = owner ? owner->GetChild(i) : nullptr;
        control->wallNetPosition = &wallNetPositions[i];
        control->Enter(previous);
    }
}

void zNPCSwarmSteering::RemoveControls(zNPCSteeringControl** controls, int n) {
    n = std::min(n, kMaxChildren);
    for (int i = 0; i < n; ++i) {
        zNPCSteeringControl* control = curControls[i];
        // Detaches a control only while it is still the child's current one, so a late removal
        // leaves its successor attached.
        if (!control || control != controls[i]) continue;
        control->Exit();
        control->steering = nullptr;
        control->npcBase = nullptr;
        curControls[i] = nullptr;
    }
}

void zNPCSwarmSteering::ApplySteering(float dt) {
    steeringNeedsUpdate = 0;
    if (!owner) return;
    const int n = ChildCount();
    for (int i = 0; i < n; ++i) {
        zNPCEntity* body = ChildBody(i);
        zNPCSteeringControl* control = curControls[i];
        if (!control || !body || !body->enabled || !control->npcEntity) continue;
        steeringNeedsUpdate = 1;
        wallNetPositions[i].UpdatePosition(body->frame->mat.pos);
        const bool gravityApplies = control->gravityEnabled && !owner->flying;
        // Passing false keeps the pushes for the children still to come; clearing them here would
        // give them to the first child alone.
        zNPCSteeringIntegrate(*this, *control, *owner, *body->frame, gravityApplies, dt, wantedVels[i], wantedHeadings[i], false);
    }
    // Every child took the same pushes.
    externalAccAccum = {0.0f, 0.0f, 0.0f};
    externalVelocityAccum = {0.0f, 0.0f, 0.0f};
}

void zNPCSwarmSteering::PostUpdate(float dt) {
    if (!steeringNeedsUpdate) return;
    steeringNeedsUpdate = 0;
    const int n = ChildCount();
    for (int i = 0; i < n; ++i) {
        zNPCEntity* body = ChildBody(i);
        zNPCSteeringControl* control = curControls[i];
        if (!control || !body || !body->enabled) continue;
        zNPCSteeringTurn(*this, turnSprings[i], curTurnRates[i], wantedHeadings[i], body->frame->mat, dt, control->turnSpringEnabled);
        xEntFrame& frame = *body->frame;
        // The momentumless velocity counts for this move only and is taken off again afterwards,
        // so it does not build up over frames. With 3 wanted and 1 extra, a move that leaves 4
        // stores a support velocity of 1 and a body velocity of 3.
        frame.vel = xVec3Sum(wantedVels[i], externalMomentumlessVelAccum);
        body->UpdateWithVelocity(dt);
        supportVels[i] = xVec3Difference(frame.vel, wantedVels[i]);
        frame.vel = xVec3Difference(frame.vel, externalMomentumlessVelAccum);
    }
    externalMomentumlessVelAccum = {0.0f, 0.0f, 0.0f};
}

void zNPCSwarmSteering::SnapTurnSpring() {
    const int n = ChildCount();
    for (int i = 0; i < n; ++i) {
        // A child without a body keeps its spring angle, but its spring is still brought to rest.
        if (zNPCEntity* body = ChildBody(i)) turnSprings[i].Snap(zNPCSteeringHeadingOf(body->frame->mat));
        turnSprings[i].mVelocity = 0.0f;
        curTurnRates[i] = 0.0f;
    }
}

void zNPCSwarmSteering::SwitchWallNet(zWallNet* net) {
    zNPCSteering::SwitchWallNet(net);
    const int n = ChildCount();
    for (int i = 0; i < n; ++i) wallNetPositions[i].SwitchWallNet(net);
}
