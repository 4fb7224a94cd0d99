/*
 * Maps a cinematic id to a constant table of soundtrack regions, and a soundtrack time to the
 * offset of the region holding it; an id without a table gives null, which the offset lookup
 * answers with 0.
 */
#include "Engine/Game/zCinematicSyncTable.h"

#include <cfloat>

namespace {

constexpr zCinematicSyncTableEntry kCineSyncFrom60[] = {{60.0f, FLT_MAX, -0.5f}};
constexpr zCinematicSyncTableEntry kCineSyncFrom20[] = {{20.0f, FLT_MAX, -0.5f}};
constexpr zCinematicSyncTableEntry kCineSyncFrom40[] = {{40.0f, FLT_MAX, -0.3f}};

constexpr zCinematicSyncTable gCinematicSyncTables[] = {
    {0x320021AC, kCineSyncFrom60, 1},
    {0x32001241, kCineSyncFrom20, 1},
    {0x8600086A, kCineSyncFrom20, 1},
    {0x32001CFB, kCineSyncFrom40, 1},
};

} // namespace

const zCinematicSyncTable* zCinematicSyncTableFor(uint64_t cinematicID) {
    if ((cinematicID >> 32) != 0) return nullptr;
    const zCinematicSyncTable* found = nullptr;
    for (const zCinematicSyncTable& table : gCinematicSyncTables)
        if (table.cinematicUID == static_cast<uint32_t>(cinematicID)) found = &table;
    return found;
}

float zCinematicSyncOffset(const zCinematicSyncTable* table, float soundTime) {
    if (!table) return 0.0f;
    for (uint32_t i = 0; i < table->tableSize; ++i) {
        const zCinematicSyncTableEntry& e = table->tableEntries[i];
        // The end is exclusive: kCineSyncFrom20 gives 0 at 19.9 and -0.5 from 20.0 on, with
        // FLT_MAX leaving the region open-ended.
        if (e.regionStart <= soundTime && soundTime < e.regionEnd) return e.offset;
    }
    return 0.0f;
}
