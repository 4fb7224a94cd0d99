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

    int ripplesMade = 0;
    xVec3 lastPosition{};
    xBase* lastOwner = nullptr;
};
