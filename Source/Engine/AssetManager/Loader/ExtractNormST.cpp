/*
 * Steps a state machine that opens a pack file, checks that the table's span lies in the file,
 * seeks to it, reads it into an acquired block and closes the file. Begin must come first, as it
 * stores the request and sets the OPEN stage. Update then advances one step per call, with
 * ReaderSteps doing the media work on the reader's own fields. A span that is refused jumps
 * straight to CLOSE, so the file is closed on that path too.
 */
#include "Source/Engine/AssetManager/Loader/ExtractNormST.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/Loader/PackFormat.h"
#include "Source/Engine/AssetManager/Loader/ReaderSteps.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/IO/MediaFile.h"

#include <cstdio>

namespace Loader {

// Rounds the size up to whole sectors, then caps it at the bytes left up to the file's end rounded
// up to 32. With 5000 bytes at offset 4096, sectors of 2048 and a file of 10000 bytes, whole is
// 6144 and left is 10016 - 4096 = 5920, so 5920 is returned.
int32_t TableReadSize(int64_t offset, int64_t size, int64_t sectorSize, int64_t fileSize) {
    const int64_t whole = (size + sectorSize - 1) / sectorSize * sectorSize;
    const int64_t left = ((fileSize + 31) & ~int64_t(31)) - offset;
    return static_cast<int32_t>(whole < left ? whole : left);
}

void ExtractNormST::Begin(const char* packfile, int32_t offset, int32_t size, int32_t sectorSize, IO::MediaFile* file, LoadErrorCB* cb,
                          Domains::enVolIdx volume, Domains::MemCallbacks* memCB) {
    std::snprintf(pfInfo.packfileName, sizeof pfInfo.packfileName, "%s", packfile);
    pfInfo.sectorSize = sectorSize;
    pfInfo.tableSize = size;
    pfInfo.tableStart = -1;
    tableOffset = offset;
    tableSize = size;
    loadFile = file;
    errorCB = cb;
    useMemVolume = volume;
    useMemCB = memCB;
    memHandle = nullptr;
    loadStage = OPEN;
}

void ExtractNormST::Report(enError e) {
    if (errorCB) errorCB->HandleError(e);
}

bool ExtractNormST::Update() {
    Domains::MemVolume* volume = Domains::DynaMemMgr::GetVolume(useMemVolume);
    switch (loadStage) {
    case STANDBY: return false;
    case OPEN:
    case OPEN_WAIT: {
        if (!ReaderSteps::Opening(*this, pfInfo.packfileName)) return false;
        fileSize_ = loadFile->fileData.size;
        loadStage = MAKE_ROOM_FOR_TABLE;
        PackFault fault;
        // The size is tested first because SpanInside is skipped once a fault is set, which keeps
        // this message in the report.
        if (tableSize < static_cast<int32_t>(sizeof(SectionTableHeader))) fault.Set("a domain table of %d bytes has no header", tableSize);
        if (fault.Any() || !SpanInside(tableOffset, tableSize, fileSize_, fault)) {
            OSReport("pack %s: domain table refused: %s\n", pfInfo.packfileName, fault.text);
            Report(LOADERROR_NO_SECTION_TABLE);
            loadStage = CLOSE;
        }
        return false;
    }
    // Both room stages just pass a call each; the block is acquired in READ_TABLE.
    case MAKE_ROOM_FOR_TABLE: loadStage = MAKE_ROOM_FOR_TABLE_WAIT; return false;
    case MAKE_ROOM_FOR_TABLE_WAIT: loadStage = SEEK_TABLE; return false;
    case SEEK_TABLE: ReaderSteps::Seeking(*this, tableOffset, SEEK_TABLE_WAIT, LOADERROR_NO_SECTION_TABLE); return false;
    case SEEK_TABLE_WAIT: ReaderSteps::Waiting(*this, READ_TABLE, LOADERROR_NO_SECTION_TABLE); return false;
    case READ_TABLE: {
        const int32_t n = TableReadSize(tableOffset, tableSize, pfInfo.sectorSize, fileSize_);
        memHandle = volume ? volume->Acquire(n, -1, useMemCB) : nullptr;
        if (!memHandle) {
            OSReport("pack %s: no room for a domain table of %d bytes in %s\n", pfInfo.packfileName, n, volume ? volume->Name() : "its volume");
        }
        ReaderSteps::Reading(*this, n, READ_TABLE_WAIT, LOADERROR_READING_SECTION_TABLE);
        return false;
    }
    case READ_TABLE_WAIT: ReaderSteps::Waiting(*this, CLOSE, LOADERROR_READING_SECTION_TABLE); return false;
    case CLOSE:
    case CLOSE_WAIT:
    case ENDED:
    case ENDED_WAIT: return ReaderSteps::Closing(*this);
    }
    return false;
}

} // namespace Loader
