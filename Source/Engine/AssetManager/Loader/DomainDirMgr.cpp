/*
 * Checks a domain directory read from disc, turns its file offsets into addresses and answers
 * lookups from it. RegisterDomainUIDDirectory does the checking and the rebasing, then hands the
 * block to the DomainDirMgr inside the load-query module. PackFilePath searches that block in
 * place, so the strings it returns live inside the directory and last no longer than it does.
 */
#include "Source/Engine/AssetManager/Loader/DomainDirMgr.h"

#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/Loader/MSTQueryModule.h"
#include "Source/Engine/AssetManager/Loader/PackFormat.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/MemHandle.h"
#include "Source/Engine/AssetManager/NameHash.h"

namespace Loader {

namespace {

DomainDirRecord* Records(void* block) { return reinterpret_cast<DomainDirRecord*>(static_cast<unsigned char*>(block) + sizeof(DomainDirHeader)); }

// Changes the block in place and relies on its count being right, which registration checks
// beforehand. With a block at engine address 0x80100000, a nameOffset of 0x38 becomes 0x80100038.
void Rebase(void* block, uint32_t delta) {
    const uint32_t count = static_cast<DomainDirHeader*>(block)->count.Get();
    DomainDirRecord* records = Records(block);
    for (uint32_t i = 0; i < count; ++i) {
        records[i].nameOffset = records[i].nameOffset.Get() + delta;
        records[i].pathOffset = records[i].pathOffset.Get() + delta;
    }
}

} // namespace

DomainDirMemCB DomainDirMemCB::instance;

void DomainDirMemCB::Relocating(Domains::MemHandle* h) { Rebase(h->Data(), Console::EngineAddressOf(h->Data())); }

Domains::MemCallbacks* GetMemCallbacks_DomainDirectory() { return &DomainDirMemCB::instance; }

DomainDirMgr* DomainDirectoryManager() { return &mstQueryModule->domainDirMgr; }

bool RegisterDomainUIDDirectory(Domains::MemHandle* h, int size) {
    void* block = h ? h->Data() : nullptr;
    const auto* file = static_cast<const unsigned char*>(block);
    // The size has to cover the header and stay within the block; the subtraction below then
    // cannot go negative.
    if (!block || size < static_cast<int>(sizeof(DomainDirHeader)) || size > h->Size()) {
        OSReport("domain directory refused: %d bytes hold no header\n", size);
        return false;
    }
    const uint32_t count = static_cast<const DomainDirHeader*>(block)->count.Get();
    // Dividing the room by the record size avoids a product that a huge count could overflow. A
    // file of 90 bytes leaves 58 after the header, room for 2 records, so a count of 3 is refused.
    if (count > static_cast<uint32_t>(size - static_cast<int>(sizeof(DomainDirHeader))) / sizeof(DomainDirRecord)) {
        OSReport("domain directory refused: %u records do not fit its %d bytes\n", count, size);
        return false;
    }
    const DomainDirRecord* records = Records(block);
    // This has to run while the fields are still file offsets. Every record is checked before one
    // is changed, so a refused block is handed back unaltered.
    for (uint32_t i = 0; i < count; ++i) {
        if (!StringInside(file, size, records[i].nameOffset.Get()) || !StringInside(file, size, records[i].pathOffset.Get())) {
            OSReport("domain directory refused: record %u names a string outside its %d bytes\n", i, size);
            return false;
        }
    }
    Rebase(block, Console::EngineAddressOf(block));
    DomainDirMgr* mgr = DomainDirectoryManager();
    // The former directory is let go only now, so a refused file leaves it in place.
    Domains::DynaMem::Release(mgr->domainDirMem);
    mgr->domainDirMem = h;
    return true;
}

const char* DomainDirMgr::PackFilePath(const char* name) const {
    if (!domainDirMem || !domainDirMem->entry || !name) return nullptr;
    void* block = domainDirMem->Data();
    const uint32_t wanted = AssetManager::DirNameHash(name);
    const uint32_t count = static_cast<DomainDirHeader*>(block)->count.Get();
    const DomainDirRecord* records = Records(block);
    for (uint32_t i = 0; i < count; ++i) {
        // Registered fields hold engine addresses, which need converting before the host can read
        // through them.
        const auto* recordName = static_cast<const char*>(Console::HostPointerOf(records[i].nameOffset.Get()));
        if (AssetManager::DirNameHash(recordName) == wanted) return static_cast<const char*>(Console::HostPointerOf(records[i].pathOffset.Get()));
    }
    return nullptr;
}

} // namespace Loader
