#pragma once
// The load-query module: owns the loaded section tables, the domain directory, the pending queries
// and the queued table loads, and each frame runs one step of the front table load and one step of
// the front query, each list strictly first in, first out.

#include "Source/Engine/AssetManager/Loader/DomainDirMgr.h"
#include "Source/Engine/AssetManager/Loader/MSTLoadItem.h"
#include "Source/Engine/AssetManager/Loader/QueryData.h"
#include "Source/Engine/AssetManager/Loader/TableManager.h"
#include "Source/Engine/System/Module.h"
#include "Source/Engine/Util/PoolList.h"

namespace Loader {

class MSTQueryModule : public System::Module {
public:
    static constexpr int kMaxQueries = 8;
    static constexpr int kMaxTableLoads = 32;

    MSTQueryModule();
    const System::RelativePriority* GetPriority(int& count) const override;
    void Startup(int stage) override;
    void Shutdown(int stage) override;
    void Update(int stage) override;

    /// Appends a query of the key for `cb`; null while the query list is full (ask again later).
    QueryData* AppendQuery(QueryAnswerCB* cb, const SectionKey& key);
    /// Drops the queries of `cb`, and points the table loads it asked for at nobody.
    void ForgetQueries(LoadErrorCB* cb);
    /// Queues the load of a domain's table found through its master table's 'SECT' entry; false
    /// (with LOADERROR_NO_MASTER_ENTRY to `cb`) when the master table does not list the domain.
    bool QueueDSTLoad(TableTrack* mst, const char* domainName, LoadErrorCB* cb);
    /// Queues the load of the master table of the pack file `path` for `cb`; the caller has made sure
    /// the queue has room.
    void QueueMSTLoad(const char* path, LoadErrorCB* cb);
    /// Whether a table load of the name hash and kind waits in the queue.
    bool LoadQueued(uint32_t nameHash, bool master) const;
    bool LoadQueueFull() const { return !loadQueue || loadQueue->size >= loadQueue->poolSize; }
    /// Discards the domain's table; then its master table too, unless another domain's table or a
    /// queued load still hangs from it.
    void ReleaseDomainTables(const char* domainName);

    TableManager* tableManager = nullptr;
    DomainDirMgr domainDirMgr;
    Util::PoolList<QueryData>* queryList = nullptr;
    Util::PoolList<MSTLoadItem>* loadQueue = nullptr;
    bool workFileInUse = false;
    IO::MediaFile* workFile = nullptr;

private:
    /// A table load appended to the queue, about to begin, reporting to `cb`.
    MSTLoadItem& AppendLoad(bool master, const char* tableName, const char* packfile, TableTrack* parent, LoadErrorCB* cb);
};

extern MSTQueryModule* mstQueryModule;

} // namespace Loader
