/*
 * Carries a load query from a section key to an answer, one Process step at a time, until its
 * status is STATUS_DONE. Each step looks again for the domain table, then for the master table,
 * and queues whichever load is missing through the query module. The status records which load the
 * query last waited for, which is how a failed load is told from one not yet asked for.
 */
#include "Source/Engine/AssetManager/Loader/QueryData.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/Loader/MSTQueryModule.h"
#include "Source/Engine/AssetManager/NameHash.h"

namespace Loader {

TableTrack* QueryData::ScanLoadedForMST(const char* path) {
    return mstQueryModule->tableManager->Find(TYPE_MASTER, AssetManager::PackNameHash(path));
}

TableTrack* QueryData::ScanLoadedForDST(const char* name) {
    return mstQueryModule->tableManager->Find(TYPE_DOMAIN, AssetManager::PackNameHash(name));
}

void QueryData::Process() {
    MSTQueryModule* module = mstQueryModule;
    const char* name = userSectionKey.sectionName;
    // Tested first whatever the status, so a table that is already loaded is answered in the first
    // step.
    if (TableTrack* dst = ScanLoadedForDST(name)) {
        ExamineTable(dst, &userSectionKey);
        status = STATUS_DONE;
        return;
    }
    // The load may have been queued by another query; waiting for it avoids loading the table
    // twice.
    if (module->LoadQueued(AssetManager::PackNameHash(name), false)) return;
    if (status == STATUS_LOADING_DST) {
        status = STATUS_DONE; // the table load has reported its error
        return;
    }
    const char* path = module->domainDirMgr.PackFilePath(name);
    if (!path) {
        OSReport("domain \"%s\" is not in the domain directory\n", name);
        userAnswerCB->HandleError(LOADERROR_NO_DOMAIN_ENTRY);
        status = STATUS_DONE;
        return;
    }
    if (TableTrack* mst = ScanLoadedForMST(path)) {
        // Returning with the status unchanged makes the next step find the master again and retry.
        if (module->LoadQueueFull()) return;
        // On false, QueueDSTLoad has already reported the error, so the query just ends.
        status = module->QueueDSTLoad(mst, name, userAnswerCB) ? STATUS_LOADING_DST : STATUS_DONE;
        return;
    }
    if (module->LoadQueued(AssetManager::PackNameHash(path), true)) return;
    if (status == STATUS_LOADING_MST) {
        status = STATUS_DONE; // the master load has reported its error
        return;
    }
    if (module->LoadQueueFull()) return;
    module->QueueMSTLoad(path, userAnswerCB);
    status = STATUS_LOADING_MST;
}

// Takes the first entry that matches and makes one callback, either QueryDone or HandleError.
void QueryData::ExamineTable(TableTrack* dst, SectionKey* key) {
    const SectionTable* table = dst->Table();
    const uint32_t nameHash = AssetManager::PackNameHash(key->sectionName);
    const uint32_t fromHash = AssetManager::PackNameHash(key->fromDomainName);
    for (int i = 0; i < table->Count(); ++i) {
        const TableEntry& e = table->Entry(i);
        if (static_cast<int32_t>(e.sectionType.Get()) != key->sectionTypeID || e.packLangID.Get() != key->packLangID) continue;
        if (key->userKey >= 0 && e.userKey.Get() != key->userKey) continue;
        if (e.nameHash.Get() != nameHash || e.Disabled() || e.parcelType != key->parcelType) continue;
        // The source domain matters only for this parcel type; for others fromDomainName is
        // ignored.
        if (key->parcelType == PARCEL_TYPE_FROMDOMAIN && e.fromNameHash.Get() != fromHash) continue;
        TableTrack* master = dst->parentTable;
        // The pack file path comes from the master, so without one the key is reported as not
        // found.
        if (!master) break;
        // The results point into the loaded tables rather than copying them, so they hold only
        // while both tables stay loaded.
        queryResults = {&e, dst, IO::MEDIA_TGT_HDLOCAL, master->tableName, dst->sectorSize};
        userAnswerCB->QueryDone(key, &queryResults);
        return;
    }
    userAnswerCB->HandleError(LOADERROR_NO_SECTION_ENTRY);
}

} // namespace Loader
