#pragma once
// The loaded section tables of the pack files: each master table (found by its pack file's path)
// and each domain table (found by its domain's name) found through it, in the TRACK volume until the
// domain that needed them unloads.

#include "Source/Engine/AssetManager/Loader/PackFormat.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Engine/Util/PoolList.h"

#include <cstdint>

namespace Domains {
struct MemHandle;
}

namespace Loader {

enum enTableType : int { TYPE_MASTER = 0, TYPE_DOMAIN = 1 };

/// One loaded section table.
struct TableTrack {
    static constexpr int kNameBytes = 256;

    SectionTable* Table() const;

    enTableType tableType;
    TableTrack* parentTable; ///< the master table a domain table was found through
    bool loadLocked;
    int32_t sectorSize;         ///< the pack file's
    char tableName[kNameBytes]; ///< the pack file path, or the domain name
    uint32_t tableNameHash;
    Domains::MemHandle* tableMem;
    int32_t tableSize; ///< the table's checked bytes
};

class TableManager {
public:
    static constexpr int kMaxTables = 50;

    TableManager() : tableList(kMaxTables, eMemMgrTag_AssetManager) {}
    /// Releases every table's memory.
    ~TableManager();

    /// Files a loaded table that has passed its check and re-bases it; null (with a report, the
    /// memory left to the caller) when the list is full.
    TableTrack* File(enTableType type, const char* name, TableTrack* parent, int32_t sectorSize, Domains::MemHandle* mem, int32_t size);
    /// The loaded table of a type and name hash, or null.
    TableTrack* Find(enTableType type, uint32_t nameHash);
    /// Whether any table was found through `table`.
    bool HasChildren(const TableTrack* table);
    /// Removes the table and every table found through it, releasing their memory.
    void DiscardSectionTableTree(TableTrack* table);

    Util::PoolList<TableTrack> tableList;
    int32_t spaceNeeded = -1;
};

/// The block owner of header blocks and section tables.
class MemCB_SectTable : public Domains::MemCallbacks {
public:
    void Relocating(Domains::MemHandle* h) override;
    static MemCB_SectTable instance;
};

} // namespace Loader
