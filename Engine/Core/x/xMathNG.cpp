#include "Engine/Core/x/xMathNG.h"

void xMat4x3ToNGMatrix(Math::Matrix43* o, const xMat4x3* m) {
    o->v[0] = Math::Vector4(m->right.x, m->up.x, m->at.x, m->pos.x);
    o->v[1] = Math::Vector4(m->right.y, m->up.y, m->at.y, m->pos.y);
    o->v[2] = Math::Vector4(m->right.z, m->up.z, m->at.z, m->pos.z);
}
