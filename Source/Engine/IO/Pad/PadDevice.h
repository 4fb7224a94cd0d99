#pragma once
// A source of controller snapshots: one per controller channel.

#include "Source/Engine/IO/Pad/PadInput.h"

namespace IO {

class Pad;

class PadDevice {
public:
    virtual ~PadDevice() = default;
    /// Fills the snapshot and sets `connected`.
    virtual void Poll(PadInput& input) = 0;
    /// Switches a rumble motor on; the strength is a hint.
    virtual void StartRumble(int channel, float strength) = 0;
    virtual void StopRumble(int channel) = 0;

    /// Puts the device at the head of the registration list (before the registry is committed).
    void Register();
    /// Polls into a throw-away new-pad snapshot, setting `connected`; returns the snapshot's flags.
    int PollScratch();

    const char* name = nullptr;
    Pad* owner = nullptr;      ///< the pad it fills, null while unattached
    bool connected = false;    ///< the result of its last poll
    int priority = 0;          ///< lower first in the registry order
    PadDevice* registryNext = nullptr;
};

} // namespace IO
