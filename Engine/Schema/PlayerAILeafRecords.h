#pragma once
// The records of the companion's own behaviour-tree leaves (inside the behaviour-tree asset).

#include "Engine/Schema/BTLeafRecords.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

/// The four conditions that copy or read one parameter word.
struct Condition_PlayerAI_Move : ConditionBase {
    BE<uint32_t> move;
};
static_assert(sizeof(Condition_PlayerAI_Move) == 4);
struct Condition_PlayerAI_CurrentCommandIs : ConditionBase {
    BE<int32_t> command;
};
static_assert(sizeof(Condition_PlayerAI_CurrentCommandIs) == 4);
struct Condition_PlayerAI_CombatWhichNPC : ConditionBase {
    BE<uint32_t> userData; ///< the NPC kind's name hash
};
static_assert(sizeof(Condition_PlayerAI_CombatWhichNPC) == 4);
struct Condition_PlayerAI_DistXZToDestLessThan : ConditionBase {
    BE<float> distance;
};
static_assert(sizeof(Condition_PlayerAI_DistXZToDestLessThan) == 4);

struct Action_Idle : ActionBase {
    uint8_t Rigid; ///< the companion never steps out of the way
};
static_assert(sizeof(Action_Idle) == 1);

struct Action_PlayerAI_Write_PlayerPos : ActionBase {
    uint8_t Player; ///< 0 boy, 1 old man, 2 bird, 3 dog; only for `TargetType` 1
    uint8_t pad[3];
    BE<uint32_t> TargetType; ///< 0 the closest human-driven player, 1 a specific player
    BE<float> UpdatePeriod;
};
static_assert(sizeof(Action_PlayerAI_Write_PlayerPos) == 12 && offsetof(Action_PlayerAI_Write_PlayerPos, TargetType) == 4 &&
              offsetof(Action_PlayerAI_Write_PlayerPos, UpdatePeriod) == 8);

struct Action_PlayerAI_RotateToFace : ActionBase {
    BE<uint32_t> VariableName; ///< only for `TargetType` 2
    uint8_t VecAsPos;
    uint8_t pad[3];
    BE<uint32_t> TargetType; ///< 0 the other active player, 1 the closest NPC, 2 a blackboard variable
    uint8_t StopIfFacing;
    uint8_t pad2[3];
};
static_assert(sizeof(Action_PlayerAI_RotateToFace) == 16 && offsetof(Action_PlayerAI_RotateToFace, VecAsPos) == 4 &&
              offsetof(Action_PlayerAI_RotateToFace, TargetType) == 8 && offsetof(Action_PlayerAI_RotateToFace, StopIfFacing) == 12);

struct Action_PlayerAI_Write_InteractionData : ActionBase {
    BE<uint32_t> kind; ///< the device kind, 0 to 5
};
static_assert(sizeof(Action_PlayerAI_Write_InteractionData) == 4);

/// The bytes the record of a companion leaf type holds (by its type id); 0 for other types.
unsigned int PlayerAILeafRecordBytes(int type);

} // namespace Zozu
