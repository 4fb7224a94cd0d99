#pragma once
// A player's interaction with devices: which device the player is using. No device class offers
// itself yet (the devices arrive with their own work), so collecting finds nothing and a device
// becomes current only when the player's context actions choose one.

class zInteractionVYRN;
class zPlayer;

/// Where the player stands with its device.
enum zInteractionStateVYRN : int { eInteractionStateInactive = 0, eInteractionStateMoveTo = 1, eInteractionStateActive = 2 };

class zInteractionManager {
public:
    /// Asks every device class that admits the player for its context actions; none does yet.
    void ContextCollect() {}
    /// Makes a device current.
    void SetCurrent(zInteractionVYRN* device) { currentInteraction = device; }
    /// The current device's interaction type; 0 without a device.
    int GetCurrentInteractionType() const;
    /// The current device stops for the player; then no device is current and the manager is
    /// inactive. Nothing without a device.
    void StopCurrentInteraction();

    zInteractionVYRN* currentInteraction = nullptr; ///< the device in use, or null
    zInteractionStateVYRN state = eInteractionStateInactive; ///< MoveTo: the player walks to the device
    zPlayer* player = nullptr; ///< the player whose devices these are
};
