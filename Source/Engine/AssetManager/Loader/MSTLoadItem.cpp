/*
 * Runs one table load by driving either the master or the domain reader, as loadingMaster chooses.
 * Begin starts the reader, Step is repeated until it returns true, and Finish then files the table
 * or releases it.
 */
#include "Source/Engine/AssetManager/Loader/MSTLoadItem.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/Loader/MSTQueryModule.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"

namespace Loader {

// Later errors, such as one from closing after a failed read, do not replace the first.
void MSTLoadItem::Relay::HandleError(enError e) {
    if (!item->failed) item->error = e;
    item->failed = true;
}

void MSTLoadItem::Begin(IO::MediaFile* file) {
    // The relay points back at this item and the reader is given the relay's address, so the item
    // must not move during a load.
    relay.item = this;
    failed = false;
    if (loadingMaster) masterReader.Begin(packfileName, file, &relay, Domains::MEMVOL_IDX_TRACK, &MemCB_SectTable::instance);
    else domainReader.Begin(packfileName, tableOffset, tableSize, pfSectorSize, file, &relay, Domains::MEMVOL_IDX_TRACK, &MemCB_SectTable::instance);
    status = UPDATE;
}

bool MSTLoadItem::Step() { return loadingMaster ? masterReader.Update() : domainReader.Update(); }

void MSTLoadItem::Finish() {
    Domains::MemHandle* mem;
    int32_t size, sectorSize;
    if (loadingMaster) {
        Domains::DynaMem::Release(masterReader.finfHandle);
        masterReader.finfHandle = nullptr;
        mem = masterReader.memHandle;
        size = masterReader.pfInfo.tableSize;
        sectorSize = masterReader.pfInfo.sectorSize;
    } else {
        mem = domainReader.memHandle;
        size = tableSize;
        sectorSize = pfSectorSize;
    }
    status = DONE;
    // A block without an entry is treated as no table at all.
    if (failed || !mem || !mem->entry) {
        Domains::DynaMem::Release(mem);
        if (failed && errorCB) errorCB->HandleError(error);
        return;
    }
    const enError refusal = loadingMaster ? LOADERROR_READING_MASTER_TABLE : LOADERROR_READING_SECTION_TABLE;
    PackFault fault;
    if (!SectionTable::Check(mem->Data(), size, fault)) {
        OSReport("pack %s: %s table %s refused: %s\n", packfileName, loadingMaster ? "master" : "domain", tableName, fault.text);
    } else if (mstQueryModule->tableManager->File(loadingMaster ? TYPE_MASTER : TYPE_DOMAIN, tableName, parentTrack, sectorSize, mem, size)) {
        // Once filed, the table's block is left to the table manager; the other outcomes release
        // it here.
        return;
    }
    Domains::DynaMem::Release(mem);
    if (errorCB) errorCB->HandleError(refusal);
}

} // namespace Loader
