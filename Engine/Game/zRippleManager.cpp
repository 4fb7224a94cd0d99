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
