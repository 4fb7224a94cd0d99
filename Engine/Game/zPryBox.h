#pragma once
// What pry points and rope cuts share: a box placed by a matrix in the record, inside which the
// character may start; an activity offer with its prompt; and a use icon over the box that hides
// while the device is offered or in use.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdint>

struct zVyrnContextAction;
namespace Zozu {
struct InteractionVyrnWithIcons;
}

/// The use icon over the box.
// Waits for Text, UI widgets and HUD: the in-world icon itself (zInWorldIcon: its picture, its fade
// by the nearest player's distance and its drawing); until then the device keeps the icon's placing
// and switches, and nothing is drawn.
struct zPryUseIcon {
    uint32_t texture = 0; ///< xStrHash of the picture's reference name
    xVec3 pos{0.0f, 0.0f, 0.0f};
    float scale = 0.0f;
    float outerRadius = 0.0f;
    float innerRadius = 0.0f;
    int state = 0;      ///< fade state, 0 off
    float alpha = 0.0f;
    bool enabled = false; ///< both of the device's icon switches are on
    bool killed = false;  ///< gone for good: the device was used up
};

class zPryBox : public zInteractionVYRN {
public:
    /// The user flag of the character's states in which the shake prompt may show.
    static constexpr uint32_t kShakePromptFlag = 0x4000;

    /// The icon hides while a player uses the device, and shows again when he stops.
    void Start(zPlayer* p) override;
    void Stop(zPlayer* p) override;
    /// The icon follows its two switches.
    void TimeStep(float dt) override { UpdateIcons(dt); }
    /// "Interaction Icon On" and "Interaction Icon Off" besides the base's events.
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;

    /// Places the box from the record's matrix (rows of the world coordinates' factors and offset). A
    /// box with an edge of no length is refused with a message naming the device (`kind`) and never
    /// holds a point.
    void PlaceBox(const BE<float> (&field)[3][4], const char* kind);
    /// Where the player stands: its frame's position, or its own without a frame.
    static xVec3 PlayerPlace(const zPlayer* p);
    /// The point, taken into the box's frame, lies inside the unit box or on its surface.
    bool InBox(const xVec3& point) const;
    /// Both icon switches on; the icon of the picture over the box's centre, raised by the record's
    /// offset and 2.5.
    void SetupIcons(const char* picture, const Zozu::InteractionVyrnWithIcons& record);
    /// The icon off and unseen, both switches on.
    void ResetIcons();
    void UpdateIcons(float dt);
    /// The icon goes for good: the device is used up.
    void KillIcon();
    /// When the player may start: hides the icon, shows the prompt `id` and takes an activity offer
    /// of it for this device (null when none is free). Otherwise the icon shows again unless a player
    /// is on his way; while one is, the prompt `shakePrompt` shows in states that carry the shake flag.
    zVyrnContextAction* OfferActivity(zPlayer* p, uint8_t id, uint8_t shakePrompt);

    xEntFrame frame{};      ///< its matrix is the box's placement
    bool boxUsable = false; ///< every edge of the box has a length
    zPryUseIcon icon;
    bool iconEnabled = false;      ///< off while the device is offered or in use
    bool iconEventEnabled = false; ///< switched by the level's icon events
};
