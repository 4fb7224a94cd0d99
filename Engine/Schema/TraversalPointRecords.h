#pragma once
// The flying house and the devices and traversal points that players use: the floating-object
// generator, the floating bridge, swinging vines, ropes, the lever, the dog pack, ledges, ledge grabs,
// dangle points, the ledge hoist and push/pull objects. Byte ranges named by their offset hold members
// that no fixup touches; the code that reads them names them.

#include "Engine/Schema/InteractionVyrnWithIcons.h"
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

struct zHouseAsset {
    xBaseAsset base;
    RenderedPhysicsModelAsset rendPhysModel;
    BE<float> mass;
    BE<float> maxLinVel;
    BE<float> linDamp;
    BE<float> friction;
    BE<float> accelY;
    uint8_t pad148[12];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zHouseAsset* asset);
};
static_assert(sizeof(zHouseAsset) == 160 && offsetof(zHouseAsset, rendPhysModel) == 16 && offsetof(zHouseAsset, mass) == 128 &&
              offsetof(zHouseAsset, friction) == 140 && offsetof(zHouseAsset, accelY) == 144);

struct zVyrnFloatingObjectGeneratorAsset {
    xBaseAsset base;
    uint8_t at16[16];
    RenderedPhysicsModelAsset rpmAsset;
    uint8_t at144[64];
    World::ModelInstanceAsset balloonModel;
    uint8_t at272[16];
    SoundBankSource soundBounce;
    uint8_t at300[20];

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zVyrnFloatingObjectGeneratorAsset) == 320 && offsetof(zVyrnFloatingObjectGeneratorAsset, rpmAsset) == 32 &&
              offsetof(zVyrnFloatingObjectGeneratorAsset, balloonModel) == 208 && offsetof(zVyrnFloatingObjectGeneratorAsset, soundBounce) == 288);

struct zVyrnFloatingBridgeAsset {
    xBaseAsset base;
    uint8_t at16[32];
    RenderedPhysicsModelAsset rpmAsset;
    uint8_t at160[20];
    SoundBankSource SoundRising;
    SoundBankSource SoundCollapsing;
    uint8_t at204[12];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zVyrnFloatingBridgeAsset) == 224 && offsetof(zVyrnFloatingBridgeAsset, rpmAsset) == 48 &&
              offsetof(zVyrnFloatingBridgeAsset, SoundRising) == 180 && offsetof(zVyrnFloatingBridgeAsset, SoundCollapsing) == 192 &&
              offsetof(zVyrnFloatingBridgeAsset, EventLinksNew) == 216);

/// A mass-spring rope's layout: its two ends, whether the bottom is pinned, and its vertex count.
struct VyrnSpringAsset {
    vec3 posEndA; ///< the top
    vec3 posEndB; ///< the bottom
    uint8_t doFixedEndB;
    uint8_t pad41[3];
    BE<float> length; ///< not read
    vec3 force;       ///< not read
    uint8_t numNodes; ///< at most 20
    uint8_t pad61[3];
};
static_assert(sizeof(VyrnSpringAsset) == 48 && offsetof(VyrnSpringAsset, doFixedEndB) == 24 && offsetof(VyrnSpringAsset, length) == 28 &&
              offsetof(VyrnSpringAsset, numNodes) == 44);

/// A swing vine: its rope, two neighbouring vines, the swing axis point and angle, sounds, the arc
/// lengths where climbing down stops (floats) and the landing markers (64-bit ids).
struct zSwingVineAsset {
    xBaseAsset base; ///< as InteractionVYRN
    VyrnSpringAsset vineSpringAsset;
    uid neighborA;
    uid neighborB;
    vec3 swingDir; ///< a point; the swing axis runs horizontally from it to the top
    BE<float> maxAngle; ///< degrees
    SoundBankSource SoundGrab;
    SoundBankSource SoundLower;
    SoundBankSource SoundSwing;
    SoundBankSource SoundRelease;
    ArrayMember Stops;
    ArrayMember Landings;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zSwingVineAsset* asset);
};
static_assert(sizeof(zSwingVineAsset) == 160 && offsetof(zSwingVineAsset, vineSpringAsset) == 16 && offsetof(zSwingVineAsset, neighborA) == 64 &&
              offsetof(zSwingVineAsset, swingDir) == 80 && offsetof(zSwingVineAsset, maxAngle) == 92 && offsetof(zSwingVineAsset, SoundGrab) == 96 && offsetof(zSwingVineAsset, SoundLower) == 108 &&
              offsetof(zSwingVineAsset, SoundSwing) == 120 && offsetof(zSwingVineAsset, SoundRelease) == 132 && offsetof(zSwingVineAsset, Stops) == 144 &&
              offsetof(zSwingVineAsset, Landings) == 152);

struct zJoryRopeAsset {
    xBaseAsset base; ///< as InteractionVYRN
    uint8_t at16[64];
    SoundBankSource SoundLower;
    SoundBankSource SoundMove;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zJoryRopeAsset) == 112 && offsetof(zJoryRopeAsset, SoundLower) == 80 && offsetof(zJoryRopeAsset, SoundMove) == 92 &&
              offsetof(zJoryRopeAsset, EventLinksNew) == 104);

struct zDragRopeAsset {
    xBaseAsset base; ///< as InteractionVYRN
    uint8_t numNodes; ///< nodes of each string, 2 to 20
    uint8_t pad17[3];
    BE<float> ropeLength;
    BE<float> maxLength;
    BE<float> ropeThickness;
    BE<float> dragginPlayerWalkSpeed;
    BE<float> dragginPlayerRunSpeed;
    uid cnA;       ///< the house or platform end A is tied to
    vec3 inA;      ///< end A's offset from that object's body
    vec3 inB;      ///< end B's offset from body B
    uint8_t endAttachedTo; ///< 1: end B at `cnB`; else the two humans hold it
    uint8_t pad73[3];
    vec3 cnB;
    uid OsricHousePullAnim;
    uid JoryHousePullAnim;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zDragRopeAsset* asset);
};
static_assert(sizeof(zDragRopeAsset) == 112 && offsetof(zDragRopeAsset, ropeLength) == 20 && offsetof(zDragRopeAsset, cnA) == 40 &&
              offsetof(zDragRopeAsset, inA) == 48 && offsetof(zDragRopeAsset, inB) == 60 && offsetof(zDragRopeAsset, endAttachedTo) == 72 &&
              offsetof(zDragRopeAsset, cnB) == 76 && offsetof(zDragRopeAsset, OsricHousePullAnim) == 88 &&
              offsetof(zDragRopeAsset, JoryHousePullAnim) == 96 && offsetof(zDragRopeAsset, EventLinksNew) == 104);

struct zInteractRopeTieAsset {
    InteractionVyrnWithIcons base;
    uint8_t pad28[4];
    uid rope;      ///< the drag rope this post ties
    vec3 position; ///< the post: centre of the use range and the tied rope's fixed point
    BE<float> xzRadius;
    uint8_t tieToPlayer;
    uint8_t pad57[3];
    LinkAsset EventLinksNew;
    uint8_t pad68[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zInteractRopeTieAsset* asset);
};
static_assert(sizeof(zInteractRopeTieAsset) == 72 && offsetof(zInteractRopeTieAsset, rope) == 32 && offsetof(zInteractRopeTieAsset, position) == 40 &&
              offsetof(zInteractRopeTieAsset, xzRadius) == 52 && offsetof(zInteractRopeTieAsset, tieToPlayer) == 56 &&
              offsetof(zInteractRopeTieAsset, EventLinksNew) == 60);

struct zLeverAsset {
    xEntAsset ent;
    SoundBankSource SoundLaunch;
    SoundBankSource SoundTilt;
    SoundBankSource SoundThud;
    BE<float> barPosition[3];
    BE<float> barOrientation[3];
    uint8_t pad308[12];
    World::ModelInstanceAsset barModel;
    uid VFXRevealSpawn;
    uint8_t flags[4];
    ArrayMember launches;
    uint8_t DefaultTilt;
    uint8_t pad405[3];
    BE<float> minLaunchHeight;
    BE<float> iconPositions[2][3];
    LinkAsset EventLinksNew;
    uint8_t pad444[4];

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zLeverAsset) == 448 && offsetof(zLeverAsset, SoundLaunch) == 248 && offsetof(zLeverAsset, SoundTilt) == 260 &&
              offsetof(zLeverAsset, SoundThud) == 272 && offsetof(zLeverAsset, barPosition) == 284 && offsetof(zLeverAsset, barOrientation) == 296 &&
              offsetof(zLeverAsset, barModel) == 320 && offsetof(zLeverAsset, VFXRevealSpawn) == 384 && offsetof(zLeverAsset, flags) == 392 &&
              offsetof(zLeverAsset, launches) == 396 && offsetof(zLeverAsset, DefaultTilt) == 404 && offsetof(zLeverAsset, minLaunchHeight) == 408 &&
              offsetof(zLeverAsset, iconPositions) == 412 && offsetof(zLeverAsset, EventLinksNew) == 436);

/// A dog pack: the fix needs only its base and its link list at +64.
struct zDogPackAsset {
    xBaseAsset base;
    uint8_t at16[48];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zDogPackAsset) == 72 && offsetof(zDogPackAsset, EventLinksNew) == 64);

/// A ledge along a line of points (`LedgeType` 0) or along a curve.
struct Ledge {
    struct LineLedge_Type {
        ArrayMember Points;
    };
    struct CurveLedge_Type {
        uid Curve;
    };
    union Shape {
        LineLedge_Type Line;
        CurveLedge_Type Curve;
    };

    xBaseAsset base;
    uint8_t LedgeType;
    uint8_t pad17[7];
    Shape shape;
    uint8_t ReverseDirection;
    uint8_t pad33[7];
    uid DriverObject; ///< the object that carries the ledge when `DriveType` is 1
    uint8_t DriveType;
    uint8_t pad49[7];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, Ledge* asset);
};
static_assert(sizeof(Ledge::Shape) == 8);
static_assert(sizeof(Ledge) == 56 && offsetof(Ledge, LedgeType) == 16 && offsetof(Ledge, shape) == 24 && offsetof(Ledge, ReverseDirection) == 32 &&
              offsetof(Ledge, DriverObject) == 40 && offsetof(Ledge, DriveType) == 48);

struct LedgeGrab {
    xBaseAsset base;
    uid Ledge;
    uint8_t Climbable;
    uint8_t pad25[3];
    LinkAsset EventLinksNew;
    uint8_t pad36[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, LedgeGrab* asset);
};
static_assert(sizeof(LedgeGrab) == 40 && offsetof(LedgeGrab, Ledge) == 16 && offsetof(LedgeGrab, Climbable) == 24 &&
              offsetof(LedgeGrab, EventLinksNew) == 28);

/// A dangle point of the boy: where he hangs, and where the old man and he land after the swing.
struct JoryDanglePoint {
    InteractionVyrnWithIcons base;
    uint8_t alive;
    uint8_t pad29[3];
    vec3 Position;
    Rotation3 Rotation;
    uid OsricLandingPosition; ///< direction objects
    uid JoryLandingPosition;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, JoryDanglePoint* asset);
};
static_assert(sizeof(JoryDanglePoint) == 80 && offsetof(JoryDanglePoint, alive) == 28 && offsetof(JoryDanglePoint, Position) == 32 &&
              offsetof(JoryDanglePoint, Rotation) == 44 && offsetof(JoryDanglePoint, OsricLandingPosition) == 56 &&
              offsetof(JoryDanglePoint, JoryLandingPosition) == 64 && offsetof(JoryDanglePoint, EventLinksNew) == 72);

/// A dangle point of the bird; fixed as a drag rope (its link list lies at the same place).
struct QuibDanglePoint {
    InteractionVyrnWithIcons base;
    uint8_t alive;
    uint8_t pad29[3];
    vec3 Position; ///< the hang point
    Rotation3 Rotation;
    uid JoryLandingPosition; ///< direction objects
    uid QuibLandingPosition;
    uid OsricLandingPosition;
    uid QuibBranchAnim; ///< animation packages
    uid OsricSwingAnim;
    uid JorySwingAnim;
    LinkAsset EventLinksNew;

    static World::Entity* Create(World::EntityHandleBase* handle, QuibDanglePoint* asset);
};
static_assert(sizeof(QuibDanglePoint) == 112 && offsetof(QuibDanglePoint, alive) == 28 && offsetof(QuibDanglePoint, Position) == 32 &&
              offsetof(QuibDanglePoint, Rotation) == 44 && offsetof(QuibDanglePoint, JoryLandingPosition) == 56 &&
              offsetof(QuibDanglePoint, QuibLandingPosition) == 64 && offsetof(QuibDanglePoint, OsricLandingPosition) == 72 &&
              offsetof(QuibDanglePoint, QuibBranchAnim) == 80 && offsetof(QuibDanglePoint, OsricSwingAnim) == 88 &&
              offsetof(QuibDanglePoint, JorySwingAnim) == 96 && offsetof(QuibDanglePoint, EventLinksNew) == offsetof(zDragRopeAsset, EventLinksNew));

struct OsricLedgeHoist {
    xBaseAsset base;
    uid Ledge;
    uid Animations;
    uid OsricTrigger;
    uid JoryTrigger;
    uid JumpHint;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, OsricLedgeHoist* asset);
};
static_assert(sizeof(OsricLedgeHoist) == 64 && offsetof(OsricLedgeHoist, Ledge) == 16 && offsetof(OsricLedgeHoist, Animations) == 24 &&
              offsetof(OsricLedgeHoist, OsricTrigger) == 32 && offsetof(OsricLedgeHoist, JoryTrigger) == 40 &&
              offsetof(OsricLedgeHoist, JumpHint) == 48 && offsetof(OsricLedgeHoist, EventLinksNew) == 56);

/// A push/pull object. The four words after `Speed` are the translate limits, or in rotate mode the
/// clockwise and counter-clockwise angles in degrees and the rotation axis byte (at 72).
struct zPushPullAsset {
    InteractionVyrnWithIcons base;
    BE<uint32_t> CharactersNeeded;
    uid JoryAnims;
    uid OsricAnims;
    uid Object; ///< the entity that moves
    BE<float> AttachOffset;
    BE<float> Speed;    ///< units per second, or degrees per second when rotating
    BE<float> XDist;    ///< rotate: CWAng
    BE<float> XNegDist; ///< rotate: CCWAng
    BE<float> ZDist;    ///< rotate: RotationAxis in its first byte
    BE<float> ZNegDist;
    uint8_t MovementType; ///< 0 translate, 1 rotate
    uint8_t pad81[3];
    BE<uint32_t> Flags; ///< bit 0: all slots filled and pushing the same way before anything moves
    BE<float> VFXOffset[3];
    uint8_t pad100[4];
    uid VFXMiddleSpawn;
    uid VFXSideSpawn;
    LinkAsset EventLinksNew;

    float CWAng() const { return XDist.Get(); }
    float CCWAng() const { return XNegDist.Get(); }
    uint8_t RotationAxis() const { return reinterpret_cast<const uint8_t*>(&ZDist)[0]; }

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zPushPullAsset* asset);
};
static_assert(sizeof(zPushPullAsset) == 128 && offsetof(zPushPullAsset, CharactersNeeded) == 28 && offsetof(zPushPullAsset, JoryAnims) == 32 &&
              offsetof(zPushPullAsset, OsricAnims) == 40 && offsetof(zPushPullAsset, Object) == 48 && offsetof(zPushPullAsset, AttachOffset) == 56 &&
              offsetof(zPushPullAsset, Speed) == 60 && offsetof(zPushPullAsset, XDist) == 64 && offsetof(zPushPullAsset, ZDist) == 72 &&
              offsetof(zPushPullAsset, MovementType) == 80 && offsetof(zPushPullAsset, Flags) == 84 && offsetof(zPushPullAsset, VFXOffset) == 88 &&
              offsetof(zPushPullAsset, VFXMiddleSpawn) == 104 && offsetof(zPushPullAsset, VFXSideSpawn) == 112 &&
              offsetof(zPushPullAsset, EventLinksNew) == 120);

} // namespace Zozu
