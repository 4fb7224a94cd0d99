#pragma once
// The hazards' records: the snare trap and the trip line, the man-eating plant and the plant trap, the
// cave worm, the bug spawner, the geyser, the laser turret and the laser. Byte ranges named by their
// offset hold members that no fixup touches; the code that reads them names them.

#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/RenderedPhysicsModelAsset.h"
#include "Engine/Schema/SoundBankSource.h"
#include "Engine/Schema/Vectors.h"
#include "Engine/Schema/xEntAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct zTrapAsset {
    xBaseAsset base; ///< as InteractionVYRN
    uint8_t at16[4];
    ArrayMember POWGroup;
    ArrayMember SimpleObjects;
    uint8_t at36[28];
    World::ModelInstanceAsset knotModel;
    uint8_t at128[48];
    World::ModelInstanceAsset trapModel;
    uint8_t at240[32];
    LinkAsset EventLinksNew;
    uint8_t pad280[8];

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zTrapAsset) == 288 && offsetof(zTrapAsset, POWGroup) == 20 && offsetof(zTrapAsset, SimpleObjects) == 28 &&
              offsetof(zTrapAsset, knotModel) == 64 && offsetof(zTrapAsset, trapModel) == 176 && offsetof(zTrapAsset, EventLinksNew) == 272);

struct zTripAsset {
    xBaseAsset base; ///< as InteractionVYRN
    uint8_t at16[40];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zTripAsset) == 64 && offsetof(zTripAsset, EventLinksNew) == 56);

struct zManEatingPlantAsset {
    xBaseAsset base; ///< as InteractionVYRN
    uint8_t at16[4];
    ArrayMember SimpleObjects;
    ArrayMember NPC;
    uint8_t at36[28];
    World::ModelInstanceAsset plantModel;
    uint8_t at128[56];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zManEatingPlantAsset) == 192 && offsetof(zManEatingPlantAsset, SimpleObjects) == 20 && offsetof(zManEatingPlantAsset, NPC) == 28 &&
              offsetof(zManEatingPlantAsset, plantModel) == 64 && offsetof(zManEatingPlantAsset, EventLinksNew) == 184);

/// A plant trap is laid out and fixed as a man-eating plant, as far as its fix goes.
using zPlantTrapAsset = zManEatingPlantAsset;

struct zCaveWormAsset {
    xBaseAsset base; ///< as InteractionVYRN
    uint8_t at16[32];
    World::ModelInstanceAsset wormModel;
    uint8_t at112[64];
    LinkAsset EventLinksNew;
    uint8_t pad184[8];

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zCaveWormAsset) == 192 && offsetof(zCaveWormAsset, wormModel) == 48 && offsetof(zCaveWormAsset, EventLinksNew) == 176);

/// One bug entry of a bug spawner: the swarm it releases, who releases it and how likely.
struct zBugSpawnerEntry {
    uint8_t unread0[8];
    uid swarm;
    uint8_t unread16[16];
    uint8_t releasedBy; ///< 0 the old man, 1 the boy, 2 either
    uint8_t unread33[3];
    BE<float> probability;
    uint8_t unread40[8];
};
static_assert(sizeof(zBugSpawnerEntry) == 48 && offsetof(zBugSpawnerEntry, swarm) == 8 && offsetof(zBugSpawnerEntry, releasedBy) == 32 &&
              offsetof(zBugSpawnerEntry, probability) == 36);

struct zBugSpawnerAsset {
    xBaseAsset base;
    RenderedPhysicsModelAsset renderedPhysicsModel;
    ArrayMember bugs; ///< of zBugSpawnerEntry
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zBugSpawnerAsset* asset);
};
static_assert(sizeof(zBugSpawnerAsset) == 144 && offsetof(zBugSpawnerAsset, renderedPhysicsModel) == 16 && offsetof(zBugSpawnerAsset, bugs) == 128 &&
              offsetof(zBugSpawnerAsset, EventLinksNew) == 136);

/// A geyser. Its first 48 bytes after the base hold one hole (single) or two (dual); the accessors
/// below read the boost and block holes whichever form the record has.
struct zGeyserAsset {
    xBaseAsset base;
    vec3 firstPoint; ///< single: `BoostPoint`; dual: `BlockPoint`
    uint8_t pad28[4];
    uid firstPushPull; ///< single: `BoostPushPull`; dual: `BlockPushPull`
    vec3 secondPoint;  ///< dual: `BoostPoint`
    uint8_t pad52[4];
    uid secondPushPull; ///< dual: `BoostPushPull`
    BE<uint32_t> GeyserType; ///< 0 single, any other value dual
    uint8_t pad68[12];
    World::ModelInstanceAsset HoleModel;
    World::ModelInstanceAsset SpoutModel;
    uid SplashVFX;
    uid DropletRingVFX;
    BE<float> Height;
    BE<float> RadiusMultiplier;
    BE<float> StayHighTime;
    BE<float> StayLowTime;
    BE<float> BoostTime;
    SoundBankSource SoundIdle;
    SoundBankSource SoundShooting;
    LinkAsset EventLinksNew;
    uint8_t pad276[12];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zGeyserAsset* asset);
};
static_assert(sizeof(zGeyserAsset) == 288 && offsetof(zGeyserAsset, HoleModel) == 80 && offsetof(zGeyserAsset, SpoutModel) == 144 &&
              offsetof(zGeyserAsset, SoundIdle) == 244 && offsetof(zGeyserAsset, SoundShooting) == 256 && offsetof(zGeyserAsset, EventLinksNew) == 268 &&
              offsetof(zGeyserAsset, firstPushPull) == 32 && offsetof(zGeyserAsset, secondPoint) == 40 && offsetof(zGeyserAsset, secondPushPull) == 56 &&
              offsetof(zGeyserAsset, GeyserType) == 64 && offsetof(zGeyserAsset, SplashVFX) == 208 && offsetof(zGeyserAsset, DropletRingVFX) == 216 &&
              offsetof(zGeyserAsset, Height) == 224 && offsetof(zGeyserAsset, RadiusMultiplier) == 228 && offsetof(zGeyserAsset, StayHighTime) == 232 &&
              offsetof(zGeyserAsset, StayLowTime) == 236 && offsetof(zGeyserAsset, BoostTime) == 240);

struct zLaserTurretAsset {
    xEntAsset ent;
    LinkAsset EventLinksNew;
    uid AIBehavior;
    uint8_t at264[88];

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zLaserTurretAsset) == 352 && offsetof(zLaserTurretAsset, EventLinksNew) == 248 && offsetof(zLaserTurretAsset, AIBehavior) == 256);

/// A laser: no type-hash field; its one stored offset is the word at +4.
struct LaserAsset {
    uint8_t at0[4];
    Pointer32<unsigned char> data;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(LaserAsset) == 8 && offsetof(LaserAsset, data) == 4);

} // namespace Zozu
