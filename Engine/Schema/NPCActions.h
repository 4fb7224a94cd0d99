#pragma once
// The NPC action records that behaviour data reaches through typed pointers, and the movement
// settings that most of them begin with.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"
#include "Source/Engine/World/ModelInstanceAsset.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

enum eNPCMoveType : uint32_t {
    eNPCMoveType_Mosey = 0,
    eNPCMoveType_Walk = 1,
    eNPCMoveType_Jog = 2,
    eNPCMoveType_Run = 3,
    eNPCMoveType_Sprint = 4,
    eNPCMoveType_Stalk = 5,
    eNPCMoveType_Charge = 6,
    eNPCMoveType_Custom = 7,
};

/// The Custom arm of the movement settings, the only one that names an animation.
struct CustomStruct {
    BE<float> MaxSpeed;
    BE<float> MaxAcceleration;
    BE<float> TurningRadius;
    BE<float> TurnSpring;
    Pointer32<char> AnimationName;
};
static_assert(sizeof(CustomStruct) == 20 && offsetof(CustomStruct, AnimationName) == 16);

struct NPC_Action_MovementData {
    CustomStruct Custom; ///< the union of Mosey ... Custom, chosen by MoveType
    BE<uint32_t> MoveType;
    BE<uint32_t> Heading;
    uint8_t Arrive;
    uint8_t pad[3];
    BE<float> ArriveTolerance;

    /// Relocates the custom animation name when MoveType says Custom, whatever it holds.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(NPC_Action_MovementData) == 36 && offsetof(NPC_Action_MovementData, MoveType) == 20 &&
              offsetof(NPC_Action_MovementData, Heading) == 24 && offsetof(NPC_Action_MovementData, Arrive) == 28 &&
              offsetof(NPC_Action_MovementData, ArriveTolerance) == 32);

/// The move-to settings that the steering-driven movement actions' records begin with.
struct Action_NPC_MoveTo {
    NPC_Action_MovementData MovementData;
    uint8_t UsePathFinding;
    uint8_t EnableObjectAvoidance;
    uint8_t CheckForWallNetEdges;
    uint8_t ExitWhenAnimationIsDone;
    uint8_t FastMove;
    uint8_t pad[3];
};
static_assert(sizeof(Action_NPC_MoveTo) == 44 && offsetof(Action_NPC_MoveTo, UsePathFinding) == 36 &&
              offsetof(Action_NPC_MoveTo, EnableObjectAvoidance) == 37 && offsetof(Action_NPC_MoveTo, CheckForWallNetEdges) == 38 &&
              offsetof(Action_NPC_MoveTo, ExitWhenAnimationIsDone) == 39 && offsetof(Action_NPC_MoveTo, FastMove) == 40);

struct Action_NPC_PathThruMPsShifted {
    Action_NPC_MoveTo MoveTo;
    BE<uint32_t> LaneMax;
};
static_assert(sizeof(Action_NPC_PathThruMPsShifted) == 48 && offsetof(Action_NPC_PathThruMPsShifted, LaneMax) == 44);

struct Action_NPC_PathFollowMP {
    BE<float> PathWidth;
    BE<uint32_t> MovementVariable;
    NPC_Action_MovementData MovementData;

    static bool Fix(Fixup& fixup, uint32_t at) { return NPC_Action_MovementData::Fix(fixup, at + offsetof(Action_NPC_PathFollowMP, MovementData)); }
};
static_assert(sizeof(Action_NPC_PathFollowMP) == 44 && offsetof(Action_NPC_PathFollowMP, MovementData) == 8);

/// The parameters of the follow-path event: how to move and the move point to start from.
struct EventActionFollowPath {
    BE<uint32_t> moveType; ///< an eNPCMoveType
    uint8_t pad[4];
    uid paramWidgetAssetID;
};
static_assert(sizeof(EventActionFollowPath) == 16 && offsetof(EventActionFollowPath, paramWidgetAssetID) == 8);

/// Known only by the words its fixup touches: movement settings at +4.
struct Action_NPC_FollowPerceptionTarget {
    BE<uint32_t> word0;
    NPC_Action_MovementData MovementData;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return NPC_Action_MovementData::Fix(fixup, at + offsetof(Action_NPC_FollowPerceptionTarget, MovementData));
    }
};
static_assert(offsetof(Action_NPC_FollowPerceptionTarget, MovementData.Custom.AnimationName) == 20 &&
              offsetof(Action_NPC_FollowPerceptionTarget, MovementData.MoveType) == 24);

/// The dog's guard stance: names of its standing and turning animations, used when not empty.
struct Action_NPC_Dog_AttackIdle {
    Pointer32<char> CustomAnimationName;
    Pointer32<char> CustomRotateAnimationName;

    // A 0 offset names nothing: relocating it would point the name at the blob's first bytes.
    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Optional(at + offsetof(Action_NPC_Dog_AttackIdle, CustomAnimationName), "CustomAnimationName") &&
               fixup.Optional(at + offsetof(Action_NPC_Dog_AttackIdle, CustomRotateAnimationName), "CustomRotateAnimationName");
    }
};
static_assert(sizeof(Action_NPC_Dog_AttackIdle) == 8);

/// The dog carried off under a balloon: the balloon's model and its place relative to the dog.
struct Action_NPC_Dog_FloatOffScreen {
    World::ModelInstanceAsset BalloonModel;
    BE<float> BalloonOffset[3];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Always(at + offsetof(Action_NPC_Dog_FloatOffScreen, BalloonModel.instanceParams), "BalloonModel.instanceParams") &&
               fixup.Always(at + offsetof(Action_NPC_Dog_FloatOffScreen, BalloonModel.renderCustomizers), "BalloonModel.renderCustomizers");
    }
};
static_assert(sizeof(Action_NPC_Dog_FloatOffScreen) == 76 && offsetof(Action_NPC_Dog_FloatOffScreen, BalloonOffset) == 64);

/// The dog's hit: the delay and speed of its knockback push (and of its ragdoll's launch).
struct Action_NPC_Dog_Hit {
    BE<float> KnockbackDelay;
    BE<float> KnockbackSpeed;
};
static_assert(sizeof(Action_NPC_Dog_Hit) == 8 && offsetof(Action_NPC_Dog_Hit, KnockbackSpeed) == 4);

/// Where the dog's charge aims: this far past the player (the variable's, when it names one).
struct Action_NPC_Write_AttackDestination {
    BE<float> DistancePastPlayer;
    BE<uint32_t> PlayerVariable;
};
static_assert(sizeof(Action_NPC_Write_AttackDestination) == 8 && offsetof(Action_NPC_Write_AttackDestination, PlayerVariable) == 4);

/// Letting go of the player after an attack.
struct Action_NPC_CleanupCombat {
    uint8_t SendCombatEnemyExit;
};

struct Action_NPC_PlayEELFX {
    uid ElectricArcUID;
    ArrayMember BoneIndex;
    ArrayMember SectionIndex;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Array(at + offsetof(Action_NPC_PlayEELFX, BoneIndex), sizeof(BE<uint32_t>), nullptr, "BoneIndex.data") &&
               fixup.Array(at + offsetof(Action_NPC_PlayEELFX, SectionIndex), sizeof(BE<uint32_t>), nullptr, "SectionIndex.data");
    }
};
static_assert(sizeof(Action_NPC_PlayEELFX) == 24 && offsetof(Action_NPC_PlayEELFX, BoneIndex) == 8 && offsetof(Action_NPC_PlayEELFX, SectionIndex) == 16);

/// The spider's leap: the jump's apex, one bite's damage, seconds between bites, seconds of
/// uninterrupted shaking that throw it off.
struct Action_NPC_Spider_JumpAttack {
    BE<float> Height;
    BE<float> Damage;
    BE<float> DamageInterval;
    BE<float> ShakeLength;
};
static_assert(sizeof(Action_NPC_Spider_JumpAttack) == 16 && offsetof(Action_NPC_Spider_JumpAttack, ShakeLength) == 12);

/// The spider's push away from the player and how long the action lasts.
struct Action_NPC_Spider_Knockback {
    BE<float> PushSpeed;
    BE<float> PushTime;
};
static_assert(sizeof(Action_NPC_Spider_Knockback) == 8 && offsetof(Action_NPC_Spider_Knockback, PushTime) == 4);

/// The wasp's circling: the move, the radius alone with the player, its growth for each other
/// attacker, and the hover at each leg's end.
struct Action_NPC_Wasp_AttackOrbit {
    Action_NPC_MoveTo MoveTo;
    BE<float> Radius;
    BE<float> RadiusIncrement;
    BE<float> IdleTime;
};
static_assert(sizeof(Action_NPC_Wasp_AttackOrbit) == 56 && offsetof(Action_NPC_Wasp_AttackOrbit, Radius) == 44 &&
              offsetof(Action_NPC_Wasp_AttackOrbit, IdleTime) == 52);

/// A wasp step aimed at the player of a blackboard variable (0: the current player).
struct Action_NPC_Wasp_AttackBegin {
    BE<uint32_t> PlayerVariable;
};
static_assert(sizeof(Action_NPC_Wasp_AttackBegin) == 4);
using Action_NPC_Wasp_Hit = Action_NPC_Wasp_AttackBegin;

/// The wasp following a player: the move, the variable naming him (0: the current player), and
/// whether a change of that variable ends the action.
struct Action_NPC_Wasp_FollowPlayer {
    Action_NPC_MoveTo MoveTo;
    BE<uint32_t> PlayerVariable;
    uint8_t ExitOnPlayerChange;
};
static_assert(offsetof(Action_NPC_Wasp_FollowPlayer, PlayerVariable) == 44 && offsetof(Action_NPC_Wasp_FollowPlayer, ExitOnPlayerChange) == 48);

/// The wasp's retreat: the move, how far from the player it ends, the variable naming him.
struct Action_NPC_Wasp_AttackEnd {
    Action_NPC_MoveTo MoveTo;
    BE<float> DistanceFromPlayer;
    BE<uint32_t> PlayerVariable;
};
static_assert(sizeof(Action_NPC_Wasp_AttackEnd) == 52 && offsetof(Action_NPC_Wasp_AttackEnd, DistanceFromPlayer) == 44 &&
              offsetof(Action_NPC_Wasp_AttackEnd, PlayerVariable) == 48);

/// The bytes the record of an NPC leaf type holds (by its type id); 0 for types not listed.
unsigned int NPCLeafRecordBytes(int type);

} // namespace Zozu
