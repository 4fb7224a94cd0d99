#pragma once
// The base of every device a player can use (a ledge, a crank, a push block, ...): what the players'
// actions ask of a device. The device classes themselves arrive with their own work; this base
// answers as a device that does nothing.

#include "Engine/Game/ePlayerName.h"

class xBase;
class zAnimPackage;
class zPlayer;

class zInteractionVYRN {
public:
    virtual ~zInteractionVYRN() = default;
    /// The device's interaction type (1 ledge grab, 4 push/pull, 15 step-up, ...).
    virtual int GetType() { return type; }
    /// The player stops using the device.
    virtual void Stop(zPlayer*) {}
    /// The device's animation package for a character, or null.
    virtual zAnimPackage* GetAnimPackage(ePlayerName) { return nullptr; }
    /// The scene object that takes the events sent to the device, or null.
    virtual xBase* AsBase() { return nullptr; }

    int type = 0;
};
