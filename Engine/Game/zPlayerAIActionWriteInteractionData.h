#pragma once
// Writes where the companion must stand, and which way it must face, to join the person at a
// two-character device; its record's first word names the device kind.

#include "Engine/Game/zPlayerAIAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zInteractionVYRN;

class zPlayerAIActionWriteInteractionData final : public zPlayerAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_PlayerAI_Write_InteractionData");
    enum Kind : uint32_t { Crank = 0, PushPull = 1, OsricRopeClimb = 2, LedgeHoist = 3, JoryCaneUp = 4, JoryRope = 5 };

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Complete once written; fails where the device or a partner is missing.
    eTaskState Update(float dt) override;

private:
    bool WriteCrank() const;
    bool WritePushPull() const;
    bool WriteOsricRopeClimb() const;
    bool WriteJoryCaneUp() const;
    /// Where and facing which way the companion starts the device; false without a device.
    bool WriteStartOf(zInteractionVYRN* device) const;
    void WriteDestination(const xVec3& dest, const xVec3& facing) const;
};
