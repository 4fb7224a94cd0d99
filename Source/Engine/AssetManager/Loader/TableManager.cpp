/*
 * Keeps loaded section tables in a fixed pool list, each holding a pointer to the table it was
 * found through. File adds an entry and re-bases the table in its block, Find and HasChildren walk
 * the list linearly, and DiscardSectionTableTree takes out an entry together with its descendants.
 * The list owns the blocks of the tables in it, so both the discard and the destructor hand them
 * to DynaMem::Release.
 */
#include "Source/Engine/AssetManager/Loader/TableManager.h"

#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/NameHash.h"

#include <cstdio>

namespace Loader {

MemCB_SectTable MemCB_SectTable::instance;

void MemCB_SectTable::Relocating(Domains::MemHandle* h) { static_cast<SectionTable*>(h->Data())->FixUpPointers(0); }

SectionTable* TableTrack::Table() const { return static_cast<SectionTable*>(tableMem->Data()); }

TableManager::~TableManager() {
    for (Util::NodeHeader* n = tableList.First(); n != tableList.End(); n = n->next) Domains::DynaMem::Release(Util::PoolList<TableTrack>::Value(n).tableMem);
}

TableTrack* TableManager::File(enTableType type, const char* name, TableTrack* parent, int32_t sectorSize, Domains::MemHandle* mem, int32_t size) {
    if (tableList.size >= tableList.poolSize) {
        OSReport("TableManager: no room for the table of %s (%d tables loaded)\n", name, tableList.size);
        return nullptr;
    }
    TableTrack& t = Util::PoolList<TableTrack>::Value(tableList.PoolListBase::PushBack());
    t.tableType = type;
    t.parentTable = parent;
    t.loadLocked = false;
    t.sectorSize = sectorSize;
    std::snprintf(t.tableName, sizeof t.tableName, "%s", name);
    // The stored copy is hashed, so a name longer than 255 characters is hashed as cut, and Find
    // needs the hash of that same cut text.
    t.tableNameHash = AssetManager::PackNameHash(t.tableName);
    t.tableMem = mem;
    t.tableSize = size;
    // Table() reads through tableMem, so this has to follow its assignment.
    t.Table()->FixUpPointers(static_cast<long>(Console::EngineAddressOf(mem->Data())));
    Host::TracePrint(Host::Trace::Load, "table %s %s entries %d", type == TYPE_MASTER ? "master" : "domain", t.tableName, t.Table()->Count());
    return &t;
}

TableTrack* TableManager::Find(enTableType type, uint32_t nameHash) {
    for (Util::NodeHeader* n = tableList.First(); n != tableList.End(); n = n->next) {
        TableTrack& t = Util::PoolList<TableTrack>::Value(n);
        if (t.tableType == type && t.tableNameHash == nameHash) return &t;
    }
    return nullptr;
}

bool TableManager::HasChildren(const TableTrack* table) {
    for (Util::NodeHeader* n = tableList.First(); n != tableList.End(); n = n->next) {
        if (Util::PoolList<TableTrack>::Value(n).parentTable == table) return true;
    }
    return false;
}

void TableManager::DiscardSectionTableTree(TableTrack* table) {
    for (Util::NodeHeader* n = tableList.First(); n != tableList.End();) {
        TableTrack& child = Util::PoolList<TableTrack>::Value(n);
        if (child.parentTable == table) {
            // The recursion erases the child's node, so `n` can't be followed any further. Each
            // restart has at least one table fewer, so the walk ends: a master with two domains
            // takes three passes, the last finding no child.
            DiscardSectionTableTree(&child);
            n = tableList.First(); // the list changed under the walk
        } else {
            n = n->next;
        }
    }
    for (Util::NodeHeader* n = tableList.First(); n != tableList.End(); n = n->next) {
        if (&Util::PoolList<TableTrack>::Value(n) != table) continue;
        // The name and the handle live in the node, so both are used before Erase; `table` must
        // not be read after it.
        Host::TracePrint(Host::Trace::Load, "table %s %s discarded", table->tableType == TYPE_MASTER ? "master" : "domain", table->tableName);
        Domains::DynaMem::Release(table->tableMem);
        tableList.Erase(n);
        return;
    }
}

} // namespace Loader
