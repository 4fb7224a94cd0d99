#pragma once
// A collidable part of a bigger object: every event it takes goes on to its owner, as if sent there.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Schema/EventAny.h"

class zCollidable : public xEnt {
public:
    /// The event callback: the same event, sender and parameters to the owner, forced; nothing
    /// without an owner.
    static void EventWrapper(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);

    xBase* owner = nullptr;
};
