#pragma once
// Geometry on the ground plane that NPC perception and the avoidance of obstacles share: how far a
// target lies off a heading, and which headings a circle blocks and how to pass it.

#include "Engine/Core/x/xVec3.h"

class zNPCHelper {
public:
    /// The squared tangent of the angle between the heading and the target, the vertical offset
    /// included; negative when the target lies behind. Only x and z of `forward` are read.
    static float GetTanTheta2(const xVec3& origin, const xVec3& forward, const xVec3& target);
    /// The tangent of that angle on the ground plane alone; negative when the target lies behind.
    static float GetTanThetaXZ(const xVec3& origin, const xVec3& forward, const xVec3& target);
    /// The outward normals of the two sides of the cone of headings from c1 (radius r1) that meet
    /// the circle of radius r1 + r2 around c2.
    static void FindCircleAvoidFrustum(const xVec3& c1, float r1, const xVec3& c2, float r2, xVec3& left, xVec3& right);
    /// The heading, turned to the nearer side of that cone when it lies inside it (true), else
    /// normalised unchanged (false).
    static bool FindCircleAvoidDirFromDir(const xVec3& c1, float r1, const xVec3& c2, float r2, const xVec3& dir, xVec3& out);
};
