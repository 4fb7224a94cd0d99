/*
 * Brings one parcel from disk into MAIN and registers its contents as blobs, advancing through the
 * stages over repeated Execute calls that poll the stream instead of waiting. Prepare takes a
 * stream and starts the connection; Execute then sizes and reads the block, cuts it up and
 * disconnects. Errors met while a file is open also pass through the disconnect stage. Finish
 * reports the outcome and gives the stream back, while Abort cancels it at whatever stage it
 * stands. The subclasses change only the section kind and, for one of them, the custom allocator
 * of the blobs.
 */
#include "Source/Engine/AssetManager/Domains/ActLoadParcel.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/AssetManager/Domains/BlobGlob.h"
#include "Source/Engine/AssetManager/Domains/Domain.h"
#include "Source/Engine/AssetManager/Domains/MemFastAlloc.h"
#include "Source/Engine/AssetManager/Loader/LSPoolModule.h"
#include "Source/Engine/AssetManager/Loader/PackFormat.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/Memory/NewArray.h"

#include <cstdio>

namespace Domains {

namespace {

MemVolume* MainVolume() { return DynaMemMgr::GetVolume(MEMVOL_IDX_MAIN); }

} // namespace

MemCB_ParcelLoadAndParse MemCB_ParcelLoadAndParse::instance;
MemCB_ParcelTOC MemCB_ParcelTOC::instance;
MemCB_ParcelDATA MemCB_ParcelDATA::instance;
BlobMemCB BlobMemCB::instance;

void MemCB_ParcelLoadAndParse::Relocating(MemHandle* h) { h->lockFlags |= kMemRelocated; }
void MemCB_ParcelTOC::Relocating(MemHandle* h) { h->lockFlags |= kMemRelocated; }
void MemCB_ParcelDATA::Relocating(MemHandle* h) { h->lockFlags |= kMemRelocated; }

uint32_t ActLoadParcel::Kind() const { return Loader::kSectionParcel; }
uint32_t ActLoadTextureParcel::Kind() const { return Loader::kSectionTexture; }
uint32_t ActLoadMemFastParcel::Kind() const { return Loader::kSectionFast; }
BlobCustomAlloc* ActLoadMemFastParcel::CreateCustomAlloc() { return MemFastAlloc::Create(); }

void ActLoadParcel::Fail(const char* why) {
    // The first reason is kept, since later ones may only follow from it.
    if (!failure_) failure_ = why;
}

// Shared by success and failure: the activity is not done until Execute sees the stream report the
// disconnect as finished.
void ActLoadParcel::Disconnect() {
    stream_->StartDisconnect();
    stage = DISCONNECTING;
}

void ActLoadParcel::Prepare(DomainPriv* domain) {
    stage = CONNECTING;
    memDomData = nullptr;
    blobs_ = 0;
    failure_ = nullptr;
    stream_ = Loader::lsPoolModule->Take();
    // With no stream the activity is complete at once, and domain->loadStream is not set here.
    if (!stream_) {
        Fail("no load stream");
        stage = COMPLETE;
        return;
    }
    Loader::SectionKey key{};
    key.sectionTypeID = static_cast<int32_t>(Kind());
    std::snprintf(key.sectionName, sizeof key.sectionName, "%s", domain->domainName);
    key.packLangID = parcelLangID;
    // Plain parcels are looked up with user key 0 whatever parcelUserKey holds; Finish applies the
    // same rule so that its trace shows the key really used.
    key.userKey = Kind() == Loader::kSectionParcel ? 0 : parcelUserKey;
    key.parcelType = Loader::PARCEL_TYPE_EXCLUSIVE;
    stream_->StartConnect(key, IO::MediaObject::PRIORITY_NORMAL);
    domain->loadStream = stream_;
}

void ActLoadParcel::Execute(DomainPriv* domain) {
    switch (stage) {
    case CONNECTING:
        if (stream_->IsError()) {
            // A parcel the table does not list ends here; a file opened before the error is closed first.
            if (stream_->fileOpen) Disconnect();
            else stage = COMPLETE;
        } else if (stream_->ConnectDone()) {
            stage = DOM_DATA_LOAD;
        }
        return;
    case DOM_DATA_LOAD: {
        const int64_t size = stream_->myTableEntry.sizeOnDisk.Get();
        // An empty parcel is not a failure: it ends with no blobs and no reason recorded.
        if (size < 1) {
            Disconnect();
            return;
        }
        const int64_t sector = stream_->sectorSize;
        // Transfers run in whole sectors, so the block must hold the size rounded up. With
        // 2048-byte sectors, 5000 bytes become 3 sectors, or 6144 bytes; a block of only 5000
        // would be overrun.
        const int64_t n = (size + sector - 1) / sector * sector;
        MemVolume* main = MainVolume();
        const int32_t align = stream_->myTableEntry.memoryAlignment.Get();
        // The size is compared with the mound before it is narrowed to int. A table alignment of
        // zero or less is passed on as -1.
        memDomData = n <= main->moundSize ? main->Acquire(static_cast<int>(n), align > 0 ? align : -1, &MemCB_ParcelLoadAndParse::instance) : nullptr;
        if (!memDomData) {
            char kind[5];
            Loader::FourCCText(Kind(), kind);
            OSReport("parcel '%s' of %s: no room for its %lld bytes in MAIN\n", kind, domain->domainName, static_cast<long long>(n));
            Fail("no room in MAIN");
            Disconnect();
            return;
        }
        stream_->StartTransfer(static_cast<char*>(memDomData->Data()), 0, static_cast<int32_t>(n / sector), true);
        stage = DOM_DATA_LOAD_WAIT;
        return;
    }
    case DOM_DATA_LOAD_WAIT:
        if (stream_->IsError()) {
            // A failed read leaves nothing worth slicing.
            DynaMem::Release(memDomData);
            memDomData = nullptr;
            Disconnect();
        } else if (stream_->TransferDone()) {
            stage = DOM_DATA_PARSE;
        }
        return;
    case DOM_DATA_PARSE: {
        MemHandle* parcel = memDomData;
        // SliceAndDice takes over the block, so the member is cleared first; otherwise a later
        // Abort would release it a second time.
        memDomData = nullptr;
        parcel->Unlock();
        MemHandle* meta = stream_->myMetaDataMem;
        // The exact size on disk is passed, not the rounded block size, so the slice list is
        // checked against real parcel bytes only. Without meta data the pointer is null and the
        // parcel is refused.
        const int n = SliceAndDice(domain, parcel, stream_->myTableEntry.sizeOnDisk.Get(), meta && meta->entry ? static_cast<const unsigned char*>(meta->Data()) : nullptr,
                                   stream_->myMetaDataSize);
        if (n < 0) Fail("its slice list is refused");
        else blobs_ = n;
        Disconnect();
        return;
    }
    case DISCONNECTING:
        if (stream_->DisconnectDone()) stage = COMPLETE;
        return;
    case COMPLETE: return;
    }
}

void ActLoadParcel::Finish(DomainPriv* domain) {
    char kind[5];
    Loader::FourCCText(Kind(), kind);
    const int key = Kind() == Loader::kSectionParcel ? 0 : parcelUserKey;
    const Loader::enError queryError = stream_ ? stream_->worker.connectInfo.ourQuery.errorStatus : Loader::LOADERROR_NONE;
    // The activity's own reason comes before the stream's errors. A section the table does not
    // list is traced as absent, not as failed, because a domain need not have every parcel.
    if (failure_) {
        Host::TracePrint(Host::Trace::Load, "parcel %s '%s' lang 0x%04X key %d failed: %s", domain->domainName, kind, parcelLangID, key, failure_);
    } else if (queryError == Loader::LOADERROR_NO_SECTION_ENTRY) {
        Host::TracePrint(Host::Trace::Load, "parcel %s '%s' lang 0x%04X key %d absent", domain->domainName, kind, parcelLangID, key);
    } else if (queryError != Loader::LOADERROR_NONE) {
        Host::TracePrint(Host::Trace::Load, "parcel %s '%s' lang 0x%04X key %d failed: %s", domain->domainName, kind, parcelLangID, key, Loader::ErrorName(queryError));
    } else if (stream_ && stream_->IsError()) {
        Host::TracePrint(Host::Trace::Load, "parcel %s '%s' lang 0x%04X key %d failed: %s", domain->domainName, kind, parcelLangID, key, stream_->failure);
    } else {
        Host::TracePrint(Host::Trace::Load, "parcel %s '%s' lang 0x%04X key %d blobs %d", domain->domainName, kind, parcelLangID, key, blobs_);
    }
    Loader::lsPoolModule->Give(stream_);
    stream_ = nullptr;
    domain->loadStream = nullptr;
}

void ActLoadParcel::Abort(DomainPriv* domain) {
    if (stream_) {
        // A transfer may still be writing the parcel's block: the stream releases it once idle.
        if (stage == DOM_DATA_LOAD_WAIT) {
            stream_->Cancel(memDomData);
        } else {
            DynaMem::Release(memDomData);
            stream_->Cancel(nullptr);
        }
    }
    memDomData = nullptr;
    stream_ = nullptr;
    domain->loadStream = nullptr;
}

// Works in two passes over the checked slice list: the first counts the tables of contents to size
// tocHandles, the second cuts the slices off in list order. The nth non-empty data slice is read
// with the nth non-empty table, so a table must be listed before its data. For table, table, data,
// data, the second data slice uses tocHandles[1].
int ActLoadParcel::SliceAndDice(DomainPriv* domain, MemHandle* parcel, int64_t parcelBytes, const unsigned char* meta, int metaBytes) {
    char kind[5];
    Loader::FourCCText(Kind(), kind);
    Loader::PackFault fault;
    const Loader::MetaRecordHeader* record = meta ? Loader::FindMetaRecord(meta, metaBytes, Loader::kMetaPSL) : nullptr;
    const Loader::MetaParcelSlicesHeader* psl = nullptr;
    if (!record) fault.Set("no \"PSL\" meta record");
    else psl = Loader::CheckSliceList(record, parcelBytes, fault);
    if (!psl) {
        OSReport("parcel '%s' of %s refused: %s\n", kind, domain->domainName, fault.text);
        DynaMem::Release(parcel);
        return -1;
    }
    const int count = psl->sliceCount.Get();
    const Loader::MetaParcelSlicesEntry* slices = Loader::Slices(psl);
    tocArraySize = 0;
    for (int i = 0; i < count; ++i) {
        if (slices[i].sliceType.Get() == Loader::kSliceTOC) ++tocArraySize;
    }
    tocHandles = NewArray<MemHandle*>(Memory::GlobalHeapMain, eMemMgrTag_AssetManager, static_cast<unsigned long>(tocArraySize));
    // A null array matters only if there are tables to store.
    if (tocArraySize > 0 && !tocHandles) {
        OSReport("parcel '%s' of %s: no memory for its %d tables of contents\n", kind, domain->domainName, tocArraySize);
        DynaMem::Release(parcel);
        return -1;
    }
    tocCount = 0;
    int dataIndex = 0, blobs = 0;
    MemVolume* main = MainVolume();
    // Partition gets the address of `parcel` and so can change it; the loop ends once no block is
    // left to cut.
    for (int i = 0; i < count && parcel; ++i) {
        const int32_t size = slices[i].sliceSize.Get();
        // An empty slice advances neither tocCount nor dataIndex. The first pass did count empty
        // tables, so tocArraySize is an upper bound for tocCount.
        if (size < 1) continue;
        const int32_t type = slices[i].sliceType.Get();
        MemCallbacks* cb = type == Loader::kSliceData ? static_cast<MemCallbacks*>(&MemCB_ParcelDATA::instance) : &MemCB_ParcelTOC::instance;
        MemHandle* slice = main->Partition(&parcel, size, cb, -1);
        if (!slice) {
            OSReport("parcel '%s' of %s: slicing stopped at slice %d\n", kind, domain->domainName, i);
            // Blobs registered from earlier slices stay, and the clean-up below still runs.
            break;
        }
        if (type == Loader::kSliceTOC) {
            tocHandles[tocCount++] = slice;
        } else if (type == Loader::kSliceData) {
            if (dataIndex < tocCount) {
                blobs += SliceDATABlock(domain, slice, tocHandles[dataIndex]);
            } else {
                OSReport("parcel '%s' of %s: data slice %d has no table of contents\n", kind, domain->domainName, dataIndex);
                DynaMem::Release(slice);
            }
            // Counted even when the slice had no table, so the index remains the slice's position
            // among the data slices.
            ++dataIndex;
        } else {
            DynaMem::Release(slice);
        }
    }
    // Tables are kept until all slices are cut, since a data slice may come long after its table.
    // The array is freed with the count it was allocated with, so tocArraySize is reset only
    // afterwards.
    for (int i = 0; i < tocCount; ++i) DynaMem::Release(tocHandles[i]);
    DeleteArray(Memory::GlobalHeapMain, tocHandles, static_cast<unsigned long>(tocArraySize));
    tocHandles = nullptr;
    tocCount = tocArraySize = 0;
    DynaMem::Release(parcel);
    return blobs;
}

int ActLoadParcel::SliceDATABlock(DomainPriv* domain, MemHandle* data, MemHandle* toc) {
    char kind[5];
    Loader::FourCCText(Kind(), kind);
    const auto* t = static_cast<const unsigned char*>(toc->Data());
    Loader::PackFault fault;
    // The table is checked against the sizes of both blocks before any row is read. A refused
    // table costs only this data slice; the caller goes on with the next.
    if (!Loader::CheckTOC(t, toc->Size(), data->Size(), fault)) {
        OSReport("parcel '%s' of %s: data slice refused: %s\n", kind, domain->domainName, fault.text);
        DynaMem::Release(data);
        return 0;
    }
    const int count = reinterpret_cast<const Loader::TOCHeader*>(t)->elementCount.Get();
    const Loader::TOCEntry* rows = Loader::TOCRows(t);
    MemVolume* main = MainVolume();
    int blobs = 0;
    for (int i = 0; i < count; ++i) {
        const Loader::TOCEntry& row = rows[i];
        const int32_t size = row.elementSize.Get();
        // An element without bytes is still registered, with the shared null handle in place of a
        // block, and takes nothing from the data slice.
        MemHandle* element = &MemHandle::null;
        if (size >= 1) {
            // Elements have no offset here: each is cut from what the rows before it left, so rows
            // must be visited in table order.
            element = main->Partition(&data, size, &BlobMemCB::instance, -1);
            if (!element) {
                OSReport("parcel '%s' of %s: cutting stopped at element %d\n", kind, domain->domainName, i);
                break;
            }
        }
        // CreateCustomAlloc is called anew for each row; it gives null except in the fast parcel
        // kind.
        BlobAddArg arg{static_cast<int32_t>(row.wmlTypeID.Get()), row.blobSize.Get(), element, static_cast<uint8_t>(row.subType.Get()),
                       static_cast<uint8_t>(row.blobFlags.Get()), parcelLangID, CreateCustomAlloc()};
        // Only accepted blobs are counted, so the total can be lower than the number of rows.
        if (BlobGlob::InsertBlobloid(row.uidSelf.Get(), &arg, domain->refMask, domain)) ++blobs;
    }
    DynaMem::Release(data);
    return blobs;
}

} // namespace Domains
