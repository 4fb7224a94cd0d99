/*
 * Gives names and offsets to the stored bytes of the everyday NPC leaves, so that code can read
 * their fields. The base structs add no bytes, as the one-byte records prove, so the first field
 * sits at offset 0. Gaps are written out as pad members, and the static_asserts stop the build
 * when an edit changes a checked size or offset. One struct can serve several leaf types, so the
 * type of the leaf decides which fields hold data.
 */
#pragma once
// The records of the everyday NPC actions and conditions, as behaviour-tree assets hold them.
// Records without fields (show, hide, stop head tracking, most conditions) have no struct.

#include "Engine/Schema/BTLeafRecords.h"
#include "Engine/Schema/NPCAsset.h"
#include "Engine/Schema/RecordMembers.h"
#include "Engine/Schema/Vectors.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

struct Action_NPC_Idle : ActionBase {
    uint8_t Fidget;
};
static_assert(sizeof(Action_NPC_Idle) == 1);

struct Action_NPC_PlayFX : ActionBase {
    uid fx;
    BE<int32_t> bone;
    vec3 offset;
    uint8_t kill;
    // The flag at 24 ends at 25; seven bytes close the record at 32, a multiple of the 8-byte uid.
    uint8_t pad[7];
};
static_assert(sizeof(Action_NPC_PlayFX) == 32 && offsetof(Action_NPC_PlayFX, bone) == 8 && offsetof(Action_NPC_PlayFX, offset) == 12 &&
              offsetof(Action_NPC_PlayFX, kill) == 24);

struct Action_NPC_PlayNPCFX : ActionBase {
    BE<uint32_t> FXName;
};
static_assert(sizeof(Action_NPC_PlayNPCFX) == 4);

struct Action_NPC_PlayAnimation : ActionBase {
    uid Animation;
};
static_assert(sizeof(Action_NPC_PlayAnimation) == 8);

struct Action_NPC_PlayAnimationType : ActionBase {
    BE<uint32_t> Animation;
    BE<uint32_t> EventData;
    BE<float> Acceleration;
    BE<uint32_t> Heading;
};
static_assert(sizeof(Action_NPC_PlayAnimationType) == 16 && offsetof(Action_NPC_PlayAnimationType, Acceleration) == 8 &&
              offsetof(Action_NPC_PlayAnimationType, Heading) == 12);

struct Action_NPC_BadgeCollected : ActionBase {
    uint8_t BadgeNum;
    uint8_t BadgeType;
    // Two bytes of badge data and two of padding put Offset at 4.
    uint8_t pad[2];
    vec3 Offset;
    uint8_t UseCurrentPosition;
    uint8_t pad2[3];
};
static_assert(sizeof(Action_NPC_BadgeCollected) == 20 && offsetof(Action_NPC_BadgeCollected, Offset) == 4 &&
              offsetof(Action_NPC_BadgeCollected, UseCurrentPosition) == 16);

// These numbers are stored in assets, so a new case must take an unused value and the old ones
// must stay. The fixed 32-bit type matches the record's word and can hold a value outside the
// list, so a switch needs a path for that.
enum eNPCRotateToFace : uint32_t {
    eNPCRotateToFace_Player = 0,
    eNPCRotateToFace_ClosestPlayerOnWallNet = 1,
    eNPCRotateToFace_PlayerWeAreAttacking = 2,
    eNPCRotateToFace_RotateToFaceVar = 3,
    eNPCRotateToFace_CurrentDestinationVar = 4,
};

struct Action_NPC_Rotate_To_Face : ActionBase {
    BE<uint32_t> faceWhat;
    uint8_t completeWhenFacing;
    uint8_t pad[3];
    BE<float> turnSpeed;
    BE<float> accuracyAngleDegrees;
};
static_assert(sizeof(Action_NPC_Rotate_To_Face) == 16 && offsetof(Action_NPC_Rotate_To_Face, completeWhenFacing) == 4 &&
              offsetof(Action_NPC_Rotate_To_Face, turnSpeed) == 8 && offsetof(Action_NPC_Rotate_To_Face, accuracyAngleDegrees) == 12);

/// The record of both fades.
struct Action_NPC_Fade : ActionBase {
    BE<float> Duration;
};
static_assert(sizeof(Action_NPC_Fade) == 4);

struct Action_NPC_SetCollides : ActionBase {
    uint8_t Collides;
};
struct Action_NPC_SetCollectible : ActionBase {
    uint8_t Collectible;
};
static_assert(sizeof(Action_NPC_SetCollides) == 1 && sizeof(Action_NPC_SetCollectible) == 1);

enum eNPCCollectibleType : uint32_t {
    eNPCCollectibleType_OnDeath = 0,
    eNPCCollectibleType_ShakeVertical = 1,
    eNPCCollectibleType_ShakeHorizontal = 2,
};

struct Action_NPC_GenerateCollectibles : ActionBase {
    // Declared unsigned, unlike the signed bone of Action_NPC_PlayFX, so a test for below zero
    // cannot detect a missing bone here.
    BE<uint32_t> BoneIndex;
    vec3 Offset;
    BE<uint32_t> Type;
};
static_assert(sizeof(Action_NPC_GenerateCollectibles) == 20 && offsetof(Action_NPC_GenerateCollectibles, Offset) == 4 &&
              offsetof(Action_NPC_GenerateCollectibles, Type) == 16);

/// Target type 0: the character code in the first byte; target type 1: a variable id in the word.
struct Action_NPC_StartHeadTracking : ActionBase {
    // With target type 0 the word as a whole is not the character code: code 2 in the first byte
    // of a big-endian word reads as 0x02000000. Check TargetType before choosing how to read it.
    BE<uint32_t> PlayerOrVariable;
    BE<uint32_t> TargetType;
};
static_assert(sizeof(Action_NPC_StartHeadTracking) == 8);

struct Condition_NPC_PlayerInRange : ConditionBase {
    uint8_t CheckInWallNet;
    uint8_t pad[3];
    BE<uint32_t> PlayerVariable;
    // It comes last so that both kinds of range record agree on the first 8 bytes. A record
    // without it ends there, and reading Offset from one would take bytes that are not its own.
    BE<float> Offset; ///< only in the attack-range record
};
static_assert(sizeof(Condition_NPC_PlayerInRange) == 12 && offsetof(Condition_NPC_PlayerInRange, PlayerVariable) == 4 &&
              offsetof(Condition_NPC_PlayerInRange, Offset) == 8);

/// The player-identity records: the character code, then (PlayerIsPlayer only) a variable id.
struct Condition_NPC_PlayerIsPlayer : ConditionBase {
    uint8_t Player;
    uint8_t pad[3];
    // Check the leaf type before reading this, since the other identity records carry the
    // character code alone.
    BE<uint32_t> PlayerVariable;
};
static_assert(sizeof(Condition_NPC_PlayerIsPlayer) == 8 && offsetof(Condition_NPC_PlayerIsPlayer, PlayerVariable) == 4);

/// The records that name only a player variable (0: the current player).
struct Condition_NPC_PlayerVariable : ConditionBase {
    BE<uint32_t> PlayerVariable;
};

struct Condition_NPC_HitCount : ConditionBase {
    BE<int32_t> numHits;
    BE<uint32_t> compOperator;
};
static_assert(sizeof(Condition_NPC_HitCount) == 8 && offsetof(Condition_NPC_HitCount, compOperator) == 4);

struct Condition_NPC_CheckPlayerType : ConditionBase {
    BE<uint32_t> PlayerType;
    BE<uint32_t> PlayerVariable;
};
static_assert(sizeof(Condition_NPC_CheckPlayerType) == 8);

/// The one-word records: SpecialAbilityOn `Type`, Swarm_KilledByPlayer `CheckPlayer`,
/// IsToLockedPlayerSide `Side`, Moving `Speed` (a float).
struct Condition_NPC_Word : ConditionBase {
    BE<uint32_t> Value;
};
struct Condition_NPC_Moving : ConditionBase {
    // The same four bytes as Condition_NPC_Word, but read as a float: a speed of 1.0 taken through
    // Value would come out as 1065353216.
    BE<float> Speed;
};
static_assert(sizeof(Condition_NPC_PlayerVariable) == 4 && sizeof(Condition_NPC_Word) == 4 && sizeof(Condition_NPC_Moving) == 4);

struct Condition_NPC_DistanceFromFloatingObject : ConditionBase {
    BE<float> distance;
    BE<uint32_t> compOperator;
};
static_assert(sizeof(Condition_NPC_DistanceFromFloatingObject) == 8);

} // namespace Zozu
