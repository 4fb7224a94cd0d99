// The create callbacks of the game's object types, handed to the engine's type registry at start-up.
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zAnimList.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zBiplaneCurve.h"
#include "Engine/Game/zSoundBank.h"
#include "Engine/Game/zStepUp.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zPlatform.h"
#include "Engine/Game/zEnv.h"
#include "Engine/Schema/CameraParameter.h"
#include "Engine/Schema/CinematicRecords.h"
#include "Engine/Schema/HintSphere.h"
#include "Engine/Schema/HudVyrn.h"
#include "Engine/Schema/OnScreenText.h"
#include "Engine/Schema/TextBox.h"
#include "Engine/Game/zLocator.h"
#include "Engine/Game/zNPCDefinitions.h"
#include "Engine/Game/zNPCGenericPool.h"
#include "Engine/Game/zNPCGroupBase.h"
#include "Engine/Game/zSwim.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Engine/Schema/HazardRecords.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/Fog.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Engine/Schema/LevelObjects.h"
#include "Engine/Schema/LoadingScreen.h"
#include "Engine/Schema/Light.h"
#include "Engine/Schema/LogicRecords.h"
#include "Engine/Schema/Navigation.h"
#include "Engine/Schema/PlayerAICommand.h"
#include "Engine/Schema/QuestCard.h"
#include "Engine/Schema/Reference.h"
#include "Engine/Schema/Rumble.h"
#include "Engine/Schema/SceneEffects.h"
#include "Engine/Schema/ScreenFade.h"
#include "Engine/Schema/InteractiveMusic.h"
#include "Engine/Schema/SoundMask.h"
#include "Engine/Schema/SoundWiimoteSpeaker.h"
#include "Engine/Schema/UIDReference.h"
#include "Engine/Schema/UIWidget.h"
#include "Engine/Schema/Widget.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"

namespace {

using Util::RTTID_CreateAs;
using Util::RTTID_IndexOfName;

constexpr uint32_t Tid(const char* name) { return RTTID_IndexOfName(name); }

constexpr Util::RTTID_CreateRow kCreates[] = {
    // Level logic.
    {Tid("Counter"), &RTTID_CreateAs<Zozu::xCounterAsset>},
    {Tid("Group"), &RTTID_CreateAs<Zozu::xGroupAsset>},
    {Tid("Timer"), &RTTID_CreateAs<Zozu::xTimerAsset>},
    {Tid("Direction"), &RTTID_CreateAs<Zozu::zDirectionAsset>},
    {Tid("Dispatcher"), &RTTID_CreateAs<Zozu::zDispatcherAsset>},
    {Tid("Reference"), &RTTID_CreateAs<Zozu::Reference>},
    {Tid("Player_Location_Ent_Connector"), &RTTID_CreateAs<Zozu::Player_Location_Ent_Connector>},
    {Tid("EventSpy"), &RTTID_CreateAs<Zozu::zEventSpyAsset>},
    {Tid("MovePoint"), &RTTID_CreateAs<Zozu::xMovePointAsset>},
    {Tid("TriggerPhantom"), &RTTID_CreateAs<Zozu::TriggerPhantomAsset>},
    {Tid("TriggerOG"), &RTTID_CreateAs<Zozu::zTriggerAsset>},
    {Tid("TriggerEnt"), &RTTID_CreateAs<Zozu::TriggerEntityAsset>},
    {Tid("Portal"), &RTTID_CreateAs<Zozu::xPortalAsset>},
    {Tid("Function_Generator"), &RTTID_CreateAs<Zozu::Function_Generator>},
    {Tid("PolygonalVolume"), &RTTID_CreateAs<Zozu::zPolygonalVolumeAsset>},
    {Tid("Camera_Tweak"), &RTTID_CreateAs<Zozu::Camera_Tweak>},
    {Tid("Camera"), &RTTID_CreateAs<Zozu::xCamAsset>},
    {Tid("binary_poi"), &RTTID_CreateAs<Zozu::binary_poi>},
    {Tid("CurveCamera"), &RTTID_CreateAs<Zozu::CurveCamera>},
    {Tid("Flythrough"), &RTTID_CreateAs<Zozu::Flythrough>},
    {Tid("camera_param_asset"), &RTTID_CreateAs<Zozu::camera_param_asset>},
    {Tid("MG2PCamera"), &RTTID_CreateAs<Zozu::zMG2PCamAsset>},
    {Tid("ScreenFade"), &RTTID_CreateAs<Zozu::ScreenFade>},
    {Tid("transition_time"), &RTTID_CreateAs<Zozu::transition_time>},
    // Rumble effects and their emitters.
    {Tid("Rumble"), &RTTID_CreateAs<Zozu::Rumble>},
    {Tid("Rumble_Spherical_Emitter"), &RTTID_CreateAs<Zozu::Rumble_Spherical_Emitter>},
    {Tid("Rumble_Box_Emitter"), &RTTID_CreateAs<Zozu::Rumble_Box_Emitter>},
    // Data-only records, read by other objects or by none: their entities are stubs.
    {Tid("RawAsset"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("UIDReference"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("UIDModelReference"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("Pointer"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("ActionSet"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("BehaviorTree"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("BehaviorSet"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("CharacterAssets"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("PlayerAnimSeq"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("CustomRobot"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("Destructible"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("DogPack"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("NPC_Combat"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("SurfaceGamePlay"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("CamTweakCurve"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("RuntimeEntityAsset"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("LaserAsset"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("POWObject"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("BadgePoint"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("ShrapnelAssetDef"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("UI_Motion"), &RTTID_CreateAs<Zozu::UI_Motion>},
    {Tid("Button_Masher_Widget"), &RTTID_CreateAs<Zozu::Button_Masher_Widget>},
    {Tid("VyrnQuestCard"), &RTTID_CreateAs<Zozu::zVyrnQuestCardAsset>},
    // NPCs; their templates and counter patterns are read by the NPCs that name them.
    {Tid("AnimViewer"), &zNPCDefinitions_Create},
    {Tid("NPCGeneric"), &zNPCDefinitions_Create},
    {Tid("GenericSpawner"), &zNPCDefinitions_Create},
    {Tid("VYRNGeneric"), &zNPCDefinitions_Create},
    {Tid("GenericSwarm"), &zNPCDefinitions_Create},
    {Tid("VYRNBiplane"), &zNPCDefinitions_Create},
    {Tid("NPCGroupCircle"), &zNPCGroupBase_Create},
    {Tid("NPCGroupSpaceInvaders"), &zNPCGroupBase_Create},
    {Tid("NPCGenericPool"), &zNPCGenericPool::Create},
    // NPC and NPC group kinds no object of this game uses: their entities are stubs.
    {Tid("UnnamedNPCGroup212"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("Ilva"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("CorvelHuman"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("Trundler"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("TKGeneric"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("KVJet"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("UnnamedNPC228"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("UnnamedNPC229"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("NPCTemplate"), &RTTID_CreateAs<Zozu::UIDReference>},
    {Tid("NPCCounterPattern"), &RTTID_CreateAs<Zozu::UIDReference>},
    // Level logic.
    {Tid("Conditional"), &RTTID_CreateAs<Zozu::zCondAsset>},
    {Tid("Script"), &RTTID_CreateAs<Zozu::Script>},
    // The companion's level commands.
    {Tid("PlayerAICommand"), &RTTID_CreateAs<Zozu::PlayerAICommand>},
    {Tid("PlayerAICommandGroup"), &RTTID_CreateAs<Zozu::PlayerAICommandGroup>},
    // Saving and restarting.
    {Tid("SaveLoad"), &RTTID_CreateAs<Zozu::zSaveLoadAsset>},
    {Tid("Checkpoint"), &RTTID_CreateAs<Zozu::zCheckpointAsset>},
    // Curves through space.
    {Tid("Curve"), &RTTID_CreateAs<Zozu::Curve>},
    {Tid("BiplaneCurve"), &RTTID_CreateAs<Zozu::zBiplaneCurveAsset>},
    // Game entities.
    {Tid("SimpleObjectOG"), &RTTID_CreateAs<Zozu::xSimpleObjAsset>},
    {Tid("Platform"), &RTTID_CreateAs<Zozu::xPlatformAsset>},
    {Tid("Env"), &RTTID_CreateAs<Zozu::xEnvAsset>},
    {Tid("BSP"), &RTTID_CreateAs<Zozu::BSP>},
    {Tid("PlayerOG"), &RTTID_CreateAs<Zozu::xEntPlayerAsset>},
    {Tid("POWGroup"), &RTTID_CreateAs<Zozu::zPOWGroupAsset>},
    // Projectile spawners.
    {Tid("ProjectileSpawner"), &RTTID_CreateAs<Zozu::ProjectileSpawner>},
    // Animations of level objects.
    {Tid("AnimList"), &RTTID_CreateAs<Zozu::AnimList>},
    {Tid("AnimPackage"), &RTTID_CreateAs<Zozu::AnimPackage>},
    {Tid("AnimationSet"), &RTTID_CreateAs<Zozu::AnimationSet>},
    // Effects' curves.
    {Tid("GradientCurve"), &RTTID_CreateAs<Zozu::GradientCurve>},
    // Effect spawn points.
    {Tid("FXSpawn"), &RTTID_CreateAs<Zozu::FXSpawn>},
    // Fog settings.
    {Tid("Fog"), &RTTID_CreateAs<Zozu::zFogAsset>},
    // Dynamic lights and their flicker and strobe effects.
    {Tid("light"), &RTTID_CreateAs<Zozu::LightAsset>},
    {Tid("Light_Effect_Flicker"), &RTTID_CreateAs<Zozu::Light_Effect_Flicker>},
    {Tid("Light_Effect_Strobe"), &RTTID_CreateAs<Zozu::Light_Effect_Strobe>},
    // Rain controls.
    {Tid("RainControl"), &RTTID_CreateAs<Zozu::RainControl>},
    // Random model lists; particle sinks are inert.
    {Tid("RandomModelList"), &RTTID_CreateAs<Zozu::zRandomModelListAsset>},
    {Tid("ParticleSink"), &RTTID_CreateAs<Zozu::ParticleSink>},
    // Particle systems.
    {Tid("FXParticleSystem"), &RTTID_CreateAs<Zozu::FXParticleSystem>},
    // Object systems.
    {Tid("FXObjectSystem"), &RTTID_CreateAs<Zozu::FXObjectSystem>},
    // Trail ribbons.
    {Tid("Ribbon"), &RTTID_CreateAs<Zozu::Ribbon>},
    // Decal emitters.
    {Tid("Decal"), &RTTID_CreateAs<Zozu::Decal>},
    // Effect anchors of cinematics.
    {Tid("Locator"), &zLocator::Create},
    // Traversal devices.
    {Tid("Slope"), &RTTID_CreateAs<Zozu::zSlopeAsset>},
    // Water.
    {Tid("Water"), &RTTID_CreateAs<Zozu::zWaterAsset>},
    {Tid("Current"), &RTTID_CreateAs<Zozu::zCurrentAsset>},
    {Tid("Whirlpool"), &RTTID_CreateAs<Zozu::zWhirlpoolAsset>},
    // Ledges and the devices on them.
    {Tid("Ledge"), &RTTID_CreateAs<Zozu::Ledge>},
    {Tid("LedgeGrab"), &RTTID_CreateAs<Zozu::LedgeGrab>},
    {Tid("OsricLedgeHoist"), &RTTID_CreateAs<Zozu::OsricLedgeHoist>},
    {Tid("LedgeShimmy"), &RTTID_CreateAs<Zozu::zLedgeShimmyAsset>},
    {Tid("StepUp"), &RTTID_CreateAs<Zozu::zStepUpAsset>},
    {Tid("JumpZone"), &zJumpZone::Create},
    {Tid("Crawlspace"), &RTTID_CreateAs<Zozu::zCrawlAsset>},
    // Dangle points.
    {Tid("QuibDanglePoint"), &RTTID_CreateAs<Zozu::QuibDanglePoint>},
    {Tid("JoryDanglePoint"), &RTTID_CreateAs<Zozu::JoryDanglePoint>},
    // Pry points and rope cuts.
    {Tid("Pry"), &RTTID_CreateAs<Zozu::zPryAsset>},
    {Tid("RopeCut"), &RTTID_CreateAs<Zozu::zRopeCutAsset>},
    // Wall nets and their groups.
    {Tid("WallNet"), &RTTID_CreateAs<zWallNetAsset>},
    {Tid("WallNetGroup"), &RTTID_CreateAs<Zozu::WallNetGroup>},
    // Nav markers and links.
    {Tid("NavMarker"), &RTTID_CreateAs<Zozu::NavMarker>},
    {Tid("NavLink"), &RTTID_CreateAs<Zozu::NavLink>},
    // Swing vines.
    {Tid("SwingVine"), &RTTID_CreateAs<Zozu::zSwingVineAsset>},
    // The boy's ropes.
    {Tid("JoryRope"), &RTTID_CreateAs<Zozu::zJoryRopeAsset>},
    // Floating objects and bridges.
    {Tid("VyrnFloatingObjectGenerator"), &RTTID_CreateAs<Zozu::zVyrnFloatingObjectGeneratorAsset>},
    {Tid("VyrnFloatingBridge"), &RTTID_CreateAs<Zozu::zVyrnFloatingBridgeAsset>},
    // Cranks.
    {Tid("Crank"), &RTTID_CreateAs<Zozu::zCrankAsset>},
    // Push/pull objects.
    {Tid("PushPull"), &RTTID_CreateAs<Zozu::zPushPullAsset>},
    // Sinking surfaces and sniff areas.
    {Tid("SinkingSurface"), &RTTID_CreateAs<Zozu::zSinkingSurfaceAsset>},
    {Tid("Snifflist"), &RTTID_CreateAs<Zozu::zSniffAsset>},
    // Floating collectibles.
    {Tid("FloatingCollectible"), &RTTID_CreateAs<Zozu::zFloatingCollectibleAsset>},
    // Collectible spawners and groups.
    {Tid("FloatingCollectibleSpawner"), &RTTID_CreateAs<Zozu::zFloatingCollectibleSpawnerAsset>},
    {Tid("FloatingCollectibleGroup"), &RTTID_CreateAs<Zozu::zFloatingCollectibleGroupAsset>},
    {Tid("CollectibleSpawner"), &RTTID_CreateAs<Zozu::CollectibleSpawnerAsset>},
    // Geysers.
    {Tid("Geyser"), &RTTID_CreateAs<Zozu::zGeyserAsset>},
    // Laser turrets.
    {Tid("LaserTurret"), &RTTID_CreateAs<Zozu::zLaserTurretAsset>},
    // Snare traps and their trip wires.
    {Tid("Trap"), &RTTID_CreateAs<Zozu::zTrapAsset>},
    {Tid("Trip"), &RTTID_CreateAs<Zozu::zTripAsset>},
    // Man-eating plants and cave worms.
    {Tid("Plant"), &RTTID_CreateAs<Zozu::zManEatingPlantAsset>},
    {Tid("CaveWorm"), &RTTID_CreateAs<Zozu::zCaveWormAsset>},
    // Bug spawners.
    {Tid("BugSpawner"), &RTTID_CreateAs<Zozu::zBugSpawnerAsset>},
    // Springboards.
    {Tid("Springboard"), &RTTID_CreateAs<Zozu::Springboard>},
    {Tid("QuibSpringboard"), &RTTID_CreateAs<Zozu::zQuibSpringboardAsset>},
    // Levers and branch switches.
    {Tid("BranchSwitch"), &RTTID_CreateAs<Zozu::zBranchSwitchAsset>},
    {Tid("Lever"), &RTTID_CreateAs<Zozu::zLeverAsset>},
    {Tid("BoskLever"), &RTTID_CreateAs<Zozu::zBoskLeverAsset>},
    // The flying house, its drag rope and the devices around it.
    {Tid("House"), &RTTID_CreateAs<Zozu::zHouseAsset>},
    {Tid("Catapult"), &RTTID_CreateAs<Zozu::Catapult>},
    {Tid("DragRope"), &RTTID_CreateAs<Zozu::zDragRopeAsset>},
    {Tid("InteractRopeTie"), &RTTID_CreateAs<Zozu::zInteractRopeTieAsset>},
    {Tid("HouseFloat"), &RTTID_CreateAs<Zozu::zHouseFloatAsset>},
    {Tid("HouseBalloonBounce"), &RTTID_CreateAs<Zozu::zHouseBalloonBounceAsset>},
    // Sound banks and sounds for the remotes' speakers.
    {Tid("SoundBankWrap"), &RTTID_CreateAs<World::SoundBankWrap>},
    {Tid("SoundWiimoteSpeaker"), &RTTID_CreateAs<Zozu::zSoundWiimoteSpeakerAsset>},
    // Placed and named sounds, sound masks, the interactive music and its zones.
    {Tid("SoundFX"), &RTTID_CreateAs<Zozu::zSoundFXAsset>},
    {Tid("SoundsNamed"), &RTTID_CreateAs<Zozu::zSoundsNamedAsset>},
    {Tid("SoundMask"), &RTTID_CreateAs<Zozu::zSoundMaskAsset>},
    {Tid("InteractiveMusic"), &RTTID_CreateAs<Zozu::zInteractiveMusicAsset>},
    {Tid("ZoneMarker"), &RTTID_CreateAs<Zozu::ZoneMarker>},
    // Explosive objects and the properties they share.
    {Tid("ExplosiveObject"), &RTTID_CreateAs<Zozu::ExplosiveObject>},
    {Tid("ExplosiveProperties"), &RTTID_CreateAs<Zozu::UIDReference>},
    // Breakaway platforms and hint spheres.
    {Tid("BreakawayPlatform"), &RTTID_CreateAs<Zozu::zBreakawayPlatformAsset>},
    {Tid("HintSphere"), &RTTID_CreateAs<Zozu::zHintSphereAsset>},
    // Projectile records, read through their handles by whoever launches them.
    {Tid("ProjectileAsset"), &RTTID_CreateAs<Zozu::UIDReference>},
    // In-level cinematics and movie references.
    {Tid("CinematicPlayer"), &RTTID_CreateAs<Zozu::zCinematicAsset>},
    {Tid("FMVReference"), &RTTID_CreateAs<Zozu::FMVReference>},
    // Electric points and the arcs between them.
    {Tid("ElectricPoint"), &RTTID_CreateAs<Zozu::ElectricPointAsset>},
    {Tid("ElectricArc"), &RTTID_CreateAs<Zozu::ElectricArcAsset>},
    // Lens-flare sources.
    {Tid("LensFlareSpawnPt"), &RTTID_CreateAs<Zozu::LensFlareSpawnPt>},
    // UI movie objects.
    {Tid("ScaleformPlayer"), &RTTID_CreateAs<Zozu::zScaleformAsset>},
    // The HUD, the on-screen text and the hint box.
    {Tid("HudVyrn"), &RTTID_CreateAs<Zozu::HudVyrn>},
    {Tid("UI_Flash_On_Screen_Text"), &RTTID_CreateAs<Zozu::zUIFlashOnScreenTextAsset>},
    {Tid("UI_Hint_Box"), &RTTID_CreateAs<Zozu::zUIHintBoxAsset>},
    // Text box objects.
    {Tid("text_box"), &RTTID_CreateAs<Zozu::text_box>},
    // Text and user-string widgets and the string references that point texts at strings.
    {Tid("UI_Text"), &RTTID_CreateAs<Zozu::UI_Text>},
    {Tid("UI_User_String"), &RTTID_CreateAs<Zozu::UI_User_String>},
    {Tid("StringReference"), &RTTID_CreateAs<Zozu::StringReference>},
    // Image, model and box widgets.
    {Tid("UI_Image"), &RTTID_CreateAs<Zozu::UI_Image>},
    {Tid("UI_Model"), &RTTID_CreateAs<Zozu::UI_Model>},
    {Tid("UI_Box"), &RTTID_CreateAs<Zozu::UI_Box>},
    // Invisible controller widgets and the groups that bundle widgets into pages.
    {Tid("UI_Controller"), &RTTID_CreateAs<Zozu::UI_Controller>},
    {Tid("UI_Group"), &RTTID_CreateAs<Zozu::UI_Group>},
    // Loading screens, read through their records.
    {Tid("LoadingScreen"), &RTTID_CreateAs<Zozu::LoadingScreen>},
};

const bool gCreatesRegistered = [] {
    Util::RTTID_RegisterCreates(kCreates, sizeof kCreates / sizeof kCreates[0]);
    return true;
}();

} // namespace
