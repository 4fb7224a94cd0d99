/*
 * Projects a point onto a segment and clamps the result to its ends.
 */
#include "Engine/Core/x/xMath3.h"

void xLine3VecClosestPoint(const xVec3* p1, const xVec3* p2, const xVec3* v, xVec3* o) {
    xVec3 seg, rel;
    seg.Sub(*p2, *p1);
    rel.Sub(*v, *p1);
    const float d = seg.x * rel.x + seg.y * rel.y + seg.z * rel.z;
    // Catches points behind p1 and zero-length segments, so the division by len2 below never meets
    // zero.
    if (d < 1e-5f) {
        *o = *p1;
        return;
    }
    const float len2 = seg.length2();
    if (d > len2) {
        *o = *p2;
        return;
    }
    const float u = d / len2;
    const xVec3 base = *p1;
    *o = {base.x + seg.x * u, base.y + seg.y * u, base.z + seg.z * u};
}
