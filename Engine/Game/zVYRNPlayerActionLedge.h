#pragma once
// Hanging on a ledge (0x09), for every character that a ledge grab takes: caught from the air, the
// player comes in ("LedgeIn01"), hangs ("LedgeIdle01") and, on a climbable ledge, climbs up at once
// ("LedgeUp01") and stands ("Idle01"); on any other it hangs until the stick is pulled back or the
// device is switched off, and then falls. The animation alone moves it; gravity and the character
// proxy leave it alone meanwhile.

#include "Engine/Game/zVYRNPlayerAction.h"

class zLedgeGrab;

class zPlayerLedgeVYRN : public zVYRNPlayerInterAction {
public:
    /// The stick pulled back past this lets go of a ledge that cannot be climbed.
    static constexpr float kReleaseStickY = -0.4f;
    /// Announced to the device, for its links, when the player takes hold.
    static constexpr uint32_t kEventLedgeGrabbed = 0x6DE0C46C;

    /// Into "LedgeIn01" once the player's ledge grab is active, and the caller's check.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::Ledge; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// Still: only the animation moves the player.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// Takes the device, stops the player and tells the device.
    void Begin() override;
    /// Stops the device; gravity returns.
    void End() override;
    int GetType() override;

    /// The device when it is a ledge grab, or null.
    zLedgeGrab* Grab() const;
    bool LedgeUpCheck();
    bool ReleaseCheck();
    /// The ledge may be climbed (the source state's action).
    static uint32_t anLedgeUpCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// A ledge that cannot be climbed is let go (the source state's action).
    static uint32_t anReleaseCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};
