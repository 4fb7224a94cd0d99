/*
 * Finds the fix for a record from nothing but its 32-bit type id. Two lists, registry types and
 * records with a fix of their own, are merged at compile time into one table sorted by key, and
 * each lookup is a binary search in it. A registry row leads on to the registry's callback at the
 * time of the call, while any other row holds its function directly. A static initialiser hands
 * the lookup, the fix and the record sizes to the fixup, which comes back here for records behind
 * typed pointers. A record fixed here may itself hold such pointers, as an event array entry does,
 * so the dispatch can be entered again from inside a fix.
 */
#include "Engine/Schema/FixWmlType.h"

#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Schema/BTLeafRecords.h"
#include "Engine/Schema/PlayerAICommand.h"
#include "Engine/Schema/PlayerAILeafRecords.h"
#include "Engine/Schema/BehaviorTree.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/EventArrayElement.h"
#include "Engine/Schema/LoadingScreen.h"
#include "Engine/Schema/NPCActions.h"
#include "Engine/Schema/NPCAsset.h"
#include "Engine/Schema/NPCBiplaneRecords.h"
#include "Engine/Schema/NPCChooseRecords.h"
#include "Engine/Schema/NPCCombatRecords.h"
#include "Engine/Schema/NPCSpawnerLeafRecords.h"
#include "Engine/Schema/RenderedPhysicsModelAsset.h"
#include "Engine/Schema/Scene.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Engine/Schema/UIDModelReference.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Engine/Schema/xBaseAsset.h"
#include "Engine/Schema/xEntAsset.h"
#include "Source/Engine/Util/RTTID.h"

#include <algorithm>
#include <array>

namespace Zozu {

namespace {

// Lets the lists below be written by name: the ids are worked out at compile time, and the bare
// hex keys among them are ids already.
constexpr uint32_t Id(const char* name) { return WmlTypeID(name); }

// Records with one stored pointer and nothing else to fix.
bool FixText(Fixup& f, uint32_t at) { return f.Always(at, "Text"); }
bool FixString(Fixup& f, uint32_t at) { return f.Always(at, "string"); }
bool FixFunctionName(Fixup& f, uint32_t at) { return f.Always(at, "function"); }
bool FixParam0(Fixup& f, uint32_t at) { return f.Always(at, "param0"); }
// The pointer lies 8 bytes into these records, while the helpers above find theirs in the first
// word.
bool FixTargets(Fixup& f, uint32_t at) { return f.Always(at + 8, "targets"); }
// A row with this fix still makes its type a dispatched one. Leaving the type out would also leave
// the record as stored, but WmlTypeIsDispatched would then answer false.
bool FixNothing(Fixup&, uint32_t) { return true; }

// One table entry. `registry` decides where the fix comes from, so `fix` counts only when it is
// false.
struct Row {
    // The type id, compared as unsigned. The table is ordered by it and no two rows may share it.
    uint32_t key;
    bool registry; ///< the record of a registry type: its fix is the registry's fix callback
    // Null in registry rows; FixWmlType does not read it there.
    RecordFix fix;
};

// Asset types of the registry; their fixes live in the registry. The last three are types that only
// another title on this engine places.
constexpr uint32_t kRegistryKeys[] = {
    Id("ActionSet"), Id("AnimationSet"), Id("AnimList"), Id("AnimPackage"), Id("AnimViewer"),
    Id("BehaviorSet"), Id("BehaviorTree"), Id("binary_poi"), Id("BiplaneCurve"), 0xB76D6258,
    Id("BranchSwitch"), Id("BreakawayPlatform"), Id("BSP"), Id("BugSpawner"), Id("BungeeBall"),
    Id("Button_Masher_Widget"), Id("Camera"), Id("camera_param_asset"), Id("Camera_Tweak"),
    Id("CamTweakCurve"), Id("Catapult"), Id("CaveWorm"), Id("CharacterAssets"), Id("Checkpoint"),
    Id("CinematicPlayer"), Id("Cloud"), Id("CollectibleSpawner"), Id("Conditional"), 0xD8AECCB1, Id("Counter"),
    Id("Crank"), Id("Crawlspace"), Id("Current"), Id("CurveCamera"), Id("CustomRobot"), Id("Decal"),
    Id("Destructible"), Id("Direction"), Id("Dispatcher"), Id("DogPack"), Id("DragRope"), Id("ElectricArc"),
    Id("ElectricPoint"), Id("Env"), Id("EventSpy"), Id("ExplosiveObject"), Id("ExplosiveProperties"),
    Id("FloatingCollectible"), Id("FloatingCollectibleGroup"), Id("FloatingCollectibleSpawner"),
    Id("Flythrough"), Id("FMVReference"), Id("Fog"), Id("Fountain"), Id("Function_Generator"),
    Id("FXObjectSystem"), Id("FXParticleSystem"), Id("FXSpawn"), Id("GenericSpawner"), Id("GenericSwarm"),
    Id("Geyser"), Id("GradientCurve"), Id("Group"), Id("Hammer"), Id("HintSphere"), Id("HitButton"),
    Id("House"), Id("HouseBalloonBounce"), Id("HouseFloat"), 0xFB510572, 0x00123DB4, Id("InflatablePlatform"),
    Id("InputMapping"), Id("InteractiveMusic"), Id("InteractRopeTie"), 0xC6265267, 0xBD809914, Id("JumpZone"),
    0x5204B239, Id("LaserAsset"), Id("LaserTurret"), Id("Ledge"), Id("LedgeGrab"), Id("LedgeShimmy"),
    Id("LensFlareSpawnPt"), Id("Lever"), Id("light"), Id("Light_Effect_Flicker"), Id("Light_Effect_Strobe"),
    Id("LoadingScreen"), Id("MG2PCamera"), Id("MovePoint"), Id("NavLink"), Id("NavMarker"), Id("NPC_Combat"),
    Id("NPC_Perception"), Id("NPCCounterPattern"), Id("NPCGeneric"), Id("NPCGenericPool"),
    Id("NPCGroupCircle"), Id("NPCGroupSpaceInvaders"), Id("NPCTemplate"), 0x53DEF75A, Id("ParticleSink"),
    Id("Plant"), Id("PlantTrap"), Id("Platform"), Id("Player_Location_Ent_Connector"), Id("PlayerAICommand"),
    Id("PlayerAICommandGroup"), Id("PlayerAnimSeq"), 0xD836DA19, Id("Pointer"), Id("PolygonalVolume"),
    Id("Portal"), Id("POWGroup"), Id("POWObject"), Id("ProjectileAsset"), Id("ProjectileSpawner"), Id("Pry"),
    Id("PuckReflector"), Id("PushPull"), 0x56A0230C, 0x8464B338, Id("RainControl"), Id("RandomModelList"),
    Id("Reference"), Id("Ribbon"), Id("RopeCut"), Id("RubberBand"), Id("Rumble"), Id("Rumble_Box_Emitter"),
    Id("Rumble_Spherical_Emitter"), Id("RuntimeEntityAsset"), Id("SaveLoad"), Id("ScaleformPlayer"),
    Id("Scene"), Id("ScreenFade"), Id("Script"), Id("ShrapnelAssetDef"), 0xAF4D6221, Id("SinkingSurface"),
    Id("Slope"), Id("Snifflist"), Id("SoundFX"), Id("SoundMask"), Id("SoundsNamed"), Id("SoundWiimoteSpeaker"),
    Id("Spinner"), Id("Springboard"), Id("StepUp"), Id("StringReference"), Id("Subtitles"),
    Id("SurfaceGamePlay"), Id("SwingVine"), Id("TacticalCommander"), Id("text_box"), Id("Tiki"), Id("Timer"),
    0x3388BB2C, Id("Trampoline"), Id("transition_time"), Id("Trap"), Id("TriggerEnt"), Id("TriggerOG"),
    Id("TriggerPhantom"), Id("Trip"), 0x1D3FC556, Id("UI_Box"), Id("UI_Controller"),
    Id("UI_Flash_On_Screen_Text"), Id("UI_Group"), Id("UI_Hint_Box"), Id("UI_Image"), Id("UI_Model"),
    Id("UI_Motion"), Id("UI_Text"), Id("UI_User_String"), Id("UIDModelReference"), 0x77D7046E, 0x60B875AA,
    0x25802403, 0xED3BC708, 0xF67BB513, Id("WallNetGroup"), Id("Water"), Id("Whirlpool"), Id("ZoneMarker"),
    Id("UnnamedNPCGroup212"), Id("UnnamedNPC228"), Id("UnnamedNPC229"),
};

// Records found only inside other records, by the fix they take.
constexpr Row kOwnRows[] = {
    {Id("xBaseAsset"), false, &xBaseAsset::Fix}, {Id("xBaseScene"), false, &xBaseAsset::Fix},
    {Id("xBaseEnt"), false, &xBaseAsset::Fix}, {Id("Surface"), false, &xBaseAsset::Fix},
    {Id("SoundEntity"), false, &xBaseAsset::Fix}, {Id("zUI"), false, &xBaseAsset::Fix},
    {Id("UIText"), false, &xBaseAsset::Fix}, {Id("zUIMessageTarget"), false, &xBaseAsset::Fix},
    {Id("InteractionVYRN"), false, &xBaseAsset::Fix},
    {Id("InteractionVyrnWithIcons"), false, &xBaseAsset::Fix},
    {Id("Textbox On"), false, &FixText}, {Id("EventActionTextboxOn"), false, &FixText},
    {Id("Textbox Set String"), false, &FixString}, {Id("EventActionTextboxSetString"), false, &FixString},
    {Id("EventActionInvokeASFunc"), false, &FixFunctionName},
    {Id("Play Sound by Name"), false, &FixParam0}, {Id("Stop Sound by Name"), false, &FixParam0},
    {Id("Set Active Players"), false, &FixNothing}, {Id("EventActionHudSetActivePlayers"), false, &FixNothing},
    {Id("ObjectiveTargetList"), false, &FixTargets}, {Id("AttackObjectiveAsset"), false, &FixTargets},
    {Id("CaptureObjectiveAsset"), false, &FixTargets}, {Id("DefendObjectiveAsset"), false, &FixTargets},
    {Id("xEntAsset"), false, &xEntAsset::Fix}, {Id("TriggerOGBase"), false, &xPlatformAsset::Fix},
    {Id("RenderedPhysicsModel"), false, &RenderedPhysicsModelAsset::Fix}, {Id("PhysicsDataStruct"), false, &PhysicsDataStruct::Fix},
    {Id("SoundBankSource"), false, &SoundBankSource::Fix}, {Id("SoundNamed"), false, &SoundNamed::Fix},
    {Id("SoundSourcesPhysics"), false, &SoundSourcesPhysics::Fix},
    {Id("ModelVolume"), false, &UIDModelReference::Fix}, {Id("EventArrayElement"), false, &EventArrayElement::Fix},
    {Id("Action_HandleEvent"), false, &Action_HandleEvent::Fix},
    // Loading-screen elements, NPC and group records, behaviour-tree nodes, the scene package,
    // rafting beads and the NPC action records.
    {Id("LoadingScreenElement"), false, &LoadingScreenElement::Fix},
    {Id("NPCAsset"), false, &NPCAsset::Fix},
    {Id("NPCGroupAsset"), false, &NPCGroupAsset::Fix},
    {Id("Action_SendEvent"), false, &Action_SendEvent::Fix},
    {Id("ActionNode"), false, &ActionNode::Fix},
    {Id("ConditionNode"), false, &ConditionNode::Fix},
    {Id("DecoratorNode"), false, &DecoratorNode::Fix},
    {Id("SelectorNode"), false, &SelectorNode::Fix},
    {Id("Scene Package"), false, &zScenePackageAsset::Fix},
    {Id("RaftingBeads"), false, &RaftingBeads::Fix},
    {Id("Action_NPC_Dog_AttackIdle"), false, &Action_NPC_Dog_AttackIdle::Fix},
    {Id("Action_NPC_Dog_FloatOffScreen"), false, &Action_NPC_Dog_FloatOffScreen::Fix},
    {Id("Action_NPC_FollowPerceptionTarget"), false, &Action_NPC_FollowPerceptionTarget::Fix},
    {Id("Action_NPC_PathFollowMP"), false, &Action_NPC_PathFollowMP::Fix},
    {Id("Action_NPC_PlayEELFX"), false, &Action_NPC_PlayEELFX::Fix},
    {Id("NPC_Action_MovementData"), false, &NPC_Action_MovementData::Fix},
    {Id("Action_NPC_Dog_AttackPrepare"), false, &NPC_Action_MovementData::Fix},
    {Id("Action_NPC_Dog_AttackRun"), false, &NPC_Action_MovementData::Fix},
    {Id("Action_NPC_Dog_FollowProjectile"), false, &NPC_Action_MovementData::Fix},
    {Id("Action_NPC_Flee"), false, &NPC_Action_MovementData::Fix},
    {Id("Action_NPC_Flutter"), false, &NPC_Action_MovementData::Fix},
    {Id("Action_NPC_FollowFloatingObject"), false, &NPC_Action_MovementData::Fix},
    {Id("Action_NPC_FollowPlayer"), false, &NPC_Action_MovementData::Fix},
    {Id("Action_NPC_FollowProjectile"), false, &NPC_Action_MovementData::Fix},
    {Id("Action_NPC_MoveTo"), false, &NPC_Action_MovementData::Fix},
    {Id("Action_NPC_Orbit"), false, &NPC_Action_MovementData::Fix},
    {Id("Action_NPC_PathThruMPsShifted"), false, &NPC_Action_MovementData::Fix},
    {Id("Action_NPC_Wasp_AttackEnd"), false, &NPC_Action_MovementData::Fix},
    {Id("Action_NPC_Wasp_AttackOrbit"), false, &NPC_Action_MovementData::Fix},
    {Id("Action_NPC_Wasp_AttackRun"), false, &NPC_Action_MovementData::Fix},
    {Id("Action_NPC_Wasp_FollowFloatingObject"), false, &NPC_Action_MovementData::Fix},
    {Id("Action_NPC_Wasp_FollowPlayer"), false, &NPC_Action_MovementData::Fix},
    {0xCCEA304B, false, &NPC_Action_MovementData::Fix},
};

// Both counts are taken from the lists, so the table's size follows them by itself.
constexpr size_t kRegistryCount = sizeof kRegistryKeys / sizeof kRegistryKeys[0];
constexpr size_t kOwnCount = sizeof kOwnRows / sizeof kOwnRows[0];
// Pins the lengths of both lists: 191 registry keys and 257 rows in all leave 66 for kOwnRows.
// Adding or removing a type stops the build until these numbers are changed too.
static_assert(kRegistryCount == 191 && kRegistryCount + kOwnCount == 257);

// Joins the two lists into one array and sorts it, so rows may be added to either list in any
// order.
constexpr std::array<Row, kRegistryCount + kOwnCount> BuildTable() {
    std::array<Row, kRegistryCount + kOwnCount> t{};
    size_t n = 0;
    // Registry keys carry no function, so the row gets the flag and a null fix.
    for (uint32_t key : kRegistryKeys) t[n++] = {key, true, nullptr};
    // These rows are complete as written and are copied whole; `n` goes on from 191 and ends at
    // 257, which fills the array exactly.
    for (const Row& r : kOwnRows) t[n++] = r;
    // Find searches by halves and needs this order. The comparison here and the one in Find must
    // agree, both on unsigned keys, or present types would be missed.
    std::sort(t.begin(), t.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    return t;
}

// Being constexpr, the table exists before any static initialiser runs, so lookups do not depend
// on initialisation order.
constexpr std::array<Row, kRegistryCount + kOwnCount> kTable = BuildTable();

// Relies on the sorting: equal keys end up side by side, so comparing neighbours finds every
// duplicate in one pass. With keys 3, 7, 7 the step at i = 2 compares 7 with 7 and returns false.
constexpr bool KeysAreUnique() {
    for (size_t i = 1; i < kTable.size(); ++i) {
        if (kTable[i - 1].key == kTable[i].key) return false;
    }
    return true;
}
// Stops the build when a type is listed twice, within one list or across both, and also when two
// different names hash to the same id. Otherwise the search would settle on one of the rows and
// the other's fix would never run.
static_assert(KeysAreUnique());

// Returns the row of the type id, or null when there is none.
const Row* Find(int type) {
    // Ids arrive as signed ints, so one with the top bit set, such as 0xCCEA304B, comes in as a
    // negative number. The cast gives back the unsigned value by which the table is sorted.
    const auto key = static_cast<uint32_t>(type);
    const Row* row = std::lower_bound(kTable.begin(), kTable.end(), key, [](const Row& r, uint32_t k) { return r.key < k; });
    // The search yields the first row whose key is not less than the one sought. That may be the
    // end of the table or a row of a larger key, so both are ruled out, the end first because it
    // must not be dereferenced.
    return row != kTable.end() && row->key == key ? row : nullptr;
}

} // namespace

// Says only that a row exists. A registry type without a fix callback is still dispatched.
bool WmlTypeIsDispatched(int type) { return Find(type) != nullptr; }

// Finds the row, picks its function and passes on that function's result, so a false from a nested
// fix reaches the caller.
bool FixWmlType(Fixup& fixup, int type, uint32_t at) {
    const Row* row = Find(type);
    // An unknown id counts as success, not as a failed fix; callers who need to tell the two apart
    // ask WmlTypeIsDispatched.
    if (!row) return true;
    // The registry is consulted on each call, by the index it gives for the key, since the
    // compile-time row has no callback to offer.
    const RecordFix fix = row->registry ? Util::g_rttidDataTable[Util::RTTID_TypeIndex(row->key)].fixCB : row->fix;
    // A registry type may have no callback. It then has nothing to fix, and the record passes as
    // stored.
    return fix ? fix(fixup, at) : true;
}

namespace {

// The bytes a typed record must hold: an event's parameter record or a common leaf's record.
unsigned int TypedRecordBytes(int type) {
    // The size functions are asked in turn and a 0 means the type is not theirs, so the first
    // nonzero answer wins. If the first two give 0 and the NPC leaves give 12, the result is 12
    // and the rest are not asked. Should two of them know the same type, the earlier one decides.
    const unsigned int leaf = BTLeafRecordBytes(type);
    if (leaf) return leaf;
    const unsigned int companionLeaf = PlayerAILeafRecordBytes(type);
    if (companionLeaf) return companionLeaf;
    const unsigned int npcLeaf = NPCLeafRecordBytes(type);
    if (npcLeaf) return npcLeaf;
    const unsigned int npcChooseLeaf = NPCChooseLeafRecordBytes(type);
    if (npcChooseLeaf) return npcChooseLeaf;
    const unsigned int npcCombatLeaf = NPCCombatLeafRecordBytes(type);
    if (npcCombatLeaf) return npcCombatLeaf;
    const unsigned int spawnerLeaf = NPCSpawnerLeafRecordBytes(type);
    if (spawnerLeaf) return spawnerLeaf;
    const unsigned int biplaneLeaf = NPCBiplaneLeafRecordBytes(type);
    if (biplaneLeaf) return biplaneLeaf;
    const unsigned int command = PlayerAICommandDataBytes(type);
    // Event parameter records come last, and their answer is returned even when it is 0, so a type
    // that none of them knows yields 0.
    return command ? command : xWMLTypesParamsBytes(type);
}

// Records behind typed pointers are fixed through this dispatch from the start of the program; an
// event's parameter record and a leaf's record must hold what their readers take.
constexpr World::TypedRecordDispatch kDispatch{&WmlTypeIsDispatched, &FixWmlType, &TypedRecordBytes};
// The variable exists for its initialiser, which registers the dispatch during static
// initialisation. Passing the address of kDispatch is sound because it has static storage and is
// constant-initialised. Initialisers in other source files have no fixed order against this one,
// so they cannot count on the dispatch being set.
const bool gDispatchRegistered = [] {
    Fixup::SetTypedDispatch(&kDispatch);
    return true;
}();

} // namespace

} // namespace Zozu
