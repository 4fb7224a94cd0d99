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

/// A pool of ten floating objects: the area where the old man starts it, the objects' body and
/// flight, the balloon clusters that carry them and the string between them.
struct zVyrnFloatingObjectGeneratorAsset {
    xBaseAsset base;
    vec3 interactPos;
    BE<float> interactRadius;
    RenderedPhysicsModelAsset rpmAsset;
    vec3 objAttachPoint; ///< from the object's body to the string's root
    BE<float> velDown;   ///< a balloon-carried object sinks at this speed
    BE<float> linDamp;   ///< per second
    BE<float> bumpSpeedFactor;
    BE<float> meleeSpeedFactor;
    BE<float> superMeleeSpeedFactor;
    uint8_t isPlatformType;
    uint8_t pad177[3];
    vec3 destination;
    vec3 balloonPos;
    uint8_t pad204[4];
    World::ModelInstanceAsset balloonModel;
    vec3 balloonAttachPoint;
    BE<float> lifeSpan; ///< seconds
    SoundBankSource soundBounce;
    uint8_t numBalloons; ///< 0: the string's root stays where it is
    uint8_t pad301[3];
    BE<float> cordLength;
    BE<float> cordForceUp;
    uint8_t cordNodes;
    uint8_t pad313[7];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zVyrnFloatingObjectGeneratorAsset* asset);
};
static_assert(sizeof(zVyrnFloatingObjectGeneratorAsset) == 320 && offsetof(zVyrnFloatingObjectGeneratorAsset, interactPos) == 16 &&
              offsetof(zVyrnFloatingObjectGeneratorAsset, interactRadius) == 28 && offsetof(zVyrnFloatingObjectGeneratorAsset, rpmAsset) == 32 &&
              offsetof(zVyrnFloatingObjectGeneratorAsset, objAttachPoint) == 144 && offsetof(zVyrnFloatingObjectGeneratorAsset, velDown) == 156 &&
              offsetof(zVyrnFloatingObjectGeneratorAsset, linDamp) == 160 && offsetof(zVyrnFloatingObjectGeneratorAsset, meleeSpeedFactor) == 168 &&
              offsetof(zVyrnFloatingObjectGeneratorAsset, isPlatformType) == 176 && offsetof(zVyrnFloatingObjectGeneratorAsset, destination) == 180 &&
              offsetof(zVyrnFloatingObjectGeneratorAsset, balloonPos) == 192 && offsetof(zVyrnFloatingObjectGeneratorAsset, balloonModel) == 208 &&
              offsetof(zVyrnFloatingObjectGeneratorAsset, balloonAttachPoint) == 272 && offsetof(zVyrnFloatingObjectGeneratorAsset, lifeSpan) == 284 &&
              offsetof(zVyrnFloatingObjectGeneratorAsset, soundBounce) == 288 && offsetof(zVyrnFloatingObjectGeneratorAsset, numBalloons) == 300 &&
              offsetof(zVyrnFloatingObjectGeneratorAsset, cordLength) == 304 && offsetof(zVyrnFloatingObjectGeneratorAsset, cordForceUp) == 308 &&
              offsetof(zVyrnFloatingObjectGeneratorAsset, cordNodes) == 312);

/// A bridge raised by a balloon: its start area, body, animation set, sounds and where the
/// balloon's string ends once risen.
struct zVyrnFloatingBridgeAsset {
    InteractionVyrnWithIcons base;
    vec3 interactPos;
    BE<float> interactRadius;
    uint8_t pad44[4];
    RenderedPhysicsModelAsset rpmAsset;
    uid AnimationSetID;
    vec3 Scale;
    SoundBankSource SoundRising;
    SoundBankSource SoundCollapsing;
    vec3 balloonPos;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zVyrnFloatingBridgeAsset* asset);
};
static_assert(sizeof(zVyrnFloatingBridgeAsset) == 224 && offsetof(zVyrnFloatingBridgeAsset, interactPos) == 28 &&
              offsetof(zVyrnFloatingBridgeAsset, interactRadius) == 40 && offsetof(zVyrnFloatingBridgeAsset, rpmAsset) == 48 &&
              offsetof(zVyrnFloatingBridgeAsset, AnimationSetID) == 160 && offsetof(zVyrnFloatingBridgeAsset, Scale) == 168 &&
              offsetof(zVyrnFloatingBridgeAsset, SoundRising) == 180 && offsetof(zVyrnFloatingBridgeAsset, SoundCollapsing) == 192 &&
              offsetof(zVyrnFloatingBridgeAsset, balloonPos) == 204 && offsetof(zVyrnFloatingBridgeAsset, EventLinksNew) == 216);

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

/// The boy's rope: the ledge it hangs from, the two characters' animations and waiting triggers.
struct zJoryRopeAsset {
    InteractionVyrnWithIcons base;
    uint8_t pad28[4];
    uid Ledge;
    uint8_t OsricAlwaysHoldOn;
    uint8_t pad41[7];
    uid OsricJoryRopeAnim;
    uid JoryJoryRopeAnim;
    uid OsricTrigger;
    uid JoryTrigger;
    SoundBankSource SoundLower;
    SoundBankSource SoundMove;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zJoryRopeAsset* asset);
};
static_assert(sizeof(zJoryRopeAsset) == 112 && offsetof(zJoryRopeAsset, Ledge) == 32 && offsetof(zJoryRopeAsset, OsricAlwaysHoldOn) == 40 &&
              offsetof(zJoryRopeAsset, OsricJoryRopeAnim) == 48 && offsetof(zJoryRopeAsset, JoryJoryRopeAnim) == 56 &&
              offsetof(zJoryRopeAsset, OsricTrigger) == 64 && offsetof(zJoryRopeAsset, JoryTrigger) == 72 &&
              offsetof(zJoryRopeAsset, SoundLower) == 80 && offsetof(zJoryRopeAsset, SoundMove) == 92 && offsetof(zJoryRopeAsset, EventLinksNew) == 104);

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

/// One launch rule of a lever: who on which side flies to which marker.
struct LeverLaunch {
    uint8_t onSide;   ///< 0 side A, 1 side B
    uint8_t rotateTo; ///< eRotateDir: 0 none, 1 along the launch, 2 the target's own facing
    uint8_t player;   ///< 0 the boy, 1 the elderly man, 2 the bird, 3 the dog, 4 nobody
    uint8_t pad3[5];
    uid target; ///< the direction marker of the landing point
};
static_assert(sizeof(LeverLaunch) == 16 && offsetof(LeverLaunch, target) == 8);

/// A teeter-totter lever: a bar on a pivot that tips toward the heavier side and launches.
struct zLeverAsset {
    xEntAsset ent;
    SoundBankSource SoundLaunch;
    SoundBankSource SoundTilt;
    SoundBankSource SoundThud;
    BE<float> barPosition[3];
    BE<float> barOrientation[3]; ///< yaw, pitch, roll at level
    uint8_t pad308[12];
    World::ModelInstanceAsset barModel;
    uid VFXRevealSpawn;
    uint8_t BigLever; ///< stops 7 from the pivot instead of 3
    uint8_t NoShake;
    uint8_t SoftResetOnDismount;
    uint8_t RagdollLaunch;
    ArrayMember launches; ///< LeverLaunch rules
    uint8_t DefaultTilt;  ///< 0: +0.3, 1: level, 2: -0.3, other: level
    uint8_t pad405[3];
    BE<float> minLaunchHeight;
    BE<float> iconJory[3];
    BE<float> iconOsric[3];
    LinkAsset EventLinksNew;
    uint8_t pad444[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zLeverAsset* asset);
};
static_assert(sizeof(zLeverAsset) == 448 && offsetof(zLeverAsset, SoundLaunch) == 248 && offsetof(zLeverAsset, SoundTilt) == 260 &&
              offsetof(zLeverAsset, SoundThud) == 272 && offsetof(zLeverAsset, barPosition) == 284 && offsetof(zLeverAsset, barOrientation) == 296 &&
              offsetof(zLeverAsset, barModel) == 320 && offsetof(zLeverAsset, VFXRevealSpawn) == 384 && offsetof(zLeverAsset, BigLever) == 392 &&
              offsetof(zLeverAsset, SoftResetOnDismount) == 394 && offsetof(zLeverAsset, RagdollLaunch) == 395 &&
              offsetof(zLeverAsset, launches) == 396 && offsetof(zLeverAsset, DefaultTilt) == 404 && offsetof(zLeverAsset, minLaunchHeight) == 408 &&
              offsetof(zLeverAsset, iconJory) == 412 && offsetof(zLeverAsset, iconOsric) == 424 && offsetof(zLeverAsset, EventLinksNew) == 436);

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
