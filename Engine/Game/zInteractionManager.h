#pragma once
// A player's interaction with devices: once a frame it lets every device the player may use offer
// itself as a context action, holds the one device the player uses, walks the player to its start
// pose, starts it, updates it every frame and stops it.

#include <cstdint>

class zInteractionVYRN;
class zPlayer;

/// Where the player stands with its device.
enum zInteractionStateVYRN : int { eInteractionStateInactive = 0, eInteractionStateMoveTo = 1, eInteractionStateActive = 2 };

/// A row of the device table: the asset type whose scene objects are polled, for which characters
/// (bit 1 << ePlayerName) and while which of their actions is enabled.
struct InteractionInfo {
    uint32_t interactionBaseType;
    uint32_t applicablePlayers;
    uint32_t playerActionID;
    uint32_t size; ///< the device object's size; kept for the record, never read
};
constexpr int kInteractionInfoCount = 35;
extern const InteractionInfo gInteractionInfo[kInteractionInfoCount];

class zInteractionManager {
public:
    /// Lets every device of the table's rows that admit the player make its offers, then closes the
    /// chooser's checks.
    void ContextCollect();
    /// Makes a device current (the one current before is stopped); the player walks to it first.
    void SetCurrent(zInteractionVYRN* device);
    /// While walking to the device: a frame's step; notes the arrival.
    void Move(float dt);
    /// Starts the device once the player has arrived, then updates it every frame.
    void Update(float dt);
    /// Back to no device, without stopping the one current.
    void Reset();
    /// The current device's interaction type; 0 without a device.
    int GetCurrentInteractionType() const;
    /// The current device stops for the player; then no device is current and the manager is
    /// inactive. Nothing without a device.
    void StopCurrentInteraction();

    zInteractionVYRN* currentInteraction = nullptr; ///< the device in use, or null
    zInteractionStateVYRN state = eInteractionStateInactive; ///< MoveTo: the player walks to the device
    zPlayer* player = nullptr; ///< the player whose devices these are
    bool moveDone = false;     ///< the player stands at the current device's start pose

private:
    /// The current device stops for the player (traced).
    void StopDevice();
    /// A change of state (traced with the current device).
    void SetState(zInteractionStateVYRN to);
};
