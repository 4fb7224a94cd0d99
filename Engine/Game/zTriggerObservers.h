#pragma once
// Watchers of the players' trigger zones: objects that hear the "Enter Any" and "Exit Any" events a
// zone sends, without being linked to it. The zone keeps them in its own observer table.

#include "Engine/Game/zDelegate.h"

class xBase;
class xEnt;
class zPlayer;

/// Hears a zone's event and the player it is about.
using zTriggerObserver = zDelegateP2<void, unsigned int, xBase*>;

/// Adds the watcher to the zone's table (once); a zone that is no trigger takes none.
void zTriggerAddObserver(xEnt* trigger, zTriggerObserver* observer);
/// The listed player a zone's event is about, or null when `who` is none of them.
zPlayer* zTriggerObservedPlayer(xBase* who);
