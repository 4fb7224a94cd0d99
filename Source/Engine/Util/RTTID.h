#pragma once
// The run-time type registry: the 246 asset types with their type hashes, parents, record fix
// callbacks and create callbacks. A blob's type hash becomes its type index once, when the blob is
// registered; from then on code works with indices.

#include <array>
#include <cstdint>

namespace World {
class Entity;
class EntityHandleBase;
class Fixup;
} // namespace World


namespace Util {

/// Fixes the record at `recordOffset` of the blob that `fixup` describes; false when the record does
/// not fit its blob (the fixup holds the reason).
using RTTID_FixCB = bool (*)(World::Fixup& fixup, uint32_t recordOffset);
/// Makes the live object of a registered blob from its data; null when it cannot.
using RTTID_CreateCB = World::Entity* (*)(World::EntityHandleBase* handle, void* blobData);

/// The fix callback of a record type T: its static `Fix(World::Fixup&, uint32_t)`.
template <typename T>
bool RTTID_Fix(World::Fixup& fixup, uint32_t recordOffset) {
    return T::Fix(fixup, recordOffset);
}

/// The create callback of a record type T: its static `Create(World::EntityHandleBase*, T*)`.
template <typename T>
World::Entity* RTTID_CreateAs(World::EntityHandleBase* handle, void* blobData) {
    return T::Create(handle, static_cast<T*>(blobData));
}

/// The fix callback of one type, by type index: a row of a table of record fixes.
struct RTTID_FixRow {
    uint32_t tid;
    RTTID_FixCB fix;
};

/// One type of the registry.
struct RTTID_Data {
    uint32_t tid;
    uint32_t wmlType;
    RTTID_FixCB fixCB;
    const char* uiName;
    const char* tidName;
    RTTID_Data* children;  ///< first child type (linked by RTTID_TableInit)
    RTTID_Data* childNext; ///< next sibling type
    uint32_t createSort;   ///< position in the create order, 1 to 230; 0 for a type that creates nothing
    RTTID_CreateCB createCB;
};

/// A type hash and the index of its type.
struct RTTID_Hash {
    uint32_t wmlTypeID;
    uint32_t tid;
};

/// A type that creates objects, in create order.
struct RTTID_Create {
    uint32_t tid;
    RTTID_CreateCB createCB;
};

constexpr uint32_t kRTTIDTypeCount = 246;
constexpr uint32_t kRTTIDCreateCount = 230;

extern uint32_t g_rttidMaxType;
extern uint32_t g_rttidCreateCount;
/// By type index.
extern std::array<RTTID_Data, kRTTIDTypeCount> g_rttidDataTable;
/// In type-index order until RTTID_TableInit sorts it by hash.
extern std::array<RTTID_Hash, kRTTIDTypeCount> g_rttidHash;
/// The parent index of each type; the root's is 0.
extern const std::array<uint32_t, kRTTIDTypeCount> g_rttidParentTable;
extern const std::array<RTTID_Create, kRTTIDCreateCount> g_rttidCreateTable;

/// Completes the registry: sorts the hashes, links each type into its parent's child list in
/// ascending index order and installs the create order and callbacks. Runs once; later calls do
/// nothing.
void RTTID_TableInit();
/// Installs the fix callbacks of the game's record types (the engine's own are built in). The game
/// registers its table once at start, before any blob is registered; each type takes one callback.
void RTTID_RegisterFixes(const RTTID_FixRow* rows, uint32_t count);
/// A game type's create callback.
struct RTTID_CreateRow {
    uint32_t tid;
    RTTID_CreateCB create;
};
/// Installs the create callbacks of the game's object types, as RTTID_RegisterFixes does their fix
/// callbacks; each type takes one, and only a type with a create position can have one.
void RTTID_RegisterCreates(const RTTID_CreateRow* rows, uint32_t count);
/// The type index of a type hash (binary search of the sorted hashes); 0 when no type has it.
uint32_t RTTID_TypeIndex(uint32_t wmlTypeID);
/// Whether type `tid` is `base` or derives from it.
bool RTTID_DerivesFrom(uint32_t tid, uint32_t base);

} // namespace Util
