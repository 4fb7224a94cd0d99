#include "Engine/Game/zCollidable.h"

#include "Engine/Game/zEntEvent.h"

void zCollidable::EventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* parameters) {
    auto* collidable = static_cast<zCollidable*>(to);
    if (collidable->owner) zEntEvent(from, 0, collidable->owner, event, parameters, FE_YES);
}
