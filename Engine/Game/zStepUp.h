#pragma once
// Step-ups: a box placed where a low obstacle can be climbed. While a player stands in it and a probe
// in front of him finds an obstacle at step height with room above, the box offers itself as a
// presence context action; once it is the player's device, the walk or run climbs it with the
// step-up action. Jump zones are placed devices that do nothing of their own.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zInteractionVYRN.h"

namespace Zozu {
struct zStepUpAsset;
}

class zStepUp : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 15;
    /// eContextActionID_StepUp.
    static constexpr int kContextID = 16;
    /// How far ahead of the player the probe looks: the dog, everybody else.
    static constexpr float kProbeAheadBosk = 1.0f;
    static constexpr float kProbeAhead = 0.7f;
    /// The probe spheres' radius and heights above the probe point: the low one must touch an
    /// obstacle, the high one must find room.
    static constexpr float kProbeRadius = 0.06f;
    static constexpr float kProbeLow = 0.3f;
    static constexpr float kProbeHigh = 0.6f;

    int GetType() override { return kInteractionType; }
    /// The device's own test, then: not jumping (nor the boy on his rope), inside the box, and the
    /// obstacle ahead can be climbed.
    bool CanStart(zPlayer* player) override;
    /// Takes the record and its links.
    void Init(const Zozu::zStepUpAsset* record);
    /// Alive as the record says, the packages found, the box placed; a box with an axis of no
    /// length is refused with a message and never offers itself.
    void Setup() override;
    void Reset() override;
    /// The asset reload, "Reset", and the enable and disable events.
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    /// Offers the climb as a presence context action and becomes the player's step-up zone.
    void ContextCheckForPresence(zPlayer* player) override;
    int GetContextID() override { return kContextID; }
    zAnimPackage* GetAnimPackage(ePlayerName name) override;

    /// The probe ahead of the player touches an obstacle at the low height and nothing at the high one.
    bool ClimbCheck(zPlayer* player);
    /// The player's frame position lies inside the box, faces included.
    bool Contains(const xVec3& position) const;

    zAnimPackage* osricAnimLedge = nullptr;
    zAnimPackage* joryAnimLedge = nullptr;
    zAnimPackage* boskAnimLedge = nullptr;
    xEntFrame frame{}; ///< its matrix holds the box's right, up and forward axes and its centre
    const Zozu::zStepUpAsset* asset = nullptr;
    bool boxUsable = false; ///< every axis of the box has a length
};

/// A placed jump zone: a device that never offers or starts anything.
class zJumpZone : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 14;

    /// The zone bound to its handle; it reads nothing of its record.
    static World::Entity* Create(World::EntityHandleBase* handle, void* record);
    int GetType() override { return kInteractionType; }
};
