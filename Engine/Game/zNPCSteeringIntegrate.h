#pragma once
// The steps a single body and every swarm child share: integrating a control's wish into a wanted
// velocity and heading, and turning a body towards a heading.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xSpringy.h"

class zNPCBase;
class zNPCSteering;
class zNPCSteeringControl;

/// The heading angle of a rotation's at row, in [0, 2pi).
float zNPCSteeringHeadingOf(const xMat3x3& rot);

/// From the control's acceleration (with gravity when `gravityApplies`, the external pushes and the
/// speed limits) the velocity and heading the body should have after dt. Clears the steering's
/// external accumulators when `consumeExternal`.
void zNPCSteeringIntegrate(zNPCSteering& steering, zNPCSteeringControl& control, zNPCBase& npc, const xEntFrame& frame, bool gravityApplies,
                           float dt, xVec3& wantedVel, xVec3& wantedHeading, bool consumeExternal = true);

/// Turns `rot` towards `heading` (y ignored): by the spring when `useSpring` and the steering's
/// `turnSpringK` is below 100, else at once. Headings shorter than sqrt(0.1), or within a dot of
/// 0.9999 of the facing, do not turn it.
void zNPCSteeringTurn(const zNPCSteering& steering, xSpringyAngle& spring, float& curTurnRate, const xVec3& heading, xMat3x3& rot, float dt,
                      bool useSpring);
