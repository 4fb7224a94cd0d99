#pragma once
// The NPC records: perception settings, groups, counter patterns, templates and the NPC record
// that every NPC type is built on.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"
#include "Engine/Schema/xEntAsset.h"

namespace Zozu {

/// One shape of a perception type: the shape, its sizes, what else it requires and its hysteresis.
struct PerceptionNode {
    uint8_t Shape;
    uint8_t pad[3];
    BE<float> data[5]; ///< the shape's sizes, in the order the shape lists them
    BE<uint32_t> flags;
    BE<float> HysteresisRatio;
};
static_assert(sizeof(PerceptionNode) == 32 && offsetof(PerceptionNode, data) == 4 && offsetof(PerceptionNode, flags) == 24 &&
              offsetof(PerceptionNode, HysteresisRatio) == 28);

struct PerceptionType {
    uint8_t Type;
    uint8_t pad[3];
    BE<float> MemoryTime;
    ArrayMember PerceptionNodes; ///< PerceptionNode

    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Array(at + offsetof(PerceptionType, PerceptionNodes), sizeof(PerceptionNode), nullptr, "PerceptionNodes.data");
    }
};
static_assert(sizeof(PerceptionType) == 16 && offsetof(PerceptionType, MemoryTime) == 4 && offsetof(PerceptionType, PerceptionNodes) == 8);

struct NPCPerceptionAsset {
    ArrayMember PerceptionTypes; ///< PerceptionType

    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Array(at + offsetof(NPCPerceptionAsset, PerceptionTypes), sizeof(PerceptionType), &PerceptionType::Fix, "PerceptionTypes.data");
    }
};
static_assert(sizeof(NPCPerceptionAsset) == 8);

/// The base of every NPC group type.
struct NPCGroupAsset {
    xBaseAsset base;
    ArrayMember NPCs; ///< member uids
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Always(at + offsetof(NPCGroupAsset, NPCs.data), "NPCs.data") &&
               LinkAsset::Fix(fixup, at + offsetof(NPCGroupAsset, EventLinksNew));
    }
};
static_assert(sizeof(NPCGroupAsset) == 32 && offsetof(NPCGroupAsset, NPCs) == 16 && offsetof(NPCGroupAsset, EventLinksNew) == 24);
using NPCGroupCircle = NPCGroupAsset;

struct NPCCounterPattern {
    BE<uint32_t> Rank;
    ArrayMember Counters;

    static bool Fix(Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(NPCCounterPattern, Counters.data), "Counters.data"); }
};
static_assert(sizeof(NPCCounterPattern) == 12 && offsetof(NPCCounterPattern, Counters) == 4);

/// One entry of an NPC template's collectibles list.
struct NPCTemplateCollectible {
    BE<uint32_t> type;
    uint8_t unused[4];
    uid spawner;
};
static_assert(sizeof(NPCTemplateCollectible) == 16 && offsetof(NPCTemplateCollectible, spawner) == 8);

struct NPCTemplate {
    uint8_t values[252]; ///< model, collision, head-tracking, combat and movement settings
    ArrayMember Collectibles;
    uint8_t pad[4];
    uid animationSets[2];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Array(at + offsetof(NPCTemplate, Collectibles), sizeof(NPCTemplateCollectible), nullptr, "Collectibles.data");
    }
};
static_assert(sizeof(NPCTemplate) == 280 && offsetof(NPCTemplate, Collectibles) == 252 && offsetof(NPCTemplate, animationSets) == 264);

/// The cylinder of an NPC's level of detail: how far a camera or player may be across, above and below.
struct LODTypeCylinder {
    BE<float> Radius;
    BE<float> HeightUp;
    BE<float> HeightDown;
};
static_assert(sizeof(LODTypeCylinder) == 12);

/// The record every NPC type is built on.
struct NPCAsset {
    xBaseAsset base;
    xEntAsset EntAsset;
    uint8_t entTail[8]; ///< the whole entity record is 256 bytes; its last 8 are not named
    uid LightKitID;
    uid ChrAssetID;
    uint8_t shadowSettings[24];
    uid NPCTemplate;
    BE<uint32_t> EnemyFlags;
    uint8_t pad[4];
    uid WallNet;
    uid MovePoint;
    BE<uint32_t> SpawnType;
    LinkAsset EventLinksNew;
    uint8_t pad1[4];
    uint8_t spawnSettings[8];
    BE<uint32_t> LODType;
    LODTypeCylinder LODCylinder; ///< read when `LODType` is the cylinder

    /// Replaces both type hashes, fixes the entity part, then the links.
    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && xEntAsset::Fix(fixup, at + offsetof(NPCAsset, EntAsset)) &&
               LinkAsset::Fix(fixup, at + offsetof(NPCAsset, EventLinksNew));
    }
};
static_assert(sizeof(NPCAsset) == 384);
static_assert(offsetof(NPCAsset, EntAsset) == 16 && offsetof(NPCAsset, LightKitID) == 272 && offsetof(NPCAsset, ChrAssetID) == 280 &&
              offsetof(NPCAsset, NPCTemplate) == 312 && offsetof(NPCAsset, EnemyFlags) == 320 && offsetof(NPCAsset, WallNet) == 328 &&
              offsetof(NPCAsset, MovePoint) == 336 && offsetof(NPCAsset, SpawnType) == 344 && offsetof(NPCAsset, EventLinksNew) == 348 &&
              offsetof(NPCAsset, spawnSettings) == 360 && offsetof(NPCAsset, LODType) == 368 && offsetof(NPCAsset, LODCylinder) == 372);
using NPCGeneric = NPCAsset;
using VYRNGeneric = NPCAsset;
using AnimViewer = NPCAsset;

struct GenericSpawner {
    NPCAsset npc;
    uid enemyList;
    BE<uint32_t> spawnLimit;
    BE<float> spawnDelay;

    static bool Fix(Fixup& fixup, uint32_t at) { return NPCAsset::Fix(fixup, at); }
};
static_assert(sizeof(GenericSpawner) == 400 && offsetof(GenericSpawner, spawnLimit) == 392);

struct GenericSwarm {
    NPCAsset npc;
    BE<int32_t> MemberNumber;
    BE<float> SpawnPeriod;
    uid HidePoint;
    uid DeathDecal;
    uint8_t pad[8];

    static bool Fix(Fixup& fixup, uint32_t at) { return NPCAsset::Fix(fixup, at); }
};
static_assert(sizeof(GenericSwarm) == 416 && offsetof(GenericSwarm, HidePoint) == 392 && offsetof(GenericSwarm, DeathDecal) == 400);

struct VYRNBiplane {
    NPCAsset npc;
    uid Player1;
    uid House;
    uid HouseAttackStart;
    uint8_t pad[8];

    static bool Fix(Fixup& fixup, uint32_t at) { return NPCAsset::Fix(fixup, at); }
};
static_assert(sizeof(VYRNBiplane) == 416 && offsetof(VYRNBiplane, HouseAttackStart) == 400);

} // namespace Zozu
