#include "Engine/Game/zRippleManager.h"

zRippleManager* zRippleManager::GetInstance() {
    static zRippleManager manager;
    return &manager;
}

void zRippleManager::CreateRipple(xVec3 position, xBase* owner) {
    ++ripplesMade;
    lastPosition = position;
    lastOwner = owner;
}

const xVec3* zRippleManager::GetNearestEntRipple(const xVec3&) const { return nullptr; }

const xVec3* zRippleManager::GetHighestPriorityPlayerRipple(const xVec3&) const { return nullptr; }
