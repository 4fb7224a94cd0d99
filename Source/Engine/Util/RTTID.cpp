/*
 * Builds the type registry's tables at compile time from the rows in RTTIDTypes.h, completes them
 * at run time and answers lookups on them. RTTID_TableInit has to run before RTTID_TypeIndex,
 * because the hash table starts in index order and the search needs it sorted. The parent table is
 * complete from the start, so RTTID_DerivesFrom does not depend on that call. The engine's fix
 * callbacks are in the data table at once, its create callbacks only after RTTID_TableInit; the
 * register functions write the game's callbacks into the same table.
 */
#include "Source/Engine/Util/RTTID.h"

#include "Source/Engine/UI/FontAssetBlobEntity.h"
#include "Source/Engine/UI/TextureFont.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/Util/Sort.h"
#include "Source/Engine/World/Basic3DEntity.h"
#include "Source/Engine/World/CameraFlyBlobEntity.h"
#include "Source/Engine/World/CinematicAsset.h"
#include "Source/Engine/World/CinematicBlobEntity.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/ComboAnimBlobEntity.h"
#include "Source/Engine/World/EffectEntity.h"
#include "Source/Engine/World/GenericShaderEntity.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/LightKitEntity.h"
#include "Source/Engine/World/LightKitSceneEntity.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/RawBlobEntity.h"
#include "Source/Engine/World/RenderCustomizerEntity.h"
#include "Source/Engine/World/RenderModeEntity.h"
#include "Source/Engine/World/RenderRecords.h"
#include "Source/Engine/World/ScaleformBlobEntity.h"
#include "Source/Engine/World/SkeletonBlobEntity.h"
#include "Source/Engine/World/SkinGeometryEntity.h"
#include "Source/Engine/World/StaticGeometryEntity.h"
#include "Source/Engine/World/StringsAssetBlobEntity.h"
#include "Source/Engine/World/TextureResourceEntity.h"
#include "Source/Engine/World/VertexDeclEntity.h"

#include <cassert>
#include <cstddef>

namespace Util {

namespace {

constexpr const RTTID_TypeRow (&kTypes)[kRTTIDTypeCount] = kRTTIDTypeRows;

// A name that no row has gives kRTTIDTypeCount, which RowsAreConsistent rejects, so a misspelling
// in the tables below stops the build.
constexpr uint32_t Tid(const char* name) { return RTTID_IndexOfName(name); }

// The fix callbacks of the engine's own records; the game registers those of its records at start.
constexpr RTTID_FixRow kFixes[] = {
    // Shader, geometry, material, skeleton, camera-flight, cinematic and collision-mesh records.
    {Tid("VertexDecl"), &World::FixNoOffsets},
    {Tid("ShaderCodeBlob"), &RTTID_Fix<World::ShaderCodeBlobAsset>},
    {Tid("SkeletonBlob"), &RTTID_Fix<World::SkeletonBlobAsset>},
    {Tid("GenericShader"), &RTTID_Fix<World::GenericShaderAsset>},
    {Tid("StaticGeometry"), &RTTID_Fix<World::StaticGeometryAsset>},
    {Tid("SkinGeometry"), &RTTID_Fix<World::SkinGeometryAsset>},
    {Tid("ImmediateGeometry"), &RTTID_Fix<World::ImmediateGeometryAsset>},
    {Tid("Texture"), &World::FixNoOffsets},
    {Tid("RenderMode"), &World::FixNoOffsets},
    {Tid("Effect"), &RTTID_Fix<World::EffectAsset>},
    {Tid("Material"), &RTTID_Fix<World::MaterialAsset>},
    {Tid("Model"), &World::FixNoOffsets},
    {Tid("ImmediateModel"), &World::FixNoOffsets},
    {Tid("CameraFlyBlob"), &RTTID_Fix<World::CameraFlyAsset>},
    {Tid("CinematicBlob"), &RTTID_Fix<World::CinematicAsset>},
    {Tid("CollisionMeshBlob"), &RTTID_Fix<World::CollisionMeshBlobAsset>},
};

// Create callbacks by type index: a type gets its row when the subsystem of its objects is built;
// until then its handles are registered but never make an entity.
constexpr RTTID_CreateRow kCreates[] = {
    // Blob entities.
    {Tid("RawBlob"), &World::RawBlobEntity::Create},
    {Tid("CollisionMeshBlob"), &World::CollisionMeshBlobEntity::Create},
    {Tid("ScaleformBlob"), &World::ScaleformBlobEntity::Create},
    {Tid("SkeletonBlob"), &World::SkeletonBlobEntity::Create},
    {Tid("ComboAnimBlob"), &World::ComboAnimBlobEntity::Create},
    {Tid("CameraFlyBlob"), &World::CameraFlyBlobEntity::Create},
    {Tid("CinematicBlob"), &World::CinematicBlobEntity::Create},
    {Tid("StringsAsset"), &World::StringsBlobAsset::Create},
    // Fonts: the glyph asset before the font that holds it.
    {Tid("FontAssetBlob"), &UI::FontAssetAssetHeader::Create},
    {Tid("Font"), &World::FontAsset::Create},
    // Shaders, textures, vertex declarations and render modes.
    {Tid("RenderMode"), &World::RenderModeEntity::Create},
    {Tid("GenericShader"), &World::GenericShaderEntity::Create},
    {Tid("Texture"), &World::TextureResourceEntity::Create},
    {Tid("VertexDecl"), &World::VertexDeclEntity::Create},
    // Effects, materials and light kits.
    {Tid("Effect"), &World::EffectEntity::Create},
    {Tid("Material"), &World::MaterialEntity::Create},
    {Tid("LightKit"), &World::LightKitEntity::Create},
    {Tid("LightKitScene"), &World::LightKitSceneEntity::Create},
    // Geometry, model and placed-model entities.
    {Tid("StaticGeometry"), &World::StaticGeometryEntity::Create},
    {Tid("SkinGeometry"), &World::SkinGeometryEntity::Create},
    {Tid("Model"), &World::ModelPrototypeEntity::Create},
    {Tid("UVMovementSettings"), &World::UVMovementSettingsEntity::Create},
    {Tid("TextureAnimationSettings"), &World::TextureAnimationSettingsEntity::Create},
    {Tid("DTRMovieSettings"), &World::DTRCustomizerEntity::CreateMovie},
    {Tid("DTRFrontBufferSettings"), &World::DTRCustomizerEntity::CreateFrontBuffer},
    {Tid("Basic3D"), &World::Basic3DEntity::Create},
    {Tid("Clip"), &World::RecordEntity::Create},
    {Tid("GlobalFX"), &World::RecordEntity::Create},
    // Geometry drawn immediately.
    {Tid("ImmediateGeometry"), &World::ImmediateGeometryEntity::Create},
    {Tid("ImmediateModel"), &World::ImmediatePrototypeEntity::Create},
};

constexpr std::array<RTTID_Data, kRTTIDTypeCount> BuildDataTable() {
    std::array<RTTID_Data, kRTTIDTypeCount> t{};
    for (uint32_t i = 0; i < kRTTIDTypeCount; ++i) {
        // The display name falls back to the type name: Material shows as Material, Texture as
        // Art: Texture. The child links and createSort stay empty until RTTID_TableInit fills
        // them.
        t[i] = {i, kTypes[i].wmlType, nullptr, kTypes[i].uiName ? kTypes[i].uiName : kTypes[i].name, kTypes[i].name, nullptr, nullptr, 0, nullptr};
    }
    for (const RTTID_FixRow& f : kFixes) {
        t[f.tid].fixCB = f.fix;
    }
    return t;
}

constexpr std::array<RTTID_Hash, kRTTIDTypeCount> BuildHashTable() {
    std::array<RTTID_Hash, kRTTIDTypeCount> t{};
    for (uint32_t i = 0; i < kRTTIDTypeCount; ++i) t[i] = {kTypes[i].wmlType, i};
    return t;
}

constexpr std::array<uint32_t, kRTTIDTypeCount> BuildParentTable() {
    std::array<uint32_t, kRTTIDTypeCount> t{};
    for (uint32_t i = 0; i < kRTTIDTypeCount; ++i) t[i] = kTypes[i].parent;
    return t;
}

constexpr RTTID_CreateCB CreateOf(uint32_t tid) {
    for (const RTTID_CreateRow& c : kCreates) {
        // A row with a null callback is passed over, so its type ends up with a null slot, just as
        // a type without a row does.
        if (c.tid == tid && c.create) return c.create;
    }
    return nullptr;
}

constexpr std::array<RTTID_Create, kRTTIDCreateCount> BuildCreateTable() {
    std::array<RTTID_Create, kRTTIDCreateCount> t{};
    for (uint32_t i = 0; i < kRTTIDTypeCount; ++i) {
        // Positions count from 1 and slots from 0: RawBlob, type 4 at position 1, lands in slot 0,
        // and SaveLoad, type 65 at position 230, in slot 229 with a null callback, since kCreates
        // has no row for it.
        if (kTypes[i].createPos) t[kTypes[i].createPos - 1] = {i, CreateOf(i)};
    }
    return t;
}

// Each create position is held by exactly one type, parents come before their children, and no two
// types share a hash.
constexpr bool RowsAreConsistent() {
    uint32_t positions[kRTTIDCreateCount + 1] = {};
    for (uint32_t i = 0; i < kRTTIDTypeCount; ++i) {
        // The range test has to come before createPos is used as a subscript of positions. Type 0
        // is exempt from the parent rule because it is its own parent.
        if (kTypes[i].createPos > kRTTIDCreateCount || (i != 0 && kTypes[i].parent >= i)) return false;
        ++positions[kTypes[i].createPos];
        for (uint32_t j = i + 1; j < kRTTIDTypeCount; ++j) {
            if (kTypes[i].wmlType == kTypes[j].wmlType) return false;
        }
    }
    for (uint32_t p = 1; p <= kRTTIDCreateCount; ++p) {
        // A gap would leave a zero-filled slot that RTTID_TableInit takes for type 0; a clash
        // would let one type overwrite another in the create table.
        if (positions[p] != 1) return false;
    }
    for (const RTTID_FixRow& f : kFixes) {
        if (f.tid >= kRTTIDTypeCount) return false;
    }
    for (const RTTID_CreateRow& c : kCreates) {
        if (c.tid >= kRTTIDTypeCount || (c.create && kTypes[c.tid].createPos == 0)) return false;
    }
    // The rows at position 0 are the types that create nothing: 246 - 230 = 16 of them.
    return positions[0] == kRTTIDTypeCount - kRTTIDCreateCount;
}
static_assert(RowsAreConsistent());

bool gInitialised = false;

} // namespace

uint32_t g_rttidMaxType = kRTTIDTypeCount;
uint32_t g_rttidCreateCount = kRTTIDCreateCount;
// Constant initialisation puts the contents in place before any dynamic initialiser runs, so a
// callback registered that early is not overwritten by the table's own setup.
constinit std::array<RTTID_Data, kRTTIDTypeCount> g_rttidDataTable = BuildDataTable();
constinit std::array<RTTID_Hash, kRTTIDTypeCount> g_rttidHash = BuildHashTable();
const std::array<uint32_t, kRTTIDTypeCount> g_rttidParentTable = BuildParentTable();
const std::array<RTTID_Create, kRTTIDCreateCount> g_rttidCreateTable = BuildCreateTable();

void RTTID_TableInit() {
    if (gInitialised) return;
    gInitialised = true;
    // Hash and index are sorted as one element, so afterwards a row's place in this table no
    // longer equals its type index.
    QuickSort(g_rttidHash.data(), static_cast<int>(g_rttidMaxType), sizeof(RTTID_Hash), SortUintFunctor{offsetof(RTTID_Hash, wmlTypeID)});
    // Walking down and pushing each type at the front gives ascending lists: for Geometry (9),
    // type 11 goes in first and 10 ahead of it, so the list reads 10, 11. Stopping at 1 keeps the
    // root, which is its own parent, out of its own child list, where it would form a loop.
    for (uint32_t i = g_rttidMaxType - 1; i >= 1; --i) {
        RTTID_Data& parent = g_rttidDataTable[g_rttidParentTable[i]];
        g_rttidDataTable[i].childNext = parent.children;
        parent.children = &g_rttidDataTable[i];
    }
    for (uint32_t k = 0; k < g_rttidCreateCount; ++k) {
        RTTID_Data& row = g_rttidDataTable[g_rttidCreateTable[k].tid];
        row.createSort = k + 1;
        // The game's creates may be registered already; the engine's own rows fill the rest.
        if (g_rttidCreateTable[k].createCB) row.createCB = g_rttidCreateTable[k].createCB;
    }
}

void RTTID_RegisterFixes(const RTTID_FixRow* rows, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        // The engine's own types count as taken here, because BuildDataTable has already put their
        // fix callbacks into the table.
        assert(rows[i].tid < kRTTIDTypeCount && !g_rttidDataTable[rows[i].tid].fixCB && "a type takes one fix callback");
        g_rttidDataTable[rows[i].tid].fixCB = rows[i].fix;
    }
}

void RTTID_RegisterCreates(const RTTID_CreateRow* rows, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        // A type at position 0, such as Geometry, is refused because it has no place in the create
        // order and so never gets a createSort.
        assert(rows[i].tid < kRTTIDTypeCount && kTypes[rows[i].tid].createPos != 0 && !g_rttidDataTable[rows[i].tid].createCB &&
               "a creatable type takes one create callback");
        g_rttidDataTable[rows[i].tid].createCB = rows[i].create;
    }
}

uint32_t RTTID_TypeIndex(uint32_t wmlTypeID) {
    uint32_t lo = 0, hi = g_rttidMaxType;
    // The match, if there is one, lies in [lo, hi). Each step also drops mid itself, so the range
    // shrinks every time and the loop ends.
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const uint32_t key = g_rttidHash[mid].wmlTypeID;
        if (wmlTypeID < key) hi = mid;
        else if (wmlTypeID > key) lo = mid + 1;
        else return g_rttidHash[mid].tid;
    }
    // This is also the index of ROOT, so the result alone does not tell an unknown hash from
    // ROOT's own.
    return 0;
}

bool RTTID_DerivesFrom(uint32_t tid, uint32_t base) {
    // Guards the subscript below: an index such as the 246 of a failed name lookup derives from
    // nothing, not even from itself.
    if (tid >= g_rttidMaxType) return false;
    while (tid != base) {
        // The root is its own parent, so the climb has to end here. For tid 10 and base 2 it goes
        // 10, 9, 2 and gives true; for base 13 it goes on to 0 and gives false. With base 0 every
        // valid type matches before this test is reached.
        if (tid == 0) return false;
        tid = g_rttidParentTable[tid];
    }
    return true;
}

} // namespace Util
