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
    uint8_t Alive;   ///< the trap works
    uint8_t pad17[3];
    ArrayMember POWGroup;      ///< not read
    ArrayMember SimpleObjects; ///< not read
    vec3 knotPosition;         ///< the knot model's place and the untie target
    Rotation3 knotOrientation;
    uint8_t pad60[4];
    World::ModelInstanceAsset knotModel; ///< also the source of the knot's collision
    vec3 knotRopePosition;               ///< the rope's upper end
    vec3 trapPosition;                   ///< the snare's place, where a caught character is put
    Rotation3 trapOrientation;
    uint8_t pad164[12];
    World::ModelInstanceAsset trapModel;
    uid OsricTrapAnim; ///< the characters' trapped animation packages
    uid BoskTrapAnim;
    uid JoryTrapAnim;
    uid AnimationSetID; ///< the set whose table the snare plays
    LinkAsset EventLinksNew;
    uint8_t pad280[8];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zTrapAsset* asset);
};
static_assert(sizeof(zTrapAsset) == 288 && offsetof(zTrapAsset, POWGroup) == 20 && offsetof(zTrapAsset, SimpleObjects) == 28 &&
              offsetof(zTrapAsset, knotPosition) == 36 && offsetof(zTrapAsset, knotOrientation) == 48 && offsetof(zTrapAsset, knotModel) == 64 &&
              offsetof(zTrapAsset, knotRopePosition) == 128 && offsetof(zTrapAsset, trapPosition) == 140 &&
              offsetof(zTrapAsset, trapOrientation) == 152 && offsetof(zTrapAsset, trapModel) == 176 && offsetof(zTrapAsset, OsricTrapAnim) == 240 &&
              offsetof(zTrapAsset, BoskTrapAnim) == 248 && offsetof(zTrapAsset, JoryTrapAnim) == 256 && offsetof(zTrapAsset, AnimationSetID) == 264 &&
              offsetof(zTrapAsset, EventLinksNew) == 272);

struct zTripAsset {
    xBaseAsset base;  ///< as InteractionVYRN
    uid linkedTrap;   ///< the trap this trip wire warns and springs
    uint8_t Alive;    ///< the trip wire can fire
    uint8_t pad25[3];
    vec3 tripPosition; ///< the centre of both radii
    Rotation3 tripOrientation; ///< not read
    BE<uint32_t> tripType;     ///< not read: proximity is the only kind
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zTripAsset* asset);
};
static_assert(sizeof(zTripAsset) == 64 && offsetof(zTripAsset, linkedTrap) == 16 && offsetof(zTripAsset, Alive) == 24 &&
              offsetof(zTripAsset, tripPosition) == 28 && offsetof(zTripAsset, tripOrientation) == 40 && offsetof(zTripAsset, tripType) == 52 &&
              offsetof(zTripAsset, EventLinksNew) == 56);

struct zManEatingPlantAsset {
    xBaseAsset base; ///< as InteractionVYRN
    uint8_t Alive;
    uint8_t pad17[3];
    ArrayMember SimpleObjects; ///< uids of the loose objects it may swallow and spit
    ArrayMember NPC;           ///< uids of the NPCs it may swallow
    vec3 plantPosition;
    Rotation3 plantOrientation;
    uint8_t pad60[4];
    World::ModelInstanceAsset plantModel;
    vec3 Scale;
    uint8_t Prone;
    uint8_t pad141[3];
    uid OsricPlantAnim;
    uid BoskPlantAnim;
    uid QuibPlantAnim;
    uid JoryPlantAnim;
    uid AnimationSetID;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zManEatingPlantAsset* asset);
};
static_assert(sizeof(zManEatingPlantAsset) == 192 && offsetof(zManEatingPlantAsset, Alive) == 16 && offsetof(zManEatingPlantAsset, SimpleObjects) == 20 &&
              offsetof(zManEatingPlantAsset, NPC) == 28 && offsetof(zManEatingPlantAsset, plantPosition) == 36 &&
              offsetof(zManEatingPlantAsset, plantOrientation) == 48 && offsetof(zManEatingPlantAsset, plantModel) == 64 &&
              offsetof(zManEatingPlantAsset, Scale) == 128 && offsetof(zManEatingPlantAsset, Prone) == 140 &&
              offsetof(zManEatingPlantAsset, OsricPlantAnim) == 144 && offsetof(zManEatingPlantAsset, BoskPlantAnim) == 152 &&
              offsetof(zManEatingPlantAsset, QuibPlantAnim) == 160 && offsetof(zManEatingPlantAsset, JoryPlantAnim) == 168 &&
              offsetof(zManEatingPlantAsset, AnimationSetID) == 176 && offsetof(zManEatingPlantAsset, EventLinksNew) == 184);

/// A plant trap is laid out and fixed as a man-eating plant, as far as its fix goes.
using zPlantTrapAsset = zManEatingPlantAsset;

struct zCaveWormAsset {
    xBaseAsset base; ///< as InteractionVYRN
    uint8_t Alive;
    uint8_t pad17[3];
    vec3 wormPosition; ///< the top of the tongue's column
    Rotation3 wormOrientation;
    uint8_t pad44[4];
    World::ModelInstanceAsset wormModel;
    vec3 Scale;
    uint8_t pad124[4];
    uid OsricCaveWormAnim;
    uid BoskCaveWormAnim;
    uid QuibCaveWormAnim;
    uid JoryCaveWormAnim;
    uint8_t TongueLength; ///< 0, 1 or 2: a short, middle or long tongue
    uint8_t pad161[7];
    uid AnimationSetID;
    LinkAsset EventLinksNew;
    uint8_t pad184[8];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zCaveWormAsset* asset);
};
static_assert(sizeof(zCaveWormAsset) == 192 && offsetof(zCaveWormAsset, Alive) == 16 && offsetof(zCaveWormAsset, wormPosition) == 20 &&
              offsetof(zCaveWormAsset, wormOrientation) == 32 && offsetof(zCaveWormAsset, wormModel) == 48 && offsetof(zCaveWormAsset, Scale) == 112 &&
              offsetof(zCaveWormAsset, OsricCaveWormAnim) == 128 && offsetof(zCaveWormAsset, BoskCaveWormAnim) == 136 &&
              offsetof(zCaveWormAsset, QuibCaveWormAnim) == 144 && offsetof(zCaveWormAsset, JoryCaveWormAnim) == 152 &&
              offsetof(zCaveWormAsset, TongueLength) == 160 && offsetof(zCaveWormAsset, AnimationSetID) == 168 &&
              offsetof(zCaveWormAsset, EventLinksNew) == 176);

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

/// A laser turret: its behaviour set, effects, owner, gun geometry, sight, darts, health and aim.
struct zLaserTurretAsset {
    xEntAsset ent;
    LinkAsset EventLinksNew;
    uid AIBehavior;
    uid LaserFX;
    uid GetHitFX;
    BE<int32_t> OwnerIndex; ///< 1 to 4: the turret is that player's; otherwise no owner
    BE<float> LengthOfGun;
    BE<float> VoffsetOfGun;
    BE<float> HoffsetOfGun;
    BE<float> EyesightRadius;
    BE<int32_t> MaxDart;
    BE<int32_t> HealthPoint;
    BE<float> FirePower;
    BE<float> VUpperAngle; ///< degrees
    BE<float> VLowerAngle; ///< degrees
    BE<float> HRotationRange; ///< degrees, the whole arc
    BE<float> RotationSpeed;
    BE<int32_t> FireDelay; ///< milliseconds
    BE<float> TargetRadius;
    BE<float> Accuracy; ///< percent
    uint8_t pad340[12];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zLaserTurretAsset* asset);
};
static_assert(sizeof(zLaserTurretAsset) == 352 && offsetof(zLaserTurretAsset, EventLinksNew) == 248 && offsetof(zLaserTurretAsset, AIBehavior) == 256 &&
              offsetof(zLaserTurretAsset, LaserFX) == 264 && offsetof(zLaserTurretAsset, GetHitFX) == 272 && offsetof(zLaserTurretAsset, OwnerIndex) == 280 &&
              offsetof(zLaserTurretAsset, LengthOfGun) == 284 && offsetof(zLaserTurretAsset, VoffsetOfGun) == 288 &&
              offsetof(zLaserTurretAsset, HoffsetOfGun) == 292 && offsetof(zLaserTurretAsset, EyesightRadius) == 296 &&
              offsetof(zLaserTurretAsset, MaxDart) == 300 && offsetof(zLaserTurretAsset, HealthPoint) == 304 && offsetof(zLaserTurretAsset, FirePower) == 308 &&
              offsetof(zLaserTurretAsset, VUpperAngle) == 312 && offsetof(zLaserTurretAsset, VLowerAngle) == 316 &&
              offsetof(zLaserTurretAsset, HRotationRange) == 320 && offsetof(zLaserTurretAsset, RotationSpeed) == 324 &&
              offsetof(zLaserTurretAsset, FireDelay) == 328 && offsetof(zLaserTurretAsset, TargetRadius) == 332 && offsetof(zLaserTurretAsset, Accuracy) == 336);

/// A laser: no type-hash field; its one stored offset is the word at +4.
struct LaserAsset {
    uint8_t at0[4];
    Pointer32<unsigned char> data;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(LaserAsset) == 8 && offsetof(LaserAsset, data) == 4);

} // namespace Zozu
