#pragma once
// The crank as the crank action works it: a platform that tilts while characters turn its handles
// by shaking the remote. The action walks its player to a handle, stores it there, tells the crank
// how fast it turns and lets go.
// Waits for Interactive devices: the crank device itself (its record, handles, turning, tilt and
// release); until then no scene has one and a character holds one only when a caller hands it over.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInteractionVYRN.h"

class zCrank : public zInteractionVYRN {
public:
    /// Where the player's handle is, and the way the player faces at it.
    virtual xVec3 GetPos(zPlayer* p) = 0;
    virtual xVec3 GetDir(zPlayer* p) = 0;
    /// The player takes its handle.
    virtual void PlayerStore(zPlayer* p) = 0;
    /// A frame's turning at the player's crankSpeed.
    virtual void PlayerUpdate(zPlayer* p) = 0;
    /// Lets the player go, clearing its crankHold.
    virtual void ReleasePlayer(zPlayer* p) = 0;
    /// The tilt, in radians, at which the platform throws its players off.
    virtual float GetMaxTilt() = 0;

    float radsPlatformRotated = 0.0f; ///< the platform's tilt, radians
    zPlayer* playerA = nullptr;       ///< the player on the first handle
    int32_t megaDrop = 0;             ///< lowered by one at every end of a crank action
};
