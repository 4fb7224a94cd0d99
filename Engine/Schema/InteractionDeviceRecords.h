#pragma once
// The places where the playable characters interact with the level: crawlspaces, house float and
// balloon bounce, jump zones, step-ups, buried objects to sniff, the bird's springboard, pry points,
// the dog's lever, cranks, rope cuts, branch switches, water, currents, whirlpools, sinking surfaces,
// ledge shimmies and slopes. Byte ranges named by their offset hold members that no fixup touches;
// the code that reads them names them.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/InteractionVyrnWithIcons.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/RecordMembers.h"
#include "Engine/Schema/SoundBankSource.h"
#include "Engine/Schema/Vectors.h"
#include "Source/Engine/World/ModelInstanceAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct zCrawlAsset {
    InteractionVyrnWithIcons base;
    uint8_t Alive;
    uint8_t Automated;  ///< the dog crawls through without the stick
    uint8_t OrientSnap; ///< read by nothing
    uint8_t pad31;
    BE<float> entryA[3];
    BE<float> entryB[3];
    uint8_t pad56[8];
    BE<float> tunnel[3][4]; ///< the box: columns 0 to 2 its scaled axes, column 3 its centre
    uid BoskCrawlAnim;      ///< the dog's crawl animation package
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zCrawlAsset* asset);
};
static_assert(sizeof(zCrawlAsset) == 128 && offsetof(zCrawlAsset, Alive) == 28 && offsetof(zCrawlAsset, entryA) == 32 &&
              offsetof(zCrawlAsset, entryB) == 44 && offsetof(zCrawlAsset, tunnel) == 64 && offsetof(zCrawlAsset, BoskCrawlAnim) == 112 &&
              offsetof(zCrawlAsset, EventLinksNew) == 120);

struct zHouseFloatAsset {
    InteractionVyrnWithIcons base;
    uint8_t Alive;
    uint8_t pad29[3];
    vec3 entryZ; ///< the staging point the house is sent to when a player nears
    vec3 entryA; ///< start of the flight path
    vec3 entryB; ///< end of the flight path
    uint8_t pad68[12];
    BE<float> startArea[4][3];    ///< the inner start box: three rows and a position
    BE<float> preStartArea[4][3]; ///< the outer pre-start box
    BE<float> horizontalWidth;
    BE<float> verticalWidth;
    BE<float> houseSpeed;
    BE<float> adjustmentSpeed;
    uid house;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zHouseFloatAsset* asset);
};
static_assert(sizeof(zHouseFloatAsset) == 208 && offsetof(zHouseFloatAsset, entryZ) == 32 && offsetof(zHouseFloatAsset, entryB) == 56 &&
              offsetof(zHouseFloatAsset, startArea) == 80 && offsetof(zHouseFloatAsset, preStartArea) == 128 &&
              offsetof(zHouseFloatAsset, horizontalWidth) == 176 && offsetof(zHouseFloatAsset, adjustmentSpeed) == 188 &&
              offsetof(zHouseFloatAsset, house) == 192 && offsetof(zHouseFloatAsset, EventLinksNew) == 200);

struct zStepUpAsset {
    xBaseAsset base; ///< as InteractionVYRN
    uint8_t Alive;
    uint8_t pad17[15];
    BE<float> zone[3][4]; ///< the box: columns 0 to 2 its right, up and forward axes at full extent, column 3 its centre
    uid OsricAnimLedge;   ///< the animation packages of the old man, the boy and the dog
    uid JoryAnimLedge;
    uid BoskAnimLedge;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zStepUpAsset* asset);
};
static_assert(sizeof(zStepUpAsset) == 112 && offsetof(zStepUpAsset, zone) == 32 && offsetof(zStepUpAsset, OsricAnimLedge) == 80 &&
              offsetof(zStepUpAsset, BoskAnimLedge) == 96 && offsetof(zStepUpAsset, EventLinksNew) == 104);

/// A sniff area: its trigger, the object buried in it and the direction markers of its spots.
struct zSniffAsset {
    InteractionVyrnWithIcons base;
    uint8_t Alive;
    uint8_t pad29[3];
    uid trigger;
    uint8_t Type; ///< 0 a floating collectible, 1 any other entity
    uint8_t pad41[7];
    uid Object;
    uid VFXRevealSpawn;
    BE<float> exposure; ///< seconds a spot stays revealed after the sniff leaves it
    uint8_t pad68[4];
    uid BoskSniffAnim;
    ArrayMember ItemList; ///< uids of the spots' direction markers
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zSniffAsset* asset);
};
static_assert(sizeof(zSniffAsset) == 96 && offsetof(zSniffAsset, Alive) == 28 && offsetof(zSniffAsset, trigger) == 32 &&
              offsetof(zSniffAsset, Type) == 40 && offsetof(zSniffAsset, Object) == 48 && offsetof(zSniffAsset, VFXRevealSpawn) == 56 &&
              offsetof(zSniffAsset, exposure) == 64 && offsetof(zSniffAsset, BoskSniffAnim) == 72 && offsetof(zSniffAsset, ItemList) == 80 &&
              offsetof(zSniffAsset, EventLinksNew) == 88);

struct zHouseBalloonBounceAsset {
    InteractionVyrnWithIcons base;
    uint8_t Alive;          ///< the balloon is usable after set-up and reset
    uint8_t pad29[3];
    BE<float> BounceHeight; ///< how high a bounce throws a character
    uint8_t IconType;       ///< 1 the old man's, 2 the boy's, 3 either's icon; other: none
    uint8_t pad37[3];
    vec3 balloonPos;
    BE<float> balloonRad;
    uint8_t pad56[8];
    World::ModelInstanceAsset balloonModel;
    uid balloonAnimSet;
    uid BoskHouseBounceAnim;
    uid JoryHouseBounceAnim;
    uid OsricHouseBounceAnim;
    LinkAsset EventLinksNew;
    uint8_t pad168[8];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zHouseBalloonBounceAsset* asset);
};
static_assert(sizeof(zHouseBalloonBounceAsset) == 176 && offsetof(zHouseBalloonBounceAsset, BounceHeight) == 32 &&
              offsetof(zHouseBalloonBounceAsset, Alive) == 28 && offsetof(zHouseBalloonBounceAsset, IconType) == 36 &&
              offsetof(zHouseBalloonBounceAsset, balloonPos) == 40 && offsetof(zHouseBalloonBounceAsset, balloonRad) == 52 &&
              offsetof(zHouseBalloonBounceAsset, balloonAnimSet) == 128 && offsetof(zHouseBalloonBounceAsset, OsricHouseBounceAnim) == 152 &&
              offsetof(zHouseBalloonBounceAsset, balloonModel) == 64 &&
              offsetof(zHouseBalloonBounceAsset, EventLinksNew) == 160);

struct zQuibSpringboardAsset {
    InteractionVyrnWithIcons base;
    uint8_t pad28[4];
    BE<float> field[3][4];  ///< the box: columns 0 to 2 its right, up and at edges (their lengths its sizes), column 3 its centre
    uid quibLookDir;        ///< the direction marker the bent-over bird faces
    uid joryTargetDir;      ///< the direction marker the bounced boy is thrown along
    BE<float> influence;    ///< the boy's speed along the marker's facing
    uint8_t ForceQuibPos;   ///< the bird faces the marker's place, not its facing
    uint8_t ForceTargetPos; ///< the boy is thrown at the marker's place, not along its facing
    uint8_t pad102[2];
    BE<float> BounceHeight;
    BE<float> BigBounceHeight;
    uint8_t Alive;
    uint8_t pad113[7];
    uid QuibSpringboardAnim;
    uid BoskSpringboardAnim;
    uid JorySpringboardAnim;
    uid OsricSpringboardAnim;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zQuibSpringboardAsset* asset);
};
static_assert(sizeof(zQuibSpringboardAsset) == 160 && offsetof(zQuibSpringboardAsset, field) == 32 && offsetof(zQuibSpringboardAsset, quibLookDir) == 80 &&
              offsetof(zQuibSpringboardAsset, joryTargetDir) == 88 && offsetof(zQuibSpringboardAsset, influence) == 96 &&
              offsetof(zQuibSpringboardAsset, ForceQuibPos) == 100 && offsetof(zQuibSpringboardAsset, ForceTargetPos) == 101 &&
              offsetof(zQuibSpringboardAsset, BounceHeight) == 104 && offsetof(zQuibSpringboardAsset, BigBounceHeight) == 108 &&
              offsetof(zQuibSpringboardAsset, Alive) == 112 && offsetof(zQuibSpringboardAsset, QuibSpringboardAnim) == 120 &&
              offsetof(zQuibSpringboardAsset, BoskSpringboardAnim) == 128 && offsetof(zQuibSpringboardAsset, JorySpringboardAnim) == 136 &&
              offsetof(zQuibSpringboardAsset, OsricSpringboardAnim) == 144 && offsetof(zQuibSpringboardAsset, EventLinksNew) == 152);

/// A pry point: a box the old man levers open with his cane; its link list lies at +108, not at the
/// record's end.
struct zPryAsset {
    InteractionVyrnWithIcons base;
    uint8_t pad28[4];
    BE<float> field[3][4]; ///< the box: columns 0 to 2 its right, up and at edges (their lengths its sizes), column 3 its centre
    uid DirID;             ///< the direction marker where the old man stands and faces
    uid Script;            ///< the object that hears "Run" when the pry succeeds
    uid OsricPryAnim;      ///< the old man's animation package
    uint8_t Alive;
    uint8_t OneShot; ///< opens without presses
    uint8_t pad106[2];
    LinkAsset EventLinksNew;
    uint8_t at116[12];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zPryAsset* asset);
};
static_assert(sizeof(zPryAsset) == 128 && offsetof(zPryAsset, field) == 32 && offsetof(zPryAsset, DirID) == 80 && offsetof(zPryAsset, Script) == 88 &&
              offsetof(zPryAsset, OsricPryAnim) == 96 && offsetof(zPryAsset, Alive) == 104 && offsetof(zPryAsset, OneShot) == 105 &&
              offsetof(zPryAsset, EventLinksNew) == 108);

/// A dog lever: a floor lever whose handle only the dog pulls.
struct zBoskLeverAsset {
    InteractionVyrnWithIcons base;
    vec3 leverPosition; ///< the handle's
    Rotation3 leverOrientation;
    uint8_t pad52[12];
    World::ModelInstanceAsset leverModel;
    vec3 Scale; ///< of the handle's right, up and at rows
    vec3 casingPosition;
    Rotation3 casingOrientation;
    uint8_t pad164[12];
    World::ModelInstanceAsset casingModel;
    vec3 casingScale;
    uint8_t pad252[4];
    uid boskLeverAnim; ///< the dog's animation package for the pull
    uint8_t Alive;     ///< usable after a reset
    uint8_t pad265[3];
    LinkAsset EventLinksNew;
    uint8_t at276[12];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zBoskLeverAsset* asset);
};
static_assert(sizeof(zBoskLeverAsset) == 288 && offsetof(zBoskLeverAsset, leverPosition) == 28 && offsetof(zBoskLeverAsset, leverOrientation) == 40 &&
              offsetof(zBoskLeverAsset, leverModel) == 64 && offsetof(zBoskLeverAsset, Scale) == 128 && offsetof(zBoskLeverAsset, casingPosition) == 140 &&
              offsetof(zBoskLeverAsset, casingOrientation) == 152 && offsetof(zBoskLeverAsset, casingModel) == 176 &&
              offsetof(zBoskLeverAsset, casingScale) == 240 && offsetof(zBoskLeverAsset, boskLeverAnim) == 256 && offsetof(zBoskLeverAsset, Alive) == 264 &&
              offsetof(zBoskLeverAsset, EventLinksNew) == 268);

/// A crank: one or two handles whose turning raises a platform.
struct zCrankAsset {
    InteractionVyrnWithIcons base;
    uint8_t pad28[4];
    BE<float> fieldA[3][4]; ///< handle A's grab box: columns 0 to 2 its edge vectors, column 3 its centre
    BE<float> fieldB[3][4]; ///< handle B's grab box, the same way
    SoundBankSource SoundThud;
    uint8_t NoPlat;       ///< no platform: only the handles turn
    uint8_t ZPlat;        ///< the platform travels along its own at row and never tilts
    uint8_t NoTilt;
    uint8_t FieldAFixed;  ///< handle A stays where it is placed
    uint8_t FieldBFixed;
    uint8_t Dual;         ///< a second handle, B
    uint8_t OsricAllowed;
    uint8_t JoryAllowed;
    uint8_t BoskAllowed;
    uint8_t Alive;
    uint8_t direction;    ///< 1: the first travel rises
    uint8_t pad151;
    BE<float> CrankSpeed;
    BE<float> UncrankSpeed;
    BE<float> MaxNoTiltHeight;
    BE<float> Height;
    uid DirIDA; ///< the direction marker of handle A
    uid DirIDB; ///< the direction marker of handle B
    uint8_t PlatformAxis;
    uint8_t crankAAxis;
    uint8_t crankBAxis;
    uint8_t pad187[5];
    uid OsricCrankAnim, JoryCrankAnim, BoskCrankAnim;
    vec3 firstCrankPosition;
    Rotation3 firstCrankOrientation;
    World::ModelInstanceAsset firstCrankModel;
    vec3 secondCrankPosition;
    Rotation3 secondCrankOrientation;
    uint8_t pad328[8];
    World::ModelInstanceAsset secondCrankModel;
    vec3 platformPosition;
    Rotation3 platformOrientation;
    uint8_t pad424[8];
    World::ModelInstanceAsset platformModel;
    vec3 Scale;
    LinkAsset EventLinksNew;
    uint8_t pad516[12];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zCrankAsset* asset);
};
static_assert(sizeof(zCrankAsset) == 528 && offsetof(zCrankAsset, fieldA) == 32 && offsetof(zCrankAsset, fieldB) == 80 &&
              offsetof(zCrankAsset, SoundThud) == 128 && offsetof(zCrankAsset, NoPlat) == 140 && offsetof(zCrankAsset, Alive) == 149 &&
              offsetof(zCrankAsset, direction) == 150 && offsetof(zCrankAsset, CrankSpeed) == 152 && offsetof(zCrankAsset, Height) == 164 &&
              offsetof(zCrankAsset, DirIDA) == 168 && offsetof(zCrankAsset, DirIDB) == 176 && offsetof(zCrankAsset, PlatformAxis) == 184 &&
              offsetof(zCrankAsset, crankBAxis) == 186 && offsetof(zCrankAsset, OsricCrankAnim) == 192 &&
              offsetof(zCrankAsset, BoskCrankAnim) == 208 && offsetof(zCrankAsset, firstCrankPosition) == 216 &&
              offsetof(zCrankAsset, firstCrankOrientation) == 228 && offsetof(zCrankAsset, firstCrankModel) == 240 &&
              offsetof(zCrankAsset, secondCrankPosition) == 304 && offsetof(zCrankAsset, secondCrankOrientation) == 316 &&
              offsetof(zCrankAsset, secondCrankModel) == 336 && offsetof(zCrankAsset, platformPosition) == 400 &&
              offsetof(zCrankAsset, platformOrientation) == 412 && offsetof(zCrankAsset, platformModel) == 432 &&
              offsetof(zCrankAsset, Scale) == 496 && offsetof(zCrankAsset, EventLinksNew) == 508);

/// A rope cut: a box where the boy saws through a rope.
struct zRopeCutAsset {
    InteractionVyrnWithIcons base;
    uint8_t pad28[4];
    BE<float> field[3][4]; ///< the box, laid out as a pry point's
    vec3 ropeFocus;        ///< the point the boy faces while cutting
    uint8_t pad92[4];
    uid Script;          ///< the object that hears "Run" when the cut succeeds
    uid JoryRopeCutAnim; ///< the boy's animation package
    uint8_t Alive;
    uint8_t pad113[3];
    LinkAsset EventLinksNew;
    uint8_t pad124[4];

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zRopeCutAsset* asset);
};
static_assert(sizeof(zRopeCutAsset) == 128 && offsetof(zRopeCutAsset, field) == 32 && offsetof(zRopeCutAsset, ropeFocus) == 80 &&
              offsetof(zRopeCutAsset, Script) == 96 && offsetof(zRopeCutAsset, JoryRopeCutAnim) == 104 && offsetof(zRopeCutAsset, Alive) == 112 &&
              offsetof(zRopeCutAsset, EventLinksNew) == 116);

/// A branch switch: a branch that bends under the characters standing on it and snaps.
struct zBranchSwitchAsset {
    xBaseAsset base; ///< as xBaseScene
    World::ModelInstanceAsset ModelInstance;
    vec3 Pos;
    Rotation3 OriginalOrientation;  ///< at rest (state 0)
    Rotation3 LightBendOrientation; ///< state 1
    Rotation3 HeavyBendOrientation; ///< state 2
    Rotation3 MaxBendOrientation;   ///< state 3
    Rotation3 SnapOrientation;      ///< state 4, snapped
    BE<float> MaxBendTimer;         ///< seconds at full bend before the snap
    BE<float> BendSpeed;            ///< spring response while bending and snapping
    BE<float> RestoreSpeed;         ///< spring response while straightening
    SoundBankSource SoundBend;
    SoundBankSource SoundRestore;
    SoundBankSource SoundSnap;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zBranchSwitchAsset* asset);
};
static_assert(sizeof(zBranchSwitchAsset) == 208 && offsetof(zBranchSwitchAsset, ModelInstance) == 16 && offsetof(zBranchSwitchAsset, Pos) == 80 &&
              offsetof(zBranchSwitchAsset, OriginalOrientation) == 92 && offsetof(zBranchSwitchAsset, LightBendOrientation) == 104 &&
              offsetof(zBranchSwitchAsset, HeavyBendOrientation) == 116 && offsetof(zBranchSwitchAsset, MaxBendOrientation) == 128 &&
              offsetof(zBranchSwitchAsset, SnapOrientation) == 140 && offsetof(zBranchSwitchAsset, MaxBendTimer) == 152 &&
              offsetof(zBranchSwitchAsset, BendSpeed) == 156 && offsetof(zBranchSwitchAsset, RestoreSpeed) == 160 && offsetof(zBranchSwitchAsset, SoundBend) == 164 &&
              offsetof(zBranchSwitchAsset, SoundRestore) == 176 && offsetof(zBranchSwitchAsset, SoundSnap) == 188 &&
              offsetof(zBranchSwitchAsset, EventLinksNew) == 200);

struct zWaterAsset {
    xBaseAsset base; ///< as InteractionVYRN
    uint8_t Current; ///< the volume pushes its swimmers along its direction
    uint8_t pad17[3];
    ArrayMember triggers; ///< ids of the trigger volumes that together form the water
    BE<float> Strength;   ///< push speed of the volume's own current, units per second
    uid DirID;            ///< the direction marker giving the current's direction
    uint8_t Alive;
    uint8_t pad41[3];
    vec3 middle; ///< its x and z are the old man's swim target
    uid BoskSwimAnim, JorySwimAnim, OsricSwimAnim; ///< the characters' animation packages
    LinkAsset EventLinksNew;

    static World::Entity* Create(World::EntityHandleBase* handle, zWaterAsset* asset);
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zWaterAsset) == 88 && offsetof(zWaterAsset, triggers) == 20 && offsetof(zWaterAsset, Strength) == 28 &&
              offsetof(zWaterAsset, DirID) == 32 && offsetof(zWaterAsset, Alive) == 40 && offsetof(zWaterAsset, middle) == 44 &&
              offsetof(zWaterAsset, BoskSwimAnim) == 56 && offsetof(zWaterAsset, OsricSwimAnim) == 72 && offsetof(zWaterAsset, EventLinksNew) == 80);

struct zCurrentAsset {
    xBaseAsset base; ///< as InteractionVYRN
    uint8_t Alive;
    uint8_t pad17[3];
    BE<float> Strength; ///< push speed, units per second
    uid DirID;          ///< the direction marker giving the current's direction
    ArrayMember triggers;
    LinkAsset EventLinksNew;

    static World::Entity* Create(World::EntityHandleBase* handle, zCurrentAsset* asset);
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zCurrentAsset) == 48 && offsetof(zCurrentAsset, Strength) == 20 && offsetof(zCurrentAsset, DirID) == 24 && offsetof(zCurrentAsset, triggers) == 32 && offsetof(zCurrentAsset, EventLinksNew) == 40);

struct zWhirlpoolAsset {
    xBaseAsset base; ///< as InteractionVYRN
    vec3 WhirlPosition;  ///< the centre
    BE<float> Strength;  ///< radial push, units per second
    BE<float> Radius;    ///< reach from the centre
    BE<float> SpinSpeed; ///< push around the centre, units per second
    uint8_t Clockwise;
    uint8_t Alive;
    uint8_t pad42[2];
    LinkAsset EventLinksNew;
    uint8_t pad52[4];

    static World::Entity* Create(World::EntityHandleBase* handle, zWhirlpoolAsset* asset);
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zWhirlpoolAsset) == 56 && offsetof(zWhirlpoolAsset, Strength) == 28 && offsetof(zWhirlpoolAsset, SpinSpeed) == 36 &&
              offsetof(zWhirlpoolAsset, Clockwise) == 40 && offsetof(zWhirlpoolAsset, Alive) == 41 && offsetof(zWhirlpoolAsset, EventLinksNew) == 44);

/// A sinking surface: its trigger volumes, the source of its level and its speeds and depths.
struct zSinkingSurfaceAsset {
    xBaseAsset base; ///< as InteractionVYRN
    ArrayMember triggers;
    uint8_t CanJump;
    uint8_t pad25[3];
    BE<float> JumpSpeed;
    BE<float> JumpTimerMax;
    uint8_t SurfaceType; ///< 0: the level is an object's height; otherwise a direction marker's
    uint8_t pad37[3];
    uid Surface; ///< the object or the direction marker
    BE<float> SinkingRate;
    BE<float> SurfaceWalkingSpeed;
    BE<float> SubmergedWalkingSpeed;
    uint8_t Alive;
    uint8_t DeathType; ///< 0: the character's own height drowns; otherwise DeathDepth
    uint8_t pad62[2];
    BE<float> DeathDepth;
    uint8_t pad68[4];
    uid BoskSinkingAnim;
    uid JorySinkingAnim;
    uid OsricSinkingAnim;
    uid QuibSinkingAnim;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zSinkingSurfaceAsset* asset);
};
static_assert(sizeof(zSinkingSurfaceAsset) == 112 && offsetof(zSinkingSurfaceAsset, triggers) == 16 && offsetof(zSinkingSurfaceAsset, CanJump) == 24 &&
              offsetof(zSinkingSurfaceAsset, JumpSpeed) == 28 && offsetof(zSinkingSurfaceAsset, JumpTimerMax) == 32 &&
              offsetof(zSinkingSurfaceAsset, SurfaceType) == 36 && offsetof(zSinkingSurfaceAsset, Surface) == 40 &&
              offsetof(zSinkingSurfaceAsset, SinkingRate) == 48 && offsetof(zSinkingSurfaceAsset, SurfaceWalkingSpeed) == 52 &&
              offsetof(zSinkingSurfaceAsset, SubmergedWalkingSpeed) == 56 && offsetof(zSinkingSurfaceAsset, Alive) == 60 &&
              offsetof(zSinkingSurfaceAsset, DeathType) == 61 && offsetof(zSinkingSurfaceAsset, DeathDepth) == 64 &&
              offsetof(zSinkingSurfaceAsset, BoskSinkingAnim) == 72 && offsetof(zSinkingSurfaceAsset, JorySinkingAnim) == 80 &&
              offsetof(zSinkingSurfaceAsset, OsricSinkingAnim) == 88 && offsetof(zSinkingSurfaceAsset, QuibSinkingAnim) == 96 &&
              offsetof(zSinkingSurfaceAsset, EventLinksNew) == 104);

struct zLedgeShimmyAsset {
    InteractionVyrnWithIcons base;
    ArrayMember triggers; ///< uids of the trigger boxes the shimmy starts in
    BE<float> ShimmySpeed;
    BE<float> MinProbability;
    BE<float> MaxSpeed;
    BE<float> MaxProbability;
    BE<float> FullBalanceDistance;
    BE<float> FullBalanceTime;
    BE<float> OffBalanceDuration;
    BE<uint32_t> BalanceNumButtonPress;
    uint8_t pad68[4];
    uid Ledge;
    uid JoryShimmyAnim;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, zLedgeShimmyAsset* asset);
};
static_assert(sizeof(zLedgeShimmyAsset) == 96 && offsetof(zLedgeShimmyAsset, triggers) == 28 && offsetof(zLedgeShimmyAsset, ShimmySpeed) == 36 &&
              offsetof(zLedgeShimmyAsset, BalanceNumButtonPress) == 64 && offsetof(zLedgeShimmyAsset, Ledge) == 72 &&
              offsetof(zLedgeShimmyAsset, JoryShimmyAnim) == 80 && offsetof(zLedgeShimmyAsset, EventLinksNew) == 88);

/// A slide slope: the trigger volumes that form it, the curve down it (the human sliders' line and
/// everybody's facing), the line the AI sliders follow, its speeds and each character's animations.
struct zSlopeAsset {
    xBaseAsset base; ///< as InteractionVYRN
    ArrayMember triggers; ///< ids of the trigger volumes
    uid SlopeCurve;
    uid AICurve;
    BE<float> SlideSpeed; ///< units per second down the slope
    BE<float> MoveSpeed;  ///< kept by the slope, read by no motion
    BE<float> MoveAccel;  ///< kept by the slope, read by no motion
    uint8_t Alive;
    uint8_t pad53[3];
    uid BoskSlideAnim;
    uid JorySlideAnim;
    uid OsricSlideAnim;
    uid QuibSlideAnim;
    LinkAsset EventLinksNew;

    static World::Entity* Create(World::EntityHandleBase* handle, zSlopeAsset* asset);
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zSlopeAsset) == 96 && offsetof(zSlopeAsset, triggers) == 16 && offsetof(zSlopeAsset, SlopeCurve) == 0x18 &&
              offsetof(zSlopeAsset, AICurve) == 0x20 && offsetof(zSlopeAsset, SlideSpeed) == 0x28 && offsetof(zSlopeAsset, Alive) == 0x34 &&
              offsetof(zSlopeAsset, BoskSlideAnim) == 0x38 && offsetof(zSlopeAsset, QuibSlideAnim) == 0x50 &&
              offsetof(zSlopeAsset, EventLinksNew) == 88);

/// A jump zone: nothing beyond its base is known to its fix, which only replaces the type hash.
using zJumpZoneAsset = xBaseAsset;

} // namespace Zozu
