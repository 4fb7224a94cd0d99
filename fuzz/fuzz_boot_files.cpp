// The boot files as the boot strap reads them from memory: "boot.ini" parsed into the configuration
// manager (an input whose first byte is even) or "domainUID.dir" registered and searched (odd).
#include "Source/Engine/AssetManager/Configs/ConfigManager.h"
#include "Source/Engine/AssetManager/Loader/DomainDirMgr.h"
#include "Source/Engine/AssetManager/Loader/MSTQueryModule.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/ModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

// Prepares physical memory, then the modules, then the configuration manager, once per process,
// and sends each input down one of two paths. Each path copies the bytes into a handle from the
// work volume, gives them to a reader and releases the handle when done. The entry point then
// updates the memory module and traps if the work volume still lists an allocation, so memory left
// behind stops the run at the input that caused it.
bool Start() {
    Memory::InitializePhysicalMemory();
    return System::ModuleManager::StartModules({Domains::dynaMemModule, Loader::mstQueryModule}) && Configs::CreateConfigManager();
}

void Directory(const uint8_t* data, size_t size) {
    Domains::MemVolume* work = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_WORK);
    Domains::MemHandle* h = work->Acquire(static_cast<int>(size), -1, Loader::GetMemCallbacks_DomainDirectory());
    if (!h || !h->entry) return;
    std::memcpy(h->Data(), data, size);
    h->Unlock();
    // After a refusal the handle is still this function's to release; after success it is released
    // through the manager's domainDirMem.
    if (!Loader::RegisterDomainUIDDirectory(h, static_cast<int>(size))) {
        Domains::DynaMem::Release(h);
        return;
    }
    Loader::DomainDirMgr* dir = Loader::DomainDirectoryManager();
    for (const char* name : {"FirstDomain", "firstdomain", "", "x"}) {
        if (const char* path = dir->PackFilePath(name)) (void)std::strlen(path);
    }
    Domains::DynaMem::Release(dir->domainDirMem);
    // The manager is used again by later inputs, so it must not keep a pointer to released memory.
    dir->domainDirMem = nullptr;
}

void BootINI(const uint8_t* data, size_t size) {
    Configs::INIFile* file = Configs::INIFile::Create("boot.ini");
    Domains::MemVolume* work = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_WORK);
    Domains::MemHandle* h = file ? work->Acquire(static_cast<int>(size), -1, &Configs::MemCB_INIData::instance) : nullptr;
    if (h && h->entry) {
        std::memcpy(h->Data(), data, size);
        file->Parse(static_cast<char*>(h->Data()), static_cast<int>(size));
        // Read before the release, so a value that points into the parsed text is still valid;
        // strlen touches it up to its terminator.
        if (const char* v = file->GetValue("Default", "FirstDomain")) (void)std::strlen(v);
        Domains::DynaMem::Release(h);
    }
    Configs::INIFile::Destroy(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    // A one-byte input passes and gives the reader a size of 0.
    if (!started || size < 1 || size > 0x6000) return 0;
    if (data[0] & 1) Directory(data + 1, size - 1);
    else BootINI(data + 1, size - 1);
    Domains::dynaMemModule->Update(0);
    if (!Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_WORK)->mat.allocList.Empty()) __builtin_trap();
    return 0;
}
