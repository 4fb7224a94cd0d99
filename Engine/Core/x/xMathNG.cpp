/*
 * Converts between the two matrix layouts by transposing, with the position in the w components.
 */
#include "Engine/Core/x/xMathNG.h"

void xMat4x3ToNGMatrix(Math::Matrix43* o, const xMat4x3* m) {
    o->v[0] = Math::Vector4(m->right.x, m->up.x, m->at.x, m->pos.x);
    o->v[1] = Math::Vector4(m->right.y, m->up.y, m->at.y, m->pos.y);
    o->v[2] = Math::Vector4(m->right.z, m->up.z, m->at.z, m->pos.z);
}

// Writes only the four rows; flags and pad words of o keep their values, so a fresh matrix needs
// them set separately.
void xMat4x3FromNGMatrix(xMat4x3* o, const Math::Matrix43* m) {
    const Math::Vector4& x = m->v[0];
    const Math::Vector4& y = m->v[1];
    const Math::Vector4& z = m->v[2];
    o->right = {x.data.x, y.data.x, z.data.x};
    o->up = {x.data.y, y.data.y, z.data.y};
    o->at = {x.data.z, y.data.z, z.data.z};
    o->pos = {x.data.w, y.data.w, z.data.w};
}
