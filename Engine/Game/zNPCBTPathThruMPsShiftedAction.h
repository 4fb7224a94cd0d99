#pragma once
// The NPC action that routes to its blackboard destination through the move-point network of the
// NPC's own move point, one waypoint at a time, each moved sideways into the NPC's lane.

#include "Engine/Game/zNPCBTMoveToAction.h"

class xMovePoint;

class zNPCBTPathThruMPsShiftedAction final : public zNPCBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = 0x90416D1C; // "Action_NPC_PathThruMPsShifted"

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override { zNPCBTMoveToAction::End(); }
    /// Takes the final destination and a lane, finds the network points nearest the NPC and the
    /// destination and writes the first waypoint; false when the destination cannot be read or written.
    bool InitializeMPs();

    xVec3 pathThruDest{0.0f, 0.0f, 0.0f};
    xMovePoint* current = nullptr; ///< the network point the NPC heads for
    xMovePoint* target = nullptr;  ///< the network point nearest the final destination
    bool initialized = false;
};
