#pragma once
// A snare's trip wire: an invisible proximity zone on a path. A character within its warning radius
// makes the linked trap sway, once per approach; one within its trip radius springs the trap, once
// until the wire is reset or armed again. It works only while armed and its record is flagged enabled.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Source/Engine/Util/RecordCheck.h"

#include <cstdint>

namespace Zozu {
struct zTripAsset;
}

class zTrip : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 6;
    static constexpr uint32_t kEventReset = 0xA8B93047;
    static constexpr uint32_t kEventDebugReset = 0x389E01C0;
    static constexpr uint32_t kEventArm = 0xC601A923;
    static constexpr uint32_t kEventDisarm = 0x5AD0194E;
    static constexpr float kTripRadius = 2.0f;
    static constexpr float kWarningRadius = 4.0f;
    static constexpr int kWarningRumble = 4;

    /// The devices' event callback, the record and its links.
    void Init(const Zozu::zTripAsset* record);
    int GetType() override { return kInteractionType; }
    /// Never started: the wire acts on its trap itself.
    bool CanStart(zPlayer*) override { return false; }
    void Setup() override;
    void Reset() override;
    /// Tests every player against the radii while armed and enabled; a player in cheat mode is set
    /// free of any snare instead.
    void TimeStep(float dt) override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;

    /// Inside the trip radius: springs the trap (while armed) and answers false. Inside the warning
    /// radius: warns the trap once per approach and answers true. Outside: counts toward clearing
    /// the warning once every player has been tested outside.
    bool CheckPointInProximityTrip(const xVec3& point);

    const Zozu::zTripAsset* asset = nullptr;
    float trigRad = kTripRadius;
    float warnRad = kWarningRadius;
    bool Alive = false;
    bool inWarnRad = false;                 ///< a warning was sent and has not cleared
    uint32_t playerInWarnRad = 0xFFFFFFFF;  ///< player tests outside still needed before it clears
    bool playersInWarnRad[4] = {};          ///< per slot: inside the warning band at the last test

private:
    static Util::RecordFault RecordFault(const World::EntityHandleBase* handle, const Zozu::zTripAsset* record);
    friend struct Zozu::zTripAsset;
};
