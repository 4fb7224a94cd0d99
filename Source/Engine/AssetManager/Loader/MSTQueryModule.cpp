/*
 * Keeps the lists of pending load queries and queued table loads, and moves both forward from the
 * per-frame Update. Callers append queries; a query at the front queues the table loads it needs
 * through QueueMSTLoad and QueueDSTLoad, then sees on later frames whether the table has arrived.
 * Table loads share one work file, so only the front load runs. Startup must have created the
 * pools before a load is queued, and after Shutdown the null pointers make Update, AppendQuery,
 * ForgetQueries and ReleaseDomainTables do nothing.
 */
#include "Source/Engine/AssetManager/Loader/MSTQueryModule.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/AssetNew.h"
#include "Source/Engine/AssetManager/Loader/CloseAndWait.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/AssetManager/NameHash.h"
#include "Source/Engine/IO/MediaModules.h"
#include "Source/Engine/System/TestSuite.h"

#include <climits>
#include <cstdio>

using namespace System;

namespace Loader {

MSTQueryModule::MSTQueryModule() { events.stage[0] = kEventStartup | kEventShutdown | kEventUpdate; }

// The table is refilled on each call, so it takes the module pointers as they stand then. The
// order is mirrored: up after the three modules, down before them, so that Shutdown can still use
// file and memory services.
const RelativePriority* MSTQueryModule::GetPriority(int& count) const {
    static RelativePriority r[6];
    r[0] = {PRIORITY_AFTER, Test::testSuiteModule, kEventStartup};
    r[1] = {PRIORITY_BEFORE, Test::testSuiteModule, kEventShutdown};
    r[2] = {PRIORITY_AFTER, IO::mediaModule, kEventStartup};
    r[3] = {PRIORITY_BEFORE, IO::mediaModule, kEventShutdown};
    r[4] = {PRIORITY_AFTER, Domains::dynaMemModule, kEventStartup};
    r[5] = {PRIORITY_BEFORE, Domains::dynaMemModule, kEventShutdown};
    return RelationTable(r, count);
}

void MSTQueryModule::Startup(int stage) {
    // A tableManager that already exists makes a second Startup do nothing, which keeps the first
    // set of pools from being overwritten and lost.
    if (stage != 0 || tableManager) return;
    tableManager = AssetManager::New<TableManager>();
    queryList = AssetManager::New<Util::PoolList<QueryData>>(kMaxQueries, eMemMgrTag_AssetManager);
    loadQueue = AssetManager::New<Util::PoolList<MSTLoadItem>>(kMaxTableLoads, eMemMgrTag_AssetManager);
    workFile = AssetManager::New<IO::MediaFile>();
    if (workFile) workFile->Reset();
    workFileInUse = false;
}

void MSTQueryModule::Shutdown(int stage) {
    if (stage != 0) return;
    // File requests are asynchronous, so the close comes before the file and the load items are
    // deleted.
    CloseAndWait(workFile);
    AssetManager::Delete(workFile);
    AssetManager::Delete(loadQueue);
    AssetManager::Delete(queryList);
    AssetManager::Delete(tableManager);
    workFile = nullptr;
    loadQueue = nullptr;
    queryList = nullptr;
    tableManager = nullptr;
    workFileInUse = false;
    domainDirMgr.domainDirMem = nullptr; // its block goes with the WORK volume
}

void MSTQueryModule::Update(int stage) {
    if (stage != 0 || !tableManager) return;
    if (!loadQueue->Empty()) {
        // The item stays in the list, and so visible to LoadQueued, until Finish has returned; the
        // reference must not be used after PopFront.
        MSTLoadItem& item = Util::PoolList<MSTLoadItem>::Value(loadQueue->First());
        if (item.status == MSTLoadItem::BEGIN) {
            workFileInUse = true;
            workFile->Reset();
            item.Begin(workFile);
        }
        if (item.Step()) {
            item.status = MSTLoadItem::FINISH;
            item.Finish();
            loadQueue->PopFront();
            workFileInUse = false;
        }
    }
    // Queries run after the load step on purpose: a load that ended above has already left the
    // queue, so the query can tell in this same frame whether it brought a table or failed.
    if (!queryList->Empty()) {
        QueryData& query = Util::PoolList<QueryData>::Value(queryList->First());
        query.Process();
        if (query.status == QueryData::STATUS_DONE) queryList->PopFront();
    }
}

QueryData* MSTQueryModule::AppendQuery(QueryAnswerCB* cb, const SectionKey& key) {
    // The returned pointer refers to the pool node itself, so it holds only until Update pops the
    // query or ForgetQueries erases it.
    if (!queryList || queryList->size >= queryList->poolSize) return nullptr;
    QueryData& q = Util::PoolList<QueryData>::Value(queryList->PoolListBase::PushBack());
    q.userAnswerCB = cb;
    q.userSectionKey = key;
    q.queryResults = {nullptr, nullptr, IO::MEDIA_NOMORE, nullptr, -1};
    q.status = QueryData::STATUS_READY;
    return &q;
}

void MSTQueryModule::ForgetQueries(LoadErrorCB* cb) {
    if (!queryList) return;
    for (Util::NodeHeader* n = queryList->First(); n != queryList->End();) {
        // Erase hands back the following node, so the walk goes on without touching the removed
        // one.
        n = static_cast<LoadErrorCB*>(Util::PoolList<QueryData>::Value(n).userAnswerCB) == cb ? queryList->Erase(n) : n->next;
    }
    // Loads are kept, since another query may be waiting for the same table; only the callback is
    // cleared so that it is not called once its owner is gone.
    for (Util::NodeHeader* n = loadQueue->First(); n != loadQueue->End(); n = n->next) {
        MSTLoadItem& item = Util::PoolList<MSTLoadItem>::Value(n);
        if (item.errorCB == cb) item.errorCB = nullptr;
    }
}

// The caller checks LoadQueueFull first, as Process does, because AppendLoad takes a node without
// testing for room.
bool MSTQueryModule::QueueDSTLoad(TableTrack* mst, const char* domainName, LoadErrorCB* cb) {
    const uint32_t hash = AssetManager::PackNameHash(domainName);
    const SectionTable* table = mst->Table();
    for (int i = 0; i < table->Count(); ++i) {
        const TableEntry& e = table->Entry(i);
        if (e.sectionType.Get() != kSectionSECT || e.nameHash.Get() != hash || e.Disabled()) continue;
        // A master table's tableName is its pack file path, as QueueMSTLoad passes the path for
        // both names, so it serves here as the packfile to open.
        MSTLoadItem& item = AppendLoad(false, e.Name() ? e.Name() : domainName, mst->tableName, mst, cb);
        const int64_t offset = int64_t(e.startSector.Get()) * mst->sectorSize;
        // The product is formed in 64 bits: sector 3 of 2048 bytes gives 6144, while sector
        // 1048576 gives 2147483648, one past INT_MAX, and is stored as -1.
        item.tableOffset = offset < 0 || offset > INT_MAX ? -1 : static_cast<int32_t>(offset);
        item.tableSize = e.sizeOnDisk.Get();
        item.pfSectorSize = mst->sectorSize;
        return true;
    }
    OSReport("pack %s lists no domain \"%s\"\n", mst->tableName, domainName);
    if (cb) cb->HandleError(LOADERROR_NO_MASTER_ENTRY);
    return false;
}

void MSTQueryModule::QueueMSTLoad(const char* path, LoadErrorCB* cb) {
    MSTLoadItem& item = AppendLoad(true, path, path, nullptr, cb);
    // Neither the master table's place nor the sector size is known at this point, so all three
    // hold -1.
    item.tableOffset = item.tableSize = item.pfSectorSize = -1;
}

MSTLoadItem& MSTQueryModule::AppendLoad(bool master, const char* tableName, const char* packfile, TableTrack* parent, LoadErrorCB* cb) {
    MSTLoadItem& item = Util::PoolList<MSTLoadItem>::Value(loadQueue->PoolListBase::PushBack());
    item.status = MSTLoadItem::BEGIN;
    item.loadingMaster = master;
    item.parentTrack = parent;
    item.errorCB = cb;
    // Both names are copied into the item, so the caller's strings need not outlive the call.
    std::snprintf(item.tableName, sizeof item.tableName, "%s", tableName);
    std::snprintf(item.packfileName, sizeof item.packfileName, "%s", packfile);
    return item;
}

bool MSTQueryModule::LoadQueued(uint32_t nameHash, bool master) const {
    for (Util::NodeHeader* n = loadQueue->First(); n != loadQueue->End(); n = n->next) {
        const MSTLoadItem& item = Util::PoolList<MSTLoadItem>::Value(n);
        // The kind is compared as well as the hash, so a master load never passes for a domain
        // load. The front item counts too, even while it is being read.
        if (item.loadingMaster == master && AssetManager::PackNameHash(item.tableName) == nameHash) return true;
    }
    return false;
}

void MSTQueryModule::ReleaseDomainTables(const char* domainName) {
    if (!tableManager) return;
    TableTrack* dst = tableManager->Find(TYPE_DOMAIN, AssetManager::PackNameHash(domainName));
    // The parent is read before the domain table is discarded, as dst cannot be used afterwards.
    // When the domain's table is not loaded, the domain directory leads to the master instead.
    TableTrack* master = dst ? dst->parentTable : nullptr;
    if (!master) {
        const char* path = domainDirMgr.PackFilePath(domainName);
        master = path ? tableManager->Find(TYPE_MASTER, AssetManager::PackNameHash(path)) : nullptr;
    }
    if (dst) tableManager->DiscardSectionTableTree(dst);
    // Asked only after the discard, or the domain's own table would count as a child and keep the
    // master loaded.
    if (!master || tableManager->HasChildren(master)) return;
    for (Util::NodeHeader* n = loadQueue->First(); n != loadQueue->End(); n = n->next) {
        // A queued load holds a bare pointer to its master, which would dangle if the master went
        // now.
        if (Util::PoolList<MSTLoadItem>::Value(n).parentTrack == master) return;
    }
    tableManager->DiscardSectionTableTree(master);
}

namespace {
MSTQueryModule gMSTQueryModule;
// Objects in one file are constructed in the order declared, so the module must stay above the
// registrator that receives its address.
ModuleRegistrator gMSTQueryRegistrator(&gMSTQueryModule, "MSTQueryModule");
} // namespace

MSTQueryModule* mstQueryModule = &gMSTQueryModule;

} // namespace Loader
