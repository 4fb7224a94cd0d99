/*
 * Turns the type ID of an action record into an action ready to begin. A compile-time table pairs
 * each ID with a small function that makes one class, and Build looks the ID up, makes the action,
 * binds it to the builder's client and to the record, then lets it read the record. The two
 * constant actions are not made here: Build hands out the static objects that zBTAction holds,
 * unbound. An ID that cannot be built gives the failing constant, so callers get an action in
 * every case. What Build returns is meant to end in zBTAction::Destroy, which frees made actions
 * and leaves the shared ones alone.
 */
#include "Engine/Game/zBTActionBuilder.h"

#include "Engine/Game/zBTActionConstant.h"
#include "Engine/Game/zBTActionHandleEvent.h"
#include "Engine/Game/zBTActionSendEvent.h"
#include "Engine/Game/zBTActionWrite.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zBTTypeTable.h"
#include "Engine/Game/zLaserTurretAIActionFire.h"
#include "Engine/Game/zLaserTurretAIActionHit.h"
#include "Engine/Game/zLaserTurretAIActionLockon.h"
#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTAttackTokenActions.h"
#include "Engine/Game/zNPCBiplaneBTActions.h"
#include "Engine/Game/zNPCBiplaneBTAttackFireAction.h"
#include "Engine/Game/zNPCBiplaneBTMoveToActions.h"
#include "Engine/Game/zNPCBTCollectibleActions.h"
#include "Engine/Game/zNPCBTCombatStateActions.h"
#include "Engine/Game/zNPCBTDamagePlayerActions.h"
#include "Engine/Game/zNPCBTFollowActions.h"
#include "Engine/Game/zNPCBTBugActions.h"
#include "Engine/Game/zNPCBTFloatingObjectActions.h"
#include "Engine/Game/zNPCBTSwarmMoveActions.h"
#include "Engine/Game/zNPCBTSwarmPathActions.h"
#include "Engine/Game/zNPCBTSwarmBookkeepingActions.h"
#include "Engine/Game/zNPCBTReactionActions.h"
#include "Engine/Game/zNPCBTFXActions.h"
#include "Engine/Game/zNPCBTHeadTrackingActions.h"
#include "Engine/Game/zNPCBTIdleAction.h"
#include "Engine/Game/zNPCBTModelActions.h"
#include "Engine/Game/zNPCBTPlayAnimationActions.h"
#include "Engine/Game/zNPCBTRotateToFaceAction.h"
#include "Engine/Game/zNPCBTShootAction.h"
#include "Engine/Game/zNPCBTSpawnerActions.h"
#include "Engine/Game/zNPCBTMoveToAction.h"
#include "Engine/Game/zNPCBTPathFollowMPAction.h"
#include "Engine/Game/zNPCBTPathThruMPsShiftedAction.h"
#include "Engine/Game/zNPCBTFaceFromEventAction.h"
#include "Engine/Game/zNPCBTFlutterAction.h"
#include "Engine/Game/zNPCBTJumpAction.h"
#include "Engine/Game/zNPCBTOrbitAction.h"
#include "Engine/Game/zNPCBTSetFlyingAction.h"
#include "Engine/Game/zNPCBTStopAction.h"
#include "Engine/Game/zNPCBTTeleportAction.h"
#include "Engine/Game/zNPCBTWriteMovePointActions.h"
#include "Engine/Game/zNPCBTWritePlayerActions.h"
#include "Engine/Game/zNPCBTWritePositionActions.h"
#include "Engine/Game/zNPCBTWriteTargetPlayerAction.h"
#include "Engine/Game/zNPCSnakeBTActions.h"
#include "Engine/Game/zVYRNCrocBoss.h"
#include "Engine/Game/zPlayerAIActionDevices.h"
#include "Engine/Game/zPlayerAIActionFleeFromNPCs.h"
#include "Engine/Game/zPlayerAIActionIdle.h"
#include "Engine/Game/zNPCDogBTAttackPrepareAction.h"
#include "Engine/Game/zNPCDogBTAttackRunAction.h"
#include "Engine/Game/zNPCDogBTAttackStandActions.h"
#include "Engine/Game/zNPCDogBTAttackStepActions.h"
#include "Engine/Game/zNPCDogBTFloatOffScreenAction.h"
#include "Engine/Game/zNPCDogBTFollowProjectileAction.h"
#include "Engine/Game/zNPCDogBTHitAction.h"
#include "Engine/Game/zNPCSpiderBTJumpAttackAction.h"
#include "Engine/Game/zNPCSpiderBTTurnActions.h"
#include "Engine/Game/zNPCWaspBTAttackActions.h"
#include "Engine/Game/zNPCWaspBTAttackOrbitAction.h"
#include "Engine/Game/zNPCWaspBTReactionActions.h"
#include "Engine/Game/zPlayerAIActionJump.h"
#include "Engine/Game/zPlayerAIActionMoveTo.h"
#include "Engine/Game/zPlayerAIActionRotateToFace.h"
#include "Engine/Game/zPlayerAIActionWrite.h"
#include "Engine/Game/zPlayerAIActionWriteInteractionData.h"

#include <type_traits>

namespace {

using Creator = zBTAction* (*)();

// Gives every action class a function of the same signature, so that its address fits a table row.
// The class is chosen at compile time, and because the branches are `if constexpr`, the NPC path
// is not instantiated for a class outside that hierarchy. The plane test comes first, so a class
// that derived from both bases would take the plain path. The choice has to agree with the family
// the class reports: zBTAction::Destroy calls Deinitialize for eBT_NPC_FAMILY but not for
// eBT_NPC_BIPLANE_FAMILY. The base tests need complete types, hence a header for each class named
// in the table.
template <typename T>
zBTAction* Create() {
    // The enemy planes' actions are made plain, with no Initialize step.
    if constexpr (std::is_base_of_v<zNPCBiplaneBTAction, T>) return zBTFactory::Create<T>();
    else if constexpr (std::is_base_of_v<zNPCBTAction, T>) return zNPCBTAction::Create<T>();
    else return zBTFactory::Create<T>();
}

// One row per action type: its ID and the function that makes it. Creators take no arguments, so
// an action learns its client and record only afterwards, in Build. The two constants have a null
// creator because they exist as static objects and there is nothing to allocate; their rows still
// take part in the uniqueness check, so another action whose ID equalled one of them would not
// compile. A new action needs its header, a row here and a higher count in the assertion below.
// Without a row it still compiles, but its records build the failing constant.
constexpr auto kBuilt = std::to_array<zBTTypeRow<Creator>>({
    {Zozu::WmlTypeID("Action_AlwaysComplete"), nullptr},
    {Zozu::WmlTypeID("Action_AlwaysFail"), nullptr},
    {Zozu::WmlTypeID("Action_HandleEvent"), &Create<zBTActionHandleEvent>},
    {Zozu::WmlTypeID("Action_SendEvent"), &Create<zBTActionSendEvent>},
    {Zozu::WmlTypeID("Action_WriteToBlackboard"), &Create<zBTActionWriteToBlackboard>},
    {Zozu::WmlTypeID("Action_WriteVariable"), &Create<zBTActionWriteVariable>},
    {zPlayerAIActionIdle::kTypeID, &Create<zPlayerAIActionIdle>},
    {zPlayerAIActionJump::kTypeID, &Create<zPlayerAIActionJump>},
    {zPlayerAIActionJumpTo::kTypeID, &Create<zPlayerAIActionJumpTo>},
    {zPlayerAIActionMoveTo::kTypeID, &Create<zPlayerAIActionMoveTo>},
    {zPlayerAIActionCancelAICommand::kTypeID, &Create<zPlayerAIActionCancelAICommand>},
    {zPlayerAIActionWritePlayerPos::kTypeID, &Create<zPlayerAIActionWritePlayerPos>},
    {zPlayerAIActionFleeFromNPCs::kTypeID, &Create<zPlayerAIActionFleeFromNPCs>},
    {zPlayerAIActionRotateToFace::kTypeID, &Create<zPlayerAIActionRotateToFace>},
    {zPlayerAIActionWriteInteractionData::kTypeID, &Create<zPlayerAIActionWriteInteractionData>},
    {zPlayerAIActionPushPull::kTypeID, &Create<zPlayerAIActionPushPull>},
    {zPlayerAIActionCrank::kTypeID, &Create<zPlayerAIActionCrank>},
    {zPlayerAIActionJoryDropRope::kTypeID, &Create<zPlayerAIActionJoryDropRope>},
    {zPlayerAIActionOsricLowerCane::kTypeID, &Create<zPlayerAIActionOsricLowerCane>},
    {zPlayerAIActionFakeFightDog::kTypeID, &Create<zPlayerAIActionFakeFightDog>},
    {zPlayerAIActionQuibSpringboard::kTypeID, &Create<zPlayerAIActionQuibSpringboard>},
    {zPlayerAIActionBoskDig::kTypeID, &Create<zPlayerAIActionBoskDig>},
    {zPlayerAIActionGetOutOfVineSwing::kTypeID, &Create<zPlayerAIActionGetOutOfVineSwing>},
    // NPC movement.
    {zNPCBTMoveToAction::kTypeID, &Create<zNPCBTMoveToAction>},
    {zNPCBTPathThruMPsShiftedAction::kTypeID, &Create<zNPCBTPathThruMPsShiftedAction>},
    {zNPCBTPathFollowMPAction::kTypeID, &Create<zNPCBTPathFollowMPAction>},
    // The NPC actions that choose a player, a move point or a position, and the small movement ones.
    {zNPCBTWriteLockedPlayerAction::kTypeID, &Create<zNPCBTWriteLockedPlayerAction>},
    {zNPCBTWriteClosestPlayerAction::kTypeID, &Create<zNPCBTWriteClosestPlayerAction>},
    {zNPCBTWriteTargetPlayerAction::kTypeID, &Create<zNPCBTWriteTargetPlayerAction>},
    {zNPCBTResetCurrentPlayerAction::kTypeID, &Create<zNPCBTResetCurrentPlayerAction>},
    {zNPCBTSetNeedCombatCleanupAction::kTypeID, &Create<zNPCBTSetNeedCombatCleanupAction>},
    {zNPCBTSetNeedCombatTargetingCleanupAction::kTypeID, &Create<zNPCBTSetNeedCombatTargetingCleanupAction>},
    {zNPCBTWritePatrolMovePointAction::kTypeID, &Create<zNPCBTWritePatrolMovePointAction>},
    {zNPCBTWritePatrolMovePointShiftedAction::kTypeID, &Create<zNPCBTWritePatrolMovePointShiftedAction>},
    {zNPCBTWriteNetworkMovePointAction::kTypeID, &Create<zNPCBTWriteNetworkMovePointAction>},
    {zNPCBTWriteChildMovePointAction::kTypeID, &Create<zNPCBTWriteChildMovePointAction>},
    {zNPCBTWriteWanderPositionAction::kTypeID, &Create<zNPCBTWriteWanderPositionAction>},
    {zNPCBTWritePlayerPositionAction::kTypeID, &Create<zNPCBTWritePlayerPositionAction>},
    {zNPCBTWriteTrapPositionAction::kTypeID, &Create<zNPCBTWriteTrapPositionAction>},
    {zNPCBTWriteCurrentPosition::kTypeID, &Create<zNPCBTWriteCurrentPosition>},
    {zNPCBTWriteBlackboardUidPosition::kTypeID, &Create<zNPCBTWriteBlackboardUidPosition>},
    {zNPCBTStopAction::kTypeID, &Create<zNPCBTStopAction>},
    {zNPCBTFaceFromEventAction::kTypeID, &Create<zNPCBTFaceFromEventAction>},
    {zNPCBTJumpAction::kTypeID, &Create<zNPCBTJumpAction>},
    {zNPCBTTeleportAction::kTypeID, &Create<zNPCBTTeleportAction>},
    {zNPCBTSetFlyingAction::kTypeID, &Create<zNPCBTSetFlyingAction>},
    {zNPCBTFlutterAction::kTypeID, &Create<zNPCBTFlutterAction>},
    {zNPCBTOrbitAction::kTypeID, &Create<zNPCBTOrbitAction>},
    // The everyday NPC actions.
    {zNPCBTIdleAction::kTypeID, &Create<zNPCBTIdleAction>},
    {zNPCBTPlayFXAction::kTypeID, &Create<zNPCBTPlayFXAction>},
    {zNPCBTPlayNPCFXAction::kTypeID, &Create<zNPCBTPlayNPCFXAction>},
    {zNPCBTPlayEELFXAction::kTypeID, &Create<zNPCBTPlayEELFXAction>},
    {zNPCBTPlayAnimationAction::kTypeID, &Create<zNPCBTPlayAnimationAction>},
    {zNPCBTPlayAnimationTypeAction::kTypeID, &Create<zNPCBTPlayAnimationTypeAction>},
    {zNPCBTBadgeCollectedAction::kTypeID, &Create<zNPCBTBadgeCollectedAction>},
    {zNPCBTRotateToFaceAction::kTypeID, &Create<zNPCBTRotateToFaceAction>},
    {zNPCBTShowAction::kTypeID, &Create<zNPCBTShowAction>},
    {zNPCBTHideAction::kTypeID, &Create<zNPCBTHideAction>},
    {zNPCBTFadeInAction::kTypeID, &Create<zNPCBTFadeInAction>},
    {zNPCBTFadeOutAction::kTypeID, &Create<zNPCBTFadeOutAction>},
    {zNPCBTSetCollidesAction::kTypeID, &Create<zNPCBTSetCollidesAction>},
    {zNPCBTSetCollectibleAction::kTypeID, &Create<zNPCBTSetCollectibleAction>},
    {zNPCBTGenerateCollectiblesAction::kTypeID, &Create<zNPCBTGenerateCollectiblesAction>},
    {zNPCBTStartHeadTrackingAction::kTypeID, &Create<zNPCBTStartHeadTrackingAction>},
    {zNPCBTStopHeadTrackingAction::kTypeID, &Create<zNPCBTStopHeadTrackingAction>},
    // The NPC combat actions, and following and fleeing.
    {zNPCBTDefeatedAction::kTypeID, &Create<zNPCBTDefeatedAction>},
    {zNPCBTStunAction::kTypeID, &Create<zNPCBTStunAction>},
    {zNPCBTHitAction::kTypeID, &Create<zNPCBTHitAction>},
    {zNPCBTStrikeAction::kTypeID, &Create<zNPCBTStrikeAction>},
    {zNPCBTDamagePlayerOnContactAction::kTypeID, &Create<zNPCBTDamagePlayerOnContactAction>},
    {zNPCBTDamagePlayerInRangeAction::kTypeID, &Create<zNPCBTDamagePlayerInRangeAction>},
    {zNPCBTKillAction::kTypeID, &Create<zNPCBTKillAction>},
    {zNPCBTRemoveAction::kTypeID, &Create<zNPCBTRemoveAction>},
    {zNPCBTSetInvulnerableAction::kTypeID, &Create<zNPCBTSetInvulnerableAction>},
    {zNPCBTSetUndamageableAction::kTypeID, &Create<zNPCBTSetUndamageableAction>},
    {zNPCBTRequestAttackAction::kTypeID, &Create<zNPCBTRequestAttackAction>},
    {zNPCBTReleaseAttackAction::kTypeID, &Create<zNPCBTReleaseAttackAction>},
    {zNPCBTSetCurrentHitPoints::kTypeID, &Create<zNPCBTSetCurrentHitPoints>},
    {zNPCBTFollowPlayerAction::kTypeID, &Create<zNPCBTFollowPlayerAction>},
    {zNPCBTFleeAction::kTypeID, &Create<zNPCBTFleeAction>},
    {zNPCBTFollowProjectileAction::kTypeID, &Create<zNPCBTFollowProjectileAction>},
    {zNPCBTShootAction::kTypeID, &Create<zNPCBTShootAction>},
    // The swarm's movement and path actions, the floating-object and the bug actions.
    {zNPCBTSwarmMoveToAction::kTypeID, &Create<zNPCBTSwarmMoveToAction>},
    {zNPCBTSwarmWanderAction::kTypeID, &Create<zNPCBTSwarmWanderAction>},
    {zNPCBTSwarmFlockAction::kTypeID, &Create<zNPCBTSwarmFlockAction>},
    {zNPCBTSwarmFlutterAction::kTypeID, &Create<zNPCBTSwarmFlutterAction>},
    {zNPCBTSwarmPathFollowMPAction::kTypeID, &Create<zNPCBTSwarmPathFollowMPAction>},
    {zNPCBTSwarmPathFollowCircleAction::kTypeID, &Create<zNPCBTSwarmPathFollowCircleAction>},
    {zNPCBTFollowFloatingObjectAction::kTypeID, &Create<zNPCBTFollowFloatingObjectAction>},
    {zNPCBTKillFloatingObjectAction::kTypeID, &Create<zNPCBTKillFloatingObjectAction>},
    {zNPCBTUpdateVYRNBugCatchingContextActionAction::kTypeID, &Create<zNPCBTUpdateVYRNBugCatchingContextActionAction>},
    {zNPCBTSquishAction::kTypeID, &Create<zNPCBTSquishAction>},
    // The swarm's bookkeeping actions.
    {zNPCBTWriteSwarmHidePointAction::kTypeID, &Create<zNPCBTWriteSwarmHidePointAction>},
    {zNPCBTSwarmBugCollectedAction::kTypeID, &Create<zNPCBTSwarmBugCollectedAction>},
    {zNPCBTSwarmBadgeCollectedAction::kTypeID, &Create<zNPCBTSwarmBadgeCollectedAction>},
    {zNPCBTSwarmResetKilledMembersAction::kTypeID, &Create<zNPCBTSwarmResetKilledMembersAction>},
    {zNPCBTWriteSwarmPosKilledByPlayerAsBadgePosAction::kTypeID, &Create<zNPCBTWriteSwarmPosKilledByPlayerAsBadgePosAction>},
    // The generic spawner's actions.
    {zNPCBT_GenericSpawnerInit_Action::kTypeID, &Create<zNPCBT_GenericSpawnerInit_Action>},
    {zNPCBT_InstantSpawnNPC_Action::kTypeID, &Create<zNPCBT_InstantSpawnNPC_Action>},
    {zNPCBT_SpawnPreallocatedNPC_Action::kTypeID, &Create<zNPCBT_SpawnPreallocatedNPC_Action>},
    {zNPCBT_Spawner_SetRotateToFaceVariable::kTypeID, &Create<zNPCBT_Spawner_SetRotateToFaceVariable>},
    // The dog's attack sequence, balloon escape, projectile chase and hit.
    {zNPCDogBTAttackPrepareAction::kTypeID, &Create<zNPCDogBTAttackPrepareAction>},
    {zNPCDogBTWriteAttackDestinationAction::kTypeID, &Create<zNPCDogBTWriteAttackDestinationAction>},
    {zNPCDogBTAttackBeginAction::kTypeID, &Create<zNPCDogBTAttackBeginAction>},
    {zNPCDogBTAttackIdleAction::kTypeID, &Create<zNPCDogBTAttackIdleAction>},
    {zNPCDogBTAttackRunAction::kTypeID, &Create<zNPCDogBTAttackRunAction>},
    {zNPCDogBTAttackJumpAction::kTypeID, &Create<zNPCDogBTAttackJumpAction>},
    {zNPCDogBTAttackAction::kTypeID, &Create<zNPCDogBTAttackAction>},
    {zNPCDogBTAttackEndAction::kTypeID, &Create<zNPCDogBTAttackEndAction>},
    {zNPCDogBTCleanupCombatAction::kTypeID, &Create<zNPCDogBTCleanupCombatAction>},
    {zNPCDogBTFloatOffScreenAction::kTypeID, &Create<zNPCDogBTFloatOffScreenAction>},
    {zNPCDogBTFollowProjectileAction::kTypeID, &Create<zNPCDogBTFollowProjectileAction>},
    {zNPCDogBTHitAction::kTypeID, &Create<zNPCDogBTHitAction>},
    // The spider's leap, push and turn.
    {zNPCSpiderBTJumpAttackAction::kTypeID, &Create<zNPCSpiderBTJumpAttackAction>},
    {zNPCSpiderBTKnockbackAction::kTypeID, &Create<zNPCSpiderBTKnockbackAction>},
    {zNPCSpiderBTFaceTargetAction::kTypeID, &Create<zNPCSpiderBTFaceTargetAction>},
    // The wasp's circling, attack, reactions and chase.
    {zNPCWaspBTAttackOrbitAction::kTypeID, &Create<zNPCWaspBTAttackOrbitAction>},
    {zNPCWaspBTWriteAttackDestinationAction::kTypeID, &Create<zNPCWaspBTWriteAttackDestinationAction>},
    {zNPCWaspBTAttackBeginAction::kTypeID, &Create<zNPCWaspBTAttackBeginAction>},
    {zNPCWaspBTAttackRunAction::kTypeID, &Create<zNPCWaspBTAttackRunAction>},
    {zNPCWaspBTAttackAction::kTypeID, &Create<zNPCWaspBTAttackAction>},
    {zNPCWaspBTAttackEndAction::kTypeID, &Create<zNPCWaspBTAttackEndAction>},
    {zNPCWaspBTHitAction::kTypeID, &Create<zNPCWaspBTHitAction>},
    {zNPCWaspBTStunAction::kTypeID, &Create<zNPCWaspBTStunAction>},
    {zNPCWaspBTFollowFloatingObjectAction::kTypeID, &Create<zNPCWaspBTFollowFloatingObjectAction>},
    {zNPCWaspBTFollowPlayerAction::kTypeID, &Create<zNPCWaspBTFollowPlayerAction>},
    // The bosses: the croc and the snake.
    {zNPCCrocBTBrainAction::kTypeID, &Create<zNPCCrocBTBrainAction>},
    {zNPCCrocBTWriteTargetPositionAction::kTypeID, &Create<zNPCCrocBTWriteTargetPositionAction>},
    {zNPCBTCrocBossKnockOutOnContactBspAction::kTypeID, &Create<zNPCBTCrocBossKnockOutOnContactBspAction>},
    {zNPCCrocBTWriteKODriftPoint::kTypeID, &Create<zNPCCrocBTWriteKODriftPoint>},
    {zNPCCrocBTKODrift::kTypeID, &Create<zNPCCrocBTKODrift>},
    {zNPCSnakeBTTailUpdateAction::kTypeID, &Create<zNPCSnakeBTTailUpdateAction>},
    {zNPCSnakeBTWriteTargetPositionAction::kTypeID, &Create<zNPCSnakeBTWriteTargetPositionAction>},
    // The enemy planes' actions.
    {zNPCBiplaneBTAvoidAction::kTypeID, &Create<zNPCBiplaneBTAvoidAction>},
    {zNPCBiplaneBTAttackMoveAction::kTypeID, &Create<zNPCBiplaneBTAttackMoveAction>},
    {zNPCBiplaneBTAttackFireAction::kTypeID, &Create<zNPCBiplaneBTAttackFireAction>},
    {zNPCBiplaneBTStartPatrolAction::kTypeID, &Create<zNPCBiplaneBTStartPatrolAction>},
    {zNPCBiplaneBTPatrolAction::kTypeID, &Create<zNPCBiplaneBTPatrolAction>},
    {zNPCBiplaneBTSetAttackedAction::kTypeID, &Create<zNPCBiplaneBTSetAttackedAction>},
    {zNPCBiplaneBTMoveToHouseAttackAction::kTypeID, &Create<zNPCBiplaneBTMoveToHouseAttackAction>},
    {zNPCBiplaneBTChaseSpecialWeaponAction::kTypeID, &Create<zNPCBiplaneBTChaseSpecialWeaponAction>},
    {zNPCBiplaneBTSelectTargetAction::kTypeID, &Create<zNPCBiplaneBTSelectTargetAction>},
    {zNPCBiplaneBTSpecialMoveAction::kTypeID, &Create<zNPCBiplaneBTSpecialMoveAction>},
    // The laser turret's actions.
    {zLaserTurretAIActionLockon::kTypeID, &Create<zLaserTurretAIActionLockon>},
    {zLaserTurretAIActionFire::kTypeID, &Create<zLaserTurretAIActionFire>},
    {zLaserTurretAIActionHit::kTypeID, &Create<zLaserTurretAIActionHit>},
});
// The table that the lookup and the assertions use; kBuilt is only its input. Its length is taken
// from kBuilt, so it follows the list when rows are added. Being constexpr, it is finished at
// compile time and does not depend on the order in which static objects are initialised at
// start-up.
constexpr auto kTable = zBTTypeTable<Creator, kBuilt.size()>(kBuilt);
// Ties the class to the type name in the data. The player's move is plain Action_MoveTo, while the
// NPC one has NPC in its name, so mixing up the two IDs stops the build instead of giving a
// character the wrong kind of action.
static_assert(zPlayerAIActionMoveTo::kTypeID == Zozu::WmlTypeID("Action_MoveTo"));
// The same tie for the three NPC movement actions. Their rows use the classes' own kTypeID, so the
// table alone would not show that an ID had drifted from the name it stands for; the records would
// then miss their row and build the failing constant.
static_assert(zNPCBTMoveToAction::kTypeID == Zozu::WmlTypeID("Action_NPC_MoveTo") &&
              zNPCBTPathThruMPsShiftedAction::kTypeID == Zozu::WmlTypeID("Action_NPC_PathThruMPsShifted") &&
              zNPCBTPathFollowMPAction::kTypeID == Zozu::WmlTypeID("Action_NPC_PathFollowMP"));
// The count is 144 rows with a creator plus the two constants, and it makes adding or dropping a
// row a deliberate step: one more action means 147 here. Uniqueness matters because a lookup
// yields a single creator per ID; with two rows for one ID, one of the classes could not be
// reached.
static_assert(kTable.size() == 146 && zBTTypeTableUnique(kTable));

} // namespace

// Returns an action for the record, never null. A made action belongs to the caller's side until
// it goes to zBTAction::Destroy; a shared one may be in use by many tasks at once, so nothing may
// be stored in it for one client. Only the pointers to the client and the record are kept, so both
// have to outlive the action. Begin is not called here; the action is only prepared.
zBTAction* zBTActionBuilder::Build(int typeID, const Zozu::ActionBase* asset) const {
    // Type IDs are unsigned 32-bit values, but the parameter is an int, so an ID with its top bit
    // set arrives negative. The cast restores the same bits: -1 becomes 0xFFFFFFFF, and the
    // comparisons below are then made between unsigned values.
    const auto id = static_cast<uint32_t>(typeID);
    // Has to be answered before the lookup. This type has no creator, so further down it would end
    // as the failing constant, and a leaf meant to succeed would fail. It also returns ahead of
    // the binding, which would write one client's pointer into an object shared by all.
    if (id == zBTActionAlwaysComplete::kTypeID) return &zBTAction::gActionAlwaysComplete;
    // Points at the creator stored in the matching row, or is null when no row has the ID. The
    // creator itself may be null too, so there are two levels to test before the call.
    const Creator* create = zBTTypeTableFind(kTable, id);
    // Three cases leave the action null: an ID with no row, a row with a null creator, and a
    // creator that returns null. The order of the tests matters, as the pointer to the row's
    // creator has to be checked before it is read.
    zBTAction* action = create && *create ? (*create)() : nullptr;
    // Action_AlwaysFail arrives here by design: its row has a null creator, so it needs no test of
    // its own like the one for the completing constant. An unknown ID gets the same object, so its
    // leaf fails when run and the rest of the tree can still be built. As above, the shared object
    // is returned without being bound.
    if (!action) return &zBTAction::gActionAlwaysFail;
    // The client and the record go in before Setup, because an override may reach for btClient or
    // actionAsset while it reads its parameters. Until this point both are still null, as the
    // constructor left them.
    action->SetBTClient(client);
    action->SetAsset(asset);
    // Runs once per made action, and the base version does nothing, so a class without parameters
    // need not override it. It returns no result: an action that cannot use its record has no way
    // to tell Build, and has to show it later through the state its Update returns.
    action->Setup(asset);
    return action;
}
