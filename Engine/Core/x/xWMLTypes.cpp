#include "Engine/Core/x/xWMLTypes.h"

#include "Engine/Schema/WmlTypeID.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr uint32_t Id(const char* name) { return Zozu::WmlTypeID(name); }

// Each payload with the number of ids that give it, and then those ids group after group: event
// names (their blanks do not count), or ids where no name is known or the name hashes otherwise.
struct Group {
    uint32_t payload;
    uint32_t count;
};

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

// A key of the table: an event type or parameter record by its name (the id is the name's hash), by
// its name with the id the data gives it where that is not the hash, or by its id alone.
struct Key {
    const char* name;
    uint32_t id;
    constexpr Key(uint32_t unnamed) : name(nullptr), id(unnamed) {}
    constexpr Key(const char* hashed) : name(hashed), id(Id(hashed)) {}
    constexpr Key(const char* named, uint32_t given) : name(named), id(given) {}
};

constexpr Key kKeys[] = {
    // EventActionNoParams
    "Activate Current", "Activate Default Current", "Activate Lever", "Activate Trap",
    "Activate Water", "Activate Whirlpool", "ActivateHintSphere", "ActivateSinkingSurface",
    "ActivateSlope", "Allow Attract Mode", "AnimPause", "AnimResume", "AnimStop",
    "AnimTogglePause", "Available", "Biplane Attach Camera", "Biplane Clear Target",
    "Biplane Dropped", "Biplane Engine Sound Play", "Biplane Engine Sound Stop",
    "Biplane Fire Mine", "Biplane Fire Turret", "Biplane Fired Mine", "Biplane Fired Turret",
    "Biplane NPC Disable Attack", "Biplane NPC Enable Attack", "Biplane Reset Speed",
    "Biplane Special Down", "Biplane Special Up", "BiplaneFireBalloonAnimal",
    "BiplaneFireTennisBall", "BiplaneSwitchScoring", {"Bosk Summon", 0xD54024D7}, "BSP Visibility Decrement",
    "BSP Visibility Increment", {"Bug Spawn by Jory", 0x4198768C}, {"Bug Spawn by Osric", 0x388176EA}, "Camera Collide Off", "Camera Collide On",
    "Camera Y Tracking On", "Camera Y Tracking Reset", "Carryable Disable Respawn",
    "Carryable Enable Respawn", "Cave Worm Activate", "Cave Worm Deactivate", "Cave Worm Hit",
    "Cave Worm Lick", "Cave Worm Warn", "Chase Stumble", "CheckpointActivate",
    "Clear Input", "ClearText", "clearXSerializer", "Clockwise Whirlpool", "Collision On",
    "Collision Reset", "Collision_Visible_Off", "Collision_Visible_On", "Combat Enemy Enter",
    "Combat Enemy Exit", "Combat Melee Hit Response", "Combat Stunned Enemy Add",
    "Combat Stunned Enemy Remove", "Combat Targeting Enemy Enter", "Combat Targeting Enemy Exit",
    "CombatHitByMelee", "ControlOff", "ControlOn", "Conveyor Reverse",
    "Counterclockwise Whirlpool", "Credits start", "Credits stop", "Deactivate",
    "Deactivate Current", "Deactivate Default Current", "Deactivate Trap", "Deactivate Water",
    "Deactivate Whirlpool", "DeactivateHintSphere", "DeactivateSinkingSurface",
    "DeactivateSlope", "DebugReset", "DestroyAll", "Detach Driver", {"Detach Osric Bosk", 0x74206C1B},
    "Detach UI Image", "Disable Area", {"Disable Bosk Lever", 0xE12528E0}, "Disable Crank", "Disable Group Contents",
    "Disable Icons", "Disable Projectile Spawner", "Disable Pry", "Disable Push Pull",
    "Disable Rope Cut", "DisablePause", "Disallow Attract Mode", "Dispatcher_SubtitlesOn",
    "Dog Start Fake Fight", "Dog Stop Fake Fight", "Drivenby Destroy", "Drivenby Off",
    "Drivenby On", "Emit", "Enable", "Enable Area", {"Enable Bosk Lever", 0x52A2C9BB}, "Enable Crank",
    "Enable Group Contents", "Enable Icons", "Enable Projectile Spawner", "Enable Pry",
    "Enable Push Pull", "Enable Rope Cut", "Enable_AutoSave", "EnablePause", "Evaluate",
    "Evaluate Counter Value", "EventActionDespawn", "Fail Crank", "Fast Invisible",
    "Fast Visible", "Finish Crank", "FluidBegin", "FluidDetected", "FluidStop",
    "FontBackdropOff", "FontBackdropOn", "Force Scene Reset", "Forward", "Game Start",
    "GameFinished", "Generate Boulder", "GeyserBlockPointOnCover", "GeyserBoostPointOnCover",
    "Give NPC Damage", "goodPosLock", "Group Update Together", "Guide Closed",
    "Guide Handle Sign In Changed", "Guide Invoke Keyboard", "Guide Invoke Sign In",
    "Guide Sign In Changed", "Hazard Off", "Hazard On", "Hide Buried Objects",
    "Hide House Health", "Hide HUD", "Hide HUD Abilities", "Hide HUD Abilities Now",
    "Hide HUD Now", "Hide Score", "HouseReturnFromLoc", "Inflatable Platform Forward",
    "Inflatable Platform Pause", "Inflatable Platform Reverse", "Inflatable Platform Unpause",
    "Initialize", "InstaGain", "Interaction Disable", "Interaction Enable",
    "Interaction Icon Off", "Interaction Icon On", "Jawbone Animate Off", "Kill Member",
    "Kill Quietly", "Lever Unlock", "leverLock", "Load Callback", "Mission Evaluate",
    "Mission Lock", "Mission Start", "Mission Unlock", "Move to Player Location",
    "MuteGameSound", "NPC Face Nothing", "NPC Kill By Bug Catch", "NPC Look End",
    "NPC Perception Always", "NPC Perception Never", "NPC Perception Normal", "NPC Respawn",
    "NPC Update In Cinematics Always", "NPC Update In Cinematics Never",
    "NPC Update In Cinematics Normal", "NPC_Hide_NPC", "NPC_Show_NPC", "NunchukConnectedP1",
    "NunchukConnectedP2", "NunchukConnectedP3", "NunchukConnectedP4", "NunchukDisconnectedP1",
    "NunchukDisconnectedP2", "NunchukDisconnectedP3", "NunchukDisconnectedP4", "OnArrive",
    "OnDepart", "OnStartDecelerate", "OnStopAccelerate", "Outline Off", "Outline On",
    "OutOfBounds", "Pause", "Physics Activate", "Physics Deactivate",
    "PickupUse Start Action", "Plant Activate", "Plant Deactivate", "Plant Hit",
    "Plant Prone", "Plant Release", "Plant Snap", "Plant Spit", "Plant Warn",
    "Player AI Command Cancel", "Player AI Command Done", "Player Enter Boss Arena",
    "Player Look At End", "PlayerAnimSeqDone", "PlayerAnimSeqPlayNext", "PlayerAnimSeqStop",
    "Pre Scene Begin", "Press Button", "Query Anim End", {"Quib Summon", 0x29B5A4C6}, "Refresh HUD Abilities",
    {"Release Quib", 0x182C8512}, "Release Trap", "Reset", {"Reset Bosk Lever", 0xE19EE1FF}, "Reset Button", "Reset Frequency",
    "Reset Player Camera Floor Mount", "ResetHintSphere", "ResetInPlace", "ResetLeverSoft",
    "RevealBuriedObjects", "Reverse", "Reverse Whirlpool", "Room Begin", "Room End",
    "RopeTie", "Run", "SaveLoad_Change_Storage_Device", "SaveLoad_Check_Space",
    "SaveLoad_Request_Refresh_Info", "SaveLoad_Request_Reset", "SaveLoad_Request_Save",
    "SaveLoad_Wii_NAND02", "SaveLoad_Wii_NAND03", "SaveLoad_Wii_NAND05", "SaveLoad_Wii_NAND06",
    "SaveLoad_Wii_NAND07", "SaveLoad_Wii_NAND08", "SaveLoad_Wii_NAND11", "Scaleform Fade In",
    "Scene Begin", "Scene End", "Script No Op", "ScriptReset", "Set Platform Breakable",
    "Set Platform Unbreakable", "Set Split Horizontal", "Set Split Vertical",
    "Show House Health", "Show HUD", "Show Score", "ShowMPGameOver", "Spawn",
    "Spawn Collectible", "Spawn Member", "Start", "Start Chase", "Start Fade",
    "Start Gaining", "Start Ripple", "Static Camera End", "Stop", "Stop Gaining",
    "Stop Ripple", "Story Moment Begin", "Story Moment End", "Swing Vine Rope Cut",
    "Switch Lock Off", "Switch Lock On", "SwitchOnExitWater", "Task Complete", "Task Fail",
    "Task Incomplete", "Textbox Expand", "Textbox Off", "Textbox Retract",
    "Texture Anim Start", "Texture Anim Stop", "Timed Challenge Ended", {"TK Drain Goo", 0xA5CDBFCA}, {"TK Fill with Goo", 0x3C5AE04B},
    "Trap Warn", "Trigger Disable", "Trigger Enable", "Trip Trap", "Turret_Destroy",
    "Turret_Start_Turning", "Turret_Stop_Turning", "UI Brighten", "UI Del Char",
    "UI Flip Visibility", "UI Focus Off", "UI Focus On", "UI Group Goto Next Group",
    "UI Group Goto Previous Group", "UI Reset", "UI Reset Motion", "UI Select",
    "UI Unbrighten", "UI Unselect", "Unavailable", "UnknownEvent", "Unpause",
    "UV Anim Start", "UV Anim Stop", "Visibility Cull Off", "Visibility Cull On", {"Vyrn Boss Ate Osric On Rope", 0xC0E9C53B},
    {"Vyrn Boss Ate Player In Water", 0x5FFFA73B}, {"Vyrn Boss Chasing Player", 0xAC7DF0D0}, {"VYRN09 Shrapnel No Collide", 0x2CBB5C58}, {"VYRN09 Shrapnel Normal", 0xD2CCC9E4}, {"VyrnBossStunRecover", 0x60DE6D1E}, "WiiRemoteConnectedP1",
    "WiiRemoteConnectedP2", "WiiRemoteConnectedP3", "WiiRemoteConnectedP4",
    "WiiRemoteDisconnectedP1", "WiiRemoteDisconnectedP2", "WiiRemoteDisconnectedP3",
    "WiiRemoteDisconnectedP4", 0x00151F22, 0x09FF6C82, 0x0A88592A, 0x0AA2A302, 0x0AC0F3B4, 0x0C1E89A2,
    0x0DBA2296, 0x168217ED, 0x18351F8B, 0x1A7F1C90, 0x1E5F5DAF, 0x28ACF5FE, 0x297A0319, 0x2EABFF2D, 0x32AFEB8C,
    0x32E6DB42, 0x3835F5B0, 0x38B37DF3, 0x41662230, 0x44EED08F, 0x48B5A5BE, 0x499499F8, 0x4A03D08F, 0x4F6E8A01,
    0x5047E5B3, 0x517A8BD5, 0x51DA789E, 0x53DEBEFC, 0x56BD306D, 0x5AD0194E, 0x5ED1877B, 0x5FE41065, 0x62CFC3F5,
    0x63D89EA5, 0x68AE2F3A, 0x6BF23C14, 0x6FE3EEDC, 0x70D021CD, 0x8064251F, 0x8218C6AC, 0x84E09D1A, 0x8D53030D,
    0x8E0D6806, 0x8E972D31, 0x9B80963C, 0xA6363BC0, 0xAA2FB36E, 0xAB09F20B, 0xBE2026A5, 0xBE78B459, 0xBEBEE1E5,
    0xC1424617, 0xC601A923, 0xC6F017FA, 0xC815BAED, 0xCA24C3B5, 0xCE48D967, 0xD0B6A0CB, 0xDF0E4824, 0xDF373ED0,
    0xDFA55FDF, 0xE01C5AF5, 0xE6E35BD3, 0xE7FC68C0, 0xED108C37, 0xEF5EFAC7, 0xF0526D8D, 0xF72073ED, 0xF77B14E8,
    0xF93301DF, 0xF9F2A2BC, 0xFF49C08C,
    // EventNotifyLegacy
    "Achievements Processing Done", "Anim End", "Arrive", "ArriveHalfway",
    "Camera Transition Done", "CameraTransitionToADone", "CameraTransitionToBDone",
    "Carryable Dropped", "Carryable Killed", "Carryable Picked Up", "Catapult Launch Done",
    "Chili Bomb Activated", "Chili Bomb Exploded", "CollectedByPlayer", "Context Dismounted",
    "Context Mounted", "Count Changed", "Credits ended", "Custom Anim Done", "Done",
    "Enter All", "Enter Any", "Enter Camera", "Enter One", "Enter P1", "Enter P2",
    "Enter P3", "Enter P4", "Enter Reply", "Enter Threshold", "Enter Weight Threshold",
    "Exit Any", "Exit Camera", "Exit P3", "Exit P4", "Exit Reply", "Exit Threshold",
    "Exit Weight Threshold", "Expired", "Fade Down Done", "Fade Up Done", "Failure",
    "False", "First Health Pickup", "FirstLedgeGrab", "Guide Sign In Failed",
    "GuideDeviceSelectFailed", "GuideKeyboardFailed", "High Rate Threshold", "Hit Player",
    "Killed", "Killed Player", "Killed_Explosive", "Level Begin", "Low Rate Threshold",
    "medRateThreshold", "Member Killed", "Member Killed By P1", "Member Killed By P2",
    "Member Killed By P3", "Member Killed By P4", "Mission Was Completed",
    "Mission Was Unlocked", "No Rate Threshold", "NPC Arrived", "NPC Got Hit",
    "NPC Teleported", "Pad 1 Activated", "Pad 1 Unplugged", "Pad 2 Activated",
    "Pad 2 Unplugged", "Pad 3 Activated", "Pad 3 Unplugged", "Pad 4 Activated",
    "Pad 4 Unplugged", "PadPressDown", "PadPressL1", "PadPressL2", "PadPressLeft",
    "PadPressO", "PadPressR1", "PadPressR2", "PadPressRight", "PadPressSelect",
    "PadPressSquare", "PadPressStart", "PadPressTriangle", "PadPressUp", "PadPressX",
    "PadReleaseDown", "PadReleaseE", "PadReleaseL1", "PadReleaseL2", "PadReleaseLeft",
    "PadReleaseO", "PadReleaseR1", "PadReleaseR2", "PadReleaseRight", "PadReleaseSelect",
    "PadReleaseSquare", "PadReleaseTriangle", "PadReleaseUp", "PadReleaseX", "PlayerDeath",
    "PlayerSignedOut", "Projectile Killed", "Projectile Spawned", "RotGotoOrientationDone",
    "RotLocalXDone", "RotLocalYDone", "RotLocalZDone", "RotWorldXDone", "RotWorldYDone",
    "RotWorldZDone", "SaveLoad_Disabled", "SaveLoad_Done", "SaveLoad_Failed", "Scale Done",
    "ScaleXDone", "ScaleYDone", "ScaleZDone", "Scene Enter", "Scene Exit",
    "SceneReset", "Spawn Anim Done", "Spawned", "Springboard Launched",
    "Start Moving Halfway", "Start_system_message", "StartMoving", "StopMoving", "Stunned",
    "Success", "Task Was Already Completed", "Task Was Completed", "Task Was Failed",
    "Task Was Made Available", "Task Was Not Made Available", "Textbox Expanded",
    "Textbox Retracted", "Textbox Turned Off", "Textbox Turned On", "TranslLocalXDone",
    "TranslLocalYDone", "TranslLocalZDone", "TranslWorldXDone", "TranslWorldYDone",
    "TranslWorldZDone", "True", "UI Auto Menu Run", "UI Auto Menu Run Down",
    "UI Auto Menu Run Left", "UI Auto Menu Run Right", "UI Auto Menu Run Up",
    "UI Group Finish Deactivate", "UI Motion Finished", "UI Motion Finished In",
    "UI Motion Finished Out", "UI Motion Loop", "UI String Empty", "UI String Full",
    0x0F89BEF9, 0x34F7092C, 0x368BBE25, 0x4200F27A, 0x5B16B71E, 0x7F702294, 0x88D98744, 0x8C5F6BF0, 0x91071939,
    0x99C6FCDF, 0xBEB7F634, 0xC3965F83, 0xC7281242, 0xC7A8E9A6, 0xD477606A, 0xD8A48C88, 0xD9E3426A, 0xE93D5431,
    0xF0F1386B, 0xF6951482, 0xFF5DA82A,
    // EventNotifyNew
    "Above Threshold A", "Above Threshold B", "Above Threshold C", "Above Threshold D",
    "Below Threshold A", "Below Threshold B", "Below Threshold C", "Below Threshold D",
    "Button Pressed", "Button Unpressed", "Crawl Ended", "Crawl Started", "Enter All AI",
    "Enter All Non AI", "Enter All Visible", "Enter P1 P2", "Enter P1 P3", "Enter P1 P4",
    "Enter P2 P3", "Enter P2 P4", "Enter P3 P4", "EventNotifyCinematicDone",
    "EventNotifyCountIs", "EventNotifyDispatcher_GameState", "EventNotifyDispatcher_LoadState",
    "EventNotifyDispatcher_PauseState", "EventNotifyDispatcher_SaveState",
    "EventNotifyDispatcher_TitleState", {"EventNotifyTKPoke", 0x50CC1BF3}, "EventNotifyTrap",
    "EventNotifyTriggeredAnimDone", "Exit All", "Exit All AI", "Exit All Non AI",
    "Exit All Visible", "Exit One", "Exit P1", "Exit P1 P2", "Exit P1 P3",
    "Exit P1 P4", "Exit P2", "Exit P2 P3", "Exit P2 P4", "Exit P3 P4",
    "Floating Bridge Rising", "Hammer Reset", "Hammer Strike", "House Floating",
    "House Landed", "House Peaked", "House PreFloating", "HouseBouncedOn",
    "InflatablePlatformReachedBegin", "InflatablePlatformReachedEnd",
    "InflatablePlatformScaleXDone", "InflatablePlatformScaleYDone", "InflatablePlatformScaleZDone",
    "Interaction Start", "Interaction Stop", {"Jory Rope Osric Attached", 0xD8DA9C68}, {"Jory Rope Osric Failed", 0xA6BE7C65}, "Ledge Grabbed",
    "Lever Launched", "NPC Defeated", "NPC Jump Arrived", "NPC Lost Perception Attackable",
    "NPC Lost Perception Chargeable", "NPC Lost Perception Reachable",
    "NPC Lost Perception Shootable", "NPC Lost Perception Visible", "NPC Nudged",
    "NPC Percieved Attackable", "NPC Percieved Chargeable", "NPC Percieved Reachable",
    "NPC Percieved Shootable", "NPC Percieved Visible", "NPC Shake Begin", "NPC Shake Dropped",
    "Player In Water", "Player Out Water", "Player Summoned", "Player Unsummoned",
    "Pry Notify", "Spinner Idle", "Spinner OFF", "Spinner ON", "Spinner Spin", {"Swing Vine Jory Attached", 0xE13A9816},
    {"Swing Vine Jory Released", 0xA257FAF3}, {"Swing Vine Osric Attached", 0x46B2CF78}, {"Swing Vine Osric Released", 0x07D03255}, "Targetted Off", "Targetted On", "Trampoline Bounce",
    "Trap Exit", "TripOff", 0x01685482, 0x0B28B186, 0x0FD29D39, 0x1921D171, 0x1A79ABD0, 0x1E1E94F9,
    0x2212365E, 0x2AD8AD5C, 0x2BEEEE82, 0x338C2961, 0x3879D7C5, 0x3B9EFBD3, 0x4E5B4512, 0x50782DC6, 0x5985CDCA,
    0x5A18B832, 0x64DE9120, 0x71D794C5, 0x7390E66A, 0x752D90BB, 0x7DAAB64C, 0x8726D545, 0x8E02B3C9, 0x8E02B3CC,
    0x8EA13207, 0x9094D560, 0x92E5F7AE, 0x92E63816, 0x941AF397, 0x943BB0F6, 0x94E0D450, 0x959A66FD, 0x99AE53FF,
    0x9BC591ED, 0x9F78279B, 0xA434F7AB, 0xAB588F90, 0xAD319542, 0xAE5172DE, 0xB02BF547, 0xB51AF549, 0xB5A520EA,
    0xC4B59991, 0xC74F5C7B, 0xC842A433, 0xD09195D4, 0xD3F3CF3C, 0xE9A9541F, 0xEAC58BC2, 0xF05197AC, 0xF37FD3EC,
    0xF4228ADB, 0xF4DD980A, 0xFD9C4F1F,
    // EventActionNew
    "EventActionAccelerate", "EventActionActivate", "EventActionActivateFog",
    "EventActionAllowAllPadActiveOnPressStart", "EventActionAllowDeviceLostSelection",
    "EventActionAnimPlay", "EventActionAnimPlayMaybe", "EventActionAnimPlayRandom",
    "EventActionAnimRefModelPlay", "EventActionAnimRefModelStop", "EventActionAttachUIImage",
    "EventActionAwardAchievement", "EventActionBiplaneGetCollectible",
    "EventActionBiplaneSetTarget", "EventActionBiplaneSpecialMove", "EventActionBugSpawnerHit",
    "EventActionChangeIdle", "EventActionChangeRobotPart", "EventActionChangeSpeed",
    "EventActionCreditsSetDest", "EventActionCreditsStart", "EventActionDamagePlayer",
    "EventActionDestructableFlag", "EventActionDirection", "EventActionDisableSpecialCamera",
    "EventActionDispatcher_PadCfg_Preset", "EventActionDispatcher_SetGameState",
    "EventActionDispatcher_SetPauseState", "EventActionDispatcher_SetPauseType",
    "EventActionDispatcher_SetPlayerCharacter", "EventActionDrivenBy",
    "EventActionEnableSpecialCamera", "EventActionEndOfLevel", "EventActionEnt",
    "EventActionFace", "EventActionFollowPath", "EventActionGetBadge",
    "EventActionGuideInvokeDeviceSelect", "EventActionHealth", "EventActionHealthF",
    "EventActionHit", "EventActionHudContextAction", "EventActionHudSetActivePlayers",
    "EventActionHudSetMaxScore", "EventActionHudSetPlayer", "EventActionHudSetScoreFromCounter",
    "EventActionHudShowAbilities", "EventActionHudSpecialAbility", "EventActionInvokeASFunc",
    "EventActionJawboneAnimateOnPlatform", "EventActionJawboneAnimateOnPlayer", "EventActionKill",
    "EventActionLightKit", "EventActionLightKitScene", "EventActionMakeTransparent",
    "EventActionMount", "EventActionMovePoint", "EventActionMoveToLoc",
    "EventActionMoveToTarget", "EventActionMPSetWinner", "EventActionNPCWriteToBlackboard",
    "EventActionOn", "EventActionOnOff", "EventActionOrientToTarget",
    "EventActionPlatformMotion", "EventActionPlay", "EventActionPlayCustomAnim",
    "EventActionPlayCustomAnimation", "EventActionPlayerAICommandSet",
    "EventActionPlayerAnimSeqPlay", "EventActionPlayMovie", "EventActionPointerControl",
    "EventActionPortal", "EventActionResetPadStatus", "EventActionRotGotoOrientation",
    "EventActionRotSetOrientation", "EventActionSaveInfoToTextDepot", "EventActionScale",
    "EventActionScaleformFadeOut", "EventActionSetColorIntensity", "EventActionSetCount",
    "EventActionSetDoF", "EventActionSetFogColor", "EventActionSetFogStartEnd",
    "EventActionSetFollowDistances", "EventActionSetGlobalReverb", "EventActionSetGravity",
    "EventActionSetHeight", "EventActionSetIdleAnimNum", "EventActionSetNearFar",
    "EventActionSetObjectivesCounter", "EventActionSetOpacity", "EventActionSetPlayerPosition",
    "EventActionSetShadowCastDepth", "EventActionSetSkyDome", "EventActionSetSpeed",
    "EventActionSetSplitScreenMode", "EventActionSetTextID", "EventActionSetTextureBlend",
    "EventActionSetZPlaneParams", "EventActionShowMPCollectible", "EventActionShrapnel",
    "EventActionSpecWeapHit", "EventActionStartLightEffect", "EventActionStopLightEffect",
    "EventActionStoreCheckPoint", "EventActionSummonToLoc", "EventActionSwitch",
    "EventActionSwitchToBW", "EventActionSwitchWallNet", "EventActionTeleportPlayer",
    "EventActionTextboxOn", "EventActionTextboxSetString", "EventActionTimer", {"EventActionTKPowerup", 0x367BA545},
    "EventActionToggle", "EventActionTransToAbsoluteDirection", "EventActionTriggerAnim",
    "EventActionTwoInts", "EventActionVector", "EventActionViewport", "EventActionVisible",
    "EventAttachArcPoint", "EventDetachArcPoint", 0x567F0FCF, 0x860365A5, 0xA148DFCA, 0xAB3564BD,
    0xC8F71647,
    // EventActionLegacy
    "AddText", "Catapult Launch", "Catapult Set Arc Height", "Catapult Set Distance",
    "Catapult Set Drift", "Catapult Set Height", "Catapult Set Throw Time",
    "Chili Pepper Explode Now", "HUDCompassSwapTexture", "Launch Boulder At Player",
    "Launch Boulder At Point", "Launch Boulder At Widget", "NoDamage", "NPC_Teleport_NPC",
    "scale", "Set Text", "UI Add Char", "UI Group Activate", "UI Group Deactivate",
    "UI Group Set Next Group", "UI Group Set Transitions", "UI Send Cheat Index",
    "UI Set Max Chars", "UI Set Motion", "UIChangeTexture", 0x0E3E0B4F, 0xBA5A1AC9,
    // EventActionOneInt
    "Biplane Activate", "Biplane Set Max Score", "Combat Finisher", "Decrement",
    "Force Switch", "Increment", "Increment Badge Count", "Player 2 Join Drop",
    "Player Lost Badge", "SaveLoad_Request_Delete", "Set Badge Count", "Set House Health",
    "Set Max Health", "SetNumPlayers", "SetSubGameType", 0x02D36519, 0x78269B73, 0x8972639E,
    0xB25C8443, 0xD9E94474, 0xE18A37E7, 0xE5C702B3,
    // EventActionPlatformMotion
    "RotLocalX", "RotLocalY", "RotLocalZ", "RotToAbsoluteX", "RotToAbsoluteY",
    "RotToAbsoluteZ", "RotWorldX", "RotWorldY", "RotWorldZ", "TranslLocalX",
    "TranslLocalY", "TranslLocalZ", "TranslWorldX", "TranslWorldY", "TranslWorldZ",
    "TransToAbsoluteX", "TransToAbsoluteY", "TransToAbsoluteZ",
    // EventActionEnt
    "Attach Driver", "Biplane Killed By", "BiplaneShotEnt", "Disable Attractor",
    "Disable Repeller", "Enable Attractor", "Enable Repeller", "NPC Look At",
    "Player Look At", "Static Camera Start", 0x05511F47, 0x81B72A7A, 0xF27EA020,
    // EventActionHit
    "Hit", "Hit by Projectile", "Hit_Biplane", "Hit_Splash_Hammer", "Hit_Splash_Puck",
    "Hit_Turret1", 0x8EF11AF2, 0xA6F1954E, 0xBE49B97D,
    // EventActionOneFloat
    "Biplane Set Speed", "Set Current Health", "Set Update Distance", "SetScaleFactor",
    "SetSlideSpeed", {"VYRN09 Shrapnel Fade", 0x1BECF365}, 0xC657C159,
    // EventActionScale
    "InflatablePlatformScaleX", "InflatablePlatformScaleY", "InflatablePlatformScaleZ",
    "ScaleX", "ScaleY", "ScaleZ",
    // EventActionDirection
    {"Bosk Unsummon", 0xB8118F6C}, "NPC Set Flee Point", {"Quib Unsummon", 0x70AE9BD3}, "Rope Untie", "Set Camera Start Orientation",
    // EventActionDestructableFlag
    "Collision Off", "Destroy", "Disable", "Invisible",
    // EventActionOneWidget
    "Copy Reference", "SaveLoad_Request_Load", "Set Ledge", "Set Reference",
    // EventActionOnOff
    "AI Claim Interaction", "AI Player Follow", "AIPlayerNoPathNoFollow", 0xF7BD28A5,
    // EventActionMovePoint
    "NPC Jump", "NPC Teleport", "Set New Move Point",
    // EventActionPointerControl
    "Disable Pointers", "Enable Pointers", "Hide Pointers",
    // EventActionPortal
    "AutoSave", 0x522E07F4, 0xE5DEC283,
    // EventActionSetHeight
    "Set Rope Length", 0x1C771813, 0xD728A60E,
    // EventActionSetSpeed
    "InflatablePlatformSetSpeed", "Set Light Effect Speed", "Set Speed",
    // EventActionViewport
    "StartRumbleEffect", "StartRumbleEffect_Controller", "StopRumbleEffect",
    // EventActionActivate
    "Activate", "ActivateFromProximity",
    // EventActionAnimPlay
    "AnimPlay", "AnimPlayLoop",
    // EventActionChangeSpeed
    "DecreaseSpeed", "IncreaseSpeed",
    // EventActionHealth
    "Player Increase Health", "Player Increase Max Health",
    // EventActionHudShowAbilities
    "Show HUD Abilities", "Show HUD Abilities Now",
    // EventActionMount
    "Dismount", "Mount",
    // EventActionMoveToLoc
    "HouseMoveToLoc", "HouseWarpToLoc",
    // EventActionOneString
    "Play Sound by Name", "Stop Sound by Name",
    // EventActionPlay
    "Camera Transition Begin", "Play",
    // EventActionSetCount
    "Set Count", 0x8E2F473E,
    // EventActionSetPlayerPosition
    "GoodPosFill", "Set Player Position",
    // EventActionSummonToLoc
    {"Bosk Special Summon", 0x910F7A04}, {"Quib Special Summon", 0xE45A3949},
    // EventActionTeleportPlayer
    "Teleport Player", "TeleportResumeGame",
    // EventActionTimer
    "Timer Add", "Timer Set",
    // EventActionToggle
    "Off", "Toggle",
    // EventActionVector
    "Biplane Turn Towards", "Havok Collision",
    // EventNotifyTKPoke
    0x96DB56DB, 0x96DB56DC,
    // BlackboardVariableTypeAndValue
    "BlackboardVariableDefinition",
    // EventActionAccelerate
    "Accelerate",
    // EventActionActivateFog
    "Activate Fog",
    // EventActionAllowAllPadActiveOnPressStart
    "AllowAllPadActiveOnPressStart",
    // EventActionAllowDeviceLostSelection
    0x456E71D5,
    // EventActionAnimPlayMaybe
    "AnimPlayMaybe",
    // EventActionAnimPlayRandom
    "AnimPlayRandom",
    // EventActionAnimRefModelPlay
    0x8C698AEF,
    // EventActionAnimRefModelStop
    "AnimRefModelStop",
    // EventActionAttachUIImage
    "Attach UI Image",
    // EventActionAwardAchievement
    "Award Achievement",
    // EventActionBiplaneGetCollectible
    "Biplane Get Collectible",
    // EventActionBiplaneSetTarget
    "Biplane Set Target",
    // EventActionBiplaneSpecialMove
    "Biplane Special Move",
    // EventActionChangeIdle
    "Change Idle",
    // EventActionChangeRobotPart
    {"KV Change Robot Part", 0xFB13EE75},
    // EventActionCreditsSetDest
    "Credits set dest",
    // EventActionDamagePlayer
    "Damage Player",
    // EventActionDisableSpecialCamera
    "Disable Special Camera",
    // EventActionDispatcher_PadCfg_Preset
    0xEF2DDCD5,
    // EventActionDispatcher_SetGameState
    0x1D368B2D,
    // EventActionDispatcher_SetPauseState
    0x322464E5,
    // EventActionDispatcher_SetPauseType
    "Dispatcher_SetPauseType",
    // EventActionDispatcher_SetPlayerCharacter
    0xE70CFD2A,
    // EventActionDrivenBy
    "DrivenBy",
    // EventActionEnableSpecialCamera
    "Enable Special Camera",
    // EventActionEndOfLevel
    "End Of Level",
    // EventActionFace
    "NPC Face Target",
    // EventActionFollowPath
    "NPCFollowPath",
    // EventActionGetBadge
    "Player Get Badge",
    // EventActionGuideInvokeDeviceSelect
    "Guide Invoke Device Select",
    // EventActionHealthF
    "playerFatigue",
    // EventActionHudContextAction
    "Set Context Action",
    // EventActionHudSetActivePlayers
    "Set Active Players",
    // EventActionHudSetMaxScore
    "SetMaxScore",
    // EventActionHudSetPlayer
    "Set Player",
    // EventActionHudSetScoreFromCounter
    "SetScoreFromCounter",
    // EventActionHudSpecialAbility
    "Set Special Ability",
    // EventActionJawboneAnimateOnPlatform
    0xE376FE77,
    // EventActionJawboneAnimateOnPlayer
    0x1B368A41,
    // EventActionKill
    "Kill",
    // EventActionLightKit
    "Set Lightkit",
    // EventActionLightKitScene
    "Set Lightkit Scene",
    // EventActionMakeTransparent
    "Make Transparent",
    // EventActionMoveToTarget
    "MoveToTarget",
    // EventActionMPSetWinner
    "MPSetWinner",
    // EventActionNPCWriteToBlackboard
    "NPC Write To Blackboard",
    // EventActionOn
    "On",
    // EventActionOrientToTarget
    "Orient To Target",
    // EventActionPlayCustomAnim
    "Play Custom Anim",
    // EventActionPlayCustomAnimation
    "Play Custom Animation",
    // EventActionPlayerAICommandSet
    "Player AI Command Set",
    // EventActionPlayerAnimSeqPlay
    "PlayerAnimSeqPlay",
    // EventActionPlayMovie
    "Play Movie",
    // EventActionResetPadStatus
    "Reset Pad Status",
    // EventActionRotGotoOrientation
    "RotGotoOrientation",
    // EventActionRotSetOrientation
    "RotSetOrientation",
    // EventActionSaveInfoToTextDepot
    "SaveInfoToTextDepot",
    // EventActionScaleformFadeOut
    "Scaleform Fade Out",
    // EventActionSetColorIntensity
    0x565D8AE2,
    // EventActionSetDoF
    "Set DoF",
    // EventActionSetFogColor
    "Set Fog Color",
    // EventActionSetFogStartEnd
    "SetFogStartEnd",
    // EventActionSetFollowDistances
    "AI Player Set Follow Dist",
    // EventActionSetGlobalReverb
    "Set Global Reverb",
    // EventActionSetGravity
    "Set Gravity",
    // EventActionSetIdleAnimNum
    "Set Idle Anim Num",
    // EventActionSetNearFar
    0xF68B0428,
    // EventActionSetObjectivesCounter
    "Set Objectives Counter",
    // EventActionSetOpacity
    "Set Opacity",
    // EventActionSetShadowCastDepth
    "Set Shadow Cast Depth",
    // EventActionSetSkyDome
    "Set Skydome",
    // EventActionSetSplitScreenMode
    "Set Split Screen Mode",
    // EventActionSetTextID
    "Set Text ID",
    // EventActionSetTextureBlend
    "Set Texture Blend",
    // EventActionSetZPlaneParams
    "Set Z Plane Params",
    // EventActionShowMPCollectible
    "Show MP Collectible",
    // EventActionShrapnel
    "Launch Shrapnel",
    // EventActionSpecWeapHit
    "SpecWeapHit",
    // EventActionStartLightEffect
    "Start Light Effect",
    // EventActionStopLightEffect
    "Stop Light Effect",
    // EventActionStoreCheckPoint
    0xF8F4DD6D,
    // EventActionSwitch
    "Switch",
    // EventActionSwitchToBW
    0x58E531C8,
    // EventActionSwitchWallNet
    "Switch WallNet",
    // EventActionTextboxOn
    "Textbox On",
    // EventActionTextboxSetString
    "Textbox Set String",
    // EventActionTKPowerup
    {"TK Powerup", 0xFEF69755},
    // EventActionTransToAbsoluteDirection
    "TransToAbsoluteDirection",
    // EventActionTriggerAnim
    "Trigger Anim",
    // EventActionTwoInts
    "BiplaneFlashArrow",
    // EventActionVisible
    "Visible",
    // EventAttachArcPoint
    "Attach Arc Point",
    // EventDetachArcPoint
    "Detach Arc Point",
    // EventNotifyCinematicDone
    "Cinematic Done",
    // EventNotifyCountIs
    "Count Is",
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
    "Trap Enter",
    // EventNotifyTriggeredAnimDone
    "Triggered Anim Done",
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

constexpr size_t kKeyCount = 1150;
constexpr uint16_t kNoName = 0xFFFF;

constexpr size_t NameBytes(const char* name) {
    size_t n = 1;
    for (; *name; ++name) n += *name != ' ';
    return n;
}

constexpr size_t NamePoolBytes() {
    size_t n = 0;
    for (const Key& k : kKeys) n += k.name ? NameBytes(k.name) : 0;
    return n;
}

// The names without their blanks, back to back, each ended by a zero.
constexpr std::array<char, NamePoolBytes()> kNamePool = [] {
    std::array<char, NamePoolBytes()> pool{};
    size_t at = 0;
    for (const Key& k : kKeys) {
        if (!k.name) continue;
        for (const char* c = k.name; *c; ++c) {
            if (*c != ' ') pool[at++] = *c;
        }
        pool[at++] = '\0';
    }
    return pool;
}();
static_assert(NamePoolBytes() < kNoName);

struct Row {
    uint32_t key;
    uint32_t payload;
    uint16_t name; // offset in the name pool
};

constexpr std::array<Row, kKeyCount> BuildRows() {
    std::array<Row, kKeyCount> t{};
    size_t n = 0;
    size_t nameAt = 0;
    for (const Group& g : kGroups) {
        for (uint32_t i = 0; i < g.count && n < kKeyCount; ++i, ++n) {
            const Key& k = kKeys[n];
            t[n] = {k.id, g.payload, k.name ? static_cast<uint16_t>(nameAt) : kNoName};
            if (k.name) nameAt += NameBytes(k.name);
        }
    }
    std::sort(t.begin(), t.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    return t;
}

constexpr std::array<Row, kKeyCount> kRows = BuildRows();

// The payload lookup runs for every typed pointer of a load: keys and payloads alone, sorted by key,
// so that its search touches nothing else.
struct Payload {
    uint32_t key;
    uint32_t payload;
};

constexpr std::array<Payload, kKeyCount> kPayloads = [] {
    std::array<Payload, kKeyCount> t{};
    for (size_t i = 0; i < kKeyCount; ++i) t[i] = {kRows[i].key, kRows[i].payload};
    return t;
}();

constexpr size_t KeyCount() {
    size_t n = 0;
    for (const Group& g : kGroups) n += g.count;
    return n;
}

constexpr bool KeysAreUnique() {
    for (size_t i = 1; i < kRows.size(); ++i) {
        if (kRows[i - 1].key == kRows[i].key) return false;
    }
    return true;
}

static_assert(sizeof kGroups / sizeof kGroups[0] == 147 && KeyCount() == kKeyCount && sizeof kKeys / sizeof kKeys[0] == kKeyCount);
static_assert(KeysAreUnique());

const Row* FindRow(uint32_t key) {
    const Row* row = std::lower_bound(kRows.begin(), kRows.end(), key, [](const Row& r, uint32_t k) { return r.key < k; });
    return row != kRows.end() && row->key == key ? row : nullptr;
}

char Lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A pool name against a name as someone wrote it: blanks do not count, nor does letter case.
bool SameName(const char* pooled, const char* written) {
    for (;; ++pooled, ++written) {
        while (*written == ' ') ++written;
        if (Lowered(*pooled) != Lowered(*written)) return false;
        if (!*pooled) return true;
    }
}

} // namespace

int xWMLTypesTIDToPayload(int tid) {
    const auto key = static_cast<uint32_t>(tid);
    const Payload* row =
        std::lower_bound(kPayloads.begin(), kPayloads.end(), key, [](const Payload& r, uint32_t k) { return r.key < k; });
    return row != kPayloads.end() && row->key == key ? static_cast<int>(row->payload) : 0;
}

const char* xWMLTypesEventName(unsigned int eventId) {
    const Row* row = FindRow(eventId);
    return row && row->name != kNoName ? &kNamePool[row->name] : nullptr;
}

unsigned int xWMLTypesEventID(const char* name) {
    if (!name) return 0;
    for (const Row& row : kRows) {
        if (row.name != kNoName && SameName(&kNamePool[row.name], name)) return row.key;
    }
    return 0;
}

const char* xWMLTypesEventNameAt(int index, unsigned int* id) {
    for (const Row& row : kRows) {
        if (row.name == kNoName || index-- > 0) continue;
        if (id) *id = row.key;
        return &kNamePool[row.name];
    }
    return nullptr;
}
