#pragma once
// A player's interaction with devices: which device the player is using. No device class offers
// itself yet (the devices arrive with their own work), so collecting finds nothing and a device
// becomes current only when the player's context actions choose one.

class zInteractionVYRN;

/// Where the player stands with its device.
enum zInteractionStateVYRN : int { eInteractionStateInactive = 0, eInteractionStateMoveTo = 1, eInteractionStateActive = 2 };

class zInteractionManager {
public:
    /// Asks every device class that admits the player for its context actions; none does yet.
    void ContextCollect() {}
    /// Makes a device current.
    void SetCurrent(zInteractionVYRN* device) { currentInteraction = device; }

    zInteractionVYRN* currentInteraction = nullptr; ///< the device in use, or null
    zInteractionStateVYRN state = eInteractionStateInactive; ///< MoveTo: the player walks to the device
};
