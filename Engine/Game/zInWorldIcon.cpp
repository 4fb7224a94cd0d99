#include "Engine/Game/zInWorldIcon.h"

#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zScene.h"

namespace {

xBase* ObjectNamed(uint32_t nameHash) {
    const uint64_t id = xUIDMgrFindUID(nameHash);
    return id ? zSceneFindObject(id) : nullptr;
}

} // namespace

void zInWorldIcon::Setup(uint32_t nameHash, const xVec3* position, float scale, float outerRadius, float innerRadius) {
    immModel = ObjectNamed(nameHash);
    newImmModel = nullptr;
    pos = *position;
    iconScale = scale;
    outerRadius2 = outerRadius * outerRadius;
    innerRadius2 = innerRadius * innerRadius;
    Reset();
}

void zInWorldIcon::Reset() {
    state = eInWorldIconOff;
    alphaT = 0.0f;
    minOnTime = 0.0f;
}

void zInWorldIcon::SwapIcon(uint32_t nameHash) {
    xBase* image = ObjectNamed(nameHash);
    if (!image) return;
    newImmModel = image;
    state = eInWorldIconSwap;
}

void zInWorldIcon::Kill() { state = Showing() ? eInWorldIconDying : eInWorldIconDead; }
