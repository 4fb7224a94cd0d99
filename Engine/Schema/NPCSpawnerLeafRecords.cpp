/*
 * Looks up the record size of a generic spawner action by its type id in a small compile-time
 * table.
 */
#include "Engine/Schema/NPCSpawnerLeafRecords.h"

#include "Engine/Schema/WmlTypeID.h"

namespace Zozu {

unsigned int NPCSpawnerLeafRecordBytes(int type) {
    struct Row {
        uint32_t id;
        unsigned int bytes;
    };
    static constexpr Row kRows[] = {
        {WmlTypeID("Action_NPC_GenericSpawnerInit"), sizeof(Action_NPC_GenericSpawnerInit)},
        {WmlTypeID("Action_NPC_InstantSpawnNPC"), sizeof(Action_NPC_InstantSpawnNPC)},
        {WmlTypeID("Action_NPC_SpawnPreallocatedNPC"), sizeof(Action_NPC_SpawnPreallocatedNPC)},
    };
    // Ids are unsigned, so the cast compares bit patterns: an id of 0xFFFFFFFF arrives as -1 and
    // still matches.
    for (const Row& row : kRows)
        if (row.id == static_cast<uint32_t>(type)) return row.bytes;
    return 0;
}

} // namespace Zozu
