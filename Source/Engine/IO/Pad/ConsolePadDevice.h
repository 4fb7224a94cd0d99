#pragma once
// The console's controller devices, one per remote channel.

#include "Source/Engine/IO/Pad/PadDevice.h"
#include "Source/Engine/Util/PoolArray.h"

namespace IO {

class ConsolePadDevice : public PadDevice {
public:
    static constexpr int kPorts = 4;
    static constexpr int kPriority = 100;

    void Poll(PadInput& input) override;
    /// Switches the channel's motor on (the strength is not used).
    void StartRumble(int channel, float strength) override;
    void StopRumble(int channel) override;

    /// Starts the controller layer, makes and registers the four devices, and polls each once.
    static void CreatePads();
    /// Destroys the four devices.
    static void DestroyPads();
    /// Each of the four devices stops the rumble of its own port.
    static void StopAllRumble();
    /// The console device behind a device pointer, or null when it is not one of the four.
    static const ConsolePadDevice* Find(const PadDevice* device);

    int port = 0;
    int flags = 0;    ///< `flags` of the last poll
    int oldFlags = 0; ///< `flags` of the poll before
    char nameBuffer[32] = {};

    /// The four devices, owned by the console pad device module.
    static Util::PoolArray<ConsolePadDevice> pads;
};

} // namespace IO
