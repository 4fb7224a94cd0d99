#pragma once
// Point-versus-volume tests on the simple bounding volumes, and a box's bounding sphere. Every
// comparison includes the boundary.

#include "Engine/Core/x/xMath3.h"

/// norm = p - center, dist = |norm|, penned = dist - r.
void iSphereIsectVec(const xSphere* s, const xVec3* p, xIsect* isect);
/// penned = -1 when p lies in the cylinder (height span and horizontal radius), else 1.
void iCylinderIsectVec(const xCylinder* c, const xVec3* p, xIsect* isect);
/// penned = -1 when lower <= p <= upper on every axis, else 1.
void iBoxIsectVec(const xBox* b, const xVec3* p, xIsect* isect);
/// s = the sphere through the box's corners around its centre.
void iSphereInitBoundBox(xSphere* s, const xBox* b);
