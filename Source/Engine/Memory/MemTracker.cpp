/*
 * Builds the memory trackers of the two global heaps and the lookup tables they share, which map a
 * tag to its department and name, and a department to its name and budget. The constant rows are
 * checked at compile time, then copied into writable tables. The first tracker to be constructed
 * sorts those tables in place so that an id is also its index, and each tracker clears its own
 * sizes and tag stack. The sort ends only because the ids are complete and unique, so the
 * compile-time checks and _Init depend on each other.
 */
#include "Source/Engine/Memory/MemTracker.h"

#include <array>
#include <utility>

namespace Memory {

namespace {

// Whether the rows name every value 0 .. N-1 once: a table with a row missing, doubled or out of
// range does not compile.
template <typename Row, size_t N, typename Id>
constexpr bool EachIdOnce(const std::array<Row, N>& rows, Id Row::*id) {
    // Marks the ids met so far. No later pass for gaps is needed: N ids that are all below N and
    // all different must cover 0 to N-1.
    std::array<bool, N> seen{};
    for (const Row& row : rows) {
        // A negative id becomes a huge size_t here, so the one upper bound below rejects it as
        // well.
        const auto i = static_cast<size_t>(row.*id);
        // The range test must come first because it guards the index into seen. With three rows,
        // ids 0, 2, 2 fail at the repeat and ids 0, 1, 3 fail because 3 is not below 3. In both
        // cases the row that is really missing is found through the wrong one in its place.
        if (i >= N || seen[i]) return false;
        seen[i] = true;
    }
    return true;
}

// to_array takes the length from the rows themselves. An array declared with DeptTag_NumDepts
// elements would fill a forgotten row with zeros, and the size check below could not notice it.
constexpr auto kDeptRows = std::to_array<DeptLookup>({
    {DeptTag_Anim, "Animation Dept", 0, 1},
    {DeptTag_Art, "Art Dept", 0, 1},
    {DeptTag_Design, "Design Dept", 0, 1},
    {DeptTag_Prog, "Programming Dept", 0, 1},
    {DeptTag_Other, "Other Allocations", 0, 1},
});
// Both halves are needed. EachIdOnce compares the ids with the number of rows only: if a sixth
// department were added to the enum without a row, these five would still pass it, and the size
// comparison is what stops the build.
static_assert(kDeptRows.size() == DeptTag_NumDepts && EachIdOnce(kDeptRows, &DeptLookup::deptID));

// Stored as the tools wrote it: Im3DHelper after UpdateCullMgr, and tags 103 to 106 as 106, 103, 104,
// 105. The first tracker sorts the table into tag order.
constexpr auto kTagRows = std::to_array<TagLookup>({
    {eMemMgrTag_2D, DeptTag_Prog, "2D"},
    {eMemMgrTag_Anim, DeptTag_Anim, "Animation"},
    {eMemMgrTag_Attack, DeptTag_Design, "Attack"},
    {eMemMgrTag_Audio, DeptTag_Prog, "Audio"},
    {eMemMgrTag_Camera, DeptTag_Design, "Camera"},
    {eMemMgrTag_Curve, DeptTag_Design, "Curve"},
    {eMemMgrTag_Cinematic, DeptTag_Anim, "Cinematic"},
    {eMemMgrTag_Components, DeptTag_Prog, "Components System"},
    {eMemMgrTag_ContextObjs, DeptTag_Prog, "Context Objects"},
    {eMemMgrTag_Destructible, DeptTag_Design, "Destructible"},
    {eMemMgrTag_Debug, DeptTag_Prog, "Debug"},
    {eMemMgrTag_DebugTweak, DeptTag_Prog, "Debug Tweak"},
    {eMemMgrTag_Decal, DeptTag_Prog, "Decal (Internal)"},
    {eMemMgrTag_Duplicator, DeptTag_Design, "Enemy Duplicator"},
    {eMemMgrTag_Event, DeptTag_Design, "Progress Script"},
    {eMemMgrTag_FMV, DeptTag_Prog, "FMV"},
    {eMemMgrTag_FXActionLine, DeptTag_Prog, "FX Action Line"},
    {eMemMgrTag_FXRibbon, DeptTag_Prog, "FX Ribbon"},
    {eMemMgrTag_Enemy, DeptTag_Design, "Enemy"},
    {eMemMgrTag_EnergyStream, DeptTag_Prog, "Energy Stream"},
    {eMemMgrTag_EntityMisc, DeptTag_Prog, "Managed Entity Buffer"},
    {eMemMgrTag_EnvSpatial, DeptTag_Art, "Environment Spatial"},
    {eMemMgrTag_EnvAbstract, DeptTag_Design, "Environment Abstract"},
    {eMemMgrTag_Explosion, DeptTag_Prog, "Explosion"},
    {eMemMgrTag_Flame, DeptTag_Prog, "Flame"},
    {eMemMgrTag_FlameThrower, DeptTag_Prog, "Flame Thrower"},
    {eMemMgrTag_ForceFieldEffect, DeptTag_Prog, "Force Field Effect"},
    {eMemMgrTag_Grass, DeptTag_Design, "Grass"},
    {eMemMgrTag_HierarchyBound, DeptTag_Prog, "Hierarchy Bound"},
    {eMemMgrTag_Havok, DeptTag_Prog, "Havok"},
    {eMemMgrTag_HUD, DeptTag_Prog, "HUD"},
    {eMemMgrTag_LaserBolt, DeptTag_Design, "Laser Bolt"},
    {eMemMgrTag_Light, DeptTag_Prog, "Light"},
    {eMemMgrTag_Lightning, DeptTag_Prog, "Lightning"},
    {eMemMgrTag_Lightweight, DeptTag_Prog, "Lightweight"},
    {eMemMgrTag_Message, DeptTag_Prog, "Dispatcher"},
    {eMemMgrTag_Model, DeptTag_Art, "Model"},
    {eMemMgrTag_MotionBlur, DeptTag_Prog, "Motion Blur"},
    {eMemMgrTag_Movable, DeptTag_Design, "Movable"},
    {eMemMgrTag_MovePoint, DeptTag_Design, "Move Point"},
    {eMemMgrTag_NPCFX, DeptTag_Anim, "NPC FX"},
    {eMemMgrTag_WallNet, DeptTag_Design, "Wall Net"},
    {eMemMgrTag_EntityTrigger, DeptTag_Design, "Entity Trigger"},
    {eMemMgrTag_OneLiner, DeptTag_Prog, "One Liner"},
    {eMemMgrTag_OrdArrayMgr, DeptTag_Prog, "Ordered Array Manager"},
    {eMemMgrTag_Packer, DeptTag_Prog, "Packer Other"},
    {eMemMgrTag_Particle, DeptTag_Prog, "Particle"},
    {eMemMgrTag_Physics, DeptTag_Prog, "Physics"},
    {eMemMgrTag_Player, DeptTag_Prog, "Player"},
    {eMemMgrTag_Projectile, DeptTag_Design, "Projectile"},
    {eMemMgrTag_RenderBuffer, DeptTag_Prog, "Render Buffer"},
    {eMemMgrTag_RealTimeUpdate, DeptTag_Prog, "Real Time Update"},
    {eMemMgrTag_Rubble, DeptTag_Design, "Brackwold Rubble"},
    {eMemMgrTag_RuntimeEntity, DeptTag_Prog, "Runtime Entity"},
    {eMemMgrTag_SaveLoad, DeptTag_Prog, "Save/Load"},
    {eMemMgrTag_Scene, DeptTag_Prog, "Scene"},
    {eMemMgrTag_ScreenFX, DeptTag_Prog, "Screen FX"},
    {eMemMgrTag_Serializer, DeptTag_Prog, "Serializer"},
    {eMemMgrTag_Shadow, DeptTag_Prog, "Shadow"},
    {eMemMgrTag_Shower, DeptTag_Prog, "Shower"},
    {eMemMgrTag_SmashRing, DeptTag_Prog, "Smash Ring"},
    {eMemMgrTag_Splash, DeptTag_Prog, "Splash"},
    {eMemMgrTag_Spline, DeptTag_Design, "Spline"},
    {eMemMgrTag_SpotLight, DeptTag_Design, "Spotlight"},
    {eMemMgrTag_Subtitle, DeptTag_Prog, "Subtitle"},
    {eMemMgrTag_Texture, DeptTag_Art, "Texture"},
    {eMemMgrTag_Throwable, DeptTag_Design, "Throwable"},
    {eMemMgrTag_ThrowableSystem, DeptTag_Prog, "Throwable System"},
    {eMemMgrTag_Trigger, DeptTag_Design, "Trigger"},
    {eMemMgrTag_UI, DeptTag_Prog, "UI"},
    {eMemMgrTag_UpdateCullMgr, DeptTag_Prog, "Update Cull Manager"},
    {eMemMgrTag_Im3DHelper, DeptTag_Prog, "Im3DHelper"},
    {eMemMgrTag_ReactiveAnim, DeptTag_Anim, "Reactive Animation"},
    {eMemMgrTag_RenderWare, DeptTag_Prog, "RenderWare"},
    {eMemMgrTag_Shrapnel, DeptTag_Design, "Shrapnel"},
    {eMemMgrTag_Water, DeptTag_Prog, "Water"},
    {eMemMgrTag_AnimCustom, DeptTag_Anim, "Custom Animation"},
    {eMemMgrTag_PlayerFX, DeptTag_Prog, "Player FX"},
    {eMemMgrTag_DecalRWMalloc, DeptTag_Prog, "Decal Renderware Malloc"},
    {eMemMgrTag_Heists, DeptTag_Design, "Heists"},
    {eMemMgrTag_MiniGame, DeptTag_Prog, "Mini Games"},
    {eMemMgrTag_CookingMinigame, DeptTag_Design, "Cooking Mini Game"},
    {eMemMgrTag_MissionSystem, DeptTag_Design, "Mission System"},
    {eMemMgrTag_Checkpoint, DeptTag_Design, "Checkpoint"},
    {eMemMgrTag_Springboard, DeptTag_Design, "Springboard"},
    {eMemMgrTag_Volume, DeptTag_Design, "Volumes"},
    {eMemMgrTag_BufferAllocation, DeptTag_Other, "Buffer Allocation"},
    {eMemMgrTag_IO, DeptTag_Prog, "IO"},
    {eMemMgrTag_Graphics, DeptTag_Prog, "Graphics"},
    {eMemMgrTag_Utils, DeptTag_Prog, "Utilities"},
    {eMemMgrTag_Builders, DeptTag_Prog, "Builders"},
    {eMemMgrTag_Animate, DeptTag_Anim, "Animate"},
    {eMemMgrTag_World, DeptTag_Prog, "World"},
    {eMemMgrTag_EntBlobs, DeptTag_Prog, "Blob Entity"},
    {eMemMgrTag_EntBlobsAnim, DeptTag_Anim, "Animation Blob Entity"},
    {eMemMgrTag_EntShaders, DeptTag_Prog, "Shader Entity"},
    {eMemMgrTag_UnknownEnt, DeptTag_Design, "Unknown Entity"},
    {eMemMgrTag_BasicEnt, DeptTag_Design, "Basic Entity"},
    {eMemMgrTag_TextureEnt, DeptTag_Design, "Texture Entity"},
    {eMemMgrTag_StaticGeoEnt, DeptTag_Design, "Static Geometry Entity"},
    {eMemMgrTag_TriggerEnt, DeptTag_Design, "Trigger Entity"},
    {eMemMgrTag_VertexDeclEnt, DeptTag_Design, "Vertex Declaration Entity"},
    {eMemMgrTag_Immediate, DeptTag_Design, "Immediate"},
    {eMemMgrTag_EffectEnt, DeptTag_Design, "Effect Entity"},
    {eMemMgrTag_SkinGeoEnt, DeptTag_Design, "Skin Geometry Entity"},
    {eMemMgrTag_RenderModeEnt, DeptTag_Design, "Render Mode Entity"},
    {eMemMgrTag_MaterialEnt, DeptTag_Design, "Material Entity"},
    {eMemMgrTag_GeometryEnt, DeptTag_Design, "Geometry Entity"},
    {eMemMgrTag_RawBlobEnt, DeptTag_Design, "Raw Blob Entity"},
    {eMemMgrTag_System, DeptTag_Prog, "System"},
    {eMemMgrTag_AssetManager, DeptTag_Other, "Asset Manager"},
    {eMemMgrTag_xOGEntity, DeptTag_Design, "Generic OG Entity"},
    {eMemMgrTag_xOGEntModel, DeptTag_Design, "OG Entity With Model"},
    {eMemMgrTag_xOGEntBasic, DeptTag_Design, "Basic OG Entity"},
    {eMemMgrTag_zMainOGMod, DeptTag_Prog, "Main OG Module"},
    {eMemMgrTag_Tarnwick, DeptTag_Prog, "Tarnwick"},
    {eMemMgrTag_3rdPartyLibs, DeptTag_Other, "3rd Party Libraries"},
    {eMemMgrTag_OPCMemAlloc, DeptTag_Prog, "OPC Memory Allocator"},
    {eMemMgrTag_zShrapnelLauncher, DeptTag_Prog, "Shrapnel Launchers"},
    {eMemMgrTag_Rope, DeptTag_Prog, "Rope"},
    {eMemMgrTag_FXScript, DeptTag_Prog, "FX Script and Spawn Points"},
    {eMemMgrTag_POW, DeptTag_Prog, "Physics Object Widget"},
    {eMemMgrTag_PSGL, DeptTag_Prog, "PSGL Internal Allocation"},
    {eMemMgrTag_Gust, DeptTag_Prog, "Gust"},
    {eMemMgrTag_Option, DeptTag_Prog, "Options"},
    {eMemMgrTag_IK, DeptTag_Prog, "IK"},
    {eMemMgrTag_Piggybank, DeptTag_Other, "Piggybank"},
    {eMemMgrTag_ExceptionHandler, DeptTag_Prog, "Exception Handler"},
    {eMemMgrTag_FastMemAssets, DeptTag_Prog, "Assets transfered to MEM1"},
    {eMemMgrTag_Scaleform, DeptTag_Art, "Scaleform"},
    {eMemMgrTag_Strings, DeptTag_Other, "Strings"},
    {eMemMgrTag_RomFont, DeptTag_Prog, "ROM Font"},
    {eMemMgrTag_ShadowAndHDRShared, DeptTag_Prog, "Shadow and HDR Shared"},
    {eMemMgrTag_AI, DeptTag_Prog, "AI systems"},
    {eMemMgrTag_AI_BT, DeptTag_Prog, "AI Behavior Tree"},
    {eMemMgrTag_AI_Player, DeptTag_Prog, "AI Player"},
    {eMemMgrTag_AI_Search, DeptTag_Prog, "AI Search"},
    {eMemMgrTag_AI_BlackBoard, DeptTag_Prog, "AI Blackboard"},
    {eMemMgrTag_AI_Depot, DeptTag_Prog, "AI Depot"},
    {eMemMgrTag_AI_Scheduler, DeptTag_Prog, "AI Scheduler"},
    {eMemMgrTag_AI_Biplanes, DeptTag_Prog, "AI Biplanes"},
    {eMemMgrTag_LaserTurret, DeptTag_Prog, "Laser Turret"},
    {eMemMgrTag_FloatingCollectibleSpawner, DeptTag_Prog, "Floating Collectible Spawner"},
    {eMemMgrTag_CollectibleSpawner, DeptTag_Prog, "Collectible Spawner"},
    {eMemMgrTag_ObjectGenerator, DeptTag_Prog, "Object System"},
    {eMemMgrTag_Clouds, DeptTag_Prog, "Clouds"},
    {eMemMgrTag_NeoDrive, DeptTag_Prog, "Neo Drive"},
    {eMemMgrTag_MoveToPlayer, DeptTag_Design, "Player Location Connector"},
    {eMemMgrTag_JawFlapper, DeptTag_Prog, "Jaw Flapper"},
    {eMemMgrTag_ElectricArc, DeptTag_Prog, "Electric Arc"},
});
// A new tag needs exactly one row, but its place in the list is free because _Init sorts by id.
// This check is also what lets _Init use a tagID as an index without a range test, and what
// guarantees that its swapping ends.
static_assert(kTagRows.size() == eMemMgrTag_NumTags && EachIdOnce(kTagRows, &TagLookup::tagID));

} // namespace

// Writable because _Init reorders the rows and the constructor sets maxMem; the constant rows keep
// their stored order. Both trackers work on this one copy, so a budget belongs to the department
// and not to a heap.
std::array<DeptLookup, DeptTag_NumDepts> DeptLookupTable = kDeptRows;
// Once a tracker has been constructed, TagLookupTable[tag] is the row of that tag. Before that, an
// index gives the stored order, where for example position 103 holds tag 106.
std::array<TagLookup, eMemMgrTag_NumTags> TagLookupTable = kTagRows;

// The argument becomes totalSize, here 12,320,768. This tracker is also the one handed to the pool
// manager, so blocks from the pools are tied to Main.
MemTracker globalHeapTrackerMain(0xBC0000);
// Constructed after the main tracker, as both are in one source file and are initialised in order
// of definition. It finds the shared tables sorted, so its own pass swaps nothing.
MemTracker globalHeapTrackerSecondary(0xD02F60);

namespace {
// One figure for every department that the constructor gives a budget to.
constexpr int kDepartmentBudget = 1000000;
}

// Clears the log state, resets the counters through _Init, sets the department budgets and creates
// the mutex last. None of the earlier steps takes the lock, so they do not need it to exist yet.
MemTracker::MemTracker(int total) {
    logOpen = false;
    topLine = 0;
    totalSize = total;
    // Ending the name at its first character makes it an empty string; the rest of the buffer is
    // left unset and must not be read.
    logFileName[0] = '\0';
    _Init();
    // Covers the ids from DeptTag_Anim to DeptTag_Prog inclusive. A department outside that range
    // keeps the maxMem of its constant row.
    for (int dept = DeptTag_Anim; dept <= DeptTag_Prog; ++dept) {
        // The row is searched by id, so this loop works whether or not the table is sorted. It can
        // stop at the first match because an id occurs only once. The second tracker writes the
        // same budget again, which changes nothing.
        for (DeptLookup& row : DeptLookupTable) {
            if (row.deptID == dept) {
                row.maxMem = kDepartmentBudget;
                break;
            }
        }
    }
    trackerMutex.Create();
}

// Only lowers the flag: no file is closed here, and the shared tables stay as they are.
MemTracker::~MemTracker() { logOpen = false; }

// Returns the tracker to its empty state and puts the shared tables in id order. Calling it again
// clears the sizes and the tag stack but leaves sorted tables alone. It takes no lock, so a caller
// that runs it while other threads use the tracker or the tables has to provide one.
void MemTracker::_Init() {
    // Sorts by following cycles: the row at i is swapped into the place its own id names until row
    // i itself arrives. Positions 103 to 106 start as 106, 103, 104, 105. At i = 103 the first
    // swap gives 105, 103, 104, 106, the second 104, 103, 105, 106 and the third 103, 104, 105,
    // 106. Each swap settles one row for good, so the inner loop ends; a doubled id would make it
    // spin forever.
    for (int i = 0; i < eMemMgrTag_NumTags; ++i) {
        sizePerTag[i] = 0;
        while (TagLookupTable[i].tagID != i) std::swap(TagLookupTable[i], TagLookupTable[TagLookupTable[i].tagID]);
    }
    // The same cycle sort for the departments. It does no swap when the ids already match their
    // positions, and it moves whole rows, so name and budget travel with the id.
    for (int i = 0; i < DeptTag_NumDepts; ++i) {
        sizePerDept[i] = 0;
        while (DeptLookupTable[i].deptID != i) std::swap(DeptLookupTable[i], DeptLookupTable[DeptLookupTable[i].deptID]);
    }
    // eMemMgrTag_NumTags is one past the last tag, so an unused entry cannot be mistaken for a
    // real one. Zero would not do, because 0 is a valid tag. The value must not be used as an
    // index into TagLookupTable or sizePerTag.
    for (unsigned int& entry : tagStack) entry = eMemMgrTag_NumTags;
}

// A value other than GlobalHeapSecondary gives the main tracker, the same rule by which
// GlobalHeap.cpp picks its lock and arena. The result is never null and points to a static object,
// so the caller must not delete it.
MemTracker* GetGlobalHeapTracker(GlobalHeapEnum heap) {
    return heap == GlobalHeapSecondary ? &globalHeapTrackerSecondary : &globalHeapTrackerMain;
}

} // namespace Memory
