/*
 * Carries a section from query to closed file in three phases, connect, transfer and disconnect,
 * each a small state machine stepped by LoadStream::Update according to workState. The query's
 * answer fills in the pack file path, base offset and table entry, which the later phases read
 * from the stream. A phase ends at STAGE_DONE whether it worked or failed, so callers must test
 * IsError as well as the Done methods. After Cancel, Update drops the normal phases and winds the
 * stream down instead.
 */
#include "Source/Engine/AssetManager/Loader/LoadStream.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/Loader/MSTQueryModule.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace Loader {

MemCB_MetaRecord MemCB_MetaRecord::instance;

void MemCB_MetaRecord::Relocating(Domains::MemHandle* h) { h->lockFlags |= Domains::kMemRelocated; }

// ---- The query's answer ----------------------------------------------------------------------------

Domains::MemHandle* OurQueryCB::MakeMetaDataCopy(QueryResults* results, int32_t& bytes) {
    // Two results look alike but differ: an entry without records gives the null handle with 0
    // bytes, which is a success, while nullptr makes QueryDone fail the stream.
    bytes = 0;
    const TableEntry& e = *results->tableEntry;
    const int count = e.metaBlockCount.Get();
    const unsigned char* meta = e.MetaRecords();
    if (count <= 0 || !meta) return &Domains::MemHandle::null;
    const auto* table = reinterpret_cast<const unsigned char*>(results->tableContext->Table());
    PackFault fault;
    // The limit is the distance from the first record to the table's end: records starting 4000
    // bytes into a table of 4096 may span at most 96.
    const int span = MetaRecordSpan(meta, count, static_cast<int>(table + results->tableContext->tableSize - meta), fault);
    if (span < 0) return nullptr; // the table's check has already refused such records
    Domains::MemVolume* work = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_WORK);
    Domains::MemHandle* h = work ? work->Acquire(span, -1, &MemCB_MetaRecord::instance) : nullptr;
    if (!h) return nullptr;
    if (h->entry) {
        std::memcpy(h->Data(), meta, static_cast<size_t>(span));
        h->Unlock();
    }
    bytes = span;
    return h;
}

void OurQueryCB::QueryDone(SectionKey*, QueryResults* results) {
    if (!results || !results->tableEntry) {
        HandleError(LOADERROR_UNKNOWN);
        return;
    }
    LoadStream* s = loadStream;
    std::memcpy(&s->myTableEntry, results->tableEntry, sizeof(TableEntry));
    // The entry now stands outside its table, so its name and record fields are set to -1; the
    // records travel separately in myMetaDataMem.
    s->myTableEntry.namePtr = -1;
    s->myTableEntry.externName = -1;
    s->myTableEntry.metaRecord = -1;
    // Worked out in 64 bits, since sector 1048576 of 2048 bytes lies at 2147483648, one more than
    // INT_MAX. Such a base is stored as -1 and meets the span check once the file is open.
    const int64_t base = int64_t(results->sectorSize) * s->myTableEntry.startSector.Get();
    s->baseOffset = base < 0 || base > INT_MAX ? -1 : static_cast<int32_t>(base);
    s->sectorSize = results->sectorSize;
    s->myMediaTarget = results->onMediaTarget;
    std::snprintf(s->myPackfileName, sizeof s->myPackfileName, "%s", results->packfileName);
    s->myMetaDataMem = MakeMetaDataCopy(results, s->myMetaDataSize);
    if (!s->myMetaDataMem) {
        s->Fail("no room for its meta records in WORK");
        connectInfo->stage = ConnectInfo::STAGE_ERROR;
        return;
    }
    connectInfo->stage = ConnectInfo::STAGE_PF_FILEOPEN;
}

// Records the error without calling Fail, so failure stays empty and the reason is found in
// errorStatus. STAGE_ERROR becomes STAGE_DONE on the next step.
void OurQueryCB::HandleError(enError e) {
    errorStatus = e;
    connectInfo->stage = ConnectInfo::STAGE_ERROR;
    loadStream->worker.isError = true;
}

// ---- Phases --------------------------------------------------------------------------------------------

void ConnectInfo::Update(LoadStream* s) {
    IO::MediaFile* file = s->mediaFile;
    switch (stage) {
    case STAGE_BLANK:
    case STAGE_DONE:
    // Nothing is polled while the query runs; QueryDone or HandleError moves the stage on.
    case STAGE_QUERY_FOR_PACKFILE_WAIT: return;
    case STAGE_QUERY_FOR_PACKFILE:
        ourQuery.loadStream = s;
        ourQuery.connectInfo = this;
        ourQuery.errorStatus = LOADERROR_NONE;
        // If the query is not accepted the stage stays as it is, so the next step asks again.
        if (mstQueryModule->AppendQuery(&ourQuery, sectionKey)) stage = STAGE_QUERY_FOR_PACKFILE_WAIT;
        return;
    case STAGE_PF_FILEOPEN:
        stage = STAGE_PF_FILEOPEN_WAIT;
        if (!file->OpenAsync(s->myPackfileName, 1, s->myMediaTarget, readPriority)) {
            s->Fail("its pack file cannot be opened");
            stage = STAGE_DONE;
        }
        return;
    case STAGE_PF_FILEOPEN_WAIT: {
        const IO::enOpStatus status = file->GetStatus();
        if (status == IO::STATUS_BUSY) return;
        // Set before the checks so that each failing return below leaves the phase ended; success
        // replaces it with the seek stage.
        stage = STAGE_DONE;
        if (status == IO::STATUS_ERROR) {
            s->Fail("its pack file cannot be opened");
            return;
        }
        // Set before the span check, so that a stream refused there still has its file closed by
        // the disconnect phase.
        s->fileOpen = true;
        s->fileSize = file->fileData.size;
        PackFault fault;
        if (!SpanInside(s->baseOffset, s->myTableEntry.sizeOnDisk.Get(), s->fileSize, fault)) {
            s->Fail(fault.text);
            return;
        }
        stage = STAGE_PF_FILESEEK;
        return;
    }
    case STAGE_PF_FILESEEK:
        stage = STAGE_PF_FILESEEK_WAIT;
        // Leaves the file at the section's first byte, which a positioned transfer relies on.
        if (!file->SeekAsync(IO::MediaFile::ORIGIN_START, s->baseOffset)) {
            s->Fail("seek failed");
            stage = STAGE_DONE;
        }
        return;
    case STAGE_PF_FILESEEK_WAIT: {
        const IO::enOpStatus status = file->GetStatus();
        if (status == IO::STATUS_BUSY) return;
        if (status == IO::STATUS_ERROR) s->Fail("seek failed");
        stage = STAGE_DONE;
        return;
    }
    case STAGE_ERROR: stage = STAGE_DONE; return;
    }
}

void TransferInfo::Update(LoadStream* s) {
    IO::MediaFile* file = s->mediaFile;
    switch (stage) {
    case STAGE_BLANK:
    case STAGE_DONE: return;
    case STAGE_SEEK:
        stage = STAGE_SEEK_WAIT;
        if (!file->SeekAsync(IO::MediaFile::ORIGIN_START, s->baseOffset + startSector * s->sectorSize)) {
            s->Fail("seek failed");
            stage = STAGE_DONE;
        }
        return;
    case STAGE_SEEK_WAIT: {
        const IO::enOpStatus status = file->GetStatus();
        if (status == IO::STATUS_BUSY) return;
        if (status == IO::STATUS_ERROR) {
            s->Fail("seek failed");
            stage = STAGE_DONE;
            return;
        }
        stage = STAGE_TRANSFER;
        return;
    }
    case STAGE_TRANSFER: {
        const int64_t wanted = int64_t(numSectors) * s->sectorSize;
        // Caps the read at the file size rounded up to 32 bytes. For a file of 10000 bytes, base
        // 4096, start sector 1 and sectors of 2048, left is 10016 - 6144 = 3872, so a request for
        // two sectors reads 3872 bytes rather than 4096.
        const int64_t left = ((int64_t(s->fileSize) + 31) & ~int64_t(31)) - (s->baseOffset + int64_t(startSector) * s->sectorSize);
        const int bytes = static_cast<int>(wanted < left ? wanted : left);
        stage = STAGE_TRANSFER_WAIT;
        // A count of zero or less, as when the start lies at or past the rounded end, is treated
        // as a failed read.
        if (bytes <= 0 || !file->ReadAsync(destBuffer, bytes)) {
            s->Fail("read failed");
            stage = STAGE_DONE;
        }
        return;
    }
    case STAGE_TRANSFER_WAIT: {
        const IO::enOpStatus status = file->GetStatus();
        if (status == IO::STATUS_BUSY) return;
        if (status == IO::STATUS_ERROR) s->Fail("read failed");
        stage = STAGE_DONE;
        return;
    }
    }
}

void DisconnectInfo::Update(LoadStream* s) {
    IO::MediaFile* file = s->mediaFile;
    switch (stage) {
    case STAGE_BLANK:
    case STAGE_DONE: return;
    case STAGE_PF_CLOSE:
        // Lets a stream whose open failed go through disconnect like the others, ending at once.
        if (!s->fileOpen) {
            stage = STAGE_DONE;
            return;
        }
        s->fileOpen = false;
        // A close that cannot be started counts as done and is not tried again.
        stage = file->CloseAsync() ? STAGE_PF_CLOSE_WAIT : STAGE_DONE;
        return;
    case STAGE_PF_CLOSE_WAIT:
        if (file->GetStatus() != IO::STATUS_BUSY) stage = STAGE_DONE;
        return;
    }
}

// ---- The stream ------------------------------------------------------------------------------------

void LoadStream::Reset() {
    // Drops myMetaDataMem and cancelledBuffer without releasing them, so their blocks must be
    // released before this call. It leaves inUse alone, which is up to the pool.
    if (mediaFile) mediaFile->Reset();
    worker = LSWorker{};
    baseOffset = 0;
    sectorSize = 2048;
    myTableEntry = TableEntry{};
    myMediaTarget = IO::MEDIA_TGT_HDLOCAL;
    myPackfileName[0] = '\0';
    myMetaDataMem = nullptr;
    myMetaDataSize = 0;
    failure[0] = '\0';
    fileSize = 0;
    fileOpen = false;
    cancelled = false;
    cancelledBuffer = nullptr;
}

// Logs and keeps the reason, cut to fit failure, and sets the error flag. It does not touch any
// stage, so the caller must end its phase itself.
void LoadStream::Fail(const char* why) {
    char kind[5];
    FourCCText(static_cast<uint32_t>(worker.connectInfo.sectionKey.sectionTypeID), kind);
    OSReport("load stream of '%s' of %s in %s: %s\n", kind, worker.connectInfo.sectionKey.sectionName, myPackfileName[0] ? myPackfileName : "?", why);
    std::snprintf(failure, sizeof failure, "%s", why);
    worker.isError = true;
}

void LoadStream::StartConnect(const SectionKey& key, IO::MediaObject::enPriority priority) {
    worker.workState = LSWorker::WORK_STATE_CONNECT;
    worker.connectInfo.sectionKey = key;
    worker.connectInfo.readPriority = priority;
    worker.connectInfo.stage = ConnectInfo::STAGE_QUERY_FOR_PACKFILE;
}

void LoadStream::StartTransfer(char* dest, int32_t startSector, int32_t numSectors, bool positioned) {
    worker.workState = LSWorker::WORK_STATE_TRANSFER;
    TransferInfo& t = worker.transferInfo;
    t.destBuffer = dest;
    // A positioned transfer skips the seek and counts as sector 0, because the size cap is
    // measured from the section's start. It therefore suits the first read after a connect.
    t.startSector = positioned ? 0 : startSector;
    t.numSectors = numSectors;
    t.stage = positioned ? TransferInfo::STAGE_TRANSFER : TransferInfo::STAGE_SEEK;
}

void LoadStream::StartDisconnect() {
    worker.workState = LSWorker::WORK_STATE_DISCONNECT;
    worker.disconnectInfo.stage = DisconnectInfo::STAGE_PF_CLOSE;
}

// Just marks the stream and forgets the query; the release happens in later Update calls. As inUse
// stays true, the pool keeps stepping the stream and cannot hand it out meanwhile.
void LoadStream::Cancel(Domains::MemHandle* inFlight) {
    cancelled = true;
    cancelledBuffer = inFlight;
    mstQueryModule->ForgetQueries(&worker.connectInfo.ourQuery);
}

void LoadStream::Update() {
    if (!cancelled) {
        switch (worker.workState) {
        case LSWorker::WORK_STATE_CONNECT: worker.connectInfo.Update(this); break;
        case LSWorker::WORK_STATE_TRANSFER: worker.transferInfo.Update(this); break;
        case LSWorker::WORK_STATE_DISCONNECT: worker.disconnectInfo.Update(this); break;
        default: break;
        }
        return;
    }
    // Given up: let the media work end, close the file, then go back to the pool.
    const IO::enOpStatus status = mediaFile->GetStatus();
    if (status == IO::STATUS_BUSY) return;
    // The open may have completed without the connect phase having seen it, so fileOpen is set
    // here; otherwise the file would be left open.
    if (worker.workState == LSWorker::WORK_STATE_CONNECT && worker.connectInfo.stage == ConnectInfo::STAGE_PF_FILEOPEN_WAIT && status == IO::STATUS_READY) {
        fileOpen = true;
    }
    // An open file starts the disconnect phase and waits for a later call. Without one, control
    // falls through and the stream is released in this same call.
    if (worker.workState != LSWorker::WORK_STATE_DISCONNECT) {
        if (fileOpen) {
            StartDisconnect();
            worker.disconnectInfo.Update(this);
            return;
        }
    } else if (!DisconnectDone()) {
        worker.disconnectInfo.Update(this);
        if (!DisconnectDone()) return;
    }
    // Reached once the media work has ended, as a transfer could otherwise still be writing into
    // the buffer. Clearing inUse comes last and puts the stream back in the pool without Give.
    Domains::DynaMem::Release(cancelledBuffer);
    Domains::DynaMem::Release(myMetaDataMem);
    cancelledBuffer = myMetaDataMem = nullptr;
    cancelled = false;
    inUse = false;
}

} // namespace Loader
