/*
 * Lets a watcher join a trigger zone's own observer table, and matches the object an event is
 * about to a listed player by address.
 */
#include "Engine/Game/zTriggerObservers.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zTrigger.h"

void zTriggerAddObserver(xEnt* trigger, zTriggerObserver* observer) {
    if (zTrigger* zone = zTriggerOf(trigger)) zone->AddObserver(observer);
}

zPlayer* zTriggerObservedPlayer(xBase* who) {
    zPlayer* found = nullptr;
    if (who)
        globals.players.ForEach([&](zPlayer* p) {
            if (p == who) found = p;
        });
    return found;
}
