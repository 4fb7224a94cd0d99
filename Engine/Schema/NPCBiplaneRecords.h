#pragma once
// The records of the enemy planes' behaviour leaves that carry fields (inside the behaviour-tree
// asset): the target selector of the avoid, attack-move and in-sights leaves, and the set-attacked
// value.

#include "Engine/Schema/BTLeafRecords.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

struct Action_NPC_Biplane_Avoid : ActionBase {
    BE<uint32_t> TargetSelector; ///< 0 `Player1`, 1 `House`, 2 the current target
};
static_assert(sizeof(Action_NPC_Biplane_Avoid) == 4);

struct Action_NPC_Biplane_AttackMove : ActionBase {
    BE<uint32_t> TargetSelector;
};
static_assert(sizeof(Action_NPC_Biplane_AttackMove) == 4);

struct Action_NPC_Biplane_SetAttacked : ActionBase {
    uint8_t Value;
};
static_assert(sizeof(Action_NPC_Biplane_SetAttacked) == 1);

struct Condition_NPC_Biplane_EnemyInSights : ConditionBase {
    BE<uint32_t> TargetSelector;
};
static_assert(sizeof(Condition_NPC_Biplane_EnemyInSights) == 4);

/// The bytes the record of an enemy plane's leaf type must hold; 0 for any other type.
unsigned int NPCBiplaneLeafRecordBytes(int type);

} // namespace Zozu
