// The scene set-up, once after the init: each type's objects are set up in a fixed order of types,
// saved state is restored, the visited scenes are marked, and the checkpoints put the party back.
#include "Engine/Core/x/xGameInterface.h"
#include "Engine/Core/x/xGroup.h"
#include "Engine/Core/x/xLightEnt.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xScreenFade.h"
#include "Engine/Game/zCameraFly.h"
#include "Engine/Game/zCinematic.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zCollectibleSpawner.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zFloatingCollectibleGroup.h"
#include "Engine/Game/zFloatingCollectibleSpawner.h"
#include "Engine/Game/zCheckpoint.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zPlatform.h"
#include "Engine/Game/zEventSpy.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zLetterbox.h"
#include "Engine/Game/zModule.h"
#include "Engine/Game/zPOWGroup.h"
#include "Engine/Game/zPlayerAI.h"
#include "Engine/Game/zPlayerAICommand.h"
#include "Engine/Game/zPlayerAICommandGroup.h"
#include "Engine/Game/zPolygonalVolume.h"
#include "Engine/Game/zTrigger.h"
#include "Engine/Game/zStoryMoment.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zUIFlashOnScreenText.h"
#include "Engine/Game/zUIHintBox.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zTriggerEntity.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zInteractiveMusic.h"
#include "Engine/Game/zReverbManager.h"
#include "Engine/Game/zSoundFX.h"
#include "Engine/Game/zSoundMaskGeometry.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zSoundSourcesPhysics.h"
#include "Engine/Game/zSoundsNamed.h"
#include "Engine/Game/zSoundWiimoteSpeaker.h"
#include "Engine/Game/zWiimoteSpeakerController.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Game/zSceneServices.h"
#include "Engine/Game/zHintSphere.h"
#include "Engine/Game/zUpdateCull.h"
#include "Engine/Game/zNavLink.h"
#include "Engine/Game/zNavMarker.h"
#include "Engine/Game/zWallNetGroup.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zUIGroup.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

// Fills the set-up slot of types that have no work to do, so that the loop in zSceneSetup can hand
// on step.setup without testing it for null.
void Nothing(xBase*) {}
// This wrapper and those below cast the base pointer without a check. The cast is right only
// because the order table pairs each function with the type number of its class, so a row's number
// and function must be changed together.
void GroupSetup(xBase* b) { xGroupSetup(static_cast<xGroup*>(b)); }
void DirectionSetup(xBase* b) { static_cast<zDirection*>(b)->Setup(); }
void EventSpySetup(xBase* b) { static_cast<zEventSpy*>(b)->Setup(); }
void ScaleformSetup(xBase* b) { static_cast<zScaleform*>(b)->DoSetup(); }
void OnScreenTextSetup(xBase* b) { static_cast<zUIFlashOnScreenText*>(b)->Setup(); }
void HintBoxSetup(xBase* b) { static_cast<zUIHintBox*>(b)->Setup(); }
void UIGroupSetup(xBase* b) { zUIGroupSetup(static_cast<zUIGroup*>(b)); }
void SimpleObjSetup(xBase* b) { zEntSimpleObj_Setup(static_cast<zEntSimpleObj*>(b)); }
void POWGroupSetup(xBase* b) { static_cast<zPOWGroup*>(b)->Setup(); }
void CameraFlySetup(xBase* b) { static_cast<zCameraFly*>(b)->Setup(); }
void CinematicSetup(xBase* b) { static_cast<zCinematic*>(b)->Setup(); }
void PolygonalVolumeSetup(xBase* b) { static_cast<zPolygonalVolume*>(b)->Setup(); }
void LightSetup(xBase* object) { static_cast<xLightEnt*>(object)->Setup(); }
void FloatingCollectibleSetup(xBase* object) { static_cast<zFloatingCollectible*>(object)->Setup(); }
void FloatingCollectibleSpawnerSetup(xBase* object) { static_cast<zFloatingCollectibleSpawner*>(object)->Setup(); }
void FloatingCollectibleGroupSetup(xBase* object) { static_cast<zFloatingCollectibleGroup*>(object)->Setup(); }
void EntityTriggerSetup(xBase* object) { static_cast<zTriggerEntity*>(object)->DoSetup(); }
// Unlike the plain casts above, the object goes through Of, and one that yields null is skipped.
void FXSpawnSetup(xBase* object) {
    if (FX::zFXSpawn* spawn = FX::zFXSpawn::Of(object)) spawn->Setup();
}

// The "no death" awards can still be earned only in a level entered at its mission start, never in
// the menu or a multiplayer level.
bool LevelStartsDeathless() {
    // The pointer may be null, and the test below must stay ahead of IsMissionStart. With no
    // active checkpoint the answer is false.
    const zCheckpoint* active = zCheckpoint::currentActivePtr;
    return !zSceneIsMultiplayerLevel() && !zSceneInMainMenu() && active && active->IsMissionStart();
}

// The effect spawns, the first type set up after the players.
constexpr uint32_t kSceneSetupFirstAfterPlayers = 243;

} // namespace

// Rows run from first to last, so a type's place in the list decides when it is set up, not its
// number: 240 comes first and 77 third. A type listed twice would be set up twice. Row 243 also
// triggers the players' set-up in zSceneSetup, so moving it moves the players too, and removing it
// would leave them without set-up.
const zSceneSetupStep kSceneSetupOrder[kSceneSetupStepCount] = {
    {240, HintBoxSetup}, {208, LightSetup}, {77, SimpleObjSetup}, {73, zPlatform_Setup}, {68, GroupSetup}, {66, Nothing},
    {86, DirectionSetup}, {88, EventSpySetup}, {81, EntityTriggerSetup}, {85, Nothing}, {161, zWallNetGroup_Setup}, {52, zSoundFX_Setup},
    {177, zSoundWiimoteSpeaker_Setup}, {168, Nothing}, {89, PolygonalVolumeSetup}, {96, zInteractionDevice_Setup}, {98, CinematicSetup},
    {101, POWGroupSetup}, {104, zHazard_Setup}, {114, zInteractionDevice_Setup}, {105, Nothing},
    {175, zNPCGenericPool_Setup}, {90, zInteractionDevice_Setup}, {91, zInteractionDevice_Setup},
    {116, zLedge_Setup},
    // The interaction devices.
    {117, zInteractionDevice_Setup}, {118, zInteractionDevice_Setup}, {120, zInteractionDevice_Setup},
    {156, zHazard_Setup}, {121, zInteractionDevice_Setup}, {112, zInteractionDevice_Setup},
    {107, zInteractionDevice_Setup}, {113, zInteractionDevice_Setup}, {122, zInteractionDevice_Setup},
    {125, zInteractionDevice_Setup}, {127, zInteractionDevice_Setup}, {124, zInteractionDevice_Setup},
    {128, zInteractionDevice_Setup}, {129, zInteractionDevice_Setup}, {131, zInteractionDevice_Setup},
    {132, zInteractionDevice_Setup}, {108, zInteractionDevice_Setup}, {109, zInteractionDevice_Setup},
    {159, zNavMarker_Setup}, {160, zNavLink_Setup}, {134, zInteractionDevice_Setup}, {149, zInteractionDevice_Setup},
    {150, zInteractionDevice_Setup}, {151, zInteractionDevice_Setup}, {154, zHintSphere_Setup}, {173, zInteractiveMusic_Setup},
    {119, zInteractionDevice_Setup}, {162, zInteractionDevice_Setup}, {171, zHazard_Setup}, {176, zHazard_Setup},
    {110, zInteractionDevice_Setup}, {155, zInteractionDevice_Setup}, {135, zInteractionDevice_Setup},
    {137, zInteractionDevice_Setup}, {133, zInteractionDevice_Setup}, {138, zInteractionDevice_Setup},
    {136, zInteractionDevice_Setup}, {111, zInteractionDevice_Setup}, {152, zInteractionDevice_Setup},
    {153, zInteractionDevice_Setup},
    // Player AI, biplane curves (flown from their records: nothing to set up), fly-throughs, UI movies
    // and groups, on-screen text, catapults.
    {166, zPlayerAICommand_Setup}, {167, zPlayerAICommandGroup_Setup}, {170, Nothing}, {184, CameraFlySetup}, {198, ScaleformSetup}, {200, UIGroupSetup},
    {239, OnScreenTextSetup}, {238, zHazard_Setup},
    // After the players: effect spawns and floating collectibles.
    {243, FXSpawnSetup}, {95, FloatingCollectibleSetup}, {92, FloatingCollectibleSpawnerSetup}, {93, FloatingCollectibleGroupSetup}};

void zSceneSetup() {
    zScene* scene = globals.sceneCur;
    // The flag stays raised until the end of this function. An early return added in between would
    // leave it set after the set-up.
    gInSceneSetup = true;
    World::xOGModel::SceneSetup();
    zLetterbox::SceneSetup();
    xScreenFade::SceneInit();
    zUIMgrInit(scene);
    // Gravity is in place before the first row of the order table runs, so an object that reads it
    // during its own set-up gets this scene's value.
    scene->gravity = globals.settings.Gravity;
    // A plain assignment: any other bits set in the flags before this point are dropped.
    scene->flags = 1;
    zModule::Mgr_ScenePostInit();
    xSceneMovePointSetup(scene);
    GlobalGetSoundModule()->SceneSetup();
    zSoundsNamed_SceneSetup();
    // Polygon triggers find their bounds before the bounds themselves are set up.
    zSceneSetupTriggers();
    // The scene-wide preparation of lights and floating collectibles comes ahead of the table,
    // whose rows 208 and 95 then set up the single objects.
    xLightSceneSetup();
    zFloatingCollectibleSceneSetup();
    for (const zSceneSetupStep& step : kSceneSetupOrder) {
        // The players' own set-up comes between the scene objects and the effect spawns.
        if (step.type == kSceneSetupFirstAfterPlayers) {
            // The test above looks at the row and not at the objects, so this block runs once even
            // in a scene without effect spawns. Row 238 is finished by then, and the objects of
            // type 243 are set up just after it.
            zSoundSourcesPhysics::DeInitInstances();
            globals.players.ForEach([](zPlayer* p) { p->SceneSetup(); });
            // Comes after the loop over the players, so the switcher starts with all of them set
            // up.
            zPlayerSwitcher::SceneSetup();
            zStoryMoment::GetInstance()->active = false;
        }
        zSceneForEachOfType(scene, step.type, step.setup);
    }
    // Collectible spawners stand outside the fixed order: they only look up their kinds' collectibles.
    zSceneForEachOfType(scene, zCollectibleSpawner::kTypeIndex, [](xBase* spawner) { static_cast<zCollectibleSpawner*>(spawner)->Setup(); });
    zSoundMaskGeometry_SceneSetup();
    zPlayerInputPadMgr::zPlayerInputSceneSetup();
    // Restoring waits until the objects have been set up, since a set-up run afterwards could
    // overwrite the restored values. When the saved state is being cleared nothing is loaded. The
    // flag is left raised here, because ClearSerializerOnce in the scene's frame still needs it to
    // zero the story counter, and lowers it there.
    if (!globals.clearXSerializer) zSceneLoad(scene, false);
    zSceneMarkVisited();
    // With zero, AdjustScreen returns at once each frame, so the picture can't be nudged until
    // something switches it on again.
    zSceneEnableScreenAdj(0);
    // The modules are called three times: before the objects' set-up, here with the objects set up
    // and any saved state restored, and once more after the simple object manager and update
    // culling are ready. Work that needs the objects belongs in the second or third call.
    zModule::Mgr_SceneSetup();
    zEntSimpleObj_MgrInit();
    zUpdateCullSceneSetup(scene);
    zModule::Mgr_ScenePostSetup();
    zUIMgrEnableHDR(false);
    // Runs after the load, so the checkpoints act on restored state and not on fresh defaults.
    zCheckpoint::SceneReset(scene);
    // Must follow the checkpoint reset, because the test reads the checkpoint that is active now.
    // The value is inverted: a level entered at its mission start gets false, while one entered at
    // a later checkpoint, the menu or a multiplayer level starts with true, as if a death had
    // already happened.
    zPlayer::inventory.EverDieInLevel = !LevelStartsDeathless();
    ReverbManager::Instance()->Clear();
    ReverbManager::Instance()->ChangeTo(ReverbManager::REVERB_NONE, ReverbManager::REVERB_FADETIME_DEFAULT);
    zVYRNPlayer::AttachUIImages();
    zWiimoteSpeakerController::GetInstance()->SceneSetup();
    zWiimoteSpeakerController::GetInstance()->SetEnable(true);
    if (!zSceneInMainMenu()) zScreenFadeSetup();
    xGameInterface_SceneSetup();
    // Each cheat counts only in its own kind of level, so the story cheat does nothing in a
    // multiplayer level unless that is also a Vyrn game level. With both conditions met the call
    // is still made once.
    if ((gGameCheats.vyrnBlackWhiteStoryLevel && zSceneIsVyrnGameLevel()) || (gGameCheats.vyrnBlackWhiteMPLevel && zSceneIsMultiplayerLevel()))
        zSceneSetBWSwitchParams(1.0f, false);
    // The two cheats are tested separately and may both apply. They come after the players'
    // SceneSetup and the checkpoint reset, so they act on players that are already set up.
    if (gGameCheats.vyrnActionOsric) zOsricPlayer_GoToActionOsric();
    if (gGameCheats.vyrnActionJory) zJoryPlayer_GoToActionJory();
    // The AI commands and their groups were set up by rows 166 and 167, so the reset finds them
    // ready.
    zPlayerAI::SceneReset();
    GlobalGetSoundModule()->StartOfLevelUnmuteSound();
    gInSceneSetup = false;
    zSceneTrace("setup");
}
