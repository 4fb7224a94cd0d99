#pragma once

namespace IO {

/// The console's controller devices, one per port.
class ConsolePadDevice {
public:
    /// Stops the rumble motor of every port.
    static void StopAllRumble();
};

} // namespace IO
