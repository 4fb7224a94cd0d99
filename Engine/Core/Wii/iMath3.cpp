/*
 * Each test writes its answer into the caller's xIsect, where a penned value of zero or less means
 * the point is inside or on the boundary.
 */
#include "Engine/Core/Wii/iMath3.h"

#include "Engine/Core/x/xMath.h"

void iSphereIsectVec(const xSphere* s, const xVec3* p, xIsect* isect) {
    isect->norm.Sub(*p, s->center);
    isect->dist = isect->norm.length();
    // Negative inside: radius 5 and distance 3 give -2.
    isect->penned = isect->dist - s->r;
}

void iCylinderIsectVec(const xCylinder* c, const xVec3* p, xIsect* isect) {
    const float dx = c->center.x - p->x;
    const float dz = c->center.z - p->z;
    // The height h reaches both ways from the centre, so the cylinder is 2h tall.
    const bool inside = c->center.y - c->h <= p->y && p->y <= c->center.y + c->h && xsqrt(dx * dx + dz * dz) <= c->r;
    isect->penned = inside ? -1.0f : 1.0f;
}

void iBoxIsectVec(const xBox* b, const xVec3* p, xIsect* isect) {
    const bool inside = b->lower.x <= p->x && p->x <= b->upper.x && b->lower.y <= p->y && p->y <= b->upper.y &&
                        b->lower.z <= p->z && p->z <= b->upper.z;
    isect->penned = inside ? -1.0f : 1.0f;
}

void iSphereInitBoundBox(xSphere* s, const xBox* b) {
    const xVec3 center = {0.5f * (b->upper.x + b->lower.x), 0.5f * (b->upper.y + b->lower.y), 0.5f * (b->upper.z + b->lower.z)};
    xVec3 half;
    half.Sub(b->upper, center);
    s->center = center;
    // The half diagonal reaches every corner.
    s->r = half.length();
}
