// The ring of safe respawn positions: a position on safe ground recorded at most once a second and
// never within 1.0 of a stored one, and the newest one that no visible player stands near.
#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"

namespace {

// Objects of this base type are safe ground to respawn on.
constexpr uint32_t kSafeGroundBaseType = 58;
constexpr float kGoodPosInterval = 1.0f;
constexpr float kGoodPosSpacing = 1.0f;
// A stored position this close to a visible player's proxy is taken.
constexpr float kGoodPosOccupied = 1.1f;

float HorizontalDistanceSq(const xVec3& a, const xVec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

bool Occupied(const xVec3& at) {
    bool taken = false;
    globals.players.ForEach([&](zPlayer* p) {
        if (taken || p->hidden || !p->pCharacterProxy) return;
        const PhysicsKit::Vec3 proxy = p->pCharacterProxy->getPosition();
        taken = HorizontalDistanceSq(at, {proxy.x, proxy.y, proxy.z}) < kGoodPosOccupied * kGoodPosOccupied;
    });
    return taken;
}

} // namespace

void zVYRNPlayer::GoodPosFill(const xVec3& p) {
    for (xVec3& entry : lastGoodPos) entry = p;
}

void zVYRNPlayer::GoodPosUpdate(float dt) {
    if (!goodPosLock) lastGoodPosTimeCheck -= dt;
    if (lastGoodPosTimeCheck > 0.0f || goodPosSubtraction || !frame) return;
    if (floor_object.type != FLOOR_XENT || !floor_object.pointer) return;
    if (!xBaseIsA(static_cast<const xBase*>(floor_object.pointer), kSafeGroundBaseType) && !goodPosAddition) return;
    const xVec3 at = frame->mat.pos;
    if (lastGoodPosStored < 0) {
        GoodPosFill(at);
        lastGoodPosTimeCheck = kGoodPosInterval;
        lastGoodPosStored = 0;
        return;
    }
    for (const xVec3& entry : lastGoodPos)
        if (HorizontalDistanceSq(entry, at) < kGoodPosSpacing * kGoodPosSpacing) return; // the test repeats next frame
    lastGoodPosTimeCheck = kGoodPosInterval;
    lastGoodPosStored = static_cast<int8_t>((lastGoodPosStored + 1) % kGoodPosCount);
    lastGoodPos[lastGoodPosStored] = at;
}

xVec3 zVYRNPlayer::GetGoodPos(zPlayer*, int back) {
    // Nothing recorded yet: the checkpoint is the safe place.
    if (lastGoodPosStored < 0) return checkPoint.position;
    int index = ((lastGoodPosStored - back) % kGoodPosCount + kGoodPosCount) % kGoodPosCount;
    const int afterNewest = (lastGoodPosStored + 1) % kGoodPosCount;
    for (int examined = 0; examined < kGoodPosCount; ++examined) {
        if (!Occupied(lastGoodPos[index])) return lastGoodPos[index];
        index = index == 0 ? kGoodPosCount - 1 : index - 1;
        if (index == afterNewest) return lastGoodPos[0];
    }
    return lastGoodPos[index];
}
