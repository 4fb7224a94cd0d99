#include "Engine/Game/zSniff.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"

zSniff::zSniff() {
    type = kInteractionType;
    zSniff** at = &first_;
    while (*at) at = &(*at)->next_;
    *at = this;
}

zSniff::~zSniff() {
    for (zSniff** at = &first_; *at; at = &(*at)->next_) {
        if (*at != this) continue;
        *at = next_;
        break;
    }
}

bool zSniff::inBox(const xVec3& point) const {
    if (!(baseFlags & kBaseEnabled)) return false;
    const float y = point.y + kInBoxRise;
    return point.x >= volume.lower.x && point.x <= volume.upper.x && y >= volume.lower.y && y <= volume.upper.y && point.z >= volume.lower.z &&
           point.z <= volume.upper.z;
}

void zSniff::movePlayer(float dt, float heading, zPlayer* dog) {
    if (dt == 0.0f || !dog || !dog->frame) return;
    const float step = dt * kSniffSpeed;
    dog->frame->mat.pos.x += step * xTrig::Sin(heading);
    dog->frame->mat.pos.z += step * xTrig::Cos(heading);
}

void zSniff::DigUpObject() {
    if (!bosk) return;
    xVec3 nose = bosk->frame ? bosk->frame->mat.pos : bosk->Position();
    if (bosk->pCharacterProxy) {
        const PhysicsKit::Vec3 p = bosk->pCharacterProxy->getPosition();
        nose = {p.x, p.y, p.z};
    }
    for (int i = 0; i < itemCount; ++i) {
        zSniffBuried& item = items[i];
        if (!item.buried) continue;
        const xVec3 d = xVec3Difference(item.pos, nose);
        if (!(xVec3Dot(d, d) < kDigReachSq)) continue;
        item.buried = false;
        return;
    }
}
