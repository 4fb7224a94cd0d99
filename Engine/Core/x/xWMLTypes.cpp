/*
 * Maps a 32-bit event id to the id of the payload type that goes with it. The data stands in two
 * parallel arrays, one giving payloads with run lengths and one giving the event ids run after
 * run. During compilation BuildTable joins them into rows sorted by key, and the assertions check
 * the counts and the uniqueness of the keys. At run time the lookup is a binary search in that
 * finished constant table, so it needs no earlier call and changes no state.
 */
#include "Engine/Core/x/xWMLTypes.h"

#include "Engine/Schema/WmlTypeID.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Shortens the hash call in the two arrays below. Both are constexpr, so the compiler does the
// hashing and a lookup compares numbers alone. The spelling between the quotes is data: a name
// such as NPC Percieved Visible has to stay as it stands, because a changed letter will in general
// hash to another id, and the old id would then be looked up in vain. The compiler notices such a
// change only if the new id happens to equal another listed key.
constexpr uint32_t Id(const char* name) { return Zozu::WmlTypeID(name); }

// Each payload with the number of ids that give it, and then those ids group after group: event
// names (their blanks do not count), or ids where no name is known or the name hashes otherwise.
struct Group {
    // The id that the lookup returns for each key of the run. It comes from the same hash as the
    // event names, and a payload id can be listed as a key too: EventActionAccelerate is the
    // payload of Accelerate and is itself a key whose payload is EventActionNew.
    uint32_t payload;
    // Length of the run in kKeys, not a position. A run starts at the sum of the counts before it,
    // so changing one count moves the start of each later run.
    uint32_t count;
};

// The order must match the runs in kKeys, as nothing but position ties the two together. The first
// group takes keys 0 to 408, the second 409 to 590, the third 591 to 740 and the fourth 741 to
// 869. The two ids of payload 0x50CC1BF3 stand at 1039 and 1040, and the 109 groups with a single
// id fill 1041 to 1149. The falling order of the counts has no effect on the lookup; groups may
// change places if their runs in kKeys change places with them.
constexpr Group kGroups[] = {
    {Id("EventActionNoParams"), 409}, {Id("EventNotifyLegacy"), 182}, {Id("EventNotifyNew"), 150},
    {Id("EventActionNew"), 129}, {Id("EventActionLegacy"), 27}, {Id("EventActionOneInt"), 22},
    {Id("EventActionPlatformMotion"), 18}, {Id("EventActionEnt"), 13}, {Id("EventActionHit"), 9},
    {Id("EventActionOneFloat"), 7}, {Id("EventActionScale"), 6}, {Id("EventActionDirection"), 5},
    {Id("EventActionDestructableFlag"), 4}, {Id("EventActionOneWidget"), 4}, {Id("EventActionOnOff"), 4},
    {Id("EventActionMovePoint"), 3}, {Id("EventActionPointerControl"), 3}, {Id("EventActionPortal"), 3},
    {Id("EventActionSetHeight"), 3}, {Id("EventActionSetSpeed"), 3}, {Id("EventActionViewport"), 3},
    {Id("EventActionActivate"), 2}, {Id("EventActionAnimPlay"), 2}, {Id("EventActionChangeSpeed"), 2},
    {Id("EventActionHealth"), 2}, {Id("EventActionHudShowAbilities"), 2}, {Id("EventActionMount"), 2},
    {Id("EventActionMoveToLoc"), 2}, {Id("EventActionOneString"), 2}, {Id("EventActionPlay"), 2},
    {Id("EventActionSetCount"), 2}, {Id("EventActionSetPlayerPosition"), 2}, {Id("EventActionSummonToLoc"), 2},
    {Id("EventActionTeleportPlayer"), 2}, {Id("EventActionTimer"), 2}, {Id("EventActionToggle"), 2},
    {Id("EventActionVector"), 2}, {0x50CC1BF3, 2}, {Id("BlackboardVariableTypeAndValue"), 1},
    {Id("EventActionAccelerate"), 1}, {Id("EventActionActivateFog"), 1},
    {Id("EventActionAllowAllPadActiveOnPressStart"), 1}, {Id("EventActionAllowDeviceLostSelection"), 1},
    {Id("EventActionAnimPlayMaybe"), 1}, {Id("EventActionAnimPlayRandom"), 1},
    {Id("EventActionAnimRefModelPlay"), 1}, {Id("EventActionAnimRefModelStop"), 1},
    {Id("EventActionAttachUIImage"), 1}, {Id("EventActionAwardAchievement"), 1},
    {Id("EventActionBiplaneGetCollectible"), 1}, {Id("EventActionBiplaneSetTarget"), 1},
    {Id("EventActionBiplaneSpecialMove"), 1}, {Id("EventActionChangeIdle"), 1},
    {Id("EventActionChangeRobotPart"), 1}, {Id("EventActionCreditsSetDest"), 1},
    {Id("EventActionDamagePlayer"), 1}, {Id("EventActionDisableSpecialCamera"), 1},
    {Id("EventActionDispatcher_PadCfg_Preset"), 1}, {Id("EventActionDispatcher_SetGameState"), 1},
    {Id("EventActionDispatcher_SetPauseState"), 1}, {Id("EventActionDispatcher_SetPauseType"), 1},
    {Id("EventActionDispatcher_SetPlayerCharacter"), 1}, {Id("EventActionDrivenBy"), 1},
    {Id("EventActionEnableSpecialCamera"), 1}, {Id("EventActionEndOfLevel"), 1}, {Id("EventActionFace"), 1},
    {Id("EventActionFollowPath"), 1}, {Id("EventActionGetBadge"), 1},
    {Id("EventActionGuideInvokeDeviceSelect"), 1}, {Id("EventActionHealthF"), 1},
    {Id("EventActionHudContextAction"), 1}, {Id("EventActionHudSetActivePlayers"), 1},
    {Id("EventActionHudSetMaxScore"), 1}, {Id("EventActionHudSetPlayer"), 1},
    {Id("EventActionHudSetScoreFromCounter"), 1}, {Id("EventActionHudSpecialAbility"), 1},
    {Id("EventActionJawboneAnimateOnPlatform"), 1}, {Id("EventActionJawboneAnimateOnPlayer"), 1},
    {Id("EventActionKill"), 1}, {Id("EventActionLightKit"), 1}, {Id("EventActionLightKitScene"), 1},
    {Id("EventActionMakeTransparent"), 1}, {Id("EventActionMoveToTarget"), 1},
    {Id("EventActionMPSetWinner"), 1}, {Id("EventActionNPCWriteToBlackboard"), 1}, {Id("EventActionOn"), 1},
    {Id("EventActionOrientToTarget"), 1}, {Id("EventActionPlayCustomAnim"), 1},
    {Id("EventActionPlayCustomAnimation"), 1}, {Id("EventActionPlayerAICommandSet"), 1},
    {Id("EventActionPlayerAnimSeqPlay"), 1}, {Id("EventActionPlayMovie"), 1},
    {Id("EventActionResetPadStatus"), 1}, {Id("EventActionRotGotoOrientation"), 1},
    {Id("EventActionRotSetOrientation"), 1}, {Id("EventActionSaveInfoToTextDepot"), 1},
    {Id("EventActionScaleformFadeOut"), 1}, {Id("EventActionSetColorIntensity"), 1},
    {Id("EventActionSetDoF"), 1}, {Id("EventActionSetFogColor"), 1}, {Id("EventActionSetFogStartEnd"), 1},
    {Id("EventActionSetFollowDistances"), 1}, {Id("EventActionSetGlobalReverb"), 1},
    {Id("EventActionSetGravity"), 1}, {Id("EventActionSetIdleAnimNum"), 1}, {Id("EventActionSetNearFar"), 1},
    {Id("EventActionSetObjectivesCounter"), 1}, {Id("EventActionSetOpacity"), 1},
    {Id("EventActionSetShadowCastDepth"), 1}, {Id("EventActionSetSkyDome"), 1},
    {Id("EventActionSetSplitScreenMode"), 1}, {Id("EventActionSetTextID"), 1},
    {Id("EventActionSetTextureBlend"), 1}, {Id("EventActionSetZPlaneParams"), 1},
    {Id("EventActionShowMPCollectible"), 1}, {Id("EventActionShrapnel"), 1}, {Id("EventActionSpecWeapHit"), 1},
    {Id("EventActionStartLightEffect"), 1}, {Id("EventActionStopLightEffect"), 1},
    {Id("EventActionStoreCheckPoint"), 1}, {Id("EventActionSwitch"), 1}, {Id("EventActionSwitchToBW"), 1},
    {Id("EventActionSwitchWallNet"), 1}, {Id("EventActionTextboxOn"), 1},
    {Id("EventActionTextboxSetString"), 1}, {0x367BA545, 1}, {Id("EventActionTransToAbsoluteDirection"), 1},
    {Id("EventActionTriggerAnim"), 1}, {Id("EventActionTwoInts"), 1}, {Id("EventActionVisible"), 1},
    {Id("EventAttachArcPoint"), 1}, {Id("EventDetachArcPoint"), 1}, {Id("EventNotifyCinematicDone"), 1},
    {Id("EventNotifyCountIs"), 1}, {Id("EventNotifyDispatcher_GameState"), 1},
    {Id("EventNotifyDispatcher_LoadState"), 1}, {Id("EventNotifyDispatcher_PauseState"), 1},
    {Id("EventNotifyDispatcher_SaveState"), 1}, {Id("EventNotifyDispatcher_TitleState"), 1},
    {Id("EventNotifyTrap"), 1}, {Id("EventNotifyTriggeredAnimDone"), 1}, {0x567F0FCF, 1}, {0x860365A5, 1},
    {0xA148DFCA, 1}, {0xAB3564BD, 1}, {0xC8F71647, 1}, {0xF4DD980A, 1},
};

// The headings between the runs are for the reader only; the compiler sees one flat list, cut up
// by the counts in kGroups. Within a run the order is free, since the table is sorted later.
// Moving an id to another run means lowering one count and raising the other. If Activate Current
// went to the end of the EventNotifyLegacy run with the counts unchanged, the totals would still
// agree, but Achievements Processing Done would slide from position 409 to 408 and be given
// EventActionNoParams.
constexpr uint32_t kKeys[] = {
    // EventActionNoParams
    Id("Activate Current"), Id("Activate Default Current"), Id("Activate Lever"), Id("Activate Trap"),
    Id("Activate Water"), Id("Activate Whirlpool"), Id("ActivateHintSphere"), Id("ActivateSinkingSurface"),
    Id("ActivateSlope"), Id("Allow Attract Mode"), Id("AnimPause"), Id("AnimResume"), Id("AnimStop"),
    Id("AnimTogglePause"), Id("Available"), Id("Biplane Attach Camera"), Id("Biplane Clear Target"),
    Id("Biplane Dropped"), Id("Biplane Engine Sound Play"), Id("Biplane Engine Sound Stop"),
    Id("Biplane Fire Mine"), Id("Biplane Fire Turret"), Id("Biplane Fired Mine"), Id("Biplane Fired Turret"),
    Id("Biplane NPC Disable Attack"), Id("Biplane NPC Enable Attack"), Id("Biplane Reset Speed"),
    Id("Biplane Special Down"), Id("Biplane Special Up"), Id("BiplaneFireBalloonAnimal"),
    Id("BiplaneFireTennisBall"), Id("BiplaneSwitchScoring"), 0xD54024D7, Id("BSP Visibility Decrement"),
    Id("BSP Visibility Increment"), 0x4198768C, 0x388176EA, Id("Camera Collide Off"), Id("Camera Collide On"),
    Id("Camera Y Tracking On"), Id("Camera Y Tracking Reset"), Id("Carryable Disable Respawn"),
    Id("Carryable Enable Respawn"), Id("Cave Worm Activate"), Id("Cave Worm Deactivate"), Id("Cave Worm Hit"),
    Id("Cave Worm Lick"), Id("Cave Worm Warn"), Id("Chase Stumble"), Id("CheckpointActivate"),
    Id("Clear Input"), Id("ClearText"), Id("clearXSerializer"), Id("Clockwise Whirlpool"), Id("Collision On"),
    Id("Collision Reset"), Id("Collision_Visible_Off"), Id("Collision_Visible_On"), Id("Combat Enemy Enter"),
    Id("Combat Enemy Exit"), Id("Combat Melee Hit Response"), Id("Combat Stunned Enemy Add"),
    Id("Combat Stunned Enemy Remove"), Id("Combat Targeting Enemy Enter"), Id("Combat Targeting Enemy Exit"),
    Id("CombatHitByMelee"), Id("ControlOff"), Id("ControlOn"), Id("Conveyor Reverse"),
    Id("Counterclockwise Whirlpool"), Id("Credits start"), Id("Credits stop"), Id("Deactivate"),
    Id("Deactivate Current"), Id("Deactivate Default Current"), Id("Deactivate Trap"), Id("Deactivate Water"),
    Id("Deactivate Whirlpool"), Id("DeactivateHintSphere"), Id("DeactivateSinkingSurface"),
    Id("DeactivateSlope"), Id("DebugReset"), Id("DestroyAll"), Id("Detach Driver"), 0x74206C1B,
    Id("Detach UI Image"), Id("Disable Area"), 0xE12528E0, Id("Disable Crank"), Id("Disable Group Contents"),
    Id("Disable Icons"), Id("Disable Projectile Spawner"), Id("Disable Pry"), Id("Disable Push Pull"),
    Id("Disable Rope Cut"), Id("DisablePause"), Id("Disallow Attract Mode"), Id("Dispatcher_SubtitlesOn"),
    Id("Dog Start Fake Fight"), Id("Dog Stop Fake Fight"), Id("Drivenby Destroy"), Id("Drivenby Off"),
    Id("Drivenby On"), Id("Emit"), Id("Enable"), Id("Enable Area"), 0x52A2C9BB, Id("Enable Crank"),
    Id("Enable Group Contents"), Id("Enable Icons"), Id("Enable Projectile Spawner"), Id("Enable Pry"),
    Id("Enable Push Pull"), Id("Enable Rope Cut"), Id("Enable_AutoSave"), Id("EnablePause"), Id("Evaluate"),
    Id("Evaluate Counter Value"), Id("EventActionDespawn"), Id("Fail Crank"), Id("Fast Invisible"),
    Id("Fast Visible"), Id("Finish Crank"), Id("FluidBegin"), Id("FluidDetected"), Id("FluidStop"),
    Id("FontBackdropOff"), Id("FontBackdropOn"), Id("Force Scene Reset"), Id("Forward"), Id("Game Start"),
    Id("GameFinished"), Id("Generate Boulder"), Id("GeyserBlockPointOnCover"), Id("GeyserBoostPointOnCover"),
    Id("Give NPC Damage"), Id("goodPosLock"), Id("Group Update Together"), Id("Guide Closed"),
    Id("Guide Handle Sign In Changed"), Id("Guide Invoke Keyboard"), Id("Guide Invoke Sign In"),
    Id("Guide Sign In Changed"), Id("Hazard Off"), Id("Hazard On"), Id("Hide Buried Objects"),
    Id("Hide House Health"), Id("Hide HUD"), Id("Hide HUD Abilities"), Id("Hide HUD Abilities Now"),
    Id("Hide HUD Now"), Id("Hide Score"), Id("HouseReturnFromLoc"), Id("Inflatable Platform Forward"),
    Id("Inflatable Platform Pause"), Id("Inflatable Platform Reverse"), Id("Inflatable Platform Unpause"),
    Id("Initialize"), Id("InstaGain"), Id("Interaction Disable"), Id("Interaction Enable"),
    Id("Interaction Icon Off"), Id("Interaction Icon On"), Id("Jawbone Animate Off"), Id("Kill Member"),
    Id("Kill Quietly"), Id("Lever Unlock"), Id("leverLock"), Id("Load Callback"), Id("Mission Evaluate"),
    Id("Mission Lock"), Id("Mission Start"), Id("Mission Unlock"), Id("Move to Player Location"),
    Id("MuteGameSound"), Id("NPC Face Nothing"), Id("NPC Kill By Bug Catch"), Id("NPC Look End"),
    Id("NPC Perception Always"), Id("NPC Perception Never"), Id("NPC Perception Normal"), Id("NPC Respawn"),
    Id("NPC Update In Cinematics Always"), Id("NPC Update In Cinematics Never"),
    Id("NPC Update In Cinematics Normal"), Id("NPC_Hide_NPC"), Id("NPC_Show_NPC"), Id("NunchukConnectedP1"),
    Id("NunchukConnectedP2"), Id("NunchukConnectedP3"), Id("NunchukConnectedP4"), Id("NunchukDisconnectedP1"),
    Id("NunchukDisconnectedP2"), Id("NunchukDisconnectedP3"), Id("NunchukDisconnectedP4"), Id("OnArrive"),
    Id("OnDepart"), Id("OnStartDecelerate"), Id("OnStopAccelerate"), Id("Outline Off"), Id("Outline On"),
    Id("OutOfBounds"), Id("Pause"), Id("Physics Activate"), Id("Physics Deactivate"),
    Id("PickupUse Start Action"), Id("Plant Activate"), Id("Plant Deactivate"), Id("Plant Hit"),
    Id("Plant Prone"), Id("Plant Release"), Id("Plant Snap"), Id("Plant Spit"), Id("Plant Warn"),
    Id("Player AI Command Cancel"), Id("Player AI Command Done"), Id("Player Enter Boss Arena"),
    Id("Player Look At End"), Id("PlayerAnimSeqDone"), Id("PlayerAnimSeqPlayNext"), Id("PlayerAnimSeqStop"),
    Id("Pre Scene Begin"), Id("Press Button"), Id("Query Anim End"), 0x29B5A4C6, Id("Refresh HUD Abilities"),
    0x182C8512, Id("Release Trap"), Id("Reset"), 0xE19EE1FF, Id("Reset Button"), Id("Reset Frequency"),
    Id("Reset Player Camera Floor Mount"), Id("ResetHintSphere"), Id("ResetInPlace"), Id("ResetLeverSoft"),
    Id("RevealBuriedObjects"), Id("Reverse"), Id("Reverse Whirlpool"), Id("Room Begin"), Id("Room End"),
    Id("RopeTie"), Id("Run"), Id("SaveLoad_Change_Storage_Device"), Id("SaveLoad_Check_Space"),
    Id("SaveLoad_Request_Refresh_Info"), Id("SaveLoad_Request_Reset"), Id("SaveLoad_Request_Save"),
    Id("SaveLoad_Wii_NAND02"), Id("SaveLoad_Wii_NAND03"), Id("SaveLoad_Wii_NAND05"), Id("SaveLoad_Wii_NAND06"),
    Id("SaveLoad_Wii_NAND07"), Id("SaveLoad_Wii_NAND08"), Id("SaveLoad_Wii_NAND11"), Id("Scaleform Fade In"),
    Id("Scene Begin"), Id("Scene End"), Id("Script No Op"), Id("ScriptReset"), Id("Set Platform Breakable"),
    Id("Set Platform Unbreakable"), Id("Set Split Horizontal"), Id("Set Split Vertical"),
    Id("Show House Health"), Id("Show HUD"), Id("Show Score"), Id("ShowMPGameOver"), Id("Spawn"),
    Id("Spawn Collectible"), Id("Spawn Member"), Id("Start"), Id("Start Chase"), Id("Start Fade"),
    Id("Start Gaining"), Id("Start Ripple"), Id("Static Camera End"), Id("Stop"), Id("Stop Gaining"),
    Id("Stop Ripple"), Id("Story Moment Begin"), Id("Story Moment End"), Id("Swing Vine Rope Cut"),
    Id("Switch Lock Off"), Id("Switch Lock On"), Id("SwitchOnExitWater"), Id("Task Complete"), Id("Task Fail"),
    Id("Task Incomplete"), Id("Textbox Expand"), Id("Textbox Off"), Id("Textbox Retract"),
    Id("Texture Anim Start"), Id("Texture Anim Stop"), Id("Timed Challenge Ended"), 0xA5CDBFCA, 0x3C5AE04B,
    Id("Trap Warn"), Id("Trigger Disable"), Id("Trigger Enable"), Id("Trip Trap"), Id("Turret_Destroy"),
    Id("Turret_Start_Turning"), Id("Turret_Stop_Turning"), Id("UI Brighten"), Id("UI Del Char"),
    Id("UI Flip Visibility"), Id("UI Focus Off"), Id("UI Focus On"), Id("UI Group Goto Next Group"),
    Id("UI Group Goto Previous Group"), Id("UI Reset"), Id("UI Reset Motion"), Id("UI Select"),
    Id("UI Unbrighten"), Id("UI Unselect"), Id("Unavailable"), Id("UnknownEvent"), Id("Unpause"),
    Id("UV Anim Start"), Id("UV Anim Stop"), Id("Visibility Cull Off"), Id("Visibility Cull On"), 0xC0E9C53B,
    0x5FFFA73B, 0xAC7DF0D0, 0x2CBB5C58, 0xD2CCC9E4, 0x60DE6D1E, Id("WiiRemoteConnectedP1"),
    Id("WiiRemoteConnectedP2"), Id("WiiRemoteConnectedP3"), Id("WiiRemoteConnectedP4"),
    Id("WiiRemoteDisconnectedP1"), Id("WiiRemoteDisconnectedP2"), Id("WiiRemoteDisconnectedP3"),
    Id("WiiRemoteDisconnectedP4"), 0x00151F22, 0x09FF6C82, 0x0A88592A, 0x0AA2A302, 0x0AC0F3B4, 0x0C1E89A2,
    0x0DBA2296, 0x168217ED, 0x18351F8B, 0x1A7F1C90, 0x1E5F5DAF, 0x28ACF5FE, 0x297A0319, 0x2EABFF2D, 0x32AFEB8C,
    0x32E6DB42, 0x3835F5B0, 0x38B37DF3, 0x41662230, 0x44EED08F, 0x48B5A5BE, 0x499499F8, 0x4A03D08F, 0x4F6E8A01,
    0x5047E5B3, 0x517A8BD5, 0x51DA789E, 0x53DEBEFC, 0x56BD306D, 0x5AD0194E, 0x5ED1877B, 0x5FE41065, 0x62CFC3F5,
    0x63D89EA5, 0x68AE2F3A, 0x6BF23C14, 0x6FE3EEDC, 0x70D021CD, 0x8064251F, 0x8218C6AC, 0x84E09D1A, 0x8D53030D,
    0x8E0D6806, 0x8E972D31, 0x9B80963C, 0xA6363BC0, 0xAA2FB36E, 0xAB09F20B, 0xBE2026A5, 0xBE78B459, 0xBEBEE1E5,
    0xC1424617, 0xC601A923, 0xC6F017FA, 0xC815BAED, 0xCA24C3B5, 0xCE48D967, 0xD0B6A0CB, 0xDF0E4824, 0xDF373ED0,
    0xDFA55FDF, 0xE01C5AF5, 0xE6E35BD3, 0xE7FC68C0, 0xED108C37, 0xEF5EFAC7, 0xF0526D8D, 0xF72073ED, 0xF77B14E8,
    0xF93301DF, 0xF9F2A2BC, 0xFF49C08C,
    // EventNotifyLegacy
    Id("Achievements Processing Done"), Id("Anim End"), Id("Arrive"), Id("ArriveHalfway"),
    Id("Camera Transition Done"), Id("CameraTransitionToADone"), Id("CameraTransitionToBDone"),
    Id("Carryable Dropped"), Id("Carryable Killed"), Id("Carryable Picked Up"), Id("Catapult Launch Done"),
    Id("Chili Bomb Activated"), Id("Chili Bomb Exploded"), Id("CollectedByPlayer"), Id("Context Dismounted"),
    Id("Context Mounted"), Id("Count Changed"), Id("Credits ended"), Id("Custom Anim Done"), Id("Done"),
    Id("Enter All"), Id("Enter Any"), Id("Enter Camera"), Id("Enter One"), Id("Enter P1"), Id("Enter P2"),
    Id("Enter P3"), Id("Enter P4"), Id("Enter Reply"), Id("Enter Threshold"), Id("Enter Weight Threshold"),
    Id("Exit Any"), Id("Exit Camera"), Id("Exit P3"), Id("Exit P4"), Id("Exit Reply"), Id("Exit Threshold"),
    Id("Exit Weight Threshold"), Id("Expired"), Id("Fade Down Done"), Id("Fade Up Done"), Id("Failure"),
    Id("False"), Id("First Health Pickup"), Id("FirstLedgeGrab"), Id("Guide Sign In Failed"),
    Id("GuideDeviceSelectFailed"), Id("GuideKeyboardFailed"), Id("High Rate Threshold"), Id("Hit Player"),
    Id("Killed"), Id("Killed Player"), Id("Killed_Explosive"), Id("Level Begin"), Id("Low Rate Threshold"),
    Id("medRateThreshold"), Id("Member Killed"), Id("Member Killed By P1"), Id("Member Killed By P2"),
    Id("Member Killed By P3"), Id("Member Killed By P4"), Id("Mission Was Completed"),
    Id("Mission Was Unlocked"), Id("No Rate Threshold"), Id("NPC Arrived"), Id("NPC Got Hit"),
    Id("NPC Teleported"), Id("Pad 1 Activated"), Id("Pad 1 Unplugged"), Id("Pad 2 Activated"),
    Id("Pad 2 Unplugged"), Id("Pad 3 Activated"), Id("Pad 3 Unplugged"), Id("Pad 4 Activated"),
    Id("Pad 4 Unplugged"), Id("PadPressDown"), Id("PadPressL1"), Id("PadPressL2"), Id("PadPressLeft"),
    Id("PadPressO"), Id("PadPressR1"), Id("PadPressR2"), Id("PadPressRight"), Id("PadPressSelect"),
    Id("PadPressSquare"), Id("PadPressStart"), Id("PadPressTriangle"), Id("PadPressUp"), Id("PadPressX"),
    Id("PadReleaseDown"), Id("PadReleaseE"), Id("PadReleaseL1"), Id("PadReleaseL2"), Id("PadReleaseLeft"),
    Id("PadReleaseO"), Id("PadReleaseR1"), Id("PadReleaseR2"), Id("PadReleaseRight"), Id("PadReleaseSelect"),
    Id("PadReleaseSquare"), Id("PadReleaseTriangle"), Id("PadReleaseUp"), Id("PadReleaseX"), Id("PlayerDeath"),
    Id("PlayerSignedOut"), Id("Projectile Killed"), Id("Projectile Spawned"), Id("RotGotoOrientationDone"),
    Id("RotLocalXDone"), Id("RotLocalYDone"), Id("RotLocalZDone"), Id("RotWorldXDone"), Id("RotWorldYDone"),
    Id("RotWorldZDone"), Id("SaveLoad_Disabled"), Id("SaveLoad_Done"), Id("SaveLoad_Failed"), Id("Scale Done"),
    Id("ScaleXDone"), Id("ScaleYDone"), Id("ScaleZDone"), Id("Scene Enter"), Id("Scene Exit"),
    Id("SceneReset"), Id("Spawn Anim Done"), Id("Spawned"), Id("Springboard Launched"),
    Id("Start Moving Halfway"), Id("Start_system_message"), Id("StartMoving"), Id("StopMoving"), Id("Stunned"),
    Id("Success"), Id("Task Was Already Completed"), Id("Task Was Completed"), Id("Task Was Failed"),
    Id("Task Was Made Available"), Id("Task Was Not Made Available"), Id("Textbox Expanded"),
    Id("Textbox Retracted"), Id("Textbox Turned Off"), Id("Textbox Turned On"), Id("TranslLocalXDone"),
    Id("TranslLocalYDone"), Id("TranslLocalZDone"), Id("TranslWorldXDone"), Id("TranslWorldYDone"),
    Id("TranslWorldZDone"), Id("True"), Id("UI Auto Menu Run"), Id("UI Auto Menu Run Down"),
    Id("UI Auto Menu Run Left"), Id("UI Auto Menu Run Right"), Id("UI Auto Menu Run Up"),
    Id("UI Group Finish Deactivate"), Id("UI Motion Finished"), Id("UI Motion Finished In"),
    Id("UI Motion Finished Out"), Id("UI Motion Loop"), Id("UI String Empty"), Id("UI String Full"),
    0x0F89BEF9, 0x34F7092C, 0x368BBE25, 0x4200F27A, 0x5B16B71E, 0x7F702294, 0x88D98744, 0x8C5F6BF0, 0x91071939,
    0x99C6FCDF, 0xBEB7F634, 0xC3965F83, 0xC7281242, 0xC7A8E9A6, 0xD477606A, 0xD8A48C88, 0xD9E3426A, 0xE93D5431,
    0xF0F1386B, 0xF6951482, 0xFF5DA82A,
    // EventNotifyNew
    Id("Above Threshold A"), Id("Above Threshold B"), Id("Above Threshold C"), Id("Above Threshold D"),
    Id("Below Threshold A"), Id("Below Threshold B"), Id("Below Threshold C"), Id("Below Threshold D"),
    Id("Button Pressed"), Id("Button Unpressed"), Id("Crawl Ended"), Id("Crawl Started"), Id("Enter All AI"),
    Id("Enter All Non AI"), Id("Enter All Visible"), Id("Enter P1 P2"), Id("Enter P1 P3"), Id("Enter P1 P4"),
    Id("Enter P2 P3"), Id("Enter P2 P4"), Id("Enter P3 P4"), Id("EventNotifyCinematicDone"),
    Id("EventNotifyCountIs"), Id("EventNotifyDispatcher_GameState"), Id("EventNotifyDispatcher_LoadState"),
    Id("EventNotifyDispatcher_PauseState"), Id("EventNotifyDispatcher_SaveState"),
    Id("EventNotifyDispatcher_TitleState"), 0x50CC1BF3, Id("EventNotifyTrap"),
    Id("EventNotifyTriggeredAnimDone"), Id("Exit All"), Id("Exit All AI"), Id("Exit All Non AI"),
    Id("Exit All Visible"), Id("Exit One"), Id("Exit P1"), Id("Exit P1 P2"), Id("Exit P1 P3"),
    Id("Exit P1 P4"), Id("Exit P2"), Id("Exit P2 P3"), Id("Exit P2 P4"), Id("Exit P3 P4"),
    Id("Floating Bridge Rising"), Id("Hammer Reset"), Id("Hammer Strike"), Id("House Floating"),
    Id("House Landed"), Id("House Peaked"), Id("House PreFloating"), Id("HouseBouncedOn"),
    Id("InflatablePlatformReachedBegin"), Id("InflatablePlatformReachedEnd"),
    Id("InflatablePlatformScaleXDone"), Id("InflatablePlatformScaleYDone"), Id("InflatablePlatformScaleZDone"),
    Id("Interaction Start"), Id("Interaction Stop"), 0xD8DA9C68, 0xA6BE7C65, Id("Ledge Grabbed"),
    Id("Lever Launched"), Id("NPC Defeated"), Id("NPC Jump Arrived"), Id("NPC Lost Perception Attackable"),
    Id("NPC Lost Perception Chargeable"), Id("NPC Lost Perception Reachable"),
    Id("NPC Lost Perception Shootable"), Id("NPC Lost Perception Visible"), Id("NPC Nudged"),
    Id("NPC Percieved Attackable"), Id("NPC Percieved Chargeable"), Id("NPC Percieved Reachable"),
    Id("NPC Percieved Shootable"), Id("NPC Percieved Visible"), Id("NPC Shake Begin"), Id("NPC Shake Dropped"),
    Id("Player In Water"), Id("Player Out Water"), Id("Player Summoned"), Id("Player Unsummoned"),
    Id("Pry Notify"), Id("Spinner Idle"), Id("Spinner OFF"), Id("Spinner ON"), Id("Spinner Spin"), 0xE13A9816,
    0xA257FAF3, 0x46B2CF78, 0x07D03255, Id("Targetted Off"), Id("Targetted On"), Id("Trampoline Bounce"),
    Id("Trap Exit"), Id("TripOff"), 0x01685482, 0x0B28B186, 0x0FD29D39, 0x1921D171, 0x1A79ABD0, 0x1E1E94F9,
    0x2212365E, 0x2AD8AD5C, 0x2BEEEE82, 0x338C2961, 0x3879D7C5, 0x3B9EFBD3, 0x4E5B4512, 0x50782DC6, 0x5985CDCA,
    0x5A18B832, 0x64DE9120, 0x71D794C5, 0x7390E66A, 0x752D90BB, 0x7DAAB64C, 0x8726D545, 0x8E02B3C9, 0x8E02B3CC,
    0x8EA13207, 0x9094D560, 0x92E5F7AE, 0x92E63816, 0x941AF397, 0x943BB0F6, 0x94E0D450, 0x959A66FD, 0x99AE53FF,
    0x9BC591ED, 0x9F78279B, 0xA434F7AB, 0xAB588F90, 0xAD319542, 0xAE5172DE, 0xB02BF547, 0xB51AF549, 0xB5A520EA,
    0xC4B59991, 0xC74F5C7B, 0xC842A433, 0xD09195D4, 0xD3F3CF3C, 0xE9A9541F, 0xEAC58BC2, 0xF05197AC, 0xF37FD3EC,
    0xF4228ADB, 0xF4DD980A, 0xFD9C4F1F,
    // EventActionNew
    Id("EventActionAccelerate"), Id("EventActionActivate"), Id("EventActionActivateFog"),
    Id("EventActionAllowAllPadActiveOnPressStart"), Id("EventActionAllowDeviceLostSelection"),
    Id("EventActionAnimPlay"), Id("EventActionAnimPlayMaybe"), Id("EventActionAnimPlayRandom"),
    Id("EventActionAnimRefModelPlay"), Id("EventActionAnimRefModelStop"), Id("EventActionAttachUIImage"),
    Id("EventActionAwardAchievement"), Id("EventActionBiplaneGetCollectible"),
    Id("EventActionBiplaneSetTarget"), Id("EventActionBiplaneSpecialMove"), Id("EventActionBugSpawnerHit"),
    Id("EventActionChangeIdle"), Id("EventActionChangeRobotPart"), Id("EventActionChangeSpeed"),
    Id("EventActionCreditsSetDest"), Id("EventActionCreditsStart"), Id("EventActionDamagePlayer"),
    Id("EventActionDestructableFlag"), Id("EventActionDirection"), Id("EventActionDisableSpecialCamera"),
    Id("EventActionDispatcher_PadCfg_Preset"), Id("EventActionDispatcher_SetGameState"),
    Id("EventActionDispatcher_SetPauseState"), Id("EventActionDispatcher_SetPauseType"),
    Id("EventActionDispatcher_SetPlayerCharacter"), Id("EventActionDrivenBy"),
    Id("EventActionEnableSpecialCamera"), Id("EventActionEndOfLevel"), Id("EventActionEnt"),
    Id("EventActionFace"), Id("EventActionFollowPath"), Id("EventActionGetBadge"),
    Id("EventActionGuideInvokeDeviceSelect"), Id("EventActionHealth"), Id("EventActionHealthF"),
    Id("EventActionHit"), Id("EventActionHudContextAction"), Id("EventActionHudSetActivePlayers"),
    Id("EventActionHudSetMaxScore"), Id("EventActionHudSetPlayer"), Id("EventActionHudSetScoreFromCounter"),
    Id("EventActionHudShowAbilities"), Id("EventActionHudSpecialAbility"), Id("EventActionInvokeASFunc"),
    Id("EventActionJawboneAnimateOnPlatform"), Id("EventActionJawboneAnimateOnPlayer"), Id("EventActionKill"),
    Id("EventActionLightKit"), Id("EventActionLightKitScene"), Id("EventActionMakeTransparent"),
    Id("EventActionMount"), Id("EventActionMovePoint"), Id("EventActionMoveToLoc"),
    Id("EventActionMoveToTarget"), Id("EventActionMPSetWinner"), Id("EventActionNPCWriteToBlackboard"),
    Id("EventActionOn"), Id("EventActionOnOff"), Id("EventActionOrientToTarget"),
    Id("EventActionPlatformMotion"), Id("EventActionPlay"), Id("EventActionPlayCustomAnim"),
    Id("EventActionPlayCustomAnimation"), Id("EventActionPlayerAICommandSet"),
    Id("EventActionPlayerAnimSeqPlay"), Id("EventActionPlayMovie"), Id("EventActionPointerControl"),
    Id("EventActionPortal"), Id("EventActionResetPadStatus"), Id("EventActionRotGotoOrientation"),
    Id("EventActionRotSetOrientation"), Id("EventActionSaveInfoToTextDepot"), Id("EventActionScale"),
    Id("EventActionScaleformFadeOut"), Id("EventActionSetColorIntensity"), Id("EventActionSetCount"),
    Id("EventActionSetDoF"), Id("EventActionSetFogColor"), Id("EventActionSetFogStartEnd"),
    Id("EventActionSetFollowDistances"), Id("EventActionSetGlobalReverb"), Id("EventActionSetGravity"),
    Id("EventActionSetHeight"), Id("EventActionSetIdleAnimNum"), Id("EventActionSetNearFar"),
    Id("EventActionSetObjectivesCounter"), Id("EventActionSetOpacity"), Id("EventActionSetPlayerPosition"),
    Id("EventActionSetShadowCastDepth"), Id("EventActionSetSkyDome"), Id("EventActionSetSpeed"),
    Id("EventActionSetSplitScreenMode"), Id("EventActionSetTextID"), Id("EventActionSetTextureBlend"),
    Id("EventActionSetZPlaneParams"), Id("EventActionShowMPCollectible"), Id("EventActionShrapnel"),
    Id("EventActionSpecWeapHit"), Id("EventActionStartLightEffect"), Id("EventActionStopLightEffect"),
    Id("EventActionStoreCheckPoint"), Id("EventActionSummonToLoc"), Id("EventActionSwitch"),
    Id("EventActionSwitchToBW"), Id("EventActionSwitchWallNet"), Id("EventActionTeleportPlayer"),
    Id("EventActionTextboxOn"), Id("EventActionTextboxSetString"), Id("EventActionTimer"), 0x367BA545,
    Id("EventActionToggle"), Id("EventActionTransToAbsoluteDirection"), Id("EventActionTriggerAnim"),
    Id("EventActionTwoInts"), Id("EventActionVector"), Id("EventActionViewport"), Id("EventActionVisible"),
    Id("EventAttachArcPoint"), Id("EventDetachArcPoint"), 0x567F0FCF, 0x860365A5, 0xA148DFCA, 0xAB3564BD,
    0xC8F71647,
    // EventActionLegacy
    Id("AddText"), Id("Catapult Launch"), Id("Catapult Set Arc Height"), Id("Catapult Set Distance"),
    Id("Catapult Set Drift"), Id("Catapult Set Height"), Id("Catapult Set Throw Time"),
    Id("Chili Pepper Explode Now"), Id("HUDCompassSwapTexture"), Id("Launch Boulder At Player"),
    Id("Launch Boulder At Point"), Id("Launch Boulder At Widget"), Id("NoDamage"), Id("NPC_Teleport_NPC"),
    Id("scale"), Id("Set Text"), Id("UI Add Char"), Id("UI Group Activate"), Id("UI Group Deactivate"),
    Id("UI Group Set Next Group"), Id("UI Group Set Transitions"), Id("UI Send Cheat Index"),
    Id("UI Set Max Chars"), Id("UI Set Motion"), Id("UIChangeTexture"), 0x0E3E0B4F, 0xBA5A1AC9,
    // EventActionOneInt
    Id("Biplane Activate"), Id("Biplane Set Max Score"), Id("Combat Finisher"), Id("Decrement"),
    Id("Force Switch"), Id("Increment"), Id("Increment Badge Count"), Id("Player 2 Join Drop"),
    Id("Player Lost Badge"), Id("SaveLoad_Request_Delete"), Id("Set Badge Count"), Id("Set House Health"),
    Id("Set Max Health"), Id("SetNumPlayers"), Id("SetSubGameType"), 0x02D36519, 0x78269B73, 0x8972639E,
    0xB25C8443, 0xD9E94474, 0xE18A37E7, 0xE5C702B3,
    // EventActionPlatformMotion
    Id("RotLocalX"), Id("RotLocalY"), Id("RotLocalZ"), Id("RotToAbsoluteX"), Id("RotToAbsoluteY"),
    Id("RotToAbsoluteZ"), Id("RotWorldX"), Id("RotWorldY"), Id("RotWorldZ"), Id("TranslLocalX"),
    Id("TranslLocalY"), Id("TranslLocalZ"), Id("TranslWorldX"), Id("TranslWorldY"), Id("TranslWorldZ"),
    Id("TransToAbsoluteX"), Id("TransToAbsoluteY"), Id("TransToAbsoluteZ"),
    // EventActionEnt
    Id("Attach Driver"), Id("Biplane Killed By"), Id("BiplaneShotEnt"), Id("Disable Attractor"),
    Id("Disable Repeller"), Id("Enable Attractor"), Id("Enable Repeller"), Id("NPC Look At"),
    Id("Player Look At"), Id("Static Camera Start"), 0x05511F47, 0x81B72A7A, 0xF27EA020,
    // EventActionHit
    Id("Hit"), Id("Hit by Projectile"), Id("Hit_Biplane"), Id("Hit_Splash_Hammer"), Id("Hit_Splash_Puck"),
    Id("Hit_Turret1"), 0x8EF11AF2, 0xA6F1954E, 0xBE49B97D,
    // EventActionOneFloat
    Id("Biplane Set Speed"), Id("Set Current Health"), Id("Set Update Distance"), Id("SetScaleFactor"),
    Id("SetSlideSpeed"), 0x1BECF365, 0xC657C159,
    // EventActionScale
    Id("InflatablePlatformScaleX"), Id("InflatablePlatformScaleY"), Id("InflatablePlatformScaleZ"),
    Id("ScaleX"), Id("ScaleY"), Id("ScaleZ"),
    // EventActionDirection
    0xB8118F6C, Id("NPC Set Flee Point"), 0x70AE9BD3, Id("Rope Untie"), Id("Set Camera Start Orientation"),
    // EventActionDestructableFlag
    Id("Collision Off"), Id("Destroy"), Id("Disable"), Id("Invisible"),
    // EventActionOneWidget
    Id("Copy Reference"), Id("SaveLoad_Request_Load"), Id("Set Ledge"), Id("Set Reference"),
    // EventActionOnOff
    Id("AI Claim Interaction"), Id("AI Player Follow"), Id("AIPlayerNoPathNoFollow"), 0xF7BD28A5,
    // EventActionMovePoint
    Id("NPC Jump"), Id("NPC Teleport"), Id("Set New Move Point"),
    // EventActionPointerControl
    Id("Disable Pointers"), Id("Enable Pointers"), Id("Hide Pointers"),
    // EventActionPortal
    Id("AutoSave"), 0x522E07F4, 0xE5DEC283,
    // EventActionSetHeight
    Id("Set Rope Length"), 0x1C771813, 0xD728A60E,
    // EventActionSetSpeed
    Id("InflatablePlatformSetSpeed"), Id("Set Light Effect Speed"), Id("Set Speed"),
    // EventActionViewport
    Id("StartRumbleEffect"), Id("StartRumbleEffect_Controller"), Id("StopRumbleEffect"),
    // EventActionActivate
    Id("Activate"), Id("ActivateFromProximity"),
    // EventActionAnimPlay
    Id("AnimPlay"), Id("AnimPlayLoop"),
    // EventActionChangeSpeed
    Id("DecreaseSpeed"), Id("IncreaseSpeed"),
    // EventActionHealth
    Id("Player Increase Health"), Id("Player Increase Max Health"),
    // EventActionHudShowAbilities
    Id("Show HUD Abilities"), Id("Show HUD Abilities Now"),
    // EventActionMount
    Id("Dismount"), Id("Mount"),
    // EventActionMoveToLoc
    Id("HouseMoveToLoc"), Id("HouseWarpToLoc"),
    // EventActionOneString
    Id("Play Sound by Name"), Id("Stop Sound by Name"),
    // EventActionPlay
    Id("Camera Transition Begin"), Id("Play"),
    // EventActionSetCount
    Id("Set Count"), 0x8E2F473E,
    // EventActionSetPlayerPosition
    Id("GoodPosFill"), Id("Set Player Position"),
    // EventActionSummonToLoc
    0x910F7A04, 0xE45A3949,
    // EventActionTeleportPlayer
    Id("Teleport Player"), Id("TeleportResumeGame"),
    // EventActionTimer
    Id("Timer Add"), Id("Timer Set"),
    // EventActionToggle
    Id("Off"), Id("Toggle"),
    // EventActionVector
    Id("Biplane Turn Towards"), Id("Havok Collision"),
    // EventNotifyTKPoke
    0x96DB56DB, 0x96DB56DC,
    // BlackboardVariableTypeAndValue
    Id("BlackboardVariableDefinition"),
    // EventActionAccelerate
    Id("Accelerate"),
    // EventActionActivateFog
    Id("Activate Fog"),
    // EventActionAllowAllPadActiveOnPressStart
    Id("AllowAllPadActiveOnPressStart"),
    // EventActionAllowDeviceLostSelection
    0x456E71D5,
    // EventActionAnimPlayMaybe
    Id("AnimPlayMaybe"),
    // EventActionAnimPlayRandom
    Id("AnimPlayRandom"),
    // EventActionAnimRefModelPlay
    0x8C698AEF,
    // EventActionAnimRefModelStop
    Id("AnimRefModelStop"),
    // EventActionAttachUIImage
    Id("Attach UI Image"),
    // EventActionAwardAchievement
    Id("Award Achievement"),
    // EventActionBiplaneGetCollectible
    Id("Biplane Get Collectible"),
    // EventActionBiplaneSetTarget
    Id("Biplane Set Target"),
    // EventActionBiplaneSpecialMove
    Id("Biplane Special Move"),
    // EventActionChangeIdle
    Id("Change Idle"),
    // EventActionChangeRobotPart
    0xFB13EE75,
    // EventActionCreditsSetDest
    Id("Credits set dest"),
    // EventActionDamagePlayer
    Id("Damage Player"),
    // EventActionDisableSpecialCamera
    Id("Disable Special Camera"),
    // EventActionDispatcher_PadCfg_Preset
    0xEF2DDCD5,
    // EventActionDispatcher_SetGameState
    0x1D368B2D,
    // EventActionDispatcher_SetPauseState
    0x322464E5,
    // EventActionDispatcher_SetPauseType
    Id("Dispatcher_SetPauseType"),
    // EventActionDispatcher_SetPlayerCharacter
    0xE70CFD2A,
    // EventActionDrivenBy
    Id("DrivenBy"),
    // EventActionEnableSpecialCamera
    Id("Enable Special Camera"),
    // EventActionEndOfLevel
    Id("End Of Level"),
    // EventActionFace
    Id("NPC Face Target"),
    // EventActionFollowPath
    Id("NPCFollowPath"),
    // EventActionGetBadge
    Id("Player Get Badge"),
    // EventActionGuideInvokeDeviceSelect
    Id("Guide Invoke Device Select"),
    // EventActionHealthF
    Id("playerFatigue"),
    // EventActionHudContextAction
    Id("Set Context Action"),
    // EventActionHudSetActivePlayers
    Id("Set Active Players"),
    // EventActionHudSetMaxScore
    Id("SetMaxScore"),
    // EventActionHudSetPlayer
    Id("Set Player"),
    // EventActionHudSetScoreFromCounter
    Id("SetScoreFromCounter"),
    // EventActionHudSpecialAbility
    Id("Set Special Ability"),
    // EventActionJawboneAnimateOnPlatform
    0xE376FE77,
    // EventActionJawboneAnimateOnPlayer
    0x1B368A41,
    // EventActionKill
    Id("Kill"),
    // EventActionLightKit
    Id("Set Lightkit"),
    // EventActionLightKitScene
    Id("Set Lightkit Scene"),
    // EventActionMakeTransparent
    Id("Make Transparent"),
    // EventActionMoveToTarget
    Id("MoveToTarget"),
    // EventActionMPSetWinner
    Id("MPSetWinner"),
    // EventActionNPCWriteToBlackboard
    Id("NPC Write To Blackboard"),
    // EventActionOn
    Id("On"),
    // EventActionOrientToTarget
    Id("Orient To Target"),
    // EventActionPlayCustomAnim
    Id("Play Custom Anim"),
    // EventActionPlayCustomAnimation
    Id("Play Custom Animation"),
    // EventActionPlayerAICommandSet
    Id("Player AI Command Set"),
    // EventActionPlayerAnimSeqPlay
    Id("PlayerAnimSeqPlay"),
    // EventActionPlayMovie
    Id("Play Movie"),
    // EventActionResetPadStatus
    Id("Reset Pad Status"),
    // EventActionRotGotoOrientation
    Id("RotGotoOrientation"),
    // EventActionRotSetOrientation
    Id("RotSetOrientation"),
    // EventActionSaveInfoToTextDepot
    Id("SaveInfoToTextDepot"),
    // EventActionScaleformFadeOut
    Id("Scaleform Fade Out"),
    // EventActionSetColorIntensity
    0x565D8AE2,
    // EventActionSetDoF
    Id("Set DoF"),
    // EventActionSetFogColor
    Id("Set Fog Color"),
    // EventActionSetFogStartEnd
    Id("SetFogStartEnd"),
    // EventActionSetFollowDistances
    Id("AI Player Set Follow Dist"),
    // EventActionSetGlobalReverb
    Id("Set Global Reverb"),
    // EventActionSetGravity
    Id("Set Gravity"),
    // EventActionSetIdleAnimNum
    Id("Set Idle Anim Num"),
    // EventActionSetNearFar
    0xF68B0428,
    // EventActionSetObjectivesCounter
    Id("Set Objectives Counter"),
    // EventActionSetOpacity
    Id("Set Opacity"),
    // EventActionSetShadowCastDepth
    Id("Set Shadow Cast Depth"),
    // EventActionSetSkyDome
    Id("Set Skydome"),
    // EventActionSetSplitScreenMode
    Id("Set Split Screen Mode"),
    // EventActionSetTextID
    Id("Set Text ID"),
    // EventActionSetTextureBlend
    Id("Set Texture Blend"),
    // EventActionSetZPlaneParams
    Id("Set Z Plane Params"),
    // EventActionShowMPCollectible
    Id("Show MP Collectible"),
    // EventActionShrapnel
    Id("Launch Shrapnel"),
    // EventActionSpecWeapHit
    Id("SpecWeapHit"),
    // EventActionStartLightEffect
    Id("Start Light Effect"),
    // EventActionStopLightEffect
    Id("Stop Light Effect"),
    // EventActionStoreCheckPoint
    0xF8F4DD6D,
    // EventActionSwitch
    Id("Switch"),
    // EventActionSwitchToBW
    0x58E531C8,
    // EventActionSwitchWallNet
    Id("Switch WallNet"),
    // EventActionTextboxOn
    Id("Textbox On"),
    // EventActionTextboxSetString
    Id("Textbox Set String"),
    // EventActionTKPowerup
    0xFEF69755,
    // EventActionTransToAbsoluteDirection
    Id("TransToAbsoluteDirection"),
    // EventActionTriggerAnim
    Id("Trigger Anim"),
    // EventActionTwoInts
    Id("BiplaneFlashArrow"),
    // EventActionVisible
    Id("Visible"),
    // EventAttachArcPoint
    Id("Attach Arc Point"),
    // EventDetachArcPoint
    Id("Detach Arc Point"),
    // EventNotifyCinematicDone
    Id("Cinematic Done"),
    // EventNotifyCountIs
    Id("Count Is"),
    // EventNotifyDispatcher_GameState
    0x8E1FC34B,
    // EventNotifyDispatcher_LoadState
    0x1F23066B,
    // EventNotifyDispatcher_PauseState
    0xF97C1C3F,
    // EventNotifyDispatcher_SaveState
    0x15368178,
    // EventNotifyDispatcher_TitleState
    0xA918CBD9,
    // EventNotifyTrap
    Id("Trap Enter"),
    // EventNotifyTriggeredAnimDone
    Id("Triggered Anim Done"),
    // payload 0x567F0FCF
    0xE1C1147F,
    // payload 0x860365A5
    0x61A3F1B5,
    // payload 0xA148DFCA
    0xA44D495A,
    // payload 0xAB3564BD
    0xAE39CE4D,
    // payload 0xC8F71647
    0x54391AF7,
    // payload 0xF4DD980A
    0x1B90D251,
};

// One entry of the searchable table. Key and payload share a row so that sorting moves them
// together, and so that the search which finds the key has the answer beside it. With two 32-bit
// fields a row takes 8 bytes, which makes 9200 bytes for the whole table.
struct Row {
    // The event id, held unsigned. The sort and the search both compare it as unsigned, and the
    // two have to agree: in a signed order, ids from 0x80000000 up would come before the small
    // ones and the binary search would go the wrong way.
    uint32_t key;
    // Copied from the group that the key's position falls in. Once the rows are sorted, this field
    // is the only trace of the group, because neighbouring keys generally come from unrelated
    // runs.
    uint32_t payload;
};

// Number of event ids, written out because it sizes the table and is also the figure that both
// source arrays are checked against. Adding an id to an existing group takes three edits: the id
// within its run in kKeys, that group's count, and this number, from 1150 to 1151. An id with a
// new payload also needs its own row in kGroups, at the place matching its run, and a higher group
// total in the assertion below.
constexpr size_t kKeyCount = 1150;

// Walks the groups and the keys side by side, gives each key the payload of its group, and then
// sorts the rows for the lookup. It is constexpr, as is everything it calls, including the sort,
// so that it can initialise a constexpr table; this needs a C++20 library. The work is done by the
// compiler and counts against its limit for constant evaluation, which is worth knowing if the
// lists grow a great deal.
constexpr std::array<Row, kKeyCount> BuildTable() {
    // The braces zero all rows. If the counts added up to less than kKeyCount, the rows left over
    // would be zeros rather than indeterminate values; the assertion on the totals then stops the
    // build, so such a table does not get into use.
    std::array<Row, kKeyCount> t{};
    // Position in kKeys and also the next row to fill. It lives outside both loops because it must
    // carry on from one group to the next, while the inner counter starts again at zero for each.
    size_t n = 0;
    // Groups are taken in the order in which they are declared, which is what makes the first 409
    // keys EventActionNoParams and the next 182 EventNotifyLegacy.
    for (const Group& g : kGroups) {
        // The inner counter measures the run and n picks the key. For the second group, i starts
        // at 0 while n is already 409, so row 409 pairs Achievements Processing Done with
        // EventNotifyLegacy; after 182 steps n is 591 and Above Threshold A opens the next group.
        // The bound on n keeps counts that add up to too much from writing past the table. A kKeys
        // shorter than kKeyCount would be read past its end here, which constant evaluation
        // rejects as an error.
        for (uint32_t i = 0; i < g.count && n < kKeyCount; ++i, ++n) t[n] = {kKeys[n], g.payload};
    }
    // Puts the rows in ascending key order, which the binary search depends on and which also
    // brings equal keys next to each other for the uniqueness check. The row that starts last,
    // 0x1B90D251 with payload 0xF4DD980A, moves forward as a whole. Payloads take no part in the
    // comparison, and std::sort promises no order among equals, so with a doubled key it would be
    // open which payload is met first; KeysAreUnique rules that case out.
    std::sort(t.begin(), t.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    return t;
}

// The table the lookup reads. Being constexpr, it is complete before any code runs, so a lookup
// made from the constructor of a static object in another source file already finds it filled. It
// is also constant, which lets several threads search it at once without a lock. Code at run time
// reads neither kGroups nor kKeys; they serve only to build and check this table.
constexpr std::array<Row, kKeyCount> kTable = BuildTable();

// Adds up the run lengths for the assertion below. The sum is taken separately because BuildTable
// cannot reveal a wrong total by itself: with too many it stops at the bound, and with too few it
// leaves zero rows at the end. Either way it would return a table of the right size.
constexpr size_t KeyCount() {
    size_t n = 0;
    // The running sum is the start of the next run: 409, 591, 741, 870 and so on, reaching 1041
    // before the groups with a single id, whose 109 ones bring it to 1150.
    for (const Group& g : kGroups) n += g.count;
    return n;
}

// Tells whether each key occurs once in the sorted table. It works on kTable and not on kKeys
// because sorting has put equal keys side by side, so one pass over neighbours is enough and there
// is no need to compare all pairs. It finds an id entered in two groups, and equally two different
// names that hash to the same number, or a name whose hash is also listed as a plain number.
constexpr bool KeysAreUnique() {
    // Starts at 1 because each row is compared with the one before it; from 0 the unsigned index
    // would wrap round. The 1150 rows give 1149 comparisons.
    for (size_t i = 1; i < kTable.size(); ++i) {
        // Equality is the whole test, since the sort has already settled the order. Close values
        // are still separate keys: 0x96DB56DB and 0x96DB56DC differ by one, stand in neighbouring
        // rows and pass. Payloads are left out on purpose of the rule, as many rows share one.
        if (kTable[i - 1].key == kTable[i].key) return false;
    }
    return true;
}

// Checks the number of groups, the sum of their counts and the number of keys. An id added to
// kKeys alone makes the last figure 1151, and a count raised alone does the same to the sum, so
// either edit stops the build until the other and kKeyCount follow. What the totals cannot show is
// an id placed in the wrong run, or runs listed in another order than their groups; that has to be
// checked by eye against the headings in kKeys.
static_assert(sizeof kGroups / sizeof kGroups[0] == 147 && KeyCount() == kKeyCount && sizeof kKeys / sizeof kKeys[0] == kKeyCount);
// Makes a doubled key a build error, so that the payload of an event cannot depend on how the sort
// happened to place two equal rows. When this fails after an addition, the new id is already
// listed, perhaps under another payload or as a number instead of a name.
static_assert(KeysAreUnique());

} // namespace

// Finds the payload id for an event id, or 0 when the id is not listed. It takes a single step and
// does not follow the result further: the id of Accelerate gives that of EventActionAccelerate,
// and only a second call with that result gives EventActionNew. The returned number is again a
// 32-bit id carried in an int, so it may be negative; a caller that wants to know whether
// something was found has to compare with 0 and not test for a positive value.
int xWMLTypesTIDToPayload(int tid) {
    // Ids of 0x80000000 and above arrive as negative numbers. The conversion is modulo 2 to the
    // 32nd and keeps the bits, so -11943796 becomes 0xFF49C08C, which is listed under
    // EventActionNoParams. Comparing the signed value instead would not fit the order in which the
    // table was sorted.
    const auto key = static_cast<uint32_t>(tid);
    // Finds the first row whose key is not below the one sought, in about 11 comparisons for 1150
    // rows. For 0x96DB56DC the test is true for 0x96DB56DB and the rows before it and false from
    // the row of 0x96DB56DC on, so the search stops exactly there. An id that is not listed ends
    // on the next larger key, and one above the largest key ends at end(). The comparison must use
    // the same unsigned order as the sort in BuildTable.
    const Row* row = std::lower_bound(kTable.begin(), kTable.end(), key, [](const Row& r, uint32_t k) { return r.key < k; });
    // The search yields a place, not a match, so the key has to be compared as well; otherwise an
    // unknown id would be given the payload of its larger neighbour. The test against end() comes
    // first because that position holds no row to read. The cast keeps the bits: 0x1B90D251 has
    // payload 0xF4DD980A, which is returned as -186804214 and becomes 0xF4DD980A again when
    // converted to uint32_t.
    return row != kTable.end() && row->key == key ? static_cast<int>(row->payload) : 0;
}

// Event names wait for the named event table; until then every id prints as its number.
const char* xWMLTypesEventName(unsigned int) { return nullptr; }
