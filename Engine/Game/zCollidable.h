#pragma once
// The solid part of an object that is not itself an entity: an entity with the owner's model and a
// body of its own, whose events all go on to the owner (a rider that "Mount"s what it landed on
// reaches the owner).

#include "Engine/Core/x/xEnt.h"

class zCollidable : public xEnt {
public:
    /// The collidable's entity type.
    static constexpr uint32_t kBaseType = 41;

    /// Relays the event, with its sender and parameters, to the collidable's owner, forced.
    static void EventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* parameters);

    xBase* owner = nullptr;
};
