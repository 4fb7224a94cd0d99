#pragma once
// The ledge grab: a device on a ledge that lets the old man catch its edge while he jumps or falls.
// It offers itself while he is close enough, the interaction manager brings him to the grab point
// facing the ledge's side, and his ledge action hangs and then climbs (when the device says the
// ledge is climbable) or lets go. A carried ledge carries the hanging player with it. Who lets go
// cannot catch the same ledge again before landing.

#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Schema/TraversalPointRecords.h"

class xEnt;
class zLedge;

class zLedgeGrab : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 1;
    /// How near the test point must be to the ledge, squared (0.52 units).
    static constexpr float kReachSq = 0.2704f;

    zLedgeGrab() { type = kInteractionType; }

    /// Takes the record, its base and links, and installs the event callback.
    void Init(const Zozu::LedgeGrab* record);
    /// Finds the ledge (without it the device is off) and its carrier; then Reset.
    void Setup() override;
    void Reset() override;
    int GetType() override { return kInteractionType; }
    int GetContextID() override;
    /// Only from a jump, a fall or the bird's springboard, with the test point within reach of the
    /// ledge away from its ends; remembers the grab point.
    bool CanStart(zPlayer* player) override;
    void ContextCheckForPresence(zPlayer* player) override;
    /// The carrier takes the player along.
    void Start(zPlayer* player) override;
    /// The carrier lets the player go.
    void Stop(zPlayer* player) override;
    /// A player that let go may catch the ledge again once it stands on the floor.
    void TimeStep(float dt) override;
    /// The grab point; facing the ledge's side at the point nearest the player.
    void GetStartPosition(zPlayer* player, xVec3& out) override;
    void GetStartDirection(zPlayer* player, xVec3& out) override;
    /// "DebugReset", "Reset", "Interaction Enable" and "Interaction Disable" (the device's own
    /// switch); other events do nothing.
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    bool IsClimbable() const { return asset->Climbable != 0; }

    const Zozu::LedgeGrab* asset = nullptr;
    /// The device's own switch, apart from the interaction base's `zInteractionVYRN::alive`.
    bool alive = true;
    zLedge* ledge = nullptr;
    xVec3 grabPos{0.0f, 0.0f, 0.0f}; ///< the last grab point accepted
    zPlayer* grabbingPlayer = nullptr;
    xEnt* driver = nullptr;          ///< the ledge's carrier, null for a fixed ledge
    float u = 0.0f;                  ///< the ledge parameter of the last test
    bool leftIsNegative = false;

private:
    bool TakeRecord(const Zozu::LedgeGrab* record);
};
