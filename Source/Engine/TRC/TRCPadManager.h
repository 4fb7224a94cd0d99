#pragma once
// Controller-removal messages: for each port the game uses, a reconnect box is queued while its
// controller, or its required Nunchuk, is missing, and taken away when the device is back.

#include "Source/Engine/TRC/TRCMsgBox.h"

#include <cstdint>

namespace TRC {

class TRCPadManager {
public:
    static constexpr int kPorts = 4;
    enum AccessoryType : int { Accessory_Nunchuk = 1 };

    TRCPadManager();

    /// The port is in use: its removal is watched.
    void EnforcePadActivity(int port);
    /// The port's mode needs an accessory (1: the Nunchuk).
    void EnableAccessoryActivity(int port, AccessoryType type);
    /// Releases the port, taking its queued boxes away.
    void DisablePadActivity(int port);
    void DisableAllPadActivity();
    /// Once per frame.
    void Update();

    uint8_t padEnabled = 0;
    uint8_t padTrcEnforced = 0;
    uint8_t padRemoved = 0;
    int accessoryEnabled[kPorts] = {};
    uint8_t nunchukRemoved = 0;
    TRCMsgBox padDisconnectMsgBox[kPorts];
    TRCMsgBox nunchukDisconnectMsgBox[kPorts];
};

/// The text system's key hash: h = h * 131 + byte over the key, from 0.
uint32_t StringKeyHash(const char* key);

} // namespace TRC
