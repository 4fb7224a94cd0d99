#pragma once
// The records built on the entity base (BSP, players, platforms, simple and explosive objects,
// triggers), character assets, projectiles, run-time entities and NPC combat data. Byte ranges named
// by their offset hold members that no fixup touches; the code that reads them names them.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/RecordMembers.h"
#include "Engine/Schema/xEntAsset.h"
#include "Source/Engine/World/ImmediateInstanceAsset.h"

#include <cstring>

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

/// A room: its entity, whether it is always shown and always solid, and the group of its objects.
struct BSP {
    xEntAsset ent;
    uint8_t AlwaysVisible;
    uint8_t AlwaysCollide;
    uint8_t pad250[6];
    uid ReferenceGroup;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, BSP* asset);
};
static_assert(sizeof(BSP) == 272 && offsetof(BSP, AlwaysVisible) == 248 && offsetof(BSP, AlwaysCollide) == 249 &&
              offsetof(BSP, ReferenceGroup) == 256 && offsetof(BSP, EventLinksNew) == 264);

/// A player's placed start: its entity, the 1-based party slot it binds, the shadow its character
/// casts there and the light kit it is lit by.
struct xEntPlayerAsset {
    xEntAsset ent;
    BE<uint32_t> PlayerIndex;      ///< 1 to 4
    BE<uint32_t> shadowColor;      ///< RGBA, red in the top byte
    BE<float> shadowMaxDepth;
    BE<float> shadowStartDepth;
    BE<uint32_t> shadowMinBlur;
    BE<uint32_t> shadowMaxBlur;
    uid LightKitID;                ///< 0 for none
    uint8_t pad280[12];
    LinkAsset EventLinksNew;
    uint8_t pad300[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, xEntPlayerAsset* asset);
};
static_assert(sizeof(xEntPlayerAsset) == 304 && offsetof(xEntPlayerAsset, PlayerIndex) == 248 && offsetof(xEntPlayerAsset, shadowColor) == 252 &&
              offsetof(xEntPlayerAsset, shadowMaxDepth) == 256 && offsetof(xEntPlayerAsset, shadowStartDepth) == 260 &&
              offsetof(xEntPlayerAsset, shadowMinBlur) == 264 && offsetof(xEntPlayerAsset, shadowMaxBlur) == 268 &&
              offsetof(xEntPlayerAsset, LightKitID) == 272 && offsetof(xEntPlayerAsset, EventLinksNew) == 292);

/// A platform; its shape and motion unions (from +256) hold nothing to fix.
struct xPlatformAsset {
    xEntAsset ent;
    LinkAsset EventLinksNew;
    uint8_t shapeAndMotion[64];
    uint8_t CameraCollisionOff; ///< non-zero: camera rays pass through the platform
    uint8_t at321[7];
    uid Destructible; ///< 0: not destructible

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, xPlatformAsset* asset);
};
static_assert(sizeof(xPlatformAsset) == 336 && offsetof(xPlatformAsset, EventLinksNew) == 248 && offsetof(xPlatformAsset, shapeAndMotion) == 256 &&
              offsetof(xPlatformAsset, CameraCollisionOff) == 320 && offsetof(xPlatformAsset, Destructible) == 328);

struct xSimpleObjAsset {
    xEntAsset ent;
    uid Destructible;
    BE<float> AnimationSpeed;
    BE<uint32_t> InitialState;
    uint8_t Collision; ///< 0 none, 1 (as 0 until a "Collision Reset"), 2 on
    uint8_t CameraCollisionOff;
    uint8_t SimpleFlags; ///< bits 1 to 3: orientation type; 0x40
    uint8_t orientRef;   ///< 1-based viewport or player
    LinkAsset EventLinksNew;
    uint8_t at276[12];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, xSimpleObjAsset* asset);
    static uint8_t OrientationType(uint8_t simpleFlags) { return (simpleFlags >> 1) & 7; }
};
static_assert(sizeof(xSimpleObjAsset) == 288 && offsetof(xSimpleObjAsset, Destructible) == 248 && offsetof(xSimpleObjAsset, AnimationSpeed) == 256 &&
              offsetof(xSimpleObjAsset, InitialState) == 260 && offsetof(xSimpleObjAsset, Collision) == 264 &&
              offsetof(xSimpleObjAsset, orientRef) == 267 && offsetof(xSimpleObjAsset, EventLinksNew) == 268);

/// An explosive object: a simple object (laid out and fixed as one) whose last eight bytes name the
/// properties record it uses; several objects may share one.
struct ExplosiveObject : xSimpleObjAsset {
    static constexpr uint32_t kPropertiesAt = 0x118;
    uint64_t ExplosiveProperties() const {
        uid id;
        std::memcpy(&id, reinterpret_cast<const uint8_t*>(this) + kPropertiesAt, sizeof id);
        return id.Get();
    }
    static World::Entity* Create(World::EntityHandleBase* handle, ExplosiveObject* asset);
};
static_assert(sizeof(ExplosiveObject) == 288 && ExplosiveObject::kPropertiesAt + sizeof(uid) == sizeof(ExplosiveObject));

/// The base of both trigger records; the trigger shape union (from +256) holds nothing to fix.
struct TriggerOGBase {
    xEntAsset ent;
    LinkAsset EventLinksNew;
    uint8_t shape[64];

    static World::Entity* Create(World::EntityHandleBase* handle, TriggerOGBase* asset);
};
static_assert(sizeof(TriggerOGBase) == 320 && offsetof(TriggerOGBase, EventLinksNew) == 248 && offsetof(TriggerOGBase, shape) == 256);

/// A trigger adds nothing to its base; its fix is the platform's (the same layout as far as fixing goes).
using zTriggerAsset = TriggerOGBase;

/// A trigger that watches the objects of `Entities` (64-bit ids) and their descendants.
struct TriggerEntityAsset {
    TriggerOGBase trigger;
    ArrayMember Entities;
    BE<uint32_t> Threshold;
    uint8_t pad332[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, TriggerEntityAsset* asset);
};
static_assert(sizeof(TriggerEntityAsset) == 336 && offsetof(TriggerEntityAsset, Entities) == 320 && offsetof(TriggerEntityAsset, Threshold) == 328);

enum eNPCFXType : uint32_t {
    eNPCFXTypeOneShot = 0,
    eNPCFXTypeLoop = 1,
    eNPCFXTypeImmediateInstanceLoop = 2,
};

/// The data of an immediate-instance loop effect: four textured immediate instances.
struct FXTypeImmediateInstance {
    World::ImmediateInstanceAsset Texture1;
    World::ImmediateInstanceAsset Texture2;
    World::ImmediateInstanceAsset Texture3;
    World::ImmediateInstanceAsset Texture4;
};
static_assert(sizeof(FXTypeImmediateInstance) == 64);

/// One effect of a character (an element of `NPCFXs`): its type and, from +16, the type's data.
struct NPCFXEntry {
    uint8_t at0[4];
    BE<uint32_t> type; ///< an eNPCFXType
    uint8_t at8[8];
    FXTypeImmediateInstance data; ///< for eNPCFXTypeImmediateInstanceLoop

    /// Fixes the four immediate instances of an entry of type eNPCFXTypeImmediateInstanceLoop; other
    /// entries are left as they are.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(NPCFXEntry) == 80 && offsetof(NPCFXEntry, type) == 4 && offsetof(NPCFXEntry, data) == 16);

/// What a character is made of. Only the elements of `ExtraModels` and `NPCFXs` are fixed; the
/// elements of the other arrays are used as stored.
struct CharacterAssets {
    World::ModelInstanceAsset ModelInstance;
    uid AnimationSet;
    SoundSourcesPhysics SoundsPhysics;
    ArrayMember IncludedCharacterAssets;
    ArrayMember ExtraModels; ///< World::ModelInstanceAsset elements
    ArrayMember ExtraAnimations;
    ArrayMember UIDReferences;
    ArrayMember UIDModelReferences;
    ArrayMember Shrapnel;
    uid lightEffect;
    ArrayMember NPCFXs; ///< NPCFXEntry elements
    uid DefaultPerception;
    ArrayMember Parameters;
    ArrayMember weapons;
    uint8_t pad216[8];

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(CharacterAssets) == 224 && offsetof(CharacterAssets, AnimationSet) == 64 && offsetof(CharacterAssets, SoundsPhysics) == 72 &&
              offsetof(CharacterAssets, IncludedCharacterAssets) == 128 && offsetof(CharacterAssets, ExtraModels) == 136 &&
              offsetof(CharacterAssets, ExtraAnimations) == 144 && offsetof(CharacterAssets, UIDReferences) == 152 &&
              offsetof(CharacterAssets, UIDModelReferences) == 160 && offsetof(CharacterAssets, Shrapnel) == 168 &&
              offsetof(CharacterAssets, lightEffect) == 176 && offsetof(CharacterAssets, NPCFXs) == 184 &&
              offsetof(CharacterAssets, DefaultPerception) == 192 && offsetof(CharacterAssets, Parameters) == 200 &&
              offsetof(CharacterAssets, weapons) == 208);

struct Projectile_Physics_Data_Struct {
    PhysicsDataStruct physicsData;
    BE<float> addedGravity;
};
static_assert(sizeof(Projectile_Physics_Data_Struct) == 88 && offsetof(Projectile_Physics_Data_Struct, addedGravity) == 84);

/// The per-kind parameters of a projectile: the kind (0 to 7) and its 56-byte parameter block.
struct ProjectileUnion {
    /// A launchable's block.
    struct Launchable {
        uint8_t freezeOnGround;
        uint8_t pad1[3];
        BE<float> apexHeight;
    };
    /// A rollable's block.
    struct Rollable {
        uint8_t freezeOnGround;
        uint8_t pad1[3];
        BE<float> maxRollSpeed;
        BE<float> timeToStopMoving;
        BE<float> targetSpeed;
        BE<float> minHitSpeed;
    };

    BE<uint32_t> type; ///< an eProjectileType
    uint8_t pad4[4];
    union {
        Launchable launchable;
        Rollable rollable;
        uint8_t raw[56];
    } u;
};
static_assert(sizeof(ProjectileUnion) == 64 && offsetof(ProjectileUnion, u) == 8 && offsetof(ProjectileUnion::Launchable, apexHeight) == 4 &&
              offsetof(ProjectileUnion::Rollable, maxRollSpeed) == 4 && offsetof(ProjectileUnion::Rollable, timeToStopMoving) == 8 &&
              offsetof(ProjectileUnion::Rollable, targetSpeed) == 12 && offsetof(ProjectileUnion::Rollable, minHitSpeed) == 16);

/// A finite lifetime: seconds, how long before the end the timeout effect starts, and that effect.
struct Finite_Lifetime_Struct {
    BE<float> lifetime;
    BE<float> TimeFXLeadTime;
    uid TimeoutFXSpawnID;
};
static_assert(sizeof(Finite_Lifetime_Struct) == 16 && offsetof(Finite_Lifetime_Struct, TimeoutFXSpawnID) == 8);

/// How a projectile explodes.
struct Explodes_Struct {
    BE<float> explosionRadius;
    BE<float> damage;
    uid ExplosionFXSpawnID;
    uint8_t explodesOnContact;
    uint8_t explodesOnTimeout;
    uint8_t damagesOwner;
    uint8_t pad19[5];
};
static_assert(sizeof(Explodes_Struct) == 24 && offsetof(Explodes_Struct, ExplosionFXSpawnID) == 8 && offsetof(Explodes_Struct, explodesOnContact) == 16 &&
              offsetof(Explodes_Struct, damagesOwner) == 18);

/// A projectile: its model and body, its kind, lifetime, explosion and effects. A kind outside 0 to
/// 7 is refused.
struct ProjectileAsset {
    enum : uint32_t { e_Lifetime_Finite = 0, e_Lifetime_Infinite = 1 };
    enum : uint32_t { e_Explosion_Explodes = 0, e_Explosion_NeverExplodes = 1 };
    static constexpr uint32_t kProjectileKinds = 8;

    World::ModelInstanceAsset ModelInstance;
    Projectile_Physics_Data_Struct ProjectilePhysicsData;
    BE<uint32_t> projectileType; ///< as exported; the union's kind is the one that counts
    uint8_t pad156[4];
    ProjectileUnion projectileUnion;
    BE<uint32_t> lifetimeType;
    uint8_t pad228[4];
    Finite_Lifetime_Struct lifetime; ///< for e_Lifetime_Finite
    BE<float> launchSpeed;
    BE<uint32_t> explosionType;
    Explodes_Struct explosionBehavior; ///< for e_Explosion_Explodes
    uid BounceFXSpawnID;
    uid MuzzleFlashFXSpawnID;
    uid DecalGenID;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(ProjectileAsset) == 304 && offsetof(ProjectileAsset, ProjectilePhysicsData) == 64 &&
              offsetof(ProjectileAsset, projectileType) == 152 && offsetof(ProjectileAsset, projectileUnion) == 160 &&
              offsetof(ProjectileAsset, lifetimeType) == 224 && offsetof(ProjectileAsset, lifetime) == 232 &&
              offsetof(ProjectileAsset, launchSpeed) == 248 && offsetof(ProjectileAsset, explosionType) == 252 &&
              offsetof(ProjectileAsset, explosionBehavior) == 256 && offsetof(ProjectileAsset, BounceFXSpawnID) == 280 &&
              offsetof(ProjectileAsset, MuzzleFlashFXSpawnID) == 288 && offsetof(ProjectileAsset, DecalGenID) == 296);

struct RuntimeEntityAsset {
    World::ModelInstanceAsset ModelInstance;
    uid RibbonEffectID;   ///< ribbon asset entity of the trail; 0 none
    uid ActiveFXSpawnID;  ///< placed spawn points used as templates; 0 none
    uid SpawnFXSpawnID;
    uid DeathFXSpawnID;
    uid PingFXSpawnID;
    uid TimeoutFXSpawnID;
    SoundSourcesPhysics SoundsPhysics;
    uint8_t pad168[8];

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(RuntimeEntityAsset) == 176 && offsetof(RuntimeEntityAsset, RibbonEffectID) == 64 &&
              offsetof(RuntimeEntityAsset, ActiveFXSpawnID) == 72 && offsetof(RuntimeEntityAsset, SpawnFXSpawnID) == 80 &&
              offsetof(RuntimeEntityAsset, DeathFXSpawnID) == 88 && offsetof(RuntimeEntityAsset, PingFXSpawnID) == 96 &&
              offsetof(RuntimeEntityAsset, TimeoutFXSpawnID) == 104 && offsetof(RuntimeEntityAsset, SoundsPhysics) == 112);

/// An NPC's combat data: hit points and attacks (48 bytes each, a stored offset at +20).
struct NPC_Combat {
    struct Attack {
        uint8_t at0[20];
        Pointer32<unsigned char> data;
        uint8_t at24[24];

        static bool Fix(Fixup& fixup, uint32_t at);
    };

    BE<float> HitPoints;
    ArrayMember Attacks;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(NPC_Combat::Attack) == 48 && offsetof(NPC_Combat::Attack, data) == 20);
static_assert(sizeof(NPC_Combat) == 12 && offsetof(NPC_Combat, Attacks) == 4);

} // namespace Zozu
