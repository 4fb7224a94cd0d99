/*
 * Reads the master table of a pack file into a memory volume as a chain of stages, so that no call
 * waits for the disc. The path runs from opening the file through its header, which tells where
 * the table lies, to the seek and the read of the table. The stages meet again at CLOSE, where
 * errors found here also lead, so a file that was opened still gets closed. Begin must come first,
 * followed by Update until it gives true.
 */
#include "Source/Engine/AssetManager/Loader/ExtractMastST.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/Loader/ExtractNormST.h"
#include "Source/Engine/AssetManager/Loader/PackFormat.h"
#include "Source/Engine/AssetManager/Loader/ReaderSteps.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/IO/MediaFile.h"

#include <cstdio>

namespace Loader {

// Only records the request; the file is first touched by the next Update. The handles are set to
// null without a release, so blocks from an earlier run must have been taken over by then. A path
// too long for packfileName is cut short.
void ExtractMastST::Begin(const char* packfile, IO::MediaFile* file, LoadErrorCB* cb, Domains::enVolIdx volume, Domains::MemCallbacks* memCB) {
    std::snprintf(pfInfo.packfileName, sizeof pfInfo.packfileName, "%s", packfile);
    pfInfo.sectorSize = pfInfo.tableSize = pfInfo.tableStart = -1;
    loadFile = file;
    errorCB = cb;
    useMemVolume = volume;
    useMemCB = memCB;
    finfHandle = memHandle = nullptr;
    loadStage = OPEN;
}

void ExtractMastST::Report(enError e) {
    // Without a callback the error is dropped, and the stages go on as they would with one.
    if (errorCB) errorCB->HandleError(e);
}

bool ExtractMastST::Update() {
    // Looked up afresh on each call and possibly null, which is why both Acquire calls test it.
    Domains::MemVolume* volume = Domains::DynaMemMgr::GetVolume(useMemVolume);
    switch (loadStage) {
    // Before Begin there is no work, and the answer stays false however often this is called.
    case STANDBY: return false;
    case OPEN:
    case OPEN_WAIT:
        if (ReaderSteps::Opening(*this, pfInfo.packfileName)) {
            // The size is kept because the header check and the size of the table read both depend
            // on it.
            fileSize_ = loadFile->fileData.size;
            loadStage = READ_FILEINFO;
        }
        return false;
    case READ_FILEINFO:
        // Closing is set as the next stage in advance, so each failure below can simply return;
        // only a read that has started replaces it.
        loadStage = CLOSE;
        if (fileSize_ < kPackHeaderBytes) {
            OSReport("pack %s: %d bytes are shorter than its header\n", pfInfo.packfileName, fileSize_);
            Report(LOADERROR_READING_HEADER);
            return false;
        }
        finfHandle = volume ? volume->Acquire(kPackHeaderBytes, -1, useMemCB) : nullptr;
        if (!finfHandle) {
            OSReport("pack %s: no room for its header in %s\n", pfInfo.packfileName, volume ? volume->Name() : "its volume");
            Report(LOADERROR_READING_HEADER);
        } else if (loadFile->ReadAsync(static_cast<char*>(finfHandle->Data()), kPackHeaderBytes)) {
            loadStage = READ_FILEINFO_WAIT;
        } else {
            Report(LOADERROR_READING_HEADER);
        }
        return false;
    case READ_FILEINFO_WAIT: {
        const IO::enOpStatus status = loadFile->GetStatus();
        // The stage stays the same while the read runs, so the next call asks again.
        if (status == IO::STATUS_BUSY) return false;
        loadStage = CLOSE;
        if (status == IO::STATUS_ERROR) {
            Report(LOADERROR_READING_HEADER);
            return false;
        }
        const auto* header = static_cast<const PackHeader*>(finfHandle->Data());
        finfHandle->Unlock();
        PackFault fault;
        // Fills in the sector size and the table's place and size from the header, or the reason
        // for refusing it in fault.
        if (!ReadPackHeader(*header, fileSize_, pfInfo.sectorSize, pfInfo.tableStart, pfInfo.tableSize, fault)) {
            OSReport("pack %s: %s\n", pfInfo.packfileName, fault.text);
            Report(LOADERROR_NO_MASTER_TABLE);
            return false;
        }
        loadStage = MAKE_ROOM_FOR_TABLE;
        return false;
    }
    case MAKE_ROOM_FOR_TABLE: loadStage = MAKE_ROOM_FOR_TABLE_WAIT; return false;
    case MAKE_ROOM_FOR_TABLE_WAIT: loadStage = SEEK_MST; return false;
    // The table start is counted in sectors while the seek takes bytes: sector 3 with sectors of
    // 2048 bytes gives 6144.
    case SEEK_MST: ReaderSteps::Seeking(*this, pfInfo.tableStart * pfInfo.sectorSize, SEEK_MST_WAIT, LOADERROR_NO_MASTER_TABLE); return false;
    case SEEK_MST_WAIT: ReaderSteps::Waiting(*this, READ_MST, LOADERROR_NO_MASTER_TABLE); return false;
    case READ_MST: {
        // The start is widened before the multiplication, so the product is formed in 64 bits.
        const int32_t n = TableReadSize(int64_t(pfInfo.tableStart) * pfInfo.sectorSize, pfInfo.tableSize, pfInfo.sectorSize, fileSize_);
        memHandle = volume ? volume->Acquire(n, -1, useMemCB) : nullptr;
        if (!memHandle) {
            OSReport("pack %s: no room for its master table of %d bytes in %s\n", pfInfo.packfileName, n, volume ? volume->Name() : "its volume");
        }
        ReaderSteps::Reading(*this, n, READ_MST_WAIT, LOADERROR_READING_MASTER_TABLE);
        return false;
    }
    case READ_MST_WAIT: ReaderSteps::Waiting(*this, CLOSE, LOADERROR_READING_MASTER_TABLE); return false;
    // Successful and failed loads both end here, and the result of Closing is what finally tells
    // the caller to stop.
    case CLOSE:
    case CLOSE_WAIT:
    case ENDED:
    case ENDED_WAIT: return ReaderSteps::Closing(*this);
    }
    return false;
}

} // namespace Loader
