#pragma once
// The ledge shimmy: a narrow wall ledge along which only the boy edges sideways, keeping his balance.
// The device lets him start while he stands on walkable ground inside one of its trigger boxes,
// offers the shimmy and, during it, the regain-balance action, keeps a use icon over the ledge, and
// hands his shimmy action the ledge, the balance tuning and the animations.

#include "Engine/Game/zInteractionVYRNWithIcons.h"
#include "Engine/Schema/InteractionDeviceRecords.h"

class xEnt;
class zLedge;

class zLedgeShimmy : public zInteractionVYRNWithIcons {
public:
    static constexpr int kInteractionType = 33;
    /// Gives the trigger slots back.
    ~zLedgeShimmy() override;

    zLedgeShimmy() { type = kInteractionType; }

    /// Takes the record, its base and links, and installs the event callback.
    void Init(const Zozu::zLedgeShimmyAsset* record);
    /// The trigger slots, the values from the record and the icon.
    void Setup() override;
    /// The base's reset, the record's base and the icon.
    void Reset() override;
    /// The icon follows its two switches.
    void TimeStep(float dt) override { UpdateIcons(dt); }
    int GetType() override { return kInteractionType; }
    int GetContextID() override;
    /// The boy, idle, walking, running or landing on walkable ground in one of the trigger boxes,
    /// not shimmying already.
    bool CanStart(zPlayer* player) override;
    /// While the player shimmies: the regain-balance action.
    void ContextCheckForNavigation(zPlayer* player) override;
    /// The shimmy; the icon hides while it is on offer.
    void ContextCheckForPresence(zPlayer* player) override;
    /// The shimmy's animations, for the boy only.
    zAnimPackage* GetAnimPackage(ePlayerName name) override;
    /// "DebugReset", "Reset", "Interaction Enable", "Interaction Disable", "Interaction Icon On"
    /// and "Interaction Icon Off".
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    /// The ledge, the trigger boxes, the animations and the tuning from the record.
    void LoadValuesFromAsset();
    /// The icon over the ledge's centre.
    void SetupIcon();
    /// The record is on and one of its trigger boxes holds the point.
    bool InBox(const xVec3& point) const;

    zLedge* ledge = nullptr;
    float shimmySpeed = 0.0f;
    float minProbability = 0.0f;
    float maxThresholdSpeed = 0.0f;
    float maxProbability = 0.0f;
    float fullBalanceDistance = 0.0f;
    float fullBalanceTime = 0.0f;
    float offBalanceDuration = 0.0f;
    uint32_t balanceNumButtonPress = 0;
    zPlayer* joryPlayer = nullptr;
    const Zozu::zLedgeShimmyAsset* asset = nullptr;
    xEnt** triggers = nullptr;    ///< one slot per trigger of the record, null where none is found
    uint32_t triggerCount = 0;
    zAnimPackage* joryAnimShimmy = nullptr;

private:
    bool TakeRecord(const Zozu::zLedgeShimmyAsset* record);
    /// Slots for the record's trigger count, all empty.
    void AllocTriggers();
    void FreeTriggers();
    bool RecordOn() const;
};
