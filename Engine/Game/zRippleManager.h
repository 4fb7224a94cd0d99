#pragma once
// Water ripples where objects touch water. The ripple effect itself is a stand-in until the effects
// subsystem's ripple drawing arrives: the manager counts the ripples asked for and keeps the last.

#include "Engine/Core/x/xVec3.h"

class xBase;

class zRippleManager {
public:
    static zRippleManager* GetInstance();
    /// A ripple at the position, credited to the owner (may be null).
    void CreateRipple(xVec3 position, xBase* owner);
    /// Waits for Effects: the water ripples themselves; until they are kept, no ripple is found.
    /// The position of the entity ripple nearest the point, or null.
    const xVec3* GetNearestEntRipple(const xVec3& position) const;
    /// The position of the player ripple of highest priority for the point, or null.
    const xVec3* GetHighestPriorityPlayerRipple(const xVec3& position) const;

    int ripplesMade = 0;
    xVec3 lastPosition{};
    xBase* lastOwner = nullptr;
};
