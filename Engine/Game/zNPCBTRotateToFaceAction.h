#pragma once
// Turns the NPC about the vertical axis toward a player or a point held in a variable, at most the
// record's turn speed, until it faces within the record's accuracy.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

#include <cstdint>

struct xVec3;

class zNPCBTRotateToFaceAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Rotate_To_Face");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;

private:
    /// The point to face; false when the record's choice names nothing (or is outside 0 to 4).
    bool FindTarget(uint32_t faceWhat, xVec3& out) const;
};
