#pragma once
// Level-logic objects (conditionals, counters, save/load objects, dispatchers, the scene environment,
// groups, move points, the tactical commander, scripts, timers, event spies, directions, portals), the
// camera records, trigger phantoms, surfaces, polygonal volumes and NPC wall nets. Byte ranges named by
// their offset hold members that no fixup touches; the code that reads them names them.

#include "Engine/Schema/EventArrayElement.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/Vectors.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct zCondAsset {
    /// The question: variable `Expression` (of object `Widget`, 0 for none) compared by operator
    /// `Operand` with `Value`.
    struct ConditionType {
        uid Widget;
        BE<uint32_t> Value;
        BE<uint32_t> Expression;
        BE<uint32_t> Operand;
    };

    /// Makes the conditional of the record.
    static World::Entity* Create(World::EntityHandleBase* handle, zCondAsset* asset);

    xBaseAsset base;
    ConditionType Condition;
    uint8_t pad36[4];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zCondAsset::ConditionType) == 20);
static_assert(sizeof(zCondAsset) == 48 && offsetof(zCondAsset, Condition) == 16 && offsetof(zCondAsset, EventLinksNew) == 40);

struct xCounterAsset {
    xBaseAsset base;
    BE<int16_t> Value; ///< initial count
    uint8_t pad18[2];
    LinkAsset EventLinksNew;
    uint8_t pad28[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, xCounterAsset* asset);
};
static_assert(sizeof(xCounterAsset) == 32 && offsetof(xCounterAsset, Value) == 16 && offsetof(xCounterAsset, EventLinksNew) == 20);

struct zSaveLoadAsset {
    xBaseAsset base;
    uid portalID;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zSaveLoadAsset* asset);
};
static_assert(sizeof(zSaveLoadAsset) == 32 && offsetof(zSaveLoadAsset, portalID) == 16 && offsetof(zSaveLoadAsset, EventLinksNew) == 24);

struct zDispatcherAsset {
    xBaseAsset base;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zDispatcherAsset* asset);
};
static_assert(sizeof(zDispatcherAsset) == 24 && offsetof(zDispatcherAsset, EventLinksNew) == 16);

/// A scene's environment: its BSP assets, start camera, climate, world bounds and depth of field.
struct xEnvAsset {
    xBaseAsset base;
    uid bspAssetID;
    uid StartCamera;
    BE<uint32_t> Climate;
    BE<float> ClimateStrengthMin;
    BE<float> ClimateStrengthMax;
    BE<uint32_t> flags;
    uid bspCollisionAssetID;
    uid bspFXAssetID;
    uid bspCameraAssetID;
    uid bspMapperID;
    uid bspMapperCollisionID;
    uid bspMapperFXID;
    BE<float> AdditionalLOLDHeight;
    BE<float> MinBounds[3];
    BE<float> MaxBounds[3];
    uint8_t dofEnabled;
    uint8_t pad125[3];
    BE<float> dofBlur;
    BE<float> dofNearFocusPoint;
    BE<float> dofNearFocusFalloff;
    BE<float> dofFarFocusPoint;
    BE<float> dofFarFocusFalloff;
    LinkAsset EventLinksNew;
    uint8_t pad156[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, xEnvAsset* asset);
};
static_assert(sizeof(xEnvAsset) == 160 && offsetof(xEnvAsset, bspCollisionAssetID) == 48 && offsetof(xEnvAsset, AdditionalLOLDHeight) == 96 &&
              offsetof(xEnvAsset, MinBounds) == 100 && offsetof(xEnvAsset, MaxBounds) == 112 && offsetof(xEnvAsset, dofEnabled) == 124 &&
              offsetof(xEnvAsset, dofBlur) == 128 && offsetof(xEnvAsset, dofFarFocusFalloff) == 144 && offsetof(xEnvAsset, EventLinksNew) == 148);

/// A group; fixed as a counter (its link list lies at the same place). The ids of its `itemCount`
/// items follow the record, 8 bytes each.
struct xGroupAsset {
    xBaseAsset base;
    BE<uint16_t> itemCount;
    BE<uint16_t> flags; ///< kGroupRandomItem: each event goes to one item drawn at random
    LinkAsset EventLinksNew;
    uint8_t pad28[4];
    uid firstItemMarker;

    /// The item ids, right after the record.
    const uid* Items() const { return reinterpret_cast<const uid*>(this + 1); }

    static World::Entity* Create(World::EntityHandleBase* handle, xGroupAsset* asset);
};
static_assert(sizeof(xGroupAsset) == 40 && offsetof(xGroupAsset, itemCount) == 16 && offsetof(xGroupAsset, flags) == 18 &&
              offsetof(xGroupAsset, EventLinksNew) == offsetof(xCounterAsset, EventLinksNew) && offsetof(xGroupAsset, firstItemMarker) == 32);
constexpr uint16_t kGroupRandomItem = 0x1;

/// A node of the move-point network; its `Connections` are the u64 ids of its children.
struct xMovePointAsset {
    xBaseAsset base;
    BE<float> Pos[3];
    BE<uint16_t> Weight; ///< weight in the random choice among a parent's children
    BE<uint16_t> flags;  ///< kMovePointOn, kMovePointSplineControl
    BE<float> delay;     ///< seconds a mover waits on arriving
    BE<float> PathVariance;
    /// How travel leaving this point moves; `type` 0: none.
    struct Speed {
        uint8_t type;
        uint8_t pad1[3];
        BE<float> SpeedStart;
        BE<float> Acceleration;
        BE<float> SpeedLimit;
        BE<float> Deceleration;
        BE<float> SpeedEnd;
    } speed;
    ArrayMember Connections;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, xMovePointAsset* asset);
};
static_assert(sizeof(xMovePointAsset) == 80 && offsetof(xMovePointAsset, Connections) == 64 && offsetof(xMovePointAsset, EventLinksNew) == 72);
static_assert(offsetof(xMovePointAsset, Pos) == 16 && offsetof(xMovePointAsset, Weight) == 28 && offsetof(xMovePointAsset, flags) == 30 &&
              offsetof(xMovePointAsset, delay) == 32 && offsetof(xMovePointAsset, PathVariance) == 36 && offsetof(xMovePointAsset, speed) == 40 &&
              offsetof(xMovePointAsset, speed.SpeedStart) == 44 && offsetof(xMovePointAsset, speed.SpeedEnd) == 60);
constexpr uint16_t kMovePointOn = 0x1;
constexpr uint16_t kMovePointSplineControl = 0x2;

struct zTacticalCommanderAsset {
    /// One phase (16 bytes): two records behind typed pointers.
    struct Phase {
        TypedPointer records[2];

        static bool Fix(Fixup& fixup, uint32_t at);
    };

    xBaseAsset base;
    ArrayMember Units;
    ArrayMember Phases; ///< Phase elements
    uid BehaviorTree;
    LinkAsset links;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zTacticalCommanderAsset::Phase) == 16);
static_assert(sizeof(zTacticalCommanderAsset) == 48 && offsetof(zTacticalCommanderAsset, Units) == 16 &&
              offsetof(zTacticalCommanderAsset, Phases) == 24 && offsetof(zTacticalCommanderAsset, BehaviorTree) == 32 &&
              offsetof(zTacticalCommanderAsset, links) == 40);

struct Script {
    /// One entry (32 bytes): after `delay` seconds, the event (its id and parameter record) goes to
    /// `target`, when the entry is `active`.
    struct Entry {
        BE<float> delay; ///< after the previous entry; the first after the start
        uint8_t at4[4];
        uid target;
        TypedPointer event;
        uint8_t active;
        uint8_t at25[7];

        static bool Fix(Fixup& fixup, uint32_t at);
    };

    /// Makes the script of the record.
    static World::Entity* Create(World::EntityHandleBase* handle, Script* asset);

    xBaseAsset base;
    ArrayMember ScriptList; ///< Entry elements
    BE<float> ScaleFactor;
    BE<uint32_t> eventCount;
    uint8_t Loop;
    uint8_t RunWhenPaused;
    uint8_t RunInCinematic;
    uint8_t pad2;
    LinkAsset EventLinksNew;
    uint8_t pad44[4];

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(Script::Entry) == 32 && offsetof(Script::Entry, target) == 8 && offsetof(Script::Entry, event) == 16 &&
              offsetof(Script::Entry, active) == 24);
static_assert(sizeof(Script) == 48 && offsetof(Script, ScriptList) == 16 && offsetof(Script, ScaleFactor) == 24 && offsetof(Script, eventCount) == 28 &&
              offsetof(Script, Loop) == 32 && offsetof(Script, RunInCinematic) == 34 && offsetof(Script, pad2) == 35 &&
              offsetof(Script, EventLinksNew) == 36);

struct xTimerAsset {
    xBaseAsset base;
    BE<float> Value;      ///< start time, seconds
    BE<float> Randomness; ///< half-width of the start time's random variation, seconds
    uint8_t runsInPause;  ///< not 0: counts while the game is paused
    uint8_t pad1;
    uint8_t pad2;
    uint8_t pad3;
    LinkAsset EventLinksNew;
    uint8_t pad36[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, xTimerAsset* asset);
};
static_assert(sizeof(xTimerAsset) == 40 && offsetof(xTimerAsset, Value) == 16 && offsetof(xTimerAsset, Randomness) == 20 &&
              offsetof(xTimerAsset, runsInPause) == 24 && offsetof(xTimerAsset, EventLinksNew) == 28);

struct zEventSpyAsset {
    /// Makes the event spy: its flags and lists are not acted on.
    static World::Entity* Create(World::EntityHandleBase* handle, zEventSpyAsset* asset);

    xBaseAsset base;
    uint8_t FlagLog;
    uint8_t FlagLogStack;
    uint8_t FlagAssert;
    uint8_t FlagAssertOnce;
    uint8_t FlagSound;
    uint8_t FlagSkip;
    uint8_t pad22[2];
    ArrayMember from;
    ArrayMember to;
    ArrayMember events; ///< EventArrayElement elements

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zEventSpyAsset) == 48 && offsetof(zEventSpyAsset, FlagSkip) == 21 && offsetof(zEventSpyAsset, from) == 24 &&
              offsetof(zEventSpyAsset, to) == 32 && offsetof(zEventSpyAsset, events) == 40);

/// A direction; fixed as a conditional (its link list lies at the same place).
struct zDirectionAsset {
    xBaseAsset base;
    vec3 location;
    Rotation3 direction;
    LinkAsset EventLinksNew;

    static World::Entity* Create(World::EntityHandleBase* handle, zDirectionAsset* asset);
};
static_assert(sizeof(zDirectionAsset) == 48 && offsetof(zDirectionAsset, location) == 16 && offsetof(zDirectionAsset, direction) == 28 &&
              offsetof(zDirectionAsset, EventLinksNew) == offsetof(zCondAsset, EventLinksNew));

struct xPortalAsset {
    xBaseAsset base;
    uid cameraID;
    Pointer32<char> sceneID;
    uint8_t pad28[4];
    uid loadingScreenID;
    ArrayMember directionID;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, xPortalAsset* asset);
};
static_assert(sizeof(xPortalAsset) == 56 && offsetof(xPortalAsset, cameraID) == 16 && offsetof(xPortalAsset, sceneID) == 24 &&
              offsetof(xPortalAsset, loadingScreenID) == 32 && offsetof(xPortalAsset, directionID) == 40 &&
              offsetof(xPortalAsset, EventLinksNew) == 48);

/// A fixed camera: where it stands, how it is turned and its field of view (degrees). The three
/// axes are kept in the record but the camera turns by `orientation`.
struct xCamAsset {
    xBaseAsset base;
    vec3 pos;
    vec3 at;
    vec3 up;
    vec3 right;
    Rotation3 orientation;
    BE<float> FOV;
    BE<float> trans_time; ///< seconds of blend after a debug reset
    BE<uint32_t> valid_flags;
    uint8_t dofEnabled;
    uint8_t pad89[3];
    BE<float> dofBlur;
    BE<float> dofNearFocusPoint;
    BE<float> dofNearFocusFalloff;
    BE<float> dofFarFocusPoint;
    BE<float> dofFarFocusFalloff;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    /// Makes the fixed-camera object of the record.
    static World::Entity* Create(World::EntityHandleBase* handle, xCamAsset* asset);
};
static_assert(sizeof(xCamAsset) == 120 && offsetof(xCamAsset, pos) == 16 && offsetof(xCamAsset, at) == 28 && offsetof(xCamAsset, up) == 40 &&
              offsetof(xCamAsset, right) == 52 && offsetof(xCamAsset, orientation) == 64 && offsetof(xCamAsset, FOV) == 76 &&
              offsetof(xCamAsset, trans_time) == 80 && offsetof(xCamAsset, valid_flags) == 84 && offsetof(xCamAsset, dofEnabled) == 88 &&
              offsetof(xCamAsset, dofBlur) == 92 && offsetof(xCamAsset, dofNearFocusPoint) == 96 && offsetof(xCamAsset, dofNearFocusFalloff) == 100 &&
              offsetof(xCamAsset, dofFarFocusPoint) == 104 && offsetof(xCamAsset, dofFarFocusFalloff) == 108 &&
              offsetof(xCamAsset, EventLinksNew) == 112);

/// A minigame camera placed to watch the players.
struct zMG2PCamAsset {
    xBaseAsset base;
    vec3 pos;      ///< where the camera starts
    BE<float> FOV; ///< degrees
    BE<float> Radius;
    LinkAsset EventLinksNew;
    uint8_t pad44[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    /// Makes the minigame camera object of the record.
    static World::Entity* Create(World::EntityHandleBase* handle, zMG2PCamAsset* asset);
};
static_assert(sizeof(zMG2PCamAsset) == 48 && offsetof(zMG2PCamAsset, pos) == 16 && offsetof(zMG2PCamAsset, FOV) == 28 &&
              offsetof(zMG2PCamAsset, EventLinksNew) == 36);

/// A camera that follows one to four curves; `NumCurvesType` (0 to 3) chooses the arm of
/// `NumCurvesData`, and only that arm's bead values are a stored offset.
struct CurveCamera {
    struct SingleCurveType {
        uid Curve1;
        ArrayMember BeadValues;
    };
    struct TwoCurveType {
        uid Curve1;
        uid Curve2;
        ArrayMember BeadValues;
    };
    struct ThreeCurveType {
        uid Curve1;
        uid Curve2;
        uid Curve3;
        ArrayMember BeadValues;
    };
    struct FourCurveType {
        uid Curve1;
        uid Curve2;
        uid Curve3;
        uid Curve4;
        ArrayMember BeadValues;
    };
    union NumCurvesUnion {
        SingleCurveType SingleCurve;
        TwoCurveType TwoCurve;
        ThreeCurveType ThreeCurve;
        FourCurveType FourCurve;
    };

    /// What the look-at camera (type 0) and the rail camera (type 1) read of the 8 bytes at 32.
    struct CurvePOIType {
        BE<float> dummy;
        uint8_t pad4[4];
    };
    struct CurveRailType {
        BE<int32_t> LookCurve; ///< percent of the way from a lone player toward the player curve
        uint8_t FloorMountOff; ///< non-zero: the viewport camera keeps the player's own height
        uint8_t pad5[3];
    };
    union LookAtUnion {
        CurvePOIType CurvePOI;
        CurveRailType CurveRail;
    };

    xBaseAsset base;
    LinkAsset EventLinksNew;
    BE<int32_t> Version;
    BE<uint32_t> CamType; ///< 0 look-at camera, 1 rail camera
    LookAtUnion lookAt;
    NumCurvesUnion NumCurvesData;
    BE<uint32_t> NumCurvesType; ///< curves less one
    uint8_t CurveAsCenter;
    uint8_t dofEnabled;
    uint8_t pad86[2];
    BE<float> dofBlur;
    BE<float> dofNearFocusPoint;
    BE<float> dofNearFocusFalloff;
    BE<float> dofFarFocusPoint;
    BE<float> dofFarFocusFalloff;
    uint8_t pad108[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    /// Makes the curve-camera object of the record.
    static World::Entity* Create(World::EntityHandleBase* handle, CurveCamera* asset);
};
/// The camera settings a bead keys; a field of 0 stands for its default.
struct CameraBeadProperty {
    BE<float> LeadOffset;
    BE<float> NearWallScale;
    BE<float> FarWallScale;
    BE<float> DistanceScale;
    BE<float> YawOffset;   ///< degrees
    BE<float> PitchOffset; ///< degrees
    BE<float> RollOffset;  ///< degrees
    BE<float> YOffset;
    BE<float> TargetRadius;
    BE<float> TargetMarginAngle; ///< degrees
    BE<float> FOV;               ///< degrees
};
/// A point keyed along the player curve, with the camera-curve position it picks and its settings.
struct CameraBead {
    BE<float> PlayerCurvePos; ///< 0 to 1; beads ascend by it
    BE<float> CameraCurvePos;
    CameraBeadProperty Property;
};
static_assert(sizeof(CameraBeadProperty) == 44 && sizeof(CameraBead) == 52 && offsetof(CameraBead, Property) == 8 &&
              offsetof(CameraBeadProperty, TargetMarginAngle) == 36 && offsetof(CameraBeadProperty, FOV) == 40);
static_assert(sizeof(CurveCamera::NumCurvesUnion) == 40 && offsetof(CurveCamera::SingleCurveType, BeadValues) == 8 &&
              offsetof(CurveCamera::TwoCurveType, BeadValues) == 16 && offsetof(CurveCamera::ThreeCurveType, BeadValues) == 24 &&
              offsetof(CurveCamera::FourCurveType, BeadValues) == 32);
static_assert(sizeof(CurveCamera) == 112 && offsetof(CurveCamera, EventLinksNew) == 16 && offsetof(CurveCamera, Version) == 24 &&
              offsetof(CurveCamera, CamType) == 28 && offsetof(CurveCamera, lookAt) == 32 && offsetof(CurveCamera, NumCurvesData) == 40 &&
              offsetof(CurveCamera, NumCurvesType) == 80 && offsetof(CurveCamera, CurveAsCenter) == 84 && offsetof(CurveCamera, dofEnabled) == 85 &&
              offsetof(CurveCamera, dofBlur) == 88 && offsetof(CurveCamera, dofFarFocusFalloff) == 104 &&
              offsetof(CurveCamera::CurveRailType, FloorMountOff) == 4 && sizeof(CurveCamera::LookAtUnion) == 8);

struct TriggerPhantomAsset {
    xBaseAsset base;
    LinkAsset EventLinksNew;
    uint8_t Type; ///< 0 axis-aligned box, 1 box, 2 sphere, 3 capsule
    uint8_t at25[7];
    /// Rows of the shape's axes (columns 0 to 2, each scaled by the size along it) and position (column 3).
    BE<float> Transform[3][4];
    BE<uint32_t> Threshold;
    BE<float> DotDamageAmount;
    BE<float> DotDamageFreq;
    uint8_t DotDrownThePlayer;
    uint8_t at93[7];
    ArrayMember EntitiesInclude;
    ArrayMember EntitiesExclude;
    BE<float> WeightThreshold;
    uint8_t Targettable;
    uint8_t at121[3];
    BE<uint32_t> Action;
    /// The action's parameters, laid out by the action.
    uint8_t ActionParams[32];

    /// Makes the trigger phantom of the record.
    static World::Entity* Create(World::EntityHandleBase* handle, TriggerPhantomAsset* asset);
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(TriggerPhantomAsset) == 160 && offsetof(TriggerPhantomAsset, Type) == 24 && offsetof(TriggerPhantomAsset, Transform) == 32 &&
              offsetof(TriggerPhantomAsset, Threshold) == 80 && offsetof(TriggerPhantomAsset, DotDamageAmount) == 84 &&
              offsetof(TriggerPhantomAsset, DotDamageFreq) == 88 && offsetof(TriggerPhantomAsset, DotDrownThePlayer) == 92 &&
              offsetof(TriggerPhantomAsset, EntitiesInclude) == 100 && offsetof(TriggerPhantomAsset, EntitiesExclude) == 108 &&
              offsetof(TriggerPhantomAsset, WeightThreshold) == 116 && offsetof(TriggerPhantomAsset, Targettable) == 120 &&
              offsetof(TriggerPhantomAsset, Action) == 124 && offsetof(TriggerPhantomAsset, ActionParams) == 128);

struct SurfaceGamePlay {
    xBaseAsset base;
    BE<uint32_t> SurfaceType; ///< 6: water
    uint8_t Reflective;
    uint8_t at21[3];
    BE<float> InstantDamageAmount; ///< non-zero: the surface kills on contact
    BE<float> DotDamageAmount;     ///< damage of each hit of damage over time to a player standing on it
    BE<float> DotDamageFreq;       ///< seconds between those hits
    BE<uint32_t> SoundType; ///< the variation of the sounds made against it
    uint8_t at40[16];
    BE<float> Friction;
    uint8_t Sticky; ///< the ground holds the feet: slow walking, slow turns
    uint8_t at61[3];
    /// The conveyor velocity of the surface: its speed and its direction in the owner's axes.
    BE<float> SurfaceVelocityMagnitude;
    BE<float> SurfaceVelocityDirection[3];
    uint8_t at80[80];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(SurfaceGamePlay) == 168 && offsetof(SurfaceGamePlay, SurfaceType) == 16 && offsetof(SurfaceGamePlay, InstantDamageAmount) == 24 &&
              offsetof(SurfaceGamePlay, DotDamageAmount) == 28 && offsetof(SurfaceGamePlay, DotDamageFreq) == 32 && offsetof(SurfaceGamePlay, SoundType) == 36 &&
              offsetof(SurfaceGamePlay, Friction) == 56 && offsetof(SurfaceGamePlay, Sticky) == 60 && offsetof(SurfaceGamePlay, SurfaceVelocityMagnitude) == 64 &&
              offsetof(SurfaceGamePlay, SurfaceVelocityDirection) == 68 && offsetof(SurfaceGamePlay, EventLinksNew) == 160);

/// The outline of a polygonal volume.
struct PVBounds {
    ArrayMember Points;
};

struct zPolygonalVolumeAsset {
    xBaseAsset base;
    PVBounds Bounds;
    BE<float> Height;
    uint8_t pad28[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zPolygonalVolumeAsset* asset);
};
static_assert(sizeof(zPolygonalVolumeAsset) == 32 && offsetof(zPolygonalVolumeAsset, Bounds) == 16 && offsetof(zPolygonalVolumeAsset, Height) == 24);

} // namespace Zozu

/// The shortest-path table of a wall net.
struct zShortestPathTree {
    BE<int32_t> sptSizePerTri;
    Pointer32<uint8_t> spt;
};
static_assert(sizeof(zShortestPathTree) == 8 && offsetof(zShortestPathTree, spt) == 4);

/// An NPC wall net. Its tables follow the record, packed, in member order from +80: `numBounds` bounds
/// of 4 bytes, `numVertices` vectors of 12 bytes, `numEdges` edges of 8 bytes, `numTriangles`
/// triangles of 8 bytes, as many triangle connections of 4 bytes, then the path tree. The pointers
/// are not stored offsets: the fix sets them from the counts.
struct zWallNetAsset {
    Zozu::xBaseAsset base;
    BE<int32_t> assetSize;
    BE<int32_t> numBounds;
    BE<int32_t> numVertices;
    BE<int32_t> numEdges;
    BE<int32_t> numBoundEdges;
    BE<int32_t> numTriangles;
    BE<float> upperYTol;
    BE<float> lowerYTol;
    BE<uint32_t> flags;
    Pointer32<unsigned char> bounds;
    Pointer32<BE<float>> vertices;
    Pointer32<unsigned char> edges;
    Pointer32<unsigned char> triangles;
    Pointer32<unsigned char> connections;
    zShortestPathTree shortestPathTree;

    static bool Fix(Zozu::Fixup& fixup, uint32_t at);
    /// The wall net of a checked record; a record whose tables do not hold is refused.
    static World::Entity* Create(World::EntityHandleBase* handle, zWallNetAsset* asset);
};
static_assert(sizeof(zWallNetAsset) == 80 && offsetof(zWallNetAsset, assetSize) == 16 && offsetof(zWallNetAsset, numTriangles) == 36 &&
              offsetof(zWallNetAsset, flags) == 48 && offsetof(zWallNetAsset, bounds) == 52 && offsetof(zWallNetAsset, vertices) == 56 &&
              offsetof(zWallNetAsset, edges) == 60 && offsetof(zWallNetAsset, triangles) == 64 && offsetof(zWallNetAsset, connections) == 68 &&
              offsetof(zWallNetAsset, shortestPathTree) == 72);
