/*
 * Ages the balloon, reports a pop to its holder, then moves the cord and hangs the body on the
 * cord's last node. The body follows the cord and never pulls on it here. Time is counted even
 * while the cluster is inactive.
 */
#include "Engine/Game/zBalloonCluster.h"

void zBalloonCluster::Update(float dt) {
    lifeTimer += dt;
    if (!isActive) return;
    if (die && attachedTo) attachedTo->Notify_BalloonPopped();
    if (lifeTimer > lifeSpan && attachedTo) attachedTo->Notify_BalloonPopped();
    // The holder may give the cluster back from inside the notice, which clears isActive, so it is
    // tested again before the cord is moved.
    if (!isActive) return;
    cord.Update(dt);
    // A cord that is off has no end to carry the balloon.
    if (cord.numNodes == 0 || cord.numNodes > zVyrnSpring::kMaxNodes) return;
    // This is GetCurrentAbsAttachPoint turned round: taking the offset off the node puts the
    // attach point, not the body's origin, on the cord's end.
    SetPosition(xVec3Difference(cord.springNodes[cord.numNodes - 1], localAttachPoint));
    if (rpModel.physicsRigidBody) rpModel.PositionUpdate();
}

xVec3 zBalloonCluster::GetCurrentAbsAttachPoint() const { return xVec3Sum(position, localAttachPoint); }

void zBalloonCluster::SetPosition(const xVec3& p) {
    position = p;
    if (rpModel.physicsRigidBody) rpModel.SetPhysicsPosition(&p);
}
