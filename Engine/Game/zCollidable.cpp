/*
 * Forwards events to the owner through zEntEvent; the cast needs `to` to be a zCollidable.
 */
#include "Engine/Game/zCollidable.h"

#include "Engine/Game/zEntEvent.h"

void zCollidable::EventWrapper(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    xBase* owner = static_cast<zCollidable*>(to)->owner;
    if (owner) zEntEvent(from, 0, owner, toEvent, params, FE_YES);
}
