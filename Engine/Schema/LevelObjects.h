#pragma once
// Level records: camera transitions, points of interest, pointer markers, checkpoints, springboards, movie
// references, explosive properties and catapults.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/RecordMembers.h"
#include "Engine/Schema/Vectors.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

/// A camera transition: the camera it moves a viewport's view to (a placed camera object, or the
/// viewport's default camera) and how long the blend takes.
struct transition_time {
    enum TransType : uint32_t { Time = 0, Curve = 1 };
    enum eDestCamTypes : uint32_t { eDestCamTypeDestination = 0, eDestCamTypeFollow = 1 };
    /// Seconds; only `mTime` is read.
    struct TimeData {
        BE<float> mTime;
        BE<float> mAccel;
        BE<float> mDecel;
        uint8_t pad[12];
    };
    struct CurveTransition {
        uid mSrcCameraID;
        uid mCurveID;
        uid mTriggerID;
    };
    union TransitionTypeData {
        TimeData Time;
        CurveTransition Curve;
    };

    xBaseAsset base;
    LinkAsset EventLinksNew;
    BE<uint32_t> mVersion;
    BE<uint32_t> mType; ///< TransType
    BE<uint32_t> mFlags;
    uint8_t pad[4];
    uid mDestCameraID;     ///< the destination camera object, for eDestCamTypeDestination
    BE<uint32_t> destType; ///< eDestCamTypes
    uint8_t pad2[4];
    TransitionTypeData TransitionType_data; ///< by mType

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(transition_time, EventLinksNew));
    }
    static World::Entity* Create(World::EntityHandleBase* handle, transition_time* asset);
};
static_assert(sizeof(transition_time) == 80 && offsetof(transition_time, EventLinksNew) == 16 && offsetof(transition_time, mVersion) == 24 &&
              offsetof(transition_time, mType) == 28 && offsetof(transition_time, mFlags) == 32 &&
              offsetof(transition_time, mDestCameraID) == 40 && offsetof(transition_time, destType) == 48 &&
              offsetof(transition_time, TransitionType_data) == 56 && sizeof(transition_time::TransitionTypeData) == 24 &&
              offsetof(transition_time::CurveTransition, mTriggerID) == 16);

/// A point-of-interest camera: the players framed together with one thing of interest, with the
/// rest orbit and the player constrainer's walls scaled. Angles in degrees.
struct binary_poi {
    xBaseAsset base;
    BE<uint16_t> pad1;
    BE<uint16_t> pad2;
    uint8_t pad3[4];
    uid PointOfInterest;
    BE<float> TargetMarginAngle;
    BE<float> TargetRadiusScale; ///< the radius, or the scale of an entity's radius
    BE<float> DistanceScale;
    BE<float> PhiOffset;
    BE<float> YawOffset;
    BE<float> NearWallScale;
    BE<float> FarWallScale;
    uint8_t dofEnabled;
    uint8_t pad4[3];
    BE<float> dofBlur;
    BE<float> dofNearFocusPoint;
    BE<float> dofNearFocusFalloff;
    BE<float> dofFarFocusPoint;
    BE<float> dofFarFocusFalloff;
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(binary_poi, EventLinksNew)); }
    static World::Entity* Create(World::EntityHandleBase* handle, binary_poi* asset);
};
static_assert(sizeof(binary_poi) == 96 && offsetof(binary_poi, PointOfInterest) == 24 && offsetof(binary_poi, TargetMarginAngle) == 32 &&
              offsetof(binary_poi, DistanceScale) == 40 && offsetof(binary_poi, FarWallScale) == 56 && offsetof(binary_poi, dofEnabled) == 60 &&
              offsetof(binary_poi, dofBlur) == 64 && offsetof(binary_poi, dofFarFocusFalloff) == 80 && offsetof(binary_poi, EventLinksNew) == 84);

/// A pointer marker (type "Pointer") as the cameras read it: a place and a heading. It has no
/// type-hash field; the loader fixes its links at +24 (`Pointer`), and the marker's values follow them.
struct pointer_asset {
    xBaseAsset base;
    uint8_t pad[8];
    LinkAsset EventLinksNew;
    BE<float> loc[3];
    BE<float> yaw;
    BE<float> pitch;
    BE<float> roll;
};
static_assert(sizeof(pointer_asset) == 56 && offsetof(pointer_asset, EventLinksNew) == 24 && offsetof(pointer_asset, loc) == 32 &&
              offsetof(pointer_asset, yaw) == 44 && offsetof(pointer_asset, roll) == 52);

struct zCheckpointAsset {
    xBaseAsset base;
    BE<uint32_t> type;
    BE<int32_t> index;
    uid triggerID;
    uid scriptID;
    uid cameraID;
    ArrayMember Positions;
    uid HousePosition;
    uid house;
    uint8_t houseTie;
    uint8_t pad[7];
    uid houseTieOffPoint;
    uint8_t savePoint;
    uint8_t pad1[3];
    LinkAsset EventLinksNew;
    uint8_t pad2[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(zCheckpointAsset, Positions), 8, nullptr, "Positions") &&
               LinkAsset::Fix(fixup, at + offsetof(zCheckpointAsset, EventLinksNew));
    }
    static World::Entity* Create(World::EntityHandleBase* handle, zCheckpointAsset* asset);
};
static_assert(sizeof(zCheckpointAsset) == 104 && offsetof(zCheckpointAsset, triggerID) == 24 && offsetof(zCheckpointAsset, cameraID) == 40 &&
              offsetof(zCheckpointAsset, Positions) == 48 && offsetof(zCheckpointAsset, HousePosition) == 56 && offsetof(zCheckpointAsset, house) == 64 &&
              offsetof(zCheckpointAsset, houseTie) == 72 && offsetof(zCheckpointAsset, houseTieOffPoint) == 80 &&
              offsetof(zCheckpointAsset, savePoint) == 88 && offsetof(zCheckpointAsset, EventLinksNew) == 92);

/// A placed, animated board; `Adjustment`, `Top`, `Size` and `isWet` are level data the board
/// itself does not read.
struct Springboard {
    xBaseAsset base; ///< xBaseEnt
    vec3 Location;
    Rotation3 Orientation;
    uid characterAssetsID; ///< a CharacterAssets record: the model, and the animation set picking the table
    BE<float> Adjustment;
    uint8_t Top;
    uint8_t Type; ///< 1: a charge board, which holds the compressed pose
    uint8_t pad54[2];
    BE<float> Angle;    ///< launch pitch, degrees
    BE<float> AngleYaw; ///< launch yaw, degrees
    uint8_t Size;
    uint8_t isWet;
    uint8_t pad66[2];
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Springboard, EventLinksNew)); }
    static World::Entity* Create(World::EntityHandleBase* handle, Springboard* asset);
};
static_assert(sizeof(Springboard) == 80 && offsetof(Springboard, Location) == 16 && offsetof(Springboard, Orientation) == 28 &&
              offsetof(Springboard, characterAssetsID) == 40 && offsetof(Springboard, Adjustment) == 48 && offsetof(Springboard, Top) == 52 &&
              offsetof(Springboard, Type) == 53 && offsetof(Springboard, Angle) == 56 && offsetof(Springboard, AngleYaw) == 60 &&
              offsetof(Springboard, Size) == 64 && offsetof(Springboard, isWet) == 65 && offsetof(Springboard, EventLinksNew) == 68);

struct FMVReference {
    xBaseAsset base;
    BE<uint32_t> fmv; ///< the movie identifier
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(FMVReference, EventLinksNew)); }
    static World::Entity* Create(World::EntityHandleBase* handle, FMVReference* asset);
};
static_assert(sizeof(FMVReference) == 32 && offsetof(FMVReference, fmv) == 16 && offsetof(FMVReference, EventLinksNew) == 20);

/// What an explosive object does for each of the three ways it can be set off (a hit, a neighbour's
/// blast, a player's touch): effect, reach and damage (a whole number is used); no type-hash field.
struct ExplosiveProperties {
    uid HitExplodeFXSpawn;
    BE<float> HitExplodeRadius;
    BE<float> HitExplodeDamage;
    uid ChainExplodeFXSpawn;
    BE<float> ChainExplodeRadius; ///< also how near another blast must be to set this one off
    BE<float> ChainExplodeDamage;
    uid TouchedExplodeFXSpawn;    ///< played at each touch, while the fuse burns
    BE<float> TouchedExplodeRadius;
    BE<float> TouchedExplodeDamage;
    BE<float> TouchedExplodeDelay; ///< seconds from the first touch to the blast
    BE<float> OverrideMass;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) { return LinkAsset::Fix(fixup, at + offsetof(ExplosiveProperties, EventLinksNew)); }
};
static_assert(sizeof(ExplosiveProperties) == 64 && offsetof(ExplosiveProperties, HitExplodeRadius) == 0x08 &&
              offsetof(ExplosiveProperties, HitExplodeDamage) == 0x0C && offsetof(ExplosiveProperties, ChainExplodeFXSpawn) == 0x10 &&
              offsetof(ExplosiveProperties, ChainExplodeRadius) == 0x18 && offsetof(ExplosiveProperties, ChainExplodeDamage) == 0x1C &&
              offsetof(ExplosiveProperties, TouchedExplodeFXSpawn) == 0x20 && offsetof(ExplosiveProperties, TouchedExplodeRadius) == 0x28 &&
              offsetof(ExplosiveProperties, TouchedExplodeDamage) == 0x2C && offsetof(ExplosiveProperties, TouchedExplodeDelay) == 0x30 &&
              offsetof(ExplosiveProperties, OverrideMass) == 0x34 && offsetof(ExplosiveProperties, EventLinksNew) == 0x38);

struct Catapult {
    xBaseAsset base;
    uid DrivenBy;                ///< the entity whose model faces the throw; 0: world +z
    BE<float> TargetDistance;    ///< ahead along the facing
    BE<float> TargetHeight;      ///< of the landing point above the start
    BE<float> TargetDrift;       ///< sideways
    BE<float> ArcHeight;         ///< of the apex above the start
    BE<float> ThrowTime;         ///< seconds
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    /// The catapult object of the record (zCatapult).
    static World::Entity* Create(World::EntityHandleBase* handle, Catapult* asset);

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Catapult, EventLinksNew)); }
};
static_assert(sizeof(Catapult) == 56 && offsetof(Catapult, DrivenBy) == 16 && offsetof(Catapult, TargetDistance) == 24 &&
              offsetof(Catapult, ThrowTime) == 40 && offsetof(Catapult, EventLinksNew) == 44);

} // namespace Zozu
