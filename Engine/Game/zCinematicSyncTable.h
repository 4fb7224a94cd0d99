#pragma once
// Built-in corrections of where some cinematics' pictures sit against their soundtracks: from a point
// of the soundtrack on, the picture aims a little before or after the sound.

#include <cstdint>

struct zCinematicSyncTableEntry {
    float regionStart; ///< seconds of soundtrack time
    float regionEnd;
    float offset;
};

struct zCinematicSyncTable {
    uint32_t cinematicUID;
    const zCinematicSyncTableEntry* tableEntries;
    uint32_t tableSize;
};

/// The built-in table of the cinematic object with this id (the last match wins); only ids whose high
/// 32 bits are 0 have one. Null for every other id.
const zCinematicSyncTable* zCinematicSyncTableFor(uint64_t cinematicID);
/// The offset for soundtrack time `soundTime`: the first entry whose region holds it, else 0.
float zCinematicSyncOffset(const zCinematicSyncTable* table, float soundTime);
