#pragma once
// A device with a use icon over it: the icon shows while nobody uses the device and the level has
// not switched it off by event.

#include "Engine/Game/zInWorldIcon.h"
#include "Engine/Game/zInteractionVYRN.h"

class zInteractionVYRNWithIcons : public zInteractionVYRN {
public:
    /// The icon goes while the player uses the device.
    void Start(zPlayer* p) override;
    /// And comes back when the player stops.
    void Stop(zPlayer* p) override;
    /// The base's events, then "Interaction Icon On" and "Interaction Icon Off".
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    /// Both switches on; a device places its icon after calling this.
    virtual void SetupIcons();
    /// The icon shows only while both switches are on; then its frame's fade and drawing.
    virtual void UpdateIcons(float dt);
    /// The icon off and fully faded, and both switches on.
    virtual void ResetIcons();

    zInWorldIcon icon;
    bool iconEnabled = false;      ///< off while a player uses the device
    bool iconEventEnabled = false; ///< switched by the level's icon events
};
