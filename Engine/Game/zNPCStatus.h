#pragma once
// What an NPC's components are told of its state on attach, reset and detach.

#include "Engine/Core/x/xVec3.h"

enum eNPCStatus : int { eNPCStatus_Unknown = 0, eNPCStatus_SpawnedAndAlive = 1, eNPCStatus_Dead = 2 };

/// Where the NPC was last and how it was.
struct zNPCStatus {
    xVec3 lastPos{0.0f, 0.0f, 0.0f};
    xVec3 lastOrientation{0.0f, 0.0f, 0.0f};
    eNPCStatus lastStatus = eNPCStatus_Unknown;
};
