#include "Engine/Game/zTriggerObservers.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Console/OS/OS.h"

namespace {

struct ObserverEntry {
    xEnt* trigger;
    zTriggerObserver* observer;
};

ObserverEntry gObserverEntries[kTriggerObserverCapacity];
int gObserverCount = 0;

} // namespace

void zTriggerAddObserver(xEnt* trigger, zTriggerObserver* observer) {
    if (!trigger || !observer) return;
    for (int i = 0; i < gObserverCount; ++i)
        if (gObserverEntries[i].trigger == trigger && gObserverEntries[i].observer == observer) return;
    if (gObserverCount == kTriggerObserverCapacity) {
        OSReport("trigger observers: the table of %d is full; a watcher is left out\n", kTriggerObserverCapacity);
        return;
    }
    gObserverEntries[gObserverCount++] = {trigger, observer};
}

void zTriggerNotifyObservers(xEnt* trigger, unsigned int event, xBase* who) {
    for (int i = 0; i < gObserverCount; ++i)
        if (gObserverEntries[i].trigger == trigger) (*gObserverEntries[i].observer)(event, who);
}

void zTriggerClearObservers() { gObserverCount = 0; }

zPlayer* zTriggerObservedPlayer(xBase* who) {
    zPlayer* found = nullptr;
    if (who)
        globals.players.ForEach([&](zPlayer* p) {
            if (p == who) found = p;
        });
    return found;
}
