#include "Engine/Game/zTriggerObservers.h"

#include "Platform/Console/OS/OS.h"

namespace {

struct Entry {
    xEnt* trigger;
    zTriggerObserver* observer;
};

Entry gEntries[kTriggerObserverCapacity];
int gCount = 0;

} // namespace

void zTriggerAddObserver(xEnt* trigger, zTriggerObserver* observer) {
    if (!trigger || !observer) return;
    for (int i = 0; i < gCount; ++i)
        if (gEntries[i].trigger == trigger && gEntries[i].observer == observer) return;
    if (gCount == kTriggerObserverCapacity) {
        OSReport("trigger observers: the table of %d is full; a watcher is left out\n", kTriggerObserverCapacity);
        return;
    }
    gEntries[gCount++] = {trigger, observer};
}

void zTriggerNotifyObservers(xEnt* trigger, unsigned int event, xBase* who) {
    for (int i = 0; i < gCount; ++i)
        if (gEntries[i].trigger == trigger) (*gEntries[i].observer)(event, who);
}

void zTriggerClearObservers() { gCount = 0; }
