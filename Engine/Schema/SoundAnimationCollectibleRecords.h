#pragma once
// Sounds, destructible objects, decals, animation lists, sets and packages, electric arcs, particle
// sinks, cinematic players, gradient curves, lens flares, projectile spawners, random model lists,
// floating and spawned collectibles, breakaway platforms and pooled physics objects. Byte ranges named
// by their offset hold members that no fixup touches; the code that reads them names them.

#include "Engine/Schema/BadgePoint.h"
#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/PhysicsDataStruct.h"
#include "Engine/Schema/RecordMembers.h"
#include "Engine/Schema/Vectors.h"
#include "Engine/Schema/xBaseAsset.h"
#include "Source/Engine/World/ModelInstanceAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct SoundNamed {
    Pointer32<char> Name;
    SoundBankSource BankSource;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(SoundNamed) == 16 && offsetof(SoundNamed, BankSource) == 4);

struct zSoundsNamedAsset {
    /// Makes the named-sound list; a sound table outside the blob is refused.
    static World::Entity* Create(World::EntityHandleBase* handle, zSoundsNamedAsset* asset);

    xBaseAsset base; ///< as SoundEntity
    ArrayMember Sounds; ///< SoundNamed elements
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zSoundsNamedAsset) == 32 && offsetof(zSoundsNamedAsset, Sounds) == 16 && offsetof(zSoundsNamedAsset, EventLinksNew) == 24);

struct zSoundFXAsset {
    static World::Entity* Create(World::EntityHandleBase* handle, zSoundFXAsset* asset);

    xBaseAsset base; ///< as SoundEntity
    BE<float> pos[3];
    uint8_t pad28[4];
    uid attach;
    SoundBankSource source;
    uint8_t pad52[4];

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zSoundFXAsset) == 56 && offsetof(zSoundFXAsset, pos) == 16 && offsetof(zSoundFXAsset, attach) == 32 &&
              offsetof(zSoundFXAsset, source) == 40);

struct DestructibleAsset {
    /// One state (80 bytes) with three sounds.
    struct State {
        BE<uint32_t> threshold; ///< damage percentage at which the state begins
        uint8_t pad4[4];
        uid model; ///< a model reference; 0 keeps the model of the state before
        uid idleFX;
        uid hitFX;
        uid switchFX;
        SoundBankSource sounds[3]; ///< idle, hit, switch
        uint8_t at76[4];

        static bool Fix(Fixup& fixup, uint32_t at);
    };

    xBaseAsset base;
    BE<uint32_t> HitPoints;
    BE<uint32_t> HitFilter;
    BE<uint32_t> HitFilterExcluded;
    BE<uint32_t> PlayerFilter;
    ArrayMember States; ///< State elements
    uid InitialFX;
    SoundBankSource SoundIdle;
    uint8_t pad60[4];

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(DestructibleAsset::State) == 80 && offsetof(DestructibleAsset::State, sounds) == 40);
static_assert(sizeof(DestructibleAsset) == 64 && offsetof(DestructibleAsset, PlayerFilter) == 28 && offsetof(DestructibleAsset, States) == 32 &&
              offsetof(DestructibleAsset, InitialFX) == 40 && offsetof(DestructibleAsset, SoundIdle) == 48);

/// A decal emitter: the box and look of the marks it leaves and how often it may leave one.
struct Decal {
    /// A curve node: time, then red, green, blue, alpha and the horizontal and vertical scale.
    struct CurveNode {
        BE<float> time;
        BE<float> values[6];
    };

    xBaseAsset base;
    BE<float> emitRate; ///< emissions per second at most
    BE<float> life;     ///< seconds; 0 or less: 1 s and never ageing
    BE<float> range;    ///< projection depth; 0 or less: 5
    uint8_t pad28[4];
    uid entity; ///< the immediate-geometry prototype the marks are drawn with
    BE<float> width;
    BE<float> height;
    BE<uint32_t> animRows;
    BE<uint32_t> animCols;
    BE<float> fps;
    BE<float> animTime;
    uint8_t randomStart;
    uint8_t pad65[3];
    ArrayMember curveNodes; ///< CurveNode elements
    uint8_t pad76[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    /// The emitter of the record (defined with the game's decal emitter).
    static World::Entity* Create(World::EntityHandleBase* handle, Decal* record);
};
static_assert(sizeof(Decal::CurveNode) == 28);
static_assert(sizeof(Decal) == 80 && offsetof(Decal, emitRate) == 16 && offsetof(Decal, entity) == 32 && offsetof(Decal, width) == 40 &&
              offsetof(Decal, animRows) == 48 && offsetof(Decal, fps) == 56 && offsetof(Decal, randomStart) == 64 && offsetof(Decal, curveNodes) == 68);

struct AnimList {
    /// One entry (32 bytes) with its sound.
    struct Entry {
        uid id;              ///< the animation blob; 0 for none
        BE<float> startTime; ///< of the sound, seconds into the state
        BE<float> endTime;   ///< of the sound; 0 or less for none
        SoundBankSource sound;
        uint8_t at28[4];

        static bool Fix(Fixup& fixup, uint32_t at);
    };

    ArrayMember EntryList; ///< Entry elements

    static bool Fix(Fixup& fixup, uint32_t at);
    /// Makes the list object, which builds the list's animation table.
    static World::Entity* Create(World::EntityHandleBase* handle, AnimList* asset);
};
static_assert(sizeof(AnimList::Entry) == 32 && offsetof(AnimList::Entry, endTime) == 12 && offsetof(AnimList::Entry, sound) == 16);
static_assert(sizeof(AnimList) == 8);

struct AnimationSet {
    /// A sound event of an animation (20 bytes).
    struct SoundEvent {
        uint8_t at0[8];
        SoundBankSource sound;

        static bool Fix(Fixup& fixup, uint32_t at);
    };
    struct AnimVFX {
        BE<float> StartTime;
        BE<float> EndTime;
        uid FXSpawnID;
        ArrayMember SurfaceOverrides;

        static bool Fix(Fixup& fixup, uint32_t at);
    };
    /// One animation (96 bytes): two stored offsets, a type byte and, for type 4, a third offset.
    struct Animation {
        Pointer32<unsigned char> data[2];
        uint8_t at8[8];
        uint8_t type;
        uint8_t at17[15];
        Pointer32<unsigned char> typeData; ///< a stored offset only when `type` is 4
        uint8_t at36[36];
        ArrayMember SoundEvents; ///< SoundEvent elements
        ArrayMember VisualEffects; ///< AnimVFX elements
        uint8_t at88[8];

        static bool Fix(Fixup& fixup, uint32_t at);
    };

    BE<uint32_t> AnimSetType;
    ArrayMember Animations; ///< Animation elements

    static bool Fix(Fixup& fixup, uint32_t at);
    /// Makes the set's entity and reads the set into its owners' animation tables.
    static World::Entity* Create(World::EntityHandleBase* handle, AnimationSet* record);
};
static_assert(sizeof(AnimationSet::SoundEvent) == 20 && offsetof(AnimationSet::SoundEvent, sound) == 8);
static_assert(sizeof(AnimationSet::AnimVFX) == 24 && offsetof(AnimationSet::AnimVFX, FXSpawnID) == 8 &&
              offsetof(AnimationSet::AnimVFX, SurfaceOverrides) == 16);
static_assert(sizeof(AnimationSet::Animation) == 96 && offsetof(AnimationSet::Animation, type) == 16 &&
              offsetof(AnimationSet::Animation, typeData) == 32 && offsetof(AnimationSet::Animation, SoundEvents) == 72 &&
              offsetof(AnimationSet::Animation, VisualEffects) == 80);
static_assert(sizeof(AnimationSet) == 12 && offsetof(AnimationSet, Animations) == 4);

struct AnimPackage {
    /// One character's blob, or its three variations, for one state (32 bytes).
    struct Item {
        BE<uint32_t> animID; ///< the ID of the state the blob is for
        uint8_t character;
        uint8_t kind; ///< 0 one blob, 1 three variations
        uint8_t pad6[2];
        uid blob;   ///< the blob, or the left variation
        uid middle; ///< the middle (default) variation
        uid right;  ///< the right variation
    };

    ArrayMember ItemList; ///< Item elements
    uid id;
    Pointer32<char> VariationNameString;
    uint8_t pad20[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    /// Makes the package object, which finds the blobs of its items.
    static World::Entity* Create(World::EntityHandleBase* handle, AnimPackage* asset);
};
static_assert(sizeof(AnimPackage::Item) == 32 && offsetof(AnimPackage::Item, blob) == 8 && offsetof(AnimPackage::Item, right) == 24);
static_assert(sizeof(AnimPackage) == 24 && offsetof(AnimPackage, id) == 8 && offsetof(AnimPackage, VariationNameString) == 16);

/// A placed end point of electric arcs: its own frame, an optional model, and what it travels from
/// or rides on.
struct ElectricPointAsset {
    xBaseAsset base;
    World::ModelInstanceAsset ModelInstance;
    BE<float> Position[3];
    BE<float> Orientation[3]; ///< yaw, pitch, roll
    uid Attach;               ///< a move point to travel from, or an entity to ride on; 0 none
    LinkAsset EventLinksNew;
    uint8_t pad120[8];

    static bool Fix(Fixup& fixup, uint32_t at);
    /// Makes the point's entity.
    static World::Entity* Create(World::EntityHandleBase* handle, ElectricPointAsset* asset);
};
static_assert(sizeof(ElectricPointAsset) == 128 && offsetof(ElectricPointAsset, ModelInstance) == 16 &&
              offsetof(ElectricPointAsset, Position) == 80 && offsetof(ElectricPointAsset, Orientation) == 92 &&
              offsetof(ElectricPointAsset, Attach) == 104 && offsetof(ElectricPointAsset, EventLinksNew) == 112);

/// A placed arc stretched between two electric points.
struct ElectricArcAsset {
    /// One geometry of an arc.
    struct Cylinder {
        BE<uint32_t> rows;
        BE<uint32_t> cols;
        BE<float> radius;
        BE<float> dradius;
        BE<float> width;
        BE<uint32_t> frequency;
        uid modelUID;
        BE<float> color[4];
        BE<float> colorPt2[4];
        BE<float> flicker;
        BE<float> scale;
        BE<float> scaleVariation;
        BE<float> timerIdle;
        BE<float> timerIdleVariation;
        BE<int32_t> lockFront;
        BE<int32_t> lockBack;
        BE<int32_t> reference;
        BE<uint32_t> flags; ///< bit 0 enabled
        uint8_t pad100[4];
    };

    xBaseAsset base;
    ArrayMember Geoms; ///< Cylinder elements
    BE<uint32_t> InteractionFlags;
    BE<uint32_t> DamageFlags;
    BE<float> DamageAmount;
    BE<float> DamageTimer;
    BE<uint32_t> Mode;
    uint8_t pad44[4];
    uid Point1;
    uid Point2;
    BE<float> ProximityDistance;
    BE<float> ProximityDetectTimer;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    /// Makes the arc's entity.
    static World::Entity* Create(World::EntityHandleBase* handle, ElectricArcAsset* asset);
};
static_assert(sizeof(ElectricArcAsset::Cylinder) == 104 && offsetof(ElectricArcAsset::Cylinder, modelUID) == 24 &&
              offsetof(ElectricArcAsset::Cylinder, color) == 32 && offsetof(ElectricArcAsset::Cylinder, colorPt2) == 48 &&
              offsetof(ElectricArcAsset::Cylinder, flicker) == 64 && offsetof(ElectricArcAsset::Cylinder, lockFront) == 84 &&
              offsetof(ElectricArcAsset::Cylinder, flags) == 96);
static_assert(sizeof(ElectricArcAsset) == 80 && offsetof(ElectricArcAsset, Geoms) == 16 && offsetof(ElectricArcAsset, InteractionFlags) == 24 &&
              offsetof(ElectricArcAsset, Mode) == 40 && offsetof(ElectricArcAsset, Point1) == 48 && offsetof(ElectricArcAsset, Point2) == 56 &&
              offsetof(ElectricArcAsset, ProximityDistance) == 64 && offsetof(ElectricArcAsset, EventLinksNew) == 72);

/// A particle sink: no type-hash field; its link list at +48 is all the fix touches.
struct ParticleSink {
    uint8_t at0[48];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    /// Nothing reads a sink: it gets an inert stub entity.
    static World::Entity* Create(World::EntityHandleBase* handle, ParticleSink* record);
};
static_assert(sizeof(ParticleSink) == 56 && offsetof(ParticleSink, EventLinksNew) == 48);

struct zCinematicAsset {
    xBaseAsset base;
    uid CinematicNG; ///< the engine cinematic to play
    SoundBankSource source;
    LinkAsset EventLinksNew;
    uint8_t pad44[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zCinematicAsset* asset);
};
static_assert(sizeof(zCinematicAsset) == 48 && offsetof(zCinematicAsset, CinematicNG) == 16 && offsetof(zCinematicAsset, source) == 24 && offsetof(zCinematicAsset, EventLinksNew) == 36);

/// An interior key of a gradient curve (12 bytes), in stored order.
struct GradientCurvePoint {
    BE<float> time;
    BE<float> val;
    uint8_t type; ///< easing of the segment that ends here
    uint8_t pad9[3];
};
static_assert(sizeof(GradientCurvePoint) == 12 && offsetof(GradientCurvePoint, type) == 8);

struct GradientCurve {
    xBaseAsset base;
    BE<float> startVal;
    BE<float> endVal;
    uint8_t endInterpType;
    uint8_t pad25[3];
    ArrayMember points; ///< GradientCurvePoint elements
    LinkAsset EventLinksNew;
    uint8_t pad44[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    /// Makes the curve's entity: its keys and its baked table; null when the record does not hold or
    /// the heap has no room.
    static World::Entity* Create(World::EntityHandleBase* handle, GradientCurve* asset);

    uint32_t PointCount() const { return points.count.Get(); }
    const GradientCurvePoint& Point(uint32_t k) const { return reinterpret_cast<const GradientCurvePoint*>(points.data.Get())[k]; }
};
static_assert(sizeof(GradientCurve) == 48 && offsetof(GradientCurve, endInterpType) == 24 && offsetof(GradientCurve, points) == 28 &&
              offsetof(GradientCurve, EventLinksNew) == 36);

/// A placed lens-flare source: where it is, the disc of sample points around it, how it fades with
/// distance and the elements drawn for it.
struct LensFlareSpawnPt {
    /// One drawn element of the flare.
    struct Spot {
        uid prototype; ///< immediate-geometry prototype
        uint8_t at8[16];
        uid sizeCurve;
        uint8_t at32[8];
        uid rotCurve;
        uint8_t at48[8];
    };

    /// Makes the flare object; null when the record does not hold or the heap has no room.
    static World::Entity* Create(World::EntityHandleBase* handle, LensFlareSpawnPt* asset);

    xBaseAsset base;
    uint8_t alphaType; ///< 1: one clear sample point makes the flare fully visible
    uint8_t pad17[3];
    vec3 center;
    Rotation3 direction; ///< orients the sample disc
    BE<float> radius;
    BE<int32_t> numPts; ///< sample points on the disc's rim
    uint8_t pad52[4];
    uid falloffCurve; ///< gradient curve of strength over distance; 0 for none
    BE<float> falloffMin;
    BE<float> falloffMax;
    ArrayMember spots; ///< Spot elements

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(LensFlareSpawnPt::Spot) == 56 && offsetof(LensFlareSpawnPt::Spot, sizeCurve) == 24 &&
              offsetof(LensFlareSpawnPt::Spot, rotCurve) == 40);
static_assert(sizeof(LensFlareSpawnPt) == 80 && offsetof(LensFlareSpawnPt, alphaType) == 16 && offsetof(LensFlareSpawnPt, center) == 20 &&
              offsetof(LensFlareSpawnPt, direction) == 32 && offsetof(LensFlareSpawnPt, radius) == 44 && offsetof(LensFlareSpawnPt, numPts) == 48 &&
              offsetof(LensFlareSpawnPt, falloffCurve) == 56 && offsetof(LensFlareSpawnPt, falloffMin) == 64 &&
              offsetof(LensFlareSpawnPt, falloffMax) == 68 && offsetof(LensFlareSpawnPt, spots) == 72);

struct zRandomModelListAsset {
    /// One model of the list (80 bytes).
    struct Entry {
        World::ModelInstanceAsset model;
        BE<float> weight;
        uint8_t at68[12];
    };

    xBaseAsset base;
    ArrayMember ModelList; ///< Entry elements
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    /// Makes the list's entity with the sum of its weights; null when the record does not hold.
    static World::Entity* Create(World::EntityHandleBase* handle, zRandomModelListAsset* record);
};
static_assert(sizeof(zRandomModelListAsset::Entry) == 80 && offsetof(zRandomModelListAsset::Entry, weight) == 64);
static_assert(sizeof(zRandomModelListAsset) == 32 && offsetof(zRandomModelListAsset, ModelList) == 16 &&
              offsetof(zRandomModelListAsset, EventLinksNew) == 24);

struct zFloatingCollectibleSpawnerAsset {
    /// One launch: a floating collectible or a group to draw one from, and where it lands.
    struct Entry {
        BE<uint64_t> id;
        vec3 landing;
        uint8_t pad20[4];
    };
    static constexpr uint32_t kBadgeSpawner = 0;
    static constexpr uint32_t kLauncher = 1;

    xBaseAsset base;
    LinkAsset EventLinksNew;
    uint8_t pad24[8];
    World::ModelInstanceAsset ModelInstance;
    vec3 Position;
    Rotation3 Orientation;
    BE<uint64_t> AnimationSetID;
    vec3 Scale; ///< not read
    BE<float> WarnDistance;
    BE<uint32_t> SpawnerType;
    uint8_t pad148[4];
    BE<uint64_t> BadgePointRef; ///< 0: the five values below
    BE<int32_t> Gold;
    BE<int32_t> Silver;
    BE<int32_t> Bronze;
    BE<int32_t> Health;
    BE<float> Probability;
    BE<float> FlyingTime;
    BE<float> FlyingHeight;
    BE<float> SpawnDelay;
    BE<float> SpawnInterval;
    ArrayMember CollectibleList; ///< Entry elements
    uint8_t pad204[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    /// Makes the spawner; null when the record does not hold.
    static World::Entity* Create(World::EntityHandleBase* handle, zFloatingCollectibleSpawnerAsset* record);
};
static_assert(sizeof(zFloatingCollectibleSpawnerAsset::Entry) == 24 && offsetof(zFloatingCollectibleSpawnerAsset::Entry, landing) == 8);
static_assert(sizeof(zFloatingCollectibleSpawnerAsset) == 208 && offsetof(zFloatingCollectibleSpawnerAsset, EventLinksNew) == 16 &&
              offsetof(zFloatingCollectibleSpawnerAsset, ModelInstance) == 32 && offsetof(zFloatingCollectibleSpawnerAsset, Position) == 96 &&
              offsetof(zFloatingCollectibleSpawnerAsset, Orientation) == 108 && offsetof(zFloatingCollectibleSpawnerAsset, AnimationSetID) == 120 &&
              offsetof(zFloatingCollectibleSpawnerAsset, WarnDistance) == 140 && offsetof(zFloatingCollectibleSpawnerAsset, SpawnerType) == 144 &&
              offsetof(zFloatingCollectibleSpawnerAsset, BadgePointRef) == 152 && offsetof(zFloatingCollectibleSpawnerAsset, Gold) == 160 &&
              offsetof(zFloatingCollectibleSpawnerAsset, Probability) == 176 && offsetof(zFloatingCollectibleSpawnerAsset, FlyingTime) == 180 &&
              offsetof(zFloatingCollectibleSpawnerAsset, SpawnInterval) == 192 && offsetof(zFloatingCollectibleSpawnerAsset, CollectibleList) == 196);

struct zFloatingCollectibleGroupAsset {
    xBaseAsset base;
    ArrayMember ItemList; ///< u64 ids of floating collectibles

    static bool Fix(Fixup& fixup, uint32_t at);
    /// Makes the group; null when the record does not hold.
    static World::Entity* Create(World::EntityHandleBase* handle, zFloatingCollectibleGroupAsset* record);
};
static_assert(sizeof(zFloatingCollectibleGroupAsset) == 24 && offsetof(zFloatingCollectibleGroupAsset, ItemList) == 16);

struct CollectibleSpawnerAsset {
    /// One kind the spawner hands out: its stand-in collectible and its timing, count and odds.
    struct Kind {
        BE<uint64_t> id;
        uint8_t at8[12]; ///< not read
        BE<float> delay;
        BE<float> interval;
        uint8_t at28[4]; ///< not read
        BE<int32_t> count;
        BE<float> probability;
        uint8_t at40[8]; ///< not read
    };
    static constexpr uint32_t kMaxKinds = 4;

    xBaseAsset base;
    vec3 Position;
    Rotation3 Orientation; ///< not read
    uint8_t Driven;        ///< not read
    uint8_t pad41[3];
    ArrayMember Collectibles; ///< Kind elements
    LinkAsset EventLinksNew;
    uint8_t pad60[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    /// Makes the spawner; null when the record does not hold.
    static World::Entity* Create(World::EntityHandleBase* handle, CollectibleSpawnerAsset* record);
};
static_assert(sizeof(CollectibleSpawnerAsset::Kind) == 48 && offsetof(CollectibleSpawnerAsset::Kind, delay) == 20 &&
              offsetof(CollectibleSpawnerAsset::Kind, count) == 32 && offsetof(CollectibleSpawnerAsset::Kind, probability) == 36);
static_assert(sizeof(CollectibleSpawnerAsset) == 64 && offsetof(CollectibleSpawnerAsset, Position) == 16 &&
              offsetof(CollectibleSpawnerAsset, Driven) == 40 && offsetof(CollectibleSpawnerAsset, Collectibles) == 44 &&
              offsetof(CollectibleSpawnerAsset, EventLinksNew) == 52);

struct zFloatingCollectibleAsset {
    xBaseAsset base;
    LinkAsset EventLinksNew;
    uint8_t pad24[8];
    World::ModelInstanceAsset ModelInstance;
    vec3 Position; ///< the home position in world space
    BE<float> CollectDistance;    ///< not read: the collection radius is fixed
    BE<float> CollectingVelocity; ///< not read: the flight speed is fixed
    uint8_t pad116[4];
    BE<uint64_t> VFXSpawn;        ///< the idle effect's spawn point, 0 for none
    BE<uint64_t> VFXCollectSpawn; ///< the effect played while flying to the collector, 0 for none
    uint8_t HasBalloon;
    uint8_t UseGeneric;
    uint8_t InitiallyHidden;
    uint8_t pad139;
    BE<uint32_t> MotionType; ///< not read
    BE<uint32_t> uGameName;  ///< the item type (eVYRNFloatingItemType)
    BE<uint32_t> GameName;   ///< not read
    uint8_t DriveType;       ///< 0 driven by nothing, 1 by the object DriverObject
    uint8_t pad153[7];
    BE<uint64_t> DriverObject;
    uint8_t pad168[8];

    static bool Fix(Fixup& fixup, uint32_t at);
    /// Makes the collectible; null when the record does not hold.
    static World::Entity* Create(World::EntityHandleBase* handle, zFloatingCollectibleAsset* record);
};
static_assert(sizeof(zFloatingCollectibleAsset) == 176 && offsetof(zFloatingCollectibleAsset, ModelInstance) == 32 &&
              offsetof(zFloatingCollectibleAsset, Position) == 96 && offsetof(zFloatingCollectibleAsset, CollectDistance) == 108 &&
              offsetof(zFloatingCollectibleAsset, VFXSpawn) == 120 && offsetof(zFloatingCollectibleAsset, VFXCollectSpawn) == 128 &&
              offsetof(zFloatingCollectibleAsset, HasBalloon) == 136 && offsetof(zFloatingCollectibleAsset, InitiallyHidden) == 138 &&
              offsetof(zFloatingCollectibleAsset, MotionType) == 140 && offsetof(zFloatingCollectibleAsset, uGameName) == 144 &&
              offsetof(zFloatingCollectibleAsset, DriveType) == 152 && offsetof(zFloatingCollectibleAsset, DriverObject) == 160);

struct zBreakawayPlatformAsset {
    /// Warning, break and appear kinds of the programmatic motions.
    enum eWarning : uint8_t { WarnNone = 0, WarnShake = 1, WarnFlash = 2 };
    enum eBreak : uint8_t { Immediate = 0, Translate = 1, Fall = 2, Shrink = 3, FadeOut = 4, Rotate = 5 };
    enum eAppear : uint8_t { PopIn = 0, TranslateBack = 1, Expand = 2, FadeIn = 3, NoReappear = 4, RotateBack = 5 };
    /// An axis and a distance over a duration (Translate, TranslateBack).
    struct AxisDistance {
        uint8_t Axis;
        uint8_t pad[3];
        BE<float> Distance;
        BE<float> Duration;
    };
    /// An axis, a duration and an angle in degrees (Rotate, RotateBack).
    struct AxisAngle {
        uint8_t Axis;
        uint8_t pad[3];
        BE<float> Duration;
        BE<float> Angle;
    };
    /// The motions the platform plays itself.
    struct Programmatic {
        uint8_t Flags; ///< 0x01 stays visible while gone, 0x02 keeps collision while disappearing
        uint8_t WarningType;
        uint8_t pad2[2];
        union {
            struct {
                uint8_t Axis;
                uint8_t pad[3];
                BE<float> Duration;
            } Shake;
            struct {
                BE<float> colorMult[3];
                BE<float> Frequency;
                BE<float> Duration;
            } Flash;
        };
        uint8_t BreakType;
        uint8_t pad25[3];
        union {
            AxisDistance BreakTranslate;
            AxisAngle BreakRotate;
            BE<float> BreakDuration; ///< Fall, Shrink, FadeOut
        };
        uint8_t AppearType;
        uint8_t pad41[3];
        union {
            AxisDistance AppearTranslate;
            AxisAngle AppearRotate;
            BE<float> AppearDuration; ///< Expand, FadeIn
        };
    };

    /// Makes the platform; a short record or one with a number that is not finite is refused.
    static World::Entity* Create(World::EntityHandleBase* handle, zBreakawayPlatformAsset* asset);

    xBaseAsset base;
    LinkAsset EventLinksNew;
    BE<float> Pos[3];
    BE<float> Orientation[3]; ///< yaw, pitch, roll
    BE<float> Scale[3];
    uint8_t pad60[4];
    World::ModelInstanceAsset ModelInstance;
    uid Surface;
    uid BreakawayGroupID;
    uint8_t MotionType; ///< 0 static, else it travels along move points
    uint8_t pad145[7];
    uid FirstMovePoint;
    BE<float> Speed;
    uint8_t MoveFlags; ///< 0x01 orient, 0x02 bank, 0x04 start stopped, 0x08 keep position
    uint8_t pad165[3];
    uint8_t Pad1[4];
    uint8_t AnimationType; ///< 0 animated by a table, else programmatic
    uint8_t pad173[3];
    union {
        uid AnimationSetID;
        Programmatic Motion;
    };
    BE<float> BreakawayDelay;
    BE<float> ReappearDelay;
    uint8_t FakeBuoyancy;
    uint8_t pad241[15];

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zBreakawayPlatformAsset::Programmatic) == 56 && offsetof(zBreakawayPlatformAsset::Programmatic, BreakType) == 24 &&
              offsetof(zBreakawayPlatformAsset::Programmatic, BreakTranslate) == 28 && offsetof(zBreakawayPlatformAsset::Programmatic, AppearType) == 40 &&
              offsetof(zBreakawayPlatformAsset::Programmatic, AppearTranslate) == 44);
static_assert(sizeof(zBreakawayPlatformAsset) == 256 && offsetof(zBreakawayPlatformAsset, Pos) == 24 && offsetof(zBreakawayPlatformAsset, Scale) == 48 &&
              offsetof(zBreakawayPlatformAsset, ModelInstance) == 64 && offsetof(zBreakawayPlatformAsset, BreakawayGroupID) == 136 &&
              offsetof(zBreakawayPlatformAsset, MotionType) == 144 && offsetof(zBreakawayPlatformAsset, FirstMovePoint) == 152 &&
              offsetof(zBreakawayPlatformAsset, Speed) == 160 && offsetof(zBreakawayPlatformAsset, MoveFlags) == 164 &&
              offsetof(zBreakawayPlatformAsset, AnimationType) == 172 && offsetof(zBreakawayPlatformAsset, Motion) == 176 &&
              offsetof(zBreakawayPlatformAsset, BreakawayDelay) == 232 && offsetof(zBreakawayPlatformAsset, ReappearDelay) == 236 &&
              offsetof(zBreakawayPlatformAsset, FakeBuoyancy) == 240);

struct zPOWObjectAsset {
    xBaseAsset base;
    uid ModelInstanceReference;
    uint8_t InfiniteLife;
    uint8_t pad25[3];
    PhysicsDataStruct PhysicsData;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zPOWObjectAsset) == 120 && offsetof(zPOWObjectAsset, InfiniteLife) == 24 && offsetof(zPOWObjectAsset, PhysicsData) == 28 &&
              offsetof(zPOWObjectAsset, EventLinksNew) == 112);

struct zPOWGroupAsset {
    enum eVolumeType : uint8_t { Box = 0, Sphere = 1, Point = 2 };
    /// Layer asked for by `initialCollisionFilter` when the objects take the group layer.
    static constexpr uint32_t eDefaultCollision = 0x20;

    xBaseAsset base;
    LinkAsset EventLinksNew;
    BE<int32_t> NumObj;
    uint8_t pad28[4];
    uid POWObj;
    uint8_t SpawnType;
    uint8_t VolumeType;
    uint8_t pad42[6];
    uid DestructibleObj;
    uint8_t shadow56[20];
    ArrayMember triggers; ///< u64 ids of trigger volumes
    BE<uint32_t> initialCollisionFilter;
    uint8_t pad88[8];
    /// Box: rows of the transform (columns 0 to 2 the scaled axes, column 3 the centre); Sphere: the
    /// centre in the first three words, the radius in the fourth; Point: the position.
    BE<float> volume[12];
    BE<int32_t> NumX;
    BE<int32_t> NumY;
    BE<int32_t> NumZ;
    uint8_t pad156[4];

    /// The group object of the record (zPOWGroup).
    static World::Entity* Create(World::EntityHandleBase* handle, zPOWGroupAsset* asset);

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zPOWGroupAsset) == 160 && offsetof(zPOWGroupAsset, NumObj) == 24 && offsetof(zPOWGroupAsset, POWObj) == 32 &&
              offsetof(zPOWGroupAsset, VolumeType) == 41 && offsetof(zPOWGroupAsset, DestructibleObj) == 48 &&
              offsetof(zPOWGroupAsset, triggers) == 76 && offsetof(zPOWGroupAsset, initialCollisionFilter) == 84 &&
              offsetof(zPOWGroupAsset, volume) == 96 && offsetof(zPOWGroupAsset, NumX) == 144 && offsetof(zPOWGroupAsset, NumZ) == 152);

/// A projectile spawner; its fix only replaces the type hash (xBaseAsset's).
struct ProjectileSpawner {
    xBaseAsset base;
    vec3 SpawnPosition;
    Rotation3 LaunchVector; ///< the launch direction is the at axis of this rotation
    BE<float> ProjectileVelocity;
    BE<float> SpawnRate; ///< shots a second
    BE<uint32_t> MaxNumActiveProjectiles;
    uint8_t pad52[4];
    uid ProjectileAsset;
    uint8_t DefaultOn;
    uint8_t pad65[7];
    uid VFXSpawn;

    /// The spawner object of the record (zProjectileSpawner).
    static World::Entity* Create(World::EntityHandleBase* handle, ProjectileSpawner* asset);
};
static_assert(sizeof(ProjectileSpawner) == 80 && offsetof(ProjectileSpawner, SpawnPosition) == 0x10 &&
              offsetof(ProjectileSpawner, LaunchVector) == 0x1C && offsetof(ProjectileSpawner, ProjectileVelocity) == 0x28 &&
              offsetof(ProjectileSpawner, SpawnRate) == 0x2C && offsetof(ProjectileSpawner, MaxNumActiveProjectiles) == 0x30 &&
              offsetof(ProjectileSpawner, ProjectileAsset) == 0x38 && offsetof(ProjectileSpawner, DefaultOn) == 0x40 &&
              offsetof(ProjectileSpawner, VFXSpawn) == 0x48);

} // namespace Zozu
