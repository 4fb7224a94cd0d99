/*
 * Lays out the records of the choosing and small movement actions byte for byte, with
 * static_asserts that stop the build when a size or a checked offset moves. Each action record
 * derives from ActionBase, which adds no bytes, so its first field sits at offset 0.
 * NPCChooseLeafRecordBytes maps a type id to the size of the matching struct. The flutter and
 * orbit records also embed Action_NPC_MoveTo, so a change to that struct moves their later fields.
 */
#pragma once
// The records of the NPC actions that choose (a player, a move point, a position) and of the small
// movement actions: stop, face, jump, teleport and set flying (inside the behaviour-tree asset).

#include "Engine/Schema/BTLeafRecords.h"
#include "Engine/Schema/NPCActions.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

// Three packed words with no fourth component, so a field after a vector at +4 starts at +16.
struct NPCRecordVec3 {
    BE<float> x, y, z;
};
static_assert(sizeof(NPCRecordVec3) == 12);

// Padding is spelled out, and here and in the records below a numbered pad is named after its byte
// offset: pad7 is byte 7, pad17 starts at 17 and pad41 at 41. Keep names and offsets in step when
// fields change.
struct Action_NPC_Write_TargetPlayer : ActionBase {
    BE<float> UpdatePeriod;
    uint8_t CheckInWallNet;
    uint8_t CheckSwitch;
    uint8_t NotifyPlayer;
    uint8_t pad7;
    BE<float> DistanceWeight;
    BE<float> DistanceMaxDistance;
    // One flag byte at 16 and three of padding bring AttackingEnemyWeight to 20.
    uint8_t DistanceExcludeBeyondMaxDist;
    uint8_t pad17[3];
    BE<float> AttackingEnemyWeight;
    BE<uint32_t> AttackingEnemyMaxEnemy;
    BE<float> TargetingEnemyWeight;
    BE<uint32_t> TargetingEnemyMaxEnemy;
    BE<float> HumanAIWeight;
    uint8_t HumanAIExcludeIfAI;
    uint8_t pad41[3];
};
static_assert(sizeof(Action_NPC_Write_TargetPlayer) == 44 && offsetof(Action_NPC_Write_TargetPlayer, DistanceWeight) == 8 &&
              offsetof(Action_NPC_Write_TargetPlayer, DistanceExcludeBeyondMaxDist) == 16 &&
              offsetof(Action_NPC_Write_TargetPlayer, AttackingEnemyWeight) == 20 &&
              offsetof(Action_NPC_Write_TargetPlayer, TargetingEnemyMaxEnemy) == 32 &&
              offsetof(Action_NPC_Write_TargetPlayer, HumanAIExcludeIfAI) == 40);

// The values are written out and the type is 32 bits wide, like the OffsetType word below. Numbers
// already stored in records must keep their meaning, so add new entries without renumbering.
enum OffsetTypes : uint32_t {
    eOffsetType_None = 0,
    eOffsetType_Absolute = 1,
    eOffsetType_NPCFrame = 2,
    eOffsetType_PlayerFrame = 3,
};

// The vector fills bytes 4 to 15, so the flag lands at 16 and its padding brings PlayerVariable to
// 20, for 24 bytes in all.
struct Action_NPC_Write_PlayerPosition : ActionBase {
    BE<uint32_t> OffsetType;
    NPCRecordVec3 Offset;
    uint8_t IgnoreHeight;
    uint8_t pad17[3];
    BE<uint32_t> PlayerVariable;
};
static_assert(sizeof(Action_NPC_Write_PlayerPosition) == 24 && offsetof(Action_NPC_Write_PlayerPosition, Offset) == 4 &&
              offsetof(Action_NPC_Write_PlayerPosition, IgnoreHeight) == 16 && offsetof(Action_NPC_Write_PlayerPosition, PlayerVariable) == 20);

// Here the flag comes before the vector, unlike in Action_NPC_Write_PlayerPosition, and three
// padding bytes keep Offset at 4.
struct Action_NPC_Write_CurrentPosition : ActionBase {
    uint8_t ConstrainToWallnet;
    uint8_t pad1[3];
    NPCRecordVec3 Offset;
};
static_assert(sizeof(Action_NPC_Write_CurrentPosition) == 16 && offsetof(Action_NPC_Write_CurrentPosition, Offset) == 4);

// The flag takes a whole 4-byte slot, which puts ExcludeRadius at 4.
struct Action_NPC_Write_ChildMovePoint : ActionBase {
    uint8_t StopOnFirst;
    uint8_t pad1[3];
    BE<float> ExcludeRadius;
};
static_assert(sizeof(Action_NPC_Write_ChildMovePoint) == 8 && offsetof(Action_NPC_Write_ChildMovePoint, ExcludeRadius) == 4);

struct Action_NPC_Write_PatrolMovePointShifted : ActionBase {
    BE<uint32_t> LaneMax;
};
static_assert(sizeof(Action_NPC_Write_PatrolMovePointShifted) == 4);

struct Action_NPC_Write_WanderPosition : ActionBase {
    BE<float> WanderRadius;
};
static_assert(sizeof(Action_NPC_Write_WanderPosition) == 4);

struct Action_NPC_Write_NetworkMovePoint : ActionBase {
    BE<uint32_t> Selection; ///< 0 closest, 1 farthest, 2 random
};
static_assert(sizeof(Action_NPC_Write_NetworkMovePoint) == 4);

struct Action_NPC_Write_BlackboardUidPosition : ActionBase {
    BE<uint32_t> UidVariable;
};
static_assert(sizeof(Action_NPC_Write_BlackboardUidPosition) == 4);

/// Both combat clean-up setters.
struct Action_NPC_Set_NeedCombatCleanup : ActionBase {
    // The sole byte of the record; widening it would change the size expected for both setter
    // types.
    uint8_t Value;
};
static_assert(sizeof(Action_NPC_Set_NeedCombatCleanup) == 1);

struct Action_NPC_Stop : ActionBase {
    BE<float> Acceleration;
    BE<uint32_t> Heading;
};
static_assert(sizeof(Action_NPC_Stop) == 8 && offsetof(Action_NPC_Stop, Heading) == 4);

struct Action_NPC_FaceFromEvent : ActionBase {
    BE<uint32_t> Animation;
    BE<float> Acceleration;
    BE<uint32_t> FaceEventVar;
};
static_assert(sizeof(Action_NPC_FaceFromEvent) == 12 && offsetof(Action_NPC_FaceFromEvent, FaceEventVar) == 8);

// Four words take bytes 0 to 15, the two flags sit at 16 and 17, and pad18 rounds the record up to
// 20.
struct Action_NPC_Jump : ActionBase {
    BE<uint32_t> DestinationVariable;
    BE<float> Height;
    BE<float> VelocityXZ;
    BE<float> MaxVelocityY;
    uint8_t CheckDestination;
    uint8_t UseLaunchVelXZ;
    uint8_t pad18[2];
};
static_assert(sizeof(Action_NPC_Jump) == 20 && offsetof(Action_NPC_Jump, MaxVelocityY) == 12 &&
              offsetof(Action_NPC_Jump, CheckDestination) == 16 && offsetof(Action_NPC_Jump, UseLaunchVelXZ) == 17);

struct Action_NPC_Teleport : ActionBase {
    BE<uint32_t> DestinationVariable;
};
static_assert(sizeof(Action_NPC_Teleport) == 4);

struct Action_NPC_SetFlying : ActionBase {
    uint8_t Value;
};
static_assert(sizeof(Action_NPC_SetFlying) == 1);

// The move-to settings come first, so the movement data starts at the record's own offset and its
// MoveType is at +20. They take 44 bytes, and the two heights bring the total to 52.
struct Action_NPC_Flutter : ActionBase {
    Action_NPC_MoveTo MoveTo;
    BE<float> MinYOffset; ///< the band of heights added to each flutter point
    BE<float> MaxYOffset;
};
static_assert(sizeof(Action_NPC_Flutter) == 52 && offsetof(Action_NPC_Flutter, MinYOffset) == 44 && offsetof(Action_NPC_Flutter, MaxYOffset) == 48);

// Same start as the flutter record, with a single word after the 44 bytes of settings, 48 in all.
struct Action_NPC_Orbit : ActionBase {
    Action_NPC_MoveTo MoveTo;
    BE<uint32_t> PlayerVariable; ///< 0: none
};
static_assert(sizeof(Action_NPC_Orbit) == 48 && offsetof(Action_NPC_Orbit, PlayerVariable) == 44);

/// The bytes the record of one of these actions must hold; 0 for other types.
unsigned int NPCChooseLeafRecordBytes(int type);

} // namespace Zozu
