// Pack files as the loader reads them, from memory: the header, the master and domain section tables,
// each parcel's meta records, slices, tables of contents and blobs, registered for a domain, activated
// and unloaded again. After every input the asset memory and the entity manager must be as they
// started. An input is a whole pack file; the seeds in fuzz/corpus/fuzz_pack hold records of every
// type that has a fix, so that the mutations start past the header and reach every record fixup.
#include "Source/Engine/AssetManager/AssetNew.h"
#include "Source/Engine/AssetManager/Domains/ActLoadParcel.h"
#include "Source/Engine/AssetManager/Domains/DomainMgr.h"
#include "Source/Engine/AssetManager/Domains/DomainModule.h"
#include "Source/Engine/AssetManager/Loader/BootStrapModule.h"
#include "Source/Engine/AssetManager/Loader/ExtractNormST.h"
#include "Source/Engine/AssetManager/Loader/LoadStream.h"
#include "Source/Engine/AssetManager/Loader/MSTQueryModule.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/AssetManager/NameHash.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/Entity.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "Source/Engine/World/WorldModule.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace Loader;

using Bytes = std::vector<unsigned char>;

class FuzzEntity : public World::Entity {
public:
    void Deactivate() override { delete this; }
};
World::Entity* Create(World::EntityHandleBase* h, void*) {
    auto* e = new FuzzEntity;
    e->handle = h;
    return e;
}

bool Start() {
    Memory::InitializePhysicalMemory();
    Util::RTTID_TableInit();
    // Every type that is activated makes an entity, so activation and release run for all of them.
    for (Util::RTTID_Data& type : Util::g_rttidDataTable) {
        if (type.createSort) type.createCB = &Create;
    }
    // The inputs are filed as tables directly: the boot strap's start-up read of the boot files is held.
    Loader::bootStrapModule->contextFlags |= BootStrapModule::kSkipBootRun;
    return System::ModuleManager::StartModules({Domains::domainModule, mstQueryModule, World::entityMgrModule, World::worldModule});
}

// A table of the image filed as the table reader would file it; null when it does not hold.
TableTrack* FileTable(const Bytes& file, enTableType type, const char* name, TableTrack* parent, int32_t sector, int64_t offset, int64_t size) {
    PackFault fault;
    if (size < static_cast<int64_t>(sizeof(SectionTableHeader)) || !SpanInside(offset, size, static_cast<int64_t>(file.size()), fault)) return nullptr;
    const int32_t n = TableReadSize(offset, size, sector, static_cast<int64_t>(file.size()));
    Domains::MemHandle* mem = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_TRACK)->Acquire(n, -1, &MemCB_SectTable::instance);
    if (!mem) return nullptr;
    std::memset(mem->Data(), 0, static_cast<size_t>(n));
    std::memcpy(mem->Data(), file.data() + offset, static_cast<size_t>(size));
    mem->Unlock();
    TableTrack* t = SectionTable::Check(mem->Data(), static_cast<int>(size), fault)
                        ? mstQueryModule->tableManager->File(type, name, parent, sector, mem, static_cast<int32_t>(size))
                        : nullptr;
    if (!t) Domains::DynaMem::Release(mem);
    return t;
}

Domains::enActType ActivityOf(uint32_t kind) {
    return kind == kSectionFast ? Domains::ACT_LOAD_MEMFAST_PARCEL : kind == kSectionTexture ? Domains::ACT_LOAD_TEXTURE_PARCEL : Domains::ACT_LOAD_PARCEL;
}

// Loads one parcel entry of a domain table as the parcel activity does once its stream is connected.
void LoadParcel(const Bytes& file, TableTrack* dst, const TableEntry& e, Domains::Domain* d) {
    const uint32_t kind = e.sectionType.Get();
    if (e.Disabled() || (kind != kSectionParcel && kind != kSectionTexture && kind != kSectionFast)) return;
    QueryResults results{&e, dst, IO::MEDIA_TGT_HDLOCAL, dst->parentTable->tableName, dst->sectorSize};
    int32_t metaBytes = 0;
    Domains::MemHandle* meta = OurQueryCB::MakeMetaDataCopy(&results, metaBytes);
    if (!meta) return;
    const int64_t base = int64_t(e.startSector.Get()) * dst->sectorSize;
    const int64_t size = e.sizeOnDisk.Get();
    PackFault fault;
    Domains::MemVolume* main = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_MAIN);
    Domains::MemHandle* parcel = nullptr;
    if (size >= 1 && SpanInside(base, size, static_cast<int64_t>(file.size()), fault)) {
        const int64_t n = (size + dst->sectorSize - 1) / dst->sectorSize * dst->sectorSize;
        const int32_t align = e.memoryAlignment.Get();
        parcel = n <= main->moundSize ? main->Acquire(static_cast<int>(n), align > 0 ? align : -1, &Domains::MemCB_ParcelLoadAndParse::instance) : nullptr;
    }
    if (parcel) {
        std::memcpy(parcel->Data(), file.data() + base, static_cast<size_t>(size));
        parcel->Unlock();
        auto* act = static_cast<Domains::ActLoadParcel*>(d->domainPriv->CreateActivity(ActivityOf(kind)));
        if (act) {
            act->parcelLangID = e.packLangID.Get();
            act->SliceAndDice(d->domainPriv, parcel, size, meta->entry ? static_cast<const unsigned char*>(meta->Data()) : nullptr, metaBytes);
            act->Done();
            AssetManager::Delete(act);
        } else {
            Domains::DynaMem::Release(parcel);
        }
    }
    if (meta->entry) Domains::DynaMem::Release(meta);
}

void LoadPack(const Bytes& file) {
    if (file.size() < static_cast<size_t>(kPackHeaderBytes)) return;
    int32_t sector, start, size;
    PackFault fault;
    if (!ReadPackHeader(*reinterpret_cast<const PackHeader*>(file.data()), static_cast<int64_t>(file.size()), sector, start, size, fault)) return;
    const auto master = [&] {
        TableTrack* t = mstQueryModule->tableManager->Find(TYPE_MASTER, AssetManager::PackNameHash("fuzz.PQ"));
        return t ? t : FileTable(file, TYPE_MASTER, "fuzz.PQ", nullptr, sector, int64_t(start) * sector, size);
    };
    // A domain's unload may discard the master table: its entries are copied first.
    struct Sect {
        char name[128];
        int64_t offset, size;
    };
    std::vector<Sect> sects;
    if (TableTrack* mst = master()) {
        for (int i = 0; i < mst->Table()->Count() && sects.size() < 8; ++i) {
            const TableEntry& e = mst->Table()->Entry(i);
            if (e.sectionType.Get() != kSectionSECT || e.Disabled() || !e.Name()) continue;
            Sect s;
            std::snprintf(s.name, sizeof s.name, "%s", e.Name());
            s.offset = int64_t(e.startSector.Get()) * sector;
            s.size = e.sizeOnDisk.Get();
            sects.push_back(s);
        }
    }
    Domains::DomainMgr* mgr = Domains::GetDomainMgr();
    for (const Sect& s : sects) {
        TableTrack* mst = master();
        Domains::Domain* d = mst ? mgr->CreateDomain(s.name) : nullptr;
        if (!d) continue;
        TableTrack* dst = FileTable(file, TYPE_DOMAIN, d->Name(), mst, sector, s.offset, s.size);
        for (int k = 0; dst && k < dst->Table()->Count() && k < 16; ++k) LoadParcel(file, dst, dst->Table()->Entry(k), d);
        d->domainPriv->QueueActivation();
        d->domainPriv->QueueUnload();
        while (mgr->FindDomain(s.name)) Domains::domainModule->Update(0);
    }
    while (!mstQueryModule->tableManager->tableList.Empty()) {
        mstQueryModule->tableManager->DiscardSectionTableTree(&Util::PoolList<TableTrack>::Value(mstQueryModule->tableManager->tableList.First()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || size > 1 << 20) return 0;
    LoadPack(Bytes(data, data + size));
    Domains::dynaMemModule->Update(0);
    for (int v = 0; v < Domains::MEMVOL_COUNT; ++v) {
        if (!Domains::DynaMemMgr::GetVolume(static_cast<Domains::enVolIdx>(v))->mat.allocList.Empty()) __builtin_trap();
    }
    if (World::GetEntityManager()->handleList.size != 0) __builtin_trap();
    return 0;
}
