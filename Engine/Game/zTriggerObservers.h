#pragma once
// Watchers of the players' trigger zones: objects that hear every event a zone sends about who
// enters and leaves it, without being linked to it.

#include "Engine/Game/zDelegate.h"

class xBase;
class xEnt;
class zPlayer;

/// Hears a zone's event and the player it is about.
using zTriggerObserver = zDelegateP2<void, unsigned int, xBase*>;

/// Room for the scene's watchers.
constexpr int kTriggerObserverCapacity = 64;

// Waits for Level mechanics and pickups: the zone object's own observer list (zTrigger::AddObserver);
// until then the watchers of the players' triggers are kept here and hear what the trigger sweep sends.
/// Adds the watcher to the zone (once; a full table reports and ignores it).
void zTriggerAddObserver(xEnt* trigger, zTriggerObserver* observer);
/// Tells every watcher of the zone, in the order they were added.
void zTriggerNotifyObservers(xEnt* trigger, unsigned int event, xBase* who);
/// Forgets every watcher: the scene's objects are going.
void zTriggerClearObservers();
/// The listed player a zone's event is about, or null when `who` is none of them.
zPlayer* zTriggerObservedPlayer(xBase* who);
