// The fix callbacks of the game's record types, handed to the engine's type registry at start-up.
#include "Engine/Schema/ActionSet.h"
#include "Engine/Schema/BehaviorTree.h"
#include "Engine/Schema/BiplaneCurve.h"
#include "Engine/Schema/CameraParameter.h"
#include "Engine/Schema/CinematicRecords.h"
#include "Engine/Schema/DeviceAssetsWithoutLayout.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/Fog.h"
#include "Engine/Schema/HazardRecords.h"
#include "Engine/Schema/HintSphere.h"
#include "Engine/Schema/HudVyrn.h"
#include "Engine/Schema/InputMappingAsset.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Engine/Schema/InteractiveMusic.h"
#include "Engine/Schema/LevelObjects.h"
#include "Engine/Schema/Light.h"
#include "Engine/Schema/LoadingScreen.h"
#include "Engine/Schema/LogicRecords.h"
#include "Engine/Schema/NPCAsset.h"
#include "Engine/Schema/Navigation.h"
#include "Engine/Schema/OnScreenText.h"
#include "Engine/Schema/PlayerAICommand.h"
#include "Engine/Schema/PlayerAnimSeq.h"
#include "Engine/Schema/QuestCard.h"
#include "Engine/Schema/Reference.h"
#include "Engine/Schema/Rumble.h"
#include "Engine/Schema/Scene.h"
#include "Engine/Schema/SceneEffects.h"
#include "Engine/Schema/ScreenFade.h"
#include "Engine/Schema/ShrapnelAssetDef.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Engine/Schema/SoundMask.h"
#include "Engine/Schema/SoundWiimoteSpeaker.h"
#include "Engine/Schema/Subtitles.h"
#include "Engine/Schema/TextBox.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Engine/Schema/UIDModelReference.h"
#include "Engine/Schema/UIWidget.h"
#include "Engine/Schema/Widget.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <cstdint>

namespace {

using Util::RTTID_Fix;
using Util::RTTID_FixRow;

// Turns a type's registry name into its index while the table below is being compiled: kFixes is
// constexpr, so each call in it must be a constant expression and no name is looked up at run
// time. The string alone picks the type a row belongs to, and the template argument beside it
// picks the fix. The two often differ, as with "Plant" and zManEatingPlantAsset or "Snifflist" and
// zSniffAsset, so a new row needs the name as the registry spells it, not the name of the struct.
// The index is checked by RowsAreConsistent below.
constexpr uint32_t Tid(const char* name) { return Util::RTTID_IndexOfName(name); }

// By type index; the records of a type without a row are used as loaded.
constexpr RTTID_FixRow kFixes[] = {
    // Render, curve, customizer, camera-flight, clip, cinematic and basic 3D records.
    {Tid("Curve"), &RTTID_Fix<Zozu::Curve>},
    {Tid("TextureAnimationSettings"), &RTTID_Fix<Zozu::TextureAnimationSettings>},
    {Tid("DTRMovieSettings"), &RTTID_Fix<Zozu::DTRMovieSettings>},
    {Tid("Clip"), &RTTID_Fix<Zozu::Clip>},
    {Tid("Basic3D"), &RTTID_Fix<Zozu::Basic3D>},
    // Entity, character and projectile records.
    {Tid("BSP"), &RTTID_Fix<Zozu::BSP>},
    {Tid("CharacterAssets"), &RTTID_Fix<Zozu::CharacterAssets>},
    {Tid("NPC_Combat"), &RTTID_Fix<Zozu::NPC_Combat>},
    {Tid("PlayerOG"), &RTTID_Fix<Zozu::xEntPlayerAsset>},
    {Tid("Platform"), &RTTID_Fix<Zozu::xPlatformAsset>},
    {Tid("ProjectileAsset"), &RTTID_Fix<Zozu::ProjectileAsset>},
    {Tid("RuntimeEntityAsset"), &RTTID_Fix<Zozu::RuntimeEntityAsset>},
    {Tid("SimpleObjectOG"), &RTTID_Fix<Zozu::xSimpleObjAsset>},
    {Tid("TriggerOG"), &RTTID_Fix<Zozu::xPlatformAsset>}, // a trigger's fix is the platform's
    {Tid("TriggerEnt"), &RTTID_Fix<Zozu::TriggerEntityAsset>},
    {Tid("UIDModelReference"), &RTTID_Fix<Zozu::UIDModelReference>},
    {Tid("ExplosiveObject"), &RTTID_Fix<Zozu::ExplosiveObject>},
    // Sound, destructible, animation-set, effect, collectible and pooled-object records.
    {Tid("SoundsNamed"), &RTTID_Fix<Zozu::zSoundsNamedAsset>},
    {Tid("SoundFX"), &RTTID_Fix<Zozu::zSoundFXAsset>},
    {Tid("Destructible"), &RTTID_Fix<Zozu::DestructibleAsset>},
    {Tid("Decal"), &RTTID_Fix<Zozu::Decal>},
    {Tid("AnimList"), &RTTID_Fix<Zozu::AnimList>},
    {Tid("AnimationSet"), &RTTID_Fix<Zozu::AnimationSet>},
    {Tid("ElectricPoint"), &RTTID_Fix<Zozu::ElectricPointAsset>},
    {Tid("ElectricArc"), &RTTID_Fix<Zozu::ElectricArcAsset>},
    {Tid("FloatingCollectibleSpawner"), &RTTID_Fix<Zozu::zFloatingCollectibleSpawnerAsset>},
    {Tid("FloatingCollectibleGroup"), &RTTID_Fix<Zozu::zFloatingCollectibleGroupAsset>},
    {Tid("CollectibleSpawner"), &RTTID_Fix<Zozu::CollectibleSpawnerAsset>},
    {Tid("FloatingCollectible"), &RTTID_Fix<Zozu::zFloatingCollectibleAsset>},
    {Tid("BreakawayPlatform"), &RTTID_Fix<Zozu::zBreakawayPlatformAsset>},
    {Tid("ParticleSink"), &RTTID_Fix<Zozu::ParticleSink>},
    {Tid("CinematicPlayer"), &RTTID_Fix<Zozu::zCinematicAsset>},
    {Tid("GradientCurve"), &RTTID_Fix<Zozu::GradientCurve>},
    {Tid("POWObject"), &RTTID_Fix<Zozu::zPOWObjectAsset>},
    {Tid("POWGroup"), &RTTID_Fix<Zozu::zPOWGroupAsset>},
    {Tid("LensFlareSpawnPt"), &RTTID_Fix<Zozu::LensFlareSpawnPt>},
    {Tid("ProjectileSpawner"), &RTTID_Fix<Zozu::xBaseAsset>}, // the type hash only
    {Tid("RandomModelList"), &RTTID_Fix<Zozu::zRandomModelListAsset>},
    {Tid("AnimPackage"), &RTTID_Fix<Zozu::AnimPackage>},
    // Logic-object, camera, trigger, volume and wall-net records.
    {Tid("Camera"), &RTTID_Fix<Zozu::xCamAsset>},
    {Tid("MG2PCamera"), &RTTID_Fix<Zozu::zMG2PCamAsset>},
    {Tid("CurveCamera"), &RTTID_Fix<Zozu::CurveCamera>},
    {Tid("Conditional"), &RTTID_Fix<Zozu::zCondAsset>},
    {Tid("Counter"), &RTTID_Fix<Zozu::xCounterAsset>},
    {Tid("SaveLoad"), &RTTID_Fix<Zozu::zSaveLoadAsset>},
    {Tid("Dispatcher"), &RTTID_Fix<Zozu::zDispatcherAsset>},
    {Tid("Env"), &RTTID_Fix<Zozu::xEnvAsset>},
    {Tid("Group"), &RTTID_Fix<Zozu::xCounterAsset>}, // a group's fix is the counter's
    {Tid("MovePoint"), &RTTID_Fix<Zozu::xMovePointAsset>},
    {Tid("TacticalCommander"), &RTTID_Fix<Zozu::zTacticalCommanderAsset>},
    {Tid("Script"), &RTTID_Fix<Zozu::Script>},
    {Tid("Timer"), &RTTID_Fix<Zozu::xTimerAsset>},
    {Tid("TriggerPhantom"), &RTTID_Fix<Zozu::TriggerPhantomAsset>},
    {Tid("SurfaceGamePlay"), &RTTID_Fix<Zozu::SurfaceGamePlay>},
    {Tid("WallNet"), &RTTID_Fix<zWallNetAsset>},
    {Tid("Direction"), &RTTID_Fix<Zozu::zCondAsset>}, // a direction's fix is the conditional's
    {Tid("Portal"), &RTTID_Fix<Zozu::xPortalAsset>},
    {Tid("EventSpy"), &RTTID_Fix<Zozu::zEventSpyAsset>},
    {Tid("PolygonalVolume"), &RTTID_Fix<Zozu::zPolygonalVolumeAsset>},
    // Interactive device and traversal point records.
    {Tid("House"), &RTTID_Fix<Zozu::zHouseAsset>},
    {Tid("VyrnFloatingObjectGenerator"), &RTTID_Fix<Zozu::zVyrnFloatingObjectGeneratorAsset>},
    {Tid("VyrnFloatingBridge"), &RTTID_Fix<Zozu::zVyrnFloatingBridgeAsset>},
    {Tid("SwingVine"), &RTTID_Fix<Zozu::zSwingVineAsset>},
    {Tid("JoryRope"), &RTTID_Fix<Zozu::zJoryRopeAsset>},
    {Tid("DragRope"), &RTTID_Fix<Zozu::zDragRopeAsset>},
    {Tid("InteractRopeTie"), &RTTID_Fix<Zozu::zInteractRopeTieAsset>},
    {Tid("Lever"), &RTTID_Fix<Zozu::zLeverAsset>},
    {Tid("DogPack"), &RTTID_Fix<Zozu::zDogPackAsset>},
    {Tid("Ledge"), &RTTID_Fix<Zozu::Ledge>},
    {Tid("LedgeGrab"), &RTTID_Fix<Zozu::LedgeGrab>},
    {Tid("JoryDanglePoint"), &RTTID_Fix<Zozu::JoryDanglePoint>},
    {Tid("QuibDanglePoint"), &RTTID_Fix<Zozu::zDragRopeAsset>}, // a bird dangle point's fix is the drag rope's
    {Tid("OsricLedgeHoist"), &RTTID_Fix<Zozu::OsricLedgeHoist>},
    {Tid("PushPull"), &RTTID_Fix<Zozu::zPushPullAsset>},
    // Hazard and trap records.
    {Tid("Trap"), &RTTID_Fix<Zozu::zTrapAsset>},
    {Tid("Trip"), &RTTID_Fix<Zozu::zTripAsset>},
    {Tid("Plant"), &RTTID_Fix<Zozu::zManEatingPlantAsset>},
    {Tid("PlantTrap"), &RTTID_Fix<Zozu::zPlantTrapAsset>},
    {Tid("CaveWorm"), &RTTID_Fix<Zozu::zCaveWormAsset>},
    {Tid("BugSpawner"), &RTTID_Fix<Zozu::zBugSpawnerAsset>},
    {Tid("LaserTurret"), &RTTID_Fix<Zozu::zLaserTurretAsset>},
    {Tid("Geyser"), &RTTID_Fix<Zozu::zGeyserAsset>},
    {Tid("LaserAsset"), &RTTID_Fix<Zozu::LaserAsset>},
    // Traversal and interaction device records.
    {Tid("Crawlspace"), &RTTID_Fix<Zozu::zCrawlAsset>},
    {Tid("HouseFloat"), &RTTID_Fix<Zozu::zHouseFloatAsset>},
    {Tid("JumpZone"), &RTTID_Fix<Zozu::zJumpZoneAsset>},
    {Tid("StepUp"), &RTTID_Fix<Zozu::zStepUpAsset>},
    {Tid("Snifflist"), &RTTID_Fix<Zozu::zSniffAsset>},
    {Tid("HouseBalloonBounce"), &RTTID_Fix<Zozu::zHouseBalloonBounceAsset>},
    {Tid("QuibSpringboard"), &RTTID_Fix<Zozu::zQuibSpringboardAsset>},
    {Tid("Pry"), &RTTID_Fix<Zozu::zPryAsset>},
    {Tid("BoskLever"), &RTTID_Fix<Zozu::zBoskLeverAsset>},
    {Tid("Crank"), &RTTID_Fix<Zozu::zCrankAsset>},
    {Tid("RopeCut"), &RTTID_Fix<Zozu::zRopeCutAsset>},
    {Tid("Water"), &RTTID_Fix<Zozu::zWaterAsset>},
    {Tid("Current"), &RTTID_Fix<Zozu::zCurrentAsset>},
    {Tid("Whirlpool"), &RTTID_Fix<Zozu::zWhirlpoolAsset>},
    {Tid("SinkingSurface"), &RTTID_Fix<Zozu::zSinkingSurfaceAsset>},
    {Tid("LedgeShimmy"), &RTTID_Fix<Zozu::zLedgeShimmyAsset>},
    {Tid("Slope"), &RTTID_Fix<Zozu::zSlopeAsset>},
    {Tid("BranchSwitch"), &RTTID_Fix<Zozu::zBranchSwitchAsset>},
    // Devices without a declared layout; hint, navigation, AI, audio, camera, widget, HUD, NPC,
    // scene, level and effect records.
    {Tid("HitButton"), &RTTID_Fix<Zozu::zHitButtonAsset>},
    {Tid("Trampoline"), &RTTID_Fix<Zozu::zTrampolineAsset>},
    {Tid("PuckReflector"), &RTTID_Fix<Zozu::zPuckReflectorAsset>},
    {Tid("Spinner"), &RTTID_Fix<Zozu::zSpinnerAsset>},
    {Tid("Hammer"), &RTTID_Fix<Zozu::zHammerAsset>},
    {Tid("RubberBand"), &RTTID_Fix<Zozu::zRubberBandAsset>},
    {Tid("Fountain"), &RTTID_Fix<Zozu::zFountainAsset>},
    {Tid("Tiki"), &RTTID_Fix<Zozu::zTikiAsset>},
    {Tid("BungeeBall"), &RTTID_Fix<Zozu::zBungeeBallAsset>},
    {Tid("InflatablePlatform"), &RTTID_Fix<Zozu::zInflatablePlatformAsset>},
    {Tid("CustomRobot"), &RTTID_Fix<Zozu::zCustomRobotAsset>},
    {Tid("HintSphere"), &RTTID_Fix<Zozu::zHintSphereAsset>},
    {Tid("PlayerAnimSeq"), &RTTID_Fix<Zozu::PlayerAnimSeq>},
    {Tid("InputMapping"), &RTTID_Fix<Zozu::InputMappingAsset>},
    {Tid("NavMarker"), &RTTID_Fix<Zozu::NavMarker>},
    {Tid("NavLink"), &RTTID_Fix<Zozu::NavLink>},
    {Tid("WallNetGroup"), &RTTID_Fix<Zozu::WallNetGroup>},
    {Tid("NPCGenericPool"), &RTTID_Fix<Zozu::zNPCGenericPoolAsset>},
    {Tid("BehaviorTree"), &RTTID_Fix<Zozu::BehaviorTree>},
    {Tid("BehaviorSet"), &RTTID_Fix<Zozu::BehaviorSet>},
    {Tid("ActionSet"), &RTTID_Fix<Zozu::ActionSet>},
    {Tid("PlayerAICommand"), &RTTID_Fix<Zozu::PlayerAICommand>},
    {Tid("PlayerAICommandGroup"), &RTTID_Fix<Zozu::PlayerAICommandGroup>},
    {Tid("Subtitles"), &RTTID_Fix<Zozu::xSubtitlesAsset>},
    {Tid("SoundMask"), &RTTID_Fix<Zozu::zSoundMaskAsset>},
    {Tid("Fog"), &RTTID_Fix<Zozu::zFogAsset>},
    {Tid("BiplaneCurve"), &RTTID_Fix<Zozu::zBiplaneCurveAsset>},
    {Tid("InteractiveMusic"), &RTTID_Fix<Zozu::zInteractiveMusicAsset>},
    {Tid("ZoneMarker"), &RTTID_Fix<Zozu::ZoneMarker>},
    {Tid("SoundWiimoteSpeaker"), &RTTID_Fix<Zozu::zSoundWiimoteSpeakerAsset>},
    {Tid("VyrnQuestCard"), &RTTID_Fix<Zozu::zVyrnQuestCardAsset>},
    {Tid("Pointer"), &RTTID_Fix<Zozu::Pointer>},
    {Tid("Button_Masher_Widget"), &RTTID_Fix<Zozu::Button_Masher_Widget>},
    {Tid("camera_param_asset"), &RTTID_Fix<Zozu::camera_param_asset>},
    {Tid("Flythrough"), &RTTID_Fix<Zozu::Flythrough>},
    {Tid("Camera_Tweak"), &RTTID_Fix<Zozu::Camera_Tweak>},
    {Tid("CamTweakCurve"), &RTTID_Fix<Zozu::zCamTweakCurveAsset>},
    {Tid("text_box"), &RTTID_Fix<Zozu::text_box>},
    {Tid("Player_Location_Ent_Connector"), &RTTID_Fix<Zozu::Player_Location_Ent_Connector>},
    {Tid("Reference"), &RTTID_Fix<Zozu::Reference>},
    {Tid("StringReference"), &RTTID_Fix<Zozu::StringReference>},
    {Tid("Function_Generator"), &RTTID_Fix<Zozu::Function_Generator>},
    {Tid("UI_Text"), &RTTID_Fix<Zozu::UI_Text>},
    {Tid("UI_User_String"), &RTTID_Fix<Zozu::UI_User_String>},
    {Tid("UI_Image"), &RTTID_Fix<Zozu::UI_Image>},
    {Tid("UI_Model"), &RTTID_Fix<Zozu::UI_Model>},
    {Tid("UI_Box"), &RTTID_Fix<Zozu::UI_Box>},
    {Tid("UI_Controller"), &RTTID_Fix<Zozu::UI_Controller>},
    {Tid("ScaleformPlayer"), &RTTID_Fix<Zozu::zScaleformAsset>},
    {Tid("UI_Motion"), &RTTID_Fix<Zozu::UI_Motion>},
    {Tid("UI_Group"), &RTTID_Fix<Zozu::UI_Group>},
    {Tid("HudVyrn"), &RTTID_Fix<Zozu::HudVyrn>},
    {Tid("LoadingScreen"), &RTTID_Fix<Zozu::LoadingScreen>},
    {Tid("Rumble"), &RTTID_Fix<Zozu::Rumble>},
    {Tid("Rumble_Box_Emitter"), &RTTID_Fix<Zozu::Rumble_Box_Emitter>},
    {Tid("Rumble_Spherical_Emitter"), &RTTID_Fix<Zozu::Rumble_Spherical_Emitter>},
    {Tid("ScreenFade"), &RTTID_Fix<Zozu::ScreenFade>},
    {Tid("light"), &RTTID_Fix<Zozu::LightAsset>},
    {Tid("Light_Effect_Flicker"), &RTTID_Fix<Zozu::Light_Effect_Flicker>},
    {Tid("Light_Effect_Strobe"), &RTTID_Fix<Zozu::Light_Effect_Strobe>},
    {Tid("UI_Flash_On_Screen_Text"), &RTTID_Fix<Zozu::zUIFlashOnScreenTextAsset>},
    {Tid("UI_Hint_Box"), &RTTID_Fix<Zozu::zUIHintBoxAsset>},
    {Tid("NPC_Perception"), &RTTID_Fix<Zozu::NPCPerceptionAsset>},
    {Tid("UnnamedNPCGroup212"), &RTTID_Fix<Zozu::NPCGroupAsset>},
    {Tid("NPCGroupCircle"), &RTTID_Fix<Zozu::NPCGroupCircle>},
    {Tid("NPCGroupSpaceInvaders"), &RTTID_Fix<Zozu::NPCGroupAsset>},
    {Tid("NPCCounterPattern"), &RTTID_Fix<Zozu::NPCCounterPattern>},
    {Tid("NPCTemplate"), &RTTID_Fix<Zozu::NPCTemplate>},
    {Tid("Ilva"), &RTTID_Fix<Zozu::NPCAsset>},
    {Tid("CorvelHuman"), &RTTID_Fix<Zozu::NPCAsset>},
    {Tid("AnimViewer"), &RTTID_Fix<Zozu::AnimViewer>},
    {Tid("Trundler"), &RTTID_Fix<Zozu::NPCAsset>},
    {Tid("VYRNGeneric"), &RTTID_Fix<Zozu::VYRNGeneric>},
    {Tid("NPCGeneric"), &RTTID_Fix<Zozu::NPCGeneric>},
    {Tid("TKGeneric"), &RTTID_Fix<Zozu::NPCAsset>},
    {Tid("GenericSpawner"), &RTTID_Fix<Zozu::GenericSpawner>},
    {Tid("GenericSwarm"), &RTTID_Fix<Zozu::GenericSwarm>},
    {Tid("VYRNBiplane"), &RTTID_Fix<Zozu::VYRNBiplane>},
    {Tid("KVJet"), &RTTID_Fix<Zozu::NPCAsset>},
    {Tid("UnnamedNPC228"), &RTTID_Fix<Zozu::NPCAsset>},
    {Tid("UnnamedNPC229"), &RTTID_Fix<Zozu::NPCAsset>},
    {Tid("Scene"), &RTTID_Fix<Zozu::Scene>},
    {Tid("transition_time"), &RTTID_Fix<Zozu::transition_time>},
    {Tid("binary_poi"), &RTTID_Fix<Zozu::binary_poi>},
    {Tid("Checkpoint"), &RTTID_Fix<Zozu::zCheckpointAsset>},
    {Tid("Springboard"), &RTTID_Fix<Zozu::Springboard>},
    {Tid("Ribbon"), &RTTID_Fix<Zozu::Ribbon>},
    {Tid("FMVReference"), &RTTID_Fix<Zozu::FMVReference>},
    {Tid("ExplosiveProperties"), &RTTID_Fix<Zozu::ExplosiveProperties>},
    {Tid("Catapult"), &RTTID_Fix<Zozu::Catapult>},
    {Tid("ShrapnelAssetDef"), &RTTID_Fix<Zozu::ShrapnelAssetDef>},
    {Tid("FXParticleSystem"), &RTTID_Fix<Zozu::FXParticleSystem>},
    {Tid("FXObjectSystem"), &RTTID_Fix<Zozu::FXObjectSystem>},
    {Tid("FXSpawn"), &RTTID_Fix<Zozu::FXSpawn>},
    {Tid("Cloud"), &RTTID_Fix<Zozu::Cloud>},
    {Tid("RainControl"), &RTTID_Fix<Zozu::RainControl>},
};

// Every row names a type of the registry, and no type has two.
constexpr bool RowsAreConsistent() {
    // The row count is the size of the whole array divided by the size of one row, so adding or
    // removing a row needs no number changed here. With rows of 16 bytes, for example, a table of
    // 48 bytes gives 48 / 16 = 3. The array takes its length from its initialiser, which is why
    // the table has to stand complete above this function.
    constexpr uint32_t kCount = sizeof kFixes / sizeof kFixes[0];
    // One pass makes both checks: each row is first tested for range and then compared with the
    // rows after it. The work grows with the square of the table, since n rows need up to n * (n -
    // 1) / 2 comparisons, or 19,900 for 200 rows. All of it happens inside the compiler, which
    // limits the steps of a constant evaluation, so a costlier check or a much longer table can
    // run into that limit.
    for (uint32_t i = 0; i < kCount; ++i) {
        // Valid indices run from 0 to kRTTIDTypeCount - 1, so the count itself must fail too,
        // hence >= and not >. With a count of 10, index 9 passes and index 10 is refused. The test
        // covers the index alone: whether the fix in the row suits the records of that type is not
        // checked here and rests on whoever writes the row.
        if (kFixes[i].tid >= Util::kRTTIDTypeCount) return false;
        // Starting at i + 1 keeps a row from being compared with itself, which would make every
        // table fail, and skips pairs that an earlier pass has already covered. With four rows,
        // row 0 meets 1, 2 and 3, row 1 meets 2 and 3, row 2 meets 3, and for row 3 the loop body
        // does not run: six comparisons for the six pairs.
        for (uint32_t j = i + 1; j < kCount; ++j) {
            // Only the type indices must differ; the callbacks may repeat. Several types share one
            // fix on purpose, such as "Ilva", "CorvelHuman" and "Trundler", which all use the one
            // for NPCAsset, so comparing the callbacks as well would reject a valid table. Because
            // the resolved index is compared and not the text, two different names that led to the
            // same type would be caught too. A second row for a type would leave two candidates
            // for its fix.
            if (kFixes[i].tid == kFixes[j].tid) return false;
        }
    }
    // Reached only when no row has failed. Both checks above leave at the first failure, so a
    // false result says that some row is wrong but not which one, nor which of the two checks it
    // broke.
    return true;
}
// Runs the check during the build, so a table that breaks either rule does not compile and cannot
// reach the registration below. It has to follow both the table and the function, since a
// constexpr function can be used in a constant expression only after its definition. If it fails
// after a row was added, compare that row's name with the registry's spelling first, then look for
// an older row of the same type, perhaps under another heading of the table.
static_assert(RowsAreConsistent());

// The variable exists for its initialiser: the lambda is called on the spot, while the program
// sets up its globals, so no other code has to call for the registration. The order of such set-up
// between source files is not fixed by the language, so the initialiser of a global elsewhere must
// not count on these fixes being registered yet. Everything defined here has internal linkage, so
// no other file can refer to it; in a static library the linker would have no reason to pull this
// object in, and it must be linked explicitly for the lambda to run.
const bool gFixesRegistered = [] {
    // Hands over the whole table in one call, as a pointer to the first row and the number of
    // rows, worked out as in RowsAreConsistent. The table is constexpr with static storage, so it
    // is complete before any initialiser runs and stays valid until the program ends, even if the
    // pointer is kept. The rows are const, so nobody may write to them through it.
    Util::RTTID_RegisterFixes(kFixes, sizeof kFixes / sizeof kFixes[0]);
    // Gives the variable a value to be initialised with. It is the same on every run and says
    // nothing about how the registration went, so it must not be read as a success flag.
    return true;
}();

} // namespace
