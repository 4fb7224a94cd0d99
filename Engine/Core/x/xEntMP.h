#pragma once
// Travel from move point to move point: the `mp` type of the entity motion. A leg runs straight or
// along the destination's Bezier leg; the speed rises from the source point's start speed to its
// limit and brakes to its end speed before arriving, and the owner hears of departure, cruising,
// braking and arrival.

#include "Engine/Core/x/xEntMotion.h"

struct xScene;

/// Chooses the next destination from the source point (the previous point may be chosen again).
void xEntMPGetNext(xEntMotion* motion, xMovePoint* previous, xScene* scene);
/// Restarts the `mp` motion at its starting point.
void xEntMPReset(xEntMotion* motion, xScene* scene);
/// One frame of the `mp` motion.
void xEntMPMove(xEntMotion* motion, xScene* scene, float dt, xEntFrame* frame);
/// Sets the speed limit toward `speed`, reached in `time`.
void xEntMPAccelerate(xEntMotion* motion, float speed, float time, xEnt* ent);
/// Advances a leg; false when it ended this frame or has no destination. Without a motion (a leg
/// driven by its travel record alone) the next destination is the first child.
bool MovePointDataMove(MovePointData* data, xEntMotion* motion, float dt);
/// Position (and, with orientation, the rotation of `mat`) on a Bezier leg; true when the wanted
/// rotation was reached.
bool xGetSplinePos(float dt, const xVec3* scale, xVec3* tgt, xMat4x3* mat, xEntMotion* motion, const xSpline3* spl, uint16_t motionFlags,
                   uint8_t use_banking);
